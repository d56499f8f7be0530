# The arrows between the layers, checked once every target is defined: demo -> module -> engine
# -> runtime; module and engine -> platform; the test doubles and test helpers only into tests and
# tools. With each library's include folder holding its own headers only, a folder whose targets
# pass these checks also compiles and links on its own: the runtime's without the engine, the
# engine's (its tests included) without the module.
set(onboarding_test_libraries onboarding_platform_doubles onboarding_camera_doubles
                              onboarding_module_doubles onboarding_test_support
                              onboarding_qt_gtest_main onboarding_test_headers)
set(onboarding_above_runtime onboarding_platform onboarding_camera verification_engine
                             onboarding_records onboarding_module)
# The ground floor under the platform and the records: the standard library alone.
onboarding_forbid_links(onboarding_json_nesting FORBID ${onboarding_above_runtime}
                        tensorflowlite_c Qt6::Core ${onboarding_test_libraries})

onboarding_forbid_links(DIRECTORY ${PROJECT_SOURCE_DIR}/runtime FORBID ${onboarding_above_runtime}
                        onboarding_module_doubles onboarding_platform_doubles)
onboarding_forbid_links(DIRECTORY ${PROJECT_SOURCE_DIR}/src/verification_engine
                        FORBID onboarding_module onboarding_records onboarding_camera
                               onboarding_module_doubles onboarding_camera_doubles)
onboarding_forbid_links(onboarding_platform FORBID onboarding_camera verification_engine
                        tensorflowlite_c onboarding_records onboarding_module
                        ${onboarding_test_libraries})
onboarding_forbid_links(onboarding_camera FORBID verification_engine tensorflowlite_c
                        onboarding_records onboarding_module ${onboarding_test_libraries})
onboarding_forbid_links(verification_engine tensorflowlite_c FORBID ${onboarding_test_libraries})
onboarding_forbid_links(onboarding_records FORBID onboarding_module onboarding_platform
                        verification_engine ${onboarding_test_libraries})
# The sandbox is a peer of the module, not a mirror: it never links the module's records.
if(ONBOARDING_BUILD_TESTS OR ONBOARDING_BUILD_TOOLS)
    onboarding_forbid_links(sandbox_core sandbox_service FORBID onboarding_records
                            onboarding_module ${onboarding_test_libraries})
endif()
onboarding_forbid_links(onboarding_module FORBID sandbox_core sandbox_launcher
                        ${onboarding_test_libraries})
