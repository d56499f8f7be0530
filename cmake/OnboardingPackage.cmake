# `cmake --install` lays out the module for a host's find_package(onboarding): the libraries, the
# headers a host includes (under include/onboarding, as onboarding_headers stages them in the
# build tree), the assets (models and pictures) and the package configuration with its exported
# targets (onboarding::onboarding_module and the libraries under it, which a static library's
# host links too).
include(CMakePackageConfigHelpers)

set(ONBOARDING_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/onboarding)
set(ONBOARDING_INSTALL_ASSETDIR ${CMAKE_INSTALL_DATADIR}/onboarding/assets)

install(TARGETS tensorflowlite_c onboarding_json_nesting onboarding_platform onboarding_camera
                verification_engine onboarding_records onboarding_module
        EXPORT onboarding_targets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(EXPORT onboarding_targets NAMESPACE onboarding:: FILE onboardingTargets.cmake
        DESTINATION ${ONBOARDING_INSTALL_CMAKEDIR})
# What a host includes: the embedding API, the engine's factory (where the module finds its
# models), and the platform's interfaces with their desktop implementations, which a host
# implements or hands the module; with them whatever they include (the deployment settings, the
# engine's controllers). Screens, steps, state models, the wire records and the runtime's own
# interface stay in the build tree.
get_property(platform_headers GLOBAL PROPERTY ONBOARDING_OFFERED_HEADERS_onboarding_platform)
get_property(camera_headers GLOBAL PROPERTY ONBOARDING_OFFERED_HEADERS_onboarding_camera)
onboarding_install_headers(onboarding_module.h helpers/verification_engine_factory.h
                           ${platform_headers} ${camera_headers})
# The build's asset folder as the build left it: the shipped face-detection models, the written
# classifiers and the screens' pictures.
install(DIRECTORY ${ONBOARDING_ASSET_DIR}/ DESTINATION ${ONBOARDING_INSTALL_ASSETDIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/onboardingConfig.cmake.in
    ${PROJECT_BINARY_DIR}/onboardingConfig.cmake
    INSTALL_DESTINATION ${ONBOARDING_INSTALL_CMAKEDIR}
    PATH_VARS ONBOARDING_INSTALL_ASSETDIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/onboardingConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/onboardingConfig.cmake
              ${PROJECT_BINARY_DIR}/onboardingConfigVersion.cmake
        DESTINATION ${ONBOARDING_INSTALL_CMAKEDIR})
