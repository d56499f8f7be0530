# Build-wide switches. The sanitizer build is a second build tree made with clang:
# AddressSanitizer and UndefinedBehaviorSanitizer everywhere, libFuzzer targets enabled.
#
# A host app that adds the module with add_subdirectory gets the libraries only: the tests,
# benchmarks, fuzz targets, the demo and the tools are built when the module is the top project,
# or when the host asks for them. Warnings are shown, and stop the build only when
# ONBOARDING_WARNINGS_AS_ERRORS asks for it (CI does): a user's or a host's compiler may warn about
# things that the compilers CI runs do not.
option(ONBOARDING_SANITIZE "ASan/UBSan build with libFuzzer targets (clang)" OFF)
option(ONBOARDING_BUILD_TESTS "Build the tests, benchmarks and fuzz targets" ${PROJECT_IS_TOP_LEVEL})
option(ONBOARDING_BUILD_TOOLS "Build the demo host, the sandbox service and engine_probe"
       ${PROJECT_IS_TOP_LEVEL})
option(ONBOARDING_WARNINGS_AS_ERRORS "Stop the build at any compiler warning" OFF)

# Directory-scoped: these reach the module's own targets, not the host's.
add_compile_options(-Wall -Wextra -Wno-unused-parameter)
# GCC 12 raises -Wrestrict, -Wstringop-overflow and -Warray-bounds inside libstdc++'s own
# std::string (its _M_replace, behind operator+, insert and assignment from a literal) once -O3
# inlines it: one known false positive of that compiler under three names, about copies of 2^63
# bytes or more on the path for text that lies inside the string itself, which the string rules
# out at run time before it copies. Any string code may set it off, wherever the inliner happens
# to take it, so these three are off for that one compiler; clang (whose -Warray-bounds CI keeps
# as an error) and other GCC versions keep theirs.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    add_compile_options(-Wno-restrict -Wno-stringop-overflow -Wno-array-bounds)
endif()
if(ONBOARDING_WARNINGS_AS_ERRORS)
    add_compile_options(-Werror)
endif()

# Clang stamps a precompiled header with the times of the headers it read, so every file that
# uses it would miss the compiler cache after each rebuild of the header; without the stamps the
# cache serves them.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()

if(ONBOARDING_SANITIZE)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "ONBOARDING_SANITIZE needs clang (libFuzzer)")
    endif()
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-sanitize=vptr -fno-omit-frame-pointer -fsanitize=fuzzer-no-link)
    add_link_options(-fsanitize=address,undefined)
endif()

# What every program that links a sanitized library needs, in the tree or in a host's.
function(onboarding_sanitizer_link_options target)
    if(ONBOARDING_SANITIZE)
        target_link_options(${target} INTERFACE -fsanitize=address,undefined)
    endif()
endfunction()
