# Checks of the build itself, run by ctest (label "packaging"):
# - host_app_package: installs this build to a prefix in the build tree and builds the tiny host
#   app of test_support/host_app against it with find_package (only the app's own file compiles);
# - host_app_subdirectory: builds that app with the module added by add_subdirectory, with this
#   build's compiler and flags, so the compiler cache serves the module's files;
# - checkout_under_tests_folder: configures a copy of the tracked tree placed under a folder named
#   "tests" and compares its test list with this build's: folders above a checkout change nothing.
set(host_check_arguments
    -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DBUILD_DIR=${PROJECT_BINARY_DIR}
    -DGENERATOR=${CMAKE_GENERATOR} -DBUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DC_COMPILER=${CMAKE_C_COMPILER} -DCXX_COMPILER=${CMAKE_CXX_COMPILER}
    -DSHARED_DIR=${ONBOARDING_SHARED_DIR} -DSANITIZE=${ONBOARDING_SANITIZE})
string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type_upper)
list(APPEND host_check_arguments "-DCXX_FLAGS=${CMAKE_CXX_FLAGS_${build_type_upper}}"
                                 "-DC_FLAGS=${CMAKE_C_FLAGS_${build_type_upper}}")
set(host_check_script ${CMAKE_CURRENT_LIST_DIR}/host_check.cmake)

foreach(check package subdirectory under_tests)
    set(name host_app_${check})
    if(check STREQUAL "under_tests")
        set(name checkout_under_tests_folder)
    endif()
    add_test(NAME ${name}
             COMMAND ${CMAKE_COMMAND} -DCHECK=${check} ${host_check_arguments}
                     -P ${host_check_script})
    set_tests_properties(${name} PROPERTIES LABELS packaging TIMEOUT 600
                                            ENVIRONMENT "${ONBOARDING_QT_TEST_ENV}")
endforeach()
