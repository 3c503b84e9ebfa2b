# Shared build helpers: every module library and test executable goes through these,
# so warnings, include layout and test registration stay the same everywhere.

set(TESSARYN_WARNINGS -Wall -Wextra)

option(TESSARYN_PRECOMPILE_HEADERS "Precompile the common Qt headers of each target" ON)
option(TESSARYN_UNITY_BUILD "Compile each target's sources in batches, one compiler run per batch" OFF)

# A batch pays for the Qt headers and the inline code they bring once instead of once
# per file, which roughly halves a clean build; a change to one file recompiles its
# whole batch, so day-to-day builds leave this off and rely on the compiler cache.
# Files of one target share a batch: names local to a file (anonymous namespaces,
# static functions, macros) must differ between the files of a target.
if(TESSARYN_UNITY_BUILD)
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
endif()

# tessaryn_precompile(TARGET SOURCES ...)
# Gives a target the shared precompiled header (cmake/pch/TessarynPrecompiled.h).
# A precompiled header costs one compile of its own and some 100-200 MB of disk
# (GCC), so only targets with many source files get one. It is named through an include directory, so the
# generated header text is the same in every checkout and compiler caches hit.
function(tessaryn_precompile target)
    if(NOT TESSARYN_PRECOMPILE_HEADERS)
        return()
    endif()
    set(cpp_sources ${ARGN})
    list(FILTER cpp_sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH cpp_sources count)
    if(count LESS 8)
        return()
    endif()
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/pch")
    target_precompile_headers(${target} PRIVATE <TessarynPrecompiled.h>)
endfunction()

# tessaryn_add_library(NAME [SOURCES ...] [LIBS ...])
# Without SOURCES, every .cpp/.h below the calling folder (recursively) is compiled.
# The folder's parent is on the public include path, so code includes "<Module>/<File>.h".
function(tessaryn_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_SOURCES)
        file(GLOB_RECURSE ARG_SOURCES CONFIGURE_DEPENDS
            "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
            "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
    endif()
    add_library(${name} STATIC ${ARG_SOURCES})
    get_filename_component(include_root "${CMAKE_CURRENT_SOURCE_DIR}" DIRECTORY)
    target_include_directories(${name} PUBLIC "${include_root}")
    target_compile_options(${name} PRIVATE ${TESSARYN_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    tessaryn_precompile(${name} ${ARG_SOURCES})
endfunction()

# tessaryn_add_test(NAME SOURCES ... [LIBS ...] [LABELS ...])
# A QtTest executable registered with CTest; runs headless (offscreen platform).
# tessaryn_find_test_tool(VAR program why)
# Finds a program that tests need. Without it those tests are not registered on a
# developer's machine; in continuous integration (CI set) configuring fails instead,
# naming what is missing, so that a run there never passes by leaving tests out.
function(tessaryn_find_test_tool var program why)
    find_program(${var} ${program})
    if(NOT ${var})
        if(DEFINED ENV{CI} AND NOT "$ENV{CI}" STREQUAL "" AND NOT "$ENV{CI}" STREQUAL "0" AND NOT "$ENV{CI}" STREQUAL "false")
            message(FATAL_ERROR "${program} not found: ${why}")
        endif()
        message(WARNING "${program} not found: ${why}")
    endif()
endfunction()

# tessaryn_find_virtual_display(VAR why)
# Sets VAR to the command that runs a program under a virtual X display of its own
# (scripts/lib/with-virtual-display), or to nothing where Xvfb or xauth is missing.
# Tests side by side each get their own display, also beside another copy of the suite.
get_filename_component(TESSARYN_WITH_VIRTUAL_DISPLAY "${CMAKE_CURRENT_LIST_DIR}/../scripts/lib/with-virtual-display" ABSOLUTE)
function(tessaryn_find_virtual_display var why)
    tessaryn_find_test_tool(XVFB_SERVER Xvfb "${why}")
    tessaryn_find_test_tool(XAUTH_TOOL xauth "${why}")
    if(XVFB_SERVER AND XAUTH_TOOL)
        set(${var} "${TESSARYN_WITH_VIRTUAL_DISPLAY}" PARENT_SCOPE)
    else()
        set(${var} "" PARENT_SCOPE)
    endif()
endfunction()

function(tessaryn_add_test name)
    cmake_parse_arguments(ARG "X11" "" "SOURCES;LIBS;LABELS" ${ARGN})
    # Headers beside the test sources are added so that automoc sees their Q_OBJECTs.
    file(GLOB test_headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    add_executable(${name} ${ARG_SOURCES} ${test_headers})
    target_compile_options(${name} PRIVATE ${TESSARYN_WARNINGS})
    target_link_libraries(${name} PRIVATE Qt6::Test TestSupport ${ARG_LIBS})
    tessaryn_precompile(${name} ${ARG_SOURCES})
    # X11: the test runs on the X11 platform under a virtual display where there is one,
    # so that the web engine follows the desktop's key bindings (Ctrl+K deletes to the
    # end of the line there), as it does for users.
    set(virtual_display "")
    if(ARG_X11)
        tessaryn_find_virtual_display(virtual_display "tests that follow the desktop's key bindings run without an X display")
    endif()
    set(platform offscreen)
    if(virtual_display)
        add_test(NAME ${name} COMMAND ${virtual_display} -s "-screen 0 1400x900x24" $<TARGET_FILE:${name}>)
        set(platform xcb)
    else()
        add_test(NAME ${name} COMMAND ${name})
    endif()
    # Each test gets its own XDG homes, so no test reads or writes the user's settings,
    # data or state, and tests running side by side do not share files.
    set(home "${CMAKE_CURRENT_BINARY_DIR}/${name}-home")
    file(MAKE_DIRECTORY "${home}")
    set(env "QT_QPA_PLATFORM=${platform}"
        "XDG_CONFIG_HOME=${home}/config" "XDG_DATA_HOME=${home}/data"
        "XDG_STATE_HOME=${home}/state" "XDG_CACHE_HOME=${home}/cache")
    if("webengine" IN_LIST ARG_LABELS)
        list(APPEND env "QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox --disable-gpu")
    endif()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
    if(ARG_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
endfunction()

# tessaryn_add_modules(MODULE ...)
# Adds Sources/<MODULE> and Tests/<MODULE>Tests of the calling package where present.
function(tessaryn_add_modules)
    foreach(module IN LISTS ARGN)
        if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/Sources/${module}/CMakeLists.txt")
            add_subdirectory(Sources/${module})
        endif()
        if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/Tests/${module}Tests/CMakeLists.txt")
            add_subdirectory(Tests/${module}Tests)
        endif()
    endforeach()
endfunction()
