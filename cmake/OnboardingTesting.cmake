# Test, benchmark and fuzz target helpers shared by every part of the tree.
#
#   onboarding_add_test(NAME n SOURCES … [LIBS …] [QT] [LABELS …] [TIMEOUT s] [ARGS …])
#     One test program, one ctest entry. QT runs it with the offscreen platform. In the sanitizer
#     build it runs with leak detection. TIMEOUT (120 s when not given) is about three times the
#     longest the program has taken under ctest on a loaded machine, as CI runs it on two cores;
#     ctest starts the programs with the longest limits first, so that the long ones do not
#     finish alone at the end.
#   onboarding_add_benchmark(NAME n SOURCES … [LIBS …] [ARGS …])
#     A Google Benchmark program; ctest runs it briefly so that it keeps working.
#   onboarding_add_fuzzer(NAME n SOURCES … [LIBS …] [SEEDS dir …] [SECONDS s] [MAX_LEN bytes])
#     A libFuzzer target, only in the sanitizer build; ctest runs it for a bounded time. MAX_LEN
#     lets inputs grow past the largest seed (libFuzzer's own bound), up to a size limit of the
#     parser under test.
#
# Each of them can include the tests' own headers ("step_one/tests/flow_fixture.h",
# "test_support/…"; onboarding_test_headers). The test doubles come with the library under test:
# a program that links onboarding_platform gets onboarding_platform_doubles ("platform/clock/
# manual_clock.h", "platform/host_bridge/fake_host_bridge.h", "platform/url_opener/
# recording_url_opener.h"), one that links onboarding_camera also onboarding_camera_doubles
# ("platform/camera/camera_test_double.h"), one that links onboarding_module all of those and
# onboarding_module_doubles ("helpers/manual_clock.h"). No shipped library links them.

set(ONBOARDING_QT_TEST_ENV
    QT_QPA_PLATFORM=offscreen
    QTWEBENGINE_DISABLE_SANDBOX=1
    QT_MEDIA_BACKEND=ffmpeg
    "QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox --disable-gpu"
    ONBOARDING_SHARED_DIR=${ONBOARDING_SHARED_DIR}
    ONBOARDING_ASSET_DIR=${ONBOARDING_ASSET_DIR})

# The headers every Qt test program includes: compiled once for all of them (with clang, which
# takes a precompiled header made for other macro definitions as long as none of its macros
# differs; other compilers make one per program).
set(ONBOARDING_QT_TEST_PCH
    <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets> <QtTest/QtTest> <gtest/gtest.h>)

# What the test programs' own code compiles with: in the sanitizer build without the fuzzers'
# coverage counters, which only the libraries that the fuzz targets exercise need.
function(onboarding_test_program_options target)
    if(ONBOARDING_SANITIZE)
        target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
    endif()
endfunction()

if(ONBOARDING_BUILD_TESTS AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # Qt Test defines each program's own folders (for QFINDTESTDATA and QTEST_MAIN, which the
    # tests do not use); they would make the shared header differ from every program's.
    get_target_property(qt_test_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
    list(FILTER qt_test_definitions EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
    set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS
                                               "${qt_test_definitions}")
    # The program that makes the shared header, with what every Qt test program links.
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/onboarding_test_pch.cpp
         CONTENT "int main() { return 0; }\n")
    add_executable(onboarding_test_pch EXCLUDE_FROM_ALL ${PROJECT_BINARY_DIR}/onboarding_test_pch.cpp)
    target_link_libraries(onboarding_test_pch PRIVATE Qt6::Widgets Qt6::Network Qt6::Test
                                                      GTest::gtest GTest::gmock)
    target_precompile_headers(onboarding_test_pch PRIVATE ${ONBOARDING_QT_TEST_PCH})
    onboarding_test_program_options(onboarding_test_pch)
endif()

# Leaks inside system libraries that no code of ours can free (see the file's comments).
set(ONBOARDING_LSAN_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/lsan.supp)

# The test libraries that a program linking `libs` gets (see above).
function(onboarding_test_libraries out_variable)
    set(libraries onboarding_test_headers)
    if(onboarding_module IN_LIST ARGN)
        list(APPEND libraries onboarding_module_doubles onboarding_camera_doubles
                              onboarding_platform_doubles)
    elseif(onboarding_camera IN_LIST ARGN)
        list(APPEND libraries onboarding_camera_doubles onboarding_platform_doubles)
    elseif(onboarding_platform IN_LIST ARGN)
        list(APPEND libraries onboarding_platform_doubles)
    endif()
    set(${out_variable} ${libraries} PARENT_SCOPE)
endfunction()

function(onboarding_add_test)
    cmake_parse_arguments(T "QT" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;ARGS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    onboarding_test_libraries(test_libraries ${T_LIBS})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} ${test_libraries})
    add_test(NAME ${T_NAME} COMMAND ${T_NAME} ${T_ARGS})
    set(env ONBOARDING_SHARED_DIR=${ONBOARDING_SHARED_DIR} ONBOARDING_ASSET_DIR=${ONBOARDING_ASSET_DIR})
    onboarding_test_program_options(${T_NAME})
    if(T_QT)
        set(env ${ONBOARDING_QT_TEST_ENV})
        if(TARGET onboarding_test_pch)
            target_precompile_headers(${T_NAME} REUSE_FROM onboarding_test_pch)
        else()
            target_precompile_headers(${T_NAME} PRIVATE ${ONBOARDING_QT_TEST_PCH})
        endif()
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    set(labels ${T_LABELS})
    if(ONBOARDING_SANITIZE)
        list(APPEND env "ASAN_OPTIONS=detect_leaks=1" "UBSAN_OPTIONS=print_stacktrace=1"
                        "LSAN_OPTIONS=suppressions=${ONBOARDING_LSAN_SUPPRESSIONS}")
    endif()
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT}
                                              COST ${T_TIMEOUT} LABELS "${labels}")
endfunction()

# A test program that runs the browser engine. The engine writes a certificate database under
# HOME, so HOME is `home`, a folder of the build tree made here. Under ASan the engine's own
# teardown mismatches the sizes of new and delete; that is tolerated (this entry replaces the
# ASAN_OPTIONS that every sanitizer test gets: the later entry wins).
function(onboarding_web_test_environment test home)
    file(MAKE_DIRECTORY ${home})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT HOME=${home})
    if(ONBOARDING_SANITIZE)
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
            ASAN_OPTIONS=detect_leaks=1:new_delete_type_mismatch=0)
    endif()
endfunction()

function(onboarding_add_benchmark)
    cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS;ARGS" ${ARGN})
    add_executable(${B_NAME} ${B_SOURCES})
    target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} onboarding_test_headers benchmark::benchmark)
    onboarding_test_program_options(${B_NAME})
    # A short run under ctest keeps the benchmark working; its figures count only from an
    # optimised build without sanitizers, run by hand.
    add_test(NAME ${B_NAME} COMMAND ${B_NAME} --benchmark_min_time=0.01 ${B_ARGS})
    set_tests_properties(${B_NAME} PROPERTIES LABELS bench TIMEOUT 120 COST 10
        ENVIRONMENT "${ONBOARDING_QT_TEST_ENV}")
endfunction()

function(onboarding_add_fuzzer)
    cmake_parse_arguments(F "" "NAME;SECONDS;MAX_LEN" "SOURCES;LIBS;SEEDS" ${ARGN})
    if(NOT ONBOARDING_SANITIZE)
        return()
    endif()
    if(NOT F_SECONDS)
        set(F_SECONDS 10)
    endif()
    add_executable(${F_NAME} ${F_SOURCES})
    onboarding_test_libraries(test_libraries ${F_LIBS})
    target_link_libraries(${F_NAME} PRIVATE ${F_LIBS} ${test_libraries})
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    # New inputs go to a corpus in the build tree; the seed folders are only read.
    set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}_corpus)
    file(MAKE_DIRECTORY ${corpus})
    set(max_len)
    if(F_MAX_LEN)
        set(max_len -max_len=${F_MAX_LEN})
    endif()
    add_test(NAME ${F_NAME}
             COMMAND ${F_NAME} -max_total_time=${F_SECONDS} -rss_limit_mb=2560 -timeout=10
                     -print_final_stats=1 ${max_len} ${corpus} ${F_SEEDS})
    math(EXPR limit "${F_SECONDS} + 120")
    set_tests_properties(${F_NAME} PROPERTIES LABELS fuzz TIMEOUT ${limit} COST ${F_SECONDS}
        ENVIRONMENT "${ONBOARDING_QT_TEST_ENV};ASAN_OPTIONS=detect_leaks=1")
endfunction()
