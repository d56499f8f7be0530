# Build-wide switches. The sanitizer build is a second build tree made with clang:
# AddressSanitizer and UndefinedBehaviorSanitizer everywhere, libFuzzer targets enabled.
option(ONBOARDING_SANITIZE "ASan/UBSan build with libFuzzer targets (clang)" OFF)

add_compile_options(-Wall -Wextra -Wno-unused-parameter)

if(ONBOARDING_SANITIZE)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "ONBOARDING_SANITIZE needs clang (libFuzzer)")
    endif()
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-sanitize=vptr -fno-omit-frame-pointer -fsanitize=fuzzer-no-link)
    add_link_options(-fsanitize=address,undefined)
endif()
