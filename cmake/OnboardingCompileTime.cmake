# What keeps the build short on a small machine, in one place (the libraries' own lists stay as
# they are). Included once every library exists.
#
# - Precompiled headers for the libraries whose files spend much of their time in the same big
#   headers: the sandbox (cpp-httplib, the JSON library), the wire records and the platform (Qt,
#   the JSON library). The module has its own (src/CMakeLists.txt); the test programs share one
#   (OnboardingTesting.cmake).
# - ONBOARDING_FRAME_CODE_OPTIONS: compile options of the code that works on every camera frame
#   (the runtime's objects, the engine, the camera service), after the build type's. The sanitizer
#   build compiles without optimisation, which halves its compile time; the frame code alone gets
#   -O1 there, as every test that runs the engine waits on it.
set(ONBOARDING_FRAME_CODE_OPTIONS "" CACHE STRING
    "Compile options of the runtime, the engine and the camera service, after the build type's")

foreach(frame_library tflrt_objects tflrt_fused_kernels tflrt_fused_kernels_checked
                      verification_engine onboarding_camera)
    if(TARGET ${frame_library})
        target_compile_options(${frame_library} PRIVATE ${ONBOARDING_FRAME_CODE_OPTIONS})
    endif()
endforeach()

target_precompile_headers(onboarding_records PRIVATE
    <QtCore/QtCore> <nlohmann/json.hpp> <optional> <string> <vector>)
target_precompile_headers(onboarding_platform PRIVATE
    <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets> <functional> <memory> <string>)
if(TARGET sandbox_core)
    target_precompile_headers(sandbox_core PRIVATE
        <httplib.h> <nlohmann/json.hpp> <map> <mutex> <optional> <string> <vector>)
endif()
