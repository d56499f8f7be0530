# Checks of the build itself, run by ctest (label "packaging"). None of them compiles the module
# again: the one second compilation is GCC's, of the code that GCC alone would warn about.
# - host_app_in_tree: the tiny host app of test_support/host_app, built as a folder of this tree
#   from the module's usage requirements alone (link lines, include folders, definitions) against
#   the module this tree built, started without ONBOARDING_ASSET_DIR: it finds the models beside
#   the program, as a host's build lays them out;
# - host_app_subdirectory: configures, without building, that app as a host's project that adds
#   the module with add_subdirectory, and checks what only a module under another top project
#   shows: its options default off, no test, benchmark, fuzz target or tool is part of the host's
#   build, its assets and staged headers land where its own folders say, and its compile options
#   stay off the host's targets;
# - host_app_package: installs this build to a prefix in the build tree and builds that app
#   against it with find_package (only the app's own file compiles), then starts it;
# - checkout_under_tests_folder: configures a copy of the tracked tree placed under a folder named
#   "tests" and compares its test list with this build's: folders above a checkout change nothing;
# - gcc_release_build: the runtime and the engine (with the platform they stand on) as a plain
#   Release build with GCC compiles them, at CMake's own -O3, warnings as errors.
add_subdirectory(${PROJECT_SOURCE_DIR}/test_support/host_app ${PROJECT_BINARY_DIR}/test_support/host_app)
add_test(NAME host_app_in_tree COMMAND host_app)
set(host_app_environment ${ONBOARDING_QT_TEST_ENV})
list(FILTER host_app_environment EXCLUDE REGEX "^ONBOARDING_ASSET_DIR=")
if(ONBOARDING_SANITIZE)
    list(APPEND host_app_environment "LSAN_OPTIONS=suppressions=${ONBOARDING_LSAN_SUPPRESSIONS}")
endif()
set_tests_properties(host_app_in_tree PROPERTIES LABELS packaging TIMEOUT 120
                                                 ENVIRONMENT "${host_app_environment}")

# GCC for the Release check: the tree's own compiler when it is GCC, else the one on the path.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(gcc_c_compiler ${CMAKE_C_COMPILER})
    set(gcc_cxx_compiler ${CMAKE_CXX_COMPILER})
else()
    find_program(gcc_c_compiler NAMES gcc)
    find_program(gcc_cxx_compiler NAMES g++)
endif()

set(host_check_arguments
    -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DBUILD_DIR=${PROJECT_BINARY_DIR}
    -DGENERATOR=${CMAKE_GENERATOR} -DBUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DC_COMPILER=${CMAKE_C_COMPILER} -DCXX_COMPILER=${CMAKE_CXX_COMPILER}
    -DGCC_C_COMPILER=${gcc_c_compiler} -DGCC_CXX_COMPILER=${gcc_cxx_compiler}
    -DSHARED_DIR=${ONBOARDING_SHARED_DIR} -DSANITIZE=${ONBOARDING_SANITIZE})
string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type_upper)
list(APPEND host_check_arguments "-DCXX_FLAGS=${CMAKE_CXX_FLAGS_${build_type_upper}}"
                                 "-DC_FLAGS=${CMAKE_C_FLAGS_${build_type_upper}}"
                                 "-DEXE_LINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}")
set(host_check_script ${CMAKE_CURRENT_LIST_DIR}/host_check.cmake)

# onboarding_build_check(<test> <check> <time limit> <cost>): one check of host_check.cmake. The
# limits hold on a loaded two-core machine; the cost makes ctest start the GCC build (a few
# minutes there) first.
function(onboarding_build_check test check limit cost)
    add_test(NAME ${test}
             COMMAND ${CMAKE_COMMAND} -DCHECK=${check} ${host_check_arguments}
                     -P ${host_check_script})
    set_tests_properties(${test} PROPERTIES LABELS packaging TIMEOUT ${limit} COST ${cost}
                                            ENVIRONMENT "${ONBOARDING_QT_TEST_ENV}")
endfunction()
onboarding_build_check(host_app_subdirectory subdirectory 240 30)
onboarding_build_check(host_app_package package 300 60)
onboarding_build_check(checkout_under_tests_folder under_tests 240 30)
onboarding_build_check(gcc_release_build gcc_release 1200 1000)
