# Include folders and layering of the tree's libraries.
#
# Sources include each other by paths rooted at the top of the tree ("platform/…", "sandbox/…",
# "test_support/…") or at src/ (the module's "helpers/…", the engine's "verification_engine/src/…").
# A library must not hand those roots on: whoever links it would see every header of the tree, and
# a dependency that nobody declared would build. So each library has an include folder of its own
# in the build tree that holds links to its own headers only, under the paths they are included
# by; the install lays the shipped headers out the same way under include/onboarding.
#
#   onboarding_headers(<target> <PUBLIC|INTERFACE|PRIVATE> BASE <dir> HEADERS <file>… [INSTALL])
#     Gives <target> its include folder with HEADERS at their paths relative to BASE (called more
#     than once for headers with different roots). INSTALL marks a library of the package: its
#     installed targets look for their headers under include/onboarding, and HEADERS may ship
#     there, as far as the headers a host includes reach them (onboarding_install_headers). A
#     PRIVATE folder holds what only the target's own files include (sources that include
#     themselves for each instruction set).
#   onboarding_install_headers(<include path>…)
#     Installs the headers a host includes, named by the paths they are included by, and every
#     header they include in turn, from the headers offered with INSTALL; the rest of those stay in
#     the build tree, so that no host comes to depend on a header the module keeps to itself.
#   onboarding_require_sources(<what> <list variable>)
#     Stops the configure when a library's source list came out empty.
#   onboarding_forbid_links(<target or DIRECTORY dir> FORBID <target>…)
#     Stops the configure when a target (or any target defined under a folder) links, directly or
#     through others, one of FORBID: the arrows between the layers hold at configure time.

include(GNUInstallDirs)
set(ONBOARDING_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/onboarding)
set(ONBOARDING_INCLUDE_ROOT ${PROJECT_BINARY_DIR}/include)

function(onboarding_headers target scope)
    cmake_parse_arguments(H "INSTALL" "BASE" "HEADERS" ${ARGN})
    set(folder ${ONBOARDING_INCLUDE_ROOT}/${target})
    if(scope STREQUAL "PRIVATE")
        set(folder ${folder}.private)
    endif()
    # Links of headers that were removed or renamed since the last configure go with the folder.
    get_property(prepared GLOBAL PROPERTY ONBOARDING_HEADERS_${target}_${scope})
    if(NOT prepared)
        file(REMOVE_RECURSE ${folder})
        set_property(GLOBAL PROPERTY ONBOARDING_HEADERS_${target}_${scope} TRUE)
        if(H_INSTALL)
            target_include_directories(${target} ${scope} $<BUILD_INTERFACE:${folder}>
                                       $<INSTALL_INTERFACE:${ONBOARDING_INSTALL_INCLUDEDIR}>)
        else()
            target_include_directories(${target} ${scope} ${folder})
        endif()
    endif()
    file(MAKE_DIRECTORY ${folder})
    foreach(header IN LISTS H_HEADERS)
        get_filename_component(header ${header} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        file(RELATIVE_PATH relative ${H_BASE} ${header})
        if(relative MATCHES "^\\.\\./")
            message(FATAL_ERROR "${header} lies outside ${H_BASE}, the root of ${target}'s includes")
        endif()
        get_filename_component(subfolder ${relative} DIRECTORY)
        file(MAKE_DIRECTORY ${folder}/${subfolder})
        file(CREATE_LINK ${header} ${folder}/${relative} SYMBOLIC)
        if(H_INSTALL)
            set_property(GLOBAL PROPERTY ONBOARDING_OFFERED_HEADER_${relative} ${header})
            set_property(GLOBAL APPEND PROPERTY ONBOARDING_OFFERED_HEADERS_${target} ${relative})
        endif()
    endforeach()
endfunction()

function(onboarding_install_headers)
    set(queue ${ARGN})
    set(shipped)
    while(queue)
        list(POP_FRONT queue relative)
        if(relative IN_LIST shipped)
            continue()
        endif()
        get_property(header GLOBAL PROPERTY ONBOARDING_OFFERED_HEADER_${relative})
        if(NOT header)
            message(FATAL_ERROR "A host would include \"${relative}\", which no library of the "
                                "package offers to the install: its headers would not compile")
        endif()
        list(APPEND shipped ${relative})
        get_filename_component(subfolder ${relative} DIRECTORY)
        install(FILES ${header} DESTINATION ${ONBOARDING_INSTALL_INCLUDEDIR}/${subfolder})
        # The module's headers include each other with quotes, system and Qt headers with angle
        # brackets. A shipped header that comes to include another one configures the tree again.
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
        file(STRINGS ${header} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included
                                 "${line}")
            list(APPEND queue ${included})
        endforeach()
    endwhile()
endfunction()

function(onboarding_require_sources what list_variable)
    if(NOT ${list_variable})
        message(FATAL_ERROR "${what} has no sources in ${CMAKE_CURRENT_SOURCE_DIR}: the source "
                            "globs matched nothing, so the library would silently be missing")
    endif()
endfunction()

# Every target that `target` links, directly or through others (imported ones included).
function(onboarding_link_closure target out_variable)
    set(seen)
    set(queue ${target})
    while(queue)
        list(POP_FRONT queue current)
        if(NOT TARGET ${current})
            continue()
        endif()
        get_target_property(aliased ${current} ALIASED_TARGET)
        if(aliased)
            set(current ${aliased})
        endif()
        if(current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${current})
        set(linked)
        get_target_property(type ${current} TYPE)
        get_target_property(imported ${current} IMPORTED)
        if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT imported)
            get_target_property(direct ${current} LINK_LIBRARIES)
            if(direct)
                list(APPEND linked ${direct})
            endif()
        endif()
        get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
        if(interface)
            list(APPEND linked ${interface})
        endif()
        foreach(item IN LISTS linked)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
            list(APPEND queue ${item})
        endforeach()
    endwhile()
    set(${out_variable} ${seen} PARENT_SCOPE)
endfunction()

function(onboarding_targets_under folder out_variable)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    foreach(subfolder IN LISTS subfolders)
        onboarding_targets_under(${subfolder} below)
        list(APPEND targets ${below})
    endforeach()
    set(${out_variable} ${targets} PARENT_SCOPE)
endfunction()

function(onboarding_forbid_links)
    cmake_parse_arguments(L "" "DIRECTORY" "FORBID" ${ARGN})
    if(L_DIRECTORY)
        onboarding_targets_under(${L_DIRECTORY} targets)
        set(where " (defined under ${L_DIRECTORY})")
    else()
        set(targets ${L_UNPARSED_ARGUMENTS})
        set(where "")
    endif()
    foreach(target IN LISTS targets)
        onboarding_link_closure(${target} closure)
        foreach(forbidden IN LISTS L_FORBID)
            if(forbidden IN_LIST closure)
                message(FATAL_ERROR "${target}${where} links ${forbidden}: the layers' arrows go "
                                    "demo -> module -> engine -> runtime, module and engine -> "
                                    "platform, and test doubles only into tests")
            endif()
        endforeach()
    endforeach()
endfunction()
