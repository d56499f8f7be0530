# Run by ctest (see OnboardingHostChecks.cmake): cmake -DCHECK=package|subdirectory|under_tests
# -DSOURCE_DIR=… -DBUILD_DIR=… -DGENERATOR=… -DBUILD_TYPE=… -DC_COMPILER=… -DCXX_COMPILER=…
# -DC_FLAGS=… -DCXX_FLAGS=… -DSHARED_DIR=… -DSANITIZE=ON|OFF -P host_check.cmake
set(work ${BUILD_DIR}/host_checks/${CHECK})
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
string(TOUPPER "${BUILD_TYPE}" build_type_upper)
set(compiler_options -G ${GENERATOR} -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
    -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    "-DCMAKE_C_FLAGS_${build_type_upper}=${C_FLAGS}"
    "-DCMAKE_CXX_FLAGS_${build_type_upper}=${CXX_FLAGS}")

# The host builds share the machine with the other tests that ctest runs beside them.
set(jobs 2)
if(DEFINED ENV{ONBOARDING_JOBS})
    set(jobs $ENV{ONBOARDING_JOBS})
endif()

function(run)
    string(REPLACE ";" " " shown "${ARGN}")
    message(STATUS "${shown}")
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "failed (${result}): ${shown}")
    endif()
endfunction()

if(CHECK STREQUAL "package")
    run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${work}/prefix)
    run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/test_support/host_app -B ${work}/host ${compiler_options}
        -DONBOARDING_HOST_WAY=package -DCMAKE_PREFIX_PATH=${work}/prefix)
    run(${CMAKE_COMMAND} --build ${work}/host --target host_app -j ${jobs})
    run(${work}/host/host_app)
elseif(CHECK STREQUAL "subdirectory")
    # The module compiles here from its sources: without optimisation, debug information or
    # sanitizers (this checks the build, not the code), so that it costs little and the compiler
    # cache serves it from the second run on.
    run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/test_support/host_app -B ${work}/host -G ${GENERATOR}
        -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
        -DCMAKE_C_FLAGS_DEBUG=-O0 -DCMAKE_CXX_FLAGS_DEBUG=-O0
        -DONBOARDING_HOST_WAY=subdirectory -DONBOARDING_MODULE_DIR=${SOURCE_DIR}
        -DONBOARDING_SHARED_DIR=${SHARED_DIR})
    # The module's own checks and programs stay out of a host's build unless it asks for them.
    foreach(program onboarding_demo sandbox_service runtime_tests foundation_tests)
        execute_process(COMMAND ${CMAKE_COMMAND} --build ${work}/host --target ${program}
                        OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE result)
        if(result EQUAL 0)
            message(FATAL_ERROR "${program} is part of the host's build")
        endif()
    endforeach()
    run(${CMAKE_COMMAND} --build ${work}/host --target host_app -j ${jobs})
    run(${work}/host/host_app)
elseif(CHECK STREQUAL "under_tests")
    # The tracked files as they are in the working tree, under …/tests/repo.
    set(copy ${work}/tests/repo)
    execute_process(COMMAND git -C ${SOURCE_DIR} -c core.quotePath=false ls-files
                    OUTPUT_VARIABLE files RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "git ls-files failed in ${SOURCE_DIR}")
    endif()
    string(REPLACE "\n" ";" files "${files}")
    foreach(file IN LISTS files)
        # Files only (an empty entry would name the whole checkout, build tree and all); a
        # tracked file deleted in the working tree is skipped.
        if(file STREQUAL "" OR IS_DIRECTORY ${SOURCE_DIR}/${file} OR NOT EXISTS ${SOURCE_DIR}/${file})
            continue()
        endif()
        get_filename_component(folder ${copy}/${file} DIRECTORY)
        file(MAKE_DIRECTORY ${folder})
        file(COPY_FILE ${SOURCE_DIR}/${file} ${copy}/${file})
    endforeach()
    run(${CMAKE_COMMAND} -S ${copy} -B ${copy}/build ${compiler_options}
        -DONBOARDING_SHARED_DIR=${SHARED_DIR} -DONBOARDING_SANITIZE=${SANITIZE})
    foreach(tree ${BUILD_DIR} ${copy}/build)
        execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${tree} -N
                        OUTPUT_VARIABLE listing RESULT_VARIABLE result)
        string(REGEX MATCHALL "Test +#[0-9]+: [^\n]+" entries "${listing}")
        list(FILTER entries EXCLUDE REGEX "checkout_under_tests_folder|host_app_")
        list(TRANSFORM entries REPLACE "Test +#[0-9]+: " "")
        list(SORT entries)
        set(last "${entries}")
        if(tree STREQUAL BUILD_DIR)
            set(expected "${entries}")
        endif()
    endforeach()
    list(LENGTH expected count)
    if(count EQUAL 0 OR NOT "${expected}" STREQUAL "${last}")
        message(FATAL_ERROR "The copy under a \"tests\" folder lists other tests:\n"
                            "this build: ${expected}\nthe copy: ${last}")
    endif()
    message(STATUS "The copy under ${work}/tests lists the same ${count} tests")
else()
    message(FATAL_ERROR "CHECK is package, subdirectory or under_tests")
endif()
