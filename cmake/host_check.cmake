# Run by ctest (see OnboardingHostChecks.cmake):
# cmake -DCHECK=package|subdirectory|under_tests|gcc_release -DSOURCE_DIR=… -DBUILD_DIR=…
# -DGENERATOR=… -DBUILD_TYPE=… -DC_COMPILER=… -DCXX_COMPILER=… -DC_FLAGS=… -DCXX_FLAGS=…
# -DEXE_LINKER_FLAGS=… -DGCC_C_COMPILER=… -DGCC_CXX_COMPILER=… -DSHARED_DIR=… -DSANITIZE=ON|OFF
# -P host_check.cmake
set(work ${BUILD_DIR}/host_checks/${CHECK})
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
string(TOUPPER "${BUILD_TYPE}" build_type_upper)
set(compiler_options -G ${GENERATOR} -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
    -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    "-DCMAKE_C_FLAGS_${build_type_upper}=${C_FLAGS}"
    "-DCMAKE_CXX_FLAGS_${build_type_upper}=${CXX_FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${EXE_LINKER_FLAGS}")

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
    # The installed headers are what a host includes and what those include, whole: of the
    # module's own, the embedding API and its deployment settings and engine factory, no screen,
    # step, state model or wire record; of the engine, the controllers that factory makes; the
    # platform's interfaces and desktop implementations.
    set(include_root ${work}/prefix/include/onboarding)
    file(GLOB_RECURSE installed RELATIVE ${include_root} ${include_root}/*)
    set(module_headers
        "^(onboarding_module|helpers/deployment_settings|helpers/verification_engine_factory)\\.h$")
    set(problems)
    foreach(header IN LISTS installed)
        if(NOT header MATCHES "^(platform|verification_engine)/" AND
           NOT header MATCHES "${module_headers}")
            list(APPEND problems "${header} is installed")
        endif()
        file(STRINGS ${include_root}/${header} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included
                                 "${line}")
            if(NOT EXISTS ${include_root}/${included})
                list(APPEND problems "${header} includes ${included}, which is not installed")
            endif()
        endforeach()
    endforeach()
    foreach(expected onboarding_module.h platform/host_bridge/json_line_host_bridge.h
                     platform/url_opener/desktop_url_opener.h platform/camera/simulated_camera.h
                     helpers/verification_engine_factory.h)
        if(NOT EXISTS ${include_root}/${expected})
            list(APPEND problems "${expected} is missing")
        endif()
    endforeach()
    if(problems)
        list(JOIN problems "\n" problems)
        message(FATAL_ERROR "The installed headers under ${include_root}:\n${problems}")
    endif()
    run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/test_support/host_app -B ${work}/host ${compiler_options}
        -DONBOARDING_HOST_WAY=package -DCMAKE_PREFIX_PATH=${work}/prefix)
    run(${CMAKE_COMMAND} --build ${work}/host --target host_app -j ${jobs})
    run(${work}/host/host_app)
elseif(CHECK STREQUAL "subdirectory")
    # Configured only: the test tree has built and started the same app on the same module
    # (host_app_in_tree). CMake's file API describes the host's targets.
    set(host ${work}/host)
    file(WRITE ${host}/.cmake/api/v1/query/codemodel-v2 "")
    run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/test_support/host_app -B ${host} -G ${GENERATOR}
        -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
        -DONBOARDING_HOST_WAY=subdirectory -DONBOARDING_MODULE_DIR=${SOURCE_DIR}
        -DONBOARDING_SHARED_DIR=${SHARED_DIR})
    set(problems)

    file(READ ${host}/CMakeCache.txt cache)
    foreach(option ONBOARDING_BUILD_TESTS ONBOARDING_BUILD_TOOLS ONBOARDING_WARNINGS_AS_ERRORS
                   ONBOARDING_SANITIZE)
        if(NOT cache MATCHES "\n${option}:BOOL=OFF\n")
            list(APPEND problems "${option} is not OFF in a host's build")
        endif()
    endforeach()
    if(EXISTS ${host}/onboarding/CTestTestfile.cmake)
        list(APPEND problems "the module registers tests in a host's build")
    endif()

    # The module's assets go to the top of the host's build tree, beside the host's programs;
    # its staged headers stay in its own build folder.
    foreach(expected assets/models/face_detection_back.tflite onboarding/include/onboarding_module)
        if(NOT EXISTS ${host}/${expected})
            list(APPEND problems "${host}/${expected} is missing")
        endif()
    endforeach()
    if(EXISTS ${host}/include)
        list(APPEND problems "the module staged headers in the host's folder ${host}/include")
    endif()

    file(GLOB index ${host}/.cmake/api/v1/reply/index-*.json)
    file(READ ${index} index)
    string(JSON codemodel GET "${index}" reply codemodel-v2 jsonFile)
    file(READ ${host}/.cmake/api/v1/reply/${codemodel} codemodel)
    string(JSON targets GET "${codemodel}" configurations 0 targets)
    string(JSON count LENGTH "${targets}")
    math(EXPR last "${count} - 1")
    set(host_app_json "")
    # Tests, benchmarks, fuzz targets, their helpers and doubles, the demo, the sandbox and the
    # probe belong to the module's own builds.
    set(own_builds_only
        "(^|_)(tests?|fuzzer|fuzz|bench|gtest|doubles)(_|$)|^onboarding_demo|^sandbox_|^engine_probe")
    foreach(i RANGE ${last})
        string(JSON name GET "${targets}" ${i} name)
        string(REGEX REPLACE "_autogen(_timestamp_deps)?$" "" name ${name})
        if(name MATCHES "${own_builds_only}")
            list(APPEND problems "${name} is part of the host's build")
        endif()
        if(name STREQUAL "host_app")
            string(JSON file GET "${targets}" ${i} jsonFile)
            file(READ ${host}/.cmake/api/v1/reply/${file} host_app_json)
        endif()
    endforeach()
    # The module's warning and sanitizer options are its folders' own, not the host's.
    string(JSON groups GET "${host_app_json}" compileGroups)
    string(JSON fragments GET "${groups}" 0 compileCommandFragments)
    string(JSON count LENGTH "${fragments}")
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        string(JSON fragment GET "${fragments}" ${i} fragment)
        if(fragment MATCHES "-W(all|extra|error)|-fsanitize")
            list(APPEND problems "host_app compiles with the module's options: ${fragment}")
        endif()
    endforeach()

    if(problems)
        list(REMOVE_DUPLICATES problems)
        list(JOIN problems "\n" problems)
        message(FATAL_ERROR "The module added with add_subdirectory:\n${problems}")
    endif()
    message(STATUS "A host's add_subdirectory gets the libraries only, with their assets beside "
                   "its programs")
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
elseif(CHECK STREQUAL "gcc_release")
    # CMake's own Release flags, as a user's plain build has them, with warnings as errors: GCC
    # warns where clang does not, mostly once -O3 inlines. The libraries only; the rest of the
    # module would double the check's time.
    if(NOT GCC_CXX_COMPILER OR NOT GCC_C_COMPILER)
        message(FATAL_ERROR "GCC (gcc and g++) is needed for this check")
    endif()
    run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${work}/build -G ${GENERATOR}
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=${GCC_C_COMPILER}
        -DCMAKE_CXX_COMPILER=${GCC_CXX_COMPILER} -DONBOARDING_WARNINGS_AS_ERRORS=ON
        -DONBOARDING_BUILD_TESTS=OFF -DONBOARDING_BUILD_TOOLS=OFF
        -DONBOARDING_SHARED_DIR=${SHARED_DIR})
    run(${CMAKE_COMMAND} --build ${work}/build -j ${jobs}
        --target tensorflowlite_c verification_engine)
else()
    message(FATAL_ERROR "CHECK is package, subdirectory, under_tests or gcc_release")
endif()
