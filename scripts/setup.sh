# Shared by scripts/test and scripts/demo: installs what the build needs and configures it.
# Sourced, not run.

ONBOARDING_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ONBOARDING_SHARED="$ONBOARDING_ROOT/../shared"

ONBOARDING_PACKAGES=(
    cmake ninja-build g++ clang libclang-rt-14-dev lld clang-format pkg-config openssl git
    qt6-base-dev qt6-multimedia-dev qt6-svg-dev qt6-image-formats-plugins qt6-webengine-dev
    libqt6opengl6-dev libssl-dev zlib1g-dev fonts-dejavu-core
    nlohmann-json3-dev libcpp-httplib-dev
    libxnnpack-dev libpthreadpool-dev libcpuinfo-dev libflatbuffers-dev
    libyuv-dev libhwy-dev libavformat-dev libavcodec-dev libavutil-dev libswscale-dev
    libgtest-dev libgmock-dev libbenchmark-dev libnss3-tools
)

onboarding_install_packages() {
    local missing=()
    for p in "${ONBOARDING_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" = 0 ] || sudo=sudo
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
    if [ ! -f "$ONBOARDING_SHARED/models/face_detection_back.tflite" ]; then
        echo "The face-detection model is missing: expected $ONBOARDING_SHARED/models" >&2
        return 1
    fi
}

# The demo's build: optimised, without debug information (which costs much of the build's time
# and nothing the demo uses). Warnings are shown there, not fatal, as in any user's build: CI's
# two builds (scripts/test) make them errors.
ONBOARDING_BUILD_OPTIONS=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG"
                          "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG" -DONBOARDING_WARNINGS_AS_ERRORS=OFF)

# onboarding_configure DIR [cmake options…]
onboarding_configure() {
    local dir=$1
    shift
    cmake -S "$ONBOARDING_ROOT" -B "$ONBOARDING_ROOT/$dir" -G Ninja "$@" >/dev/null
}

# Parallel jobs of the builds and of ctest: $ONBOARDING_JOBS when set, else one per processor.
onboarding_jobs() {
    if [ -n "${ONBOARDING_JOBS:-}" ]; then
        echo "$ONBOARDING_JOBS"
    else
        nproc 2>/dev/null || echo 2
    fi
}

# Checks that every tracked C and C++ file is formatted as .clang-format says; lists the files
# that are not.
onboarding_check_format() {
    local files
    files=$(git -C "$ONBOARDING_ROOT" ls-files '*.c' '*.cc' '*.cpp' '*.h' '*.hpp')
    if [ -z "$files" ]; then
        echo "No C or C++ files found to check the formatting of (not a git checkout?)" >&2
        return 1
    fi
    (cd "$ONBOARDING_ROOT" && echo "$files" | tr '\n' '\0' |
        xargs -0 -n 50 -P "$(onboarding_jobs)" clang-format --dry-run --Werror)
}
