# The one build file that knows the platform. Every other build file says what it builds;
# this one says how on this system: which twin of a platform source is compiled, the
# compiler's warning flags, how a run-time loaded library is linked, whether there is a
# desktop bus, the file names of the libraries the program loads, and the installed layout.
#
# A platform unit is a header with the interface and one source per system beside it:
# NAME_posix.cpp (Linux and other POSIX systems) or NAME_win.cpp (Windows). The table of
# them, with the calls each twin uses, is docs/platform.md; scripts/check-platform-includes.sh
# keeps system headers out of every other source.

if(WIN32)
    set(MORVANE_PLATFORM_SUFFIX _win)
else()
    set(MORVANE_PLATFORM_SUFFIX _posix)
endif()

# --- compiler flags ------------------------------------------------------------------------

if(MSVC)
    add_compile_options(/W4 /utf-8 /permissive-)
    add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN UNICODE _UNICODE)
else()
    add_compile_options(-Wall -Wextra)
endif()
# CI builds with warnings as errors (the Makefile's WERROR=ON), so none slips in.
if(MORVANE_WERROR)
    if(MSVC)
        add_compile_options(/WX)
    else()
        add_compile_options(-Werror)
    endif()
endif()

if(MORVANE_SANITIZE)
    if(MSVC)
        add_compile_options(/fsanitize=address)
    else()
        # Any finding ends the program, so a test that meets one fails.
        add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                            -fno-omit-frame-pointer)
        add_link_options(-fsanitize=address,undefined)
    endif()
endif()

# --- sources -------------------------------------------------------------------------------

# morvane_platform_sources(target BASE name...)
#
# Adds this system's twin of every named platform unit of the current folder:
# name_posix.cpp or name_win.cpp (.c for a C unit), with its header name.h.
function(morvane_platform_sources target)
    cmake_parse_arguments(ARG "" "" "BASE" ${ARGN})
    if(NOT ARG_BASE)
        message(FATAL_ERROR "morvane_platform_sources(${target}): BASE names are required")
    endif()
    foreach(name ${ARG_BASE})
        set(stem ${CMAKE_CURRENT_SOURCE_DIR}/${name}${MORVANE_PLATFORM_SUFFIX})
        if(EXISTS ${stem}.cpp)
            target_sources(${target} PRIVATE ${stem}.cpp)
        elseif(EXISTS ${stem}.c)
            target_sources(${target} PRIVATE ${stem}.c)
        else()
            message(FATAL_ERROR "${target}: no ${name}${MORVANE_PLATFORM_SUFFIX}.cpp for this system")
        endif()
        # the interface too: moc finds a header's Q_OBJECT only by a source of its own name
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${name}.h)
            target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${name}.h)
        endif()
    endforeach()
endfunction()

# --- libraries loaded at run time ------------------------------------------------------------

# morvane_loaded_module(target [VERSION_SCRIPT file] [AS_NEEDED])
#
# A library the program (or the file manager) loads at run time: a name left unresolved
# fails the link, not the load; with a version script (ELF linkers only) nothing but the
# entry point leaves the library, so no other object binds to its symbols and it can be
# unloaded for real; AS_NEEDED drops libraries it names but does not use. Elsewhere hidden visibility and the export macro do the same. Keeping
# a library loaded for good is done in code (engines/common/module_pin.h).
function(morvane_loaded_module target)
    cmake_parse_arguments(ARG "AS_NEEDED" "VERSION_SCRIPT" "" ${ARGN})
    if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
        target_link_options(${target} PRIVATE LINKER:--no-undefined)
        if(ARG_AS_NEEDED)
            target_link_options(${target} PRIVATE LINKER:--as-needed)
        endif()
        if(ARG_VERSION_SCRIPT)
            target_link_options(${target} PRIVATE LINKER:--version-script=${ARG_VERSION_SCRIPT})
            set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ARG_VERSION_SCRIPT})
        endif()
    elseif(APPLE)
        target_link_options(${target} PRIVATE LINKER:-undefined,error)
    endif()
endfunction()

# --- desktop services ----------------------------------------------------------------------

# The freedesktop services (login manager, screen saver, notifications) are reached over
# D-Bus where there is one; MORVANE_DESKTOP_BUS_LIBS is what to link for them (empty
# elsewhere, where the _win twins use the system's own calls).
if(UNIX AND NOT APPLE)
    find_package(Qt6 REQUIRED COMPONENTS DBus)
    set(MORVANE_DESKTOP_BUS_LIBS Qt6::DBus)
else()
    set(MORVANE_DESKTOP_BUS_LIBS "")
endif()

# The file manager's "Convert Video..." command: a Nautilus extension module here.
if(UNIX AND NOT APPLE)
    set(MORVANE_SHELL_EXTENSION_FOLDER shellext)
else()
    set(MORVANE_SHELL_EXTENSION_FOLDER "")
endif()

# --- file names ----------------------------------------------------------------------------

# morvane_file_names: the libraries' real file names as the build makes them
# (morvane_file_names.h: VXE_LIBRARY_NAME, VXP_LIBRARY_NAME, KELVARO_FILE_NAME), written
# once every folder has been read.
add_library(morvane_file_names INTERFACE)
target_include_directories(morvane_file_names INTERFACE ${CMAKE_BINARY_DIR}/generated)

function(morvane_write_file_names)
    set(extension "\"\"")
    if(TARGET Kelvaro)
        set(extension "\"$<TARGET_FILE_NAME:Kelvaro>\"")
    endif()
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/generated/morvane_file_names.h CONTENT
"#pragma once
// Written by the build (cmake/MorvanePlatform.cmake): the file names of the libraries the
// program loads from its own folder, as this system names them.
#define VXE_LIBRARY_NAME \"$<TARGET_FILE_NAME:vexoencoder>\"
#define VXP_LIBRARY_NAME \"$<TARGET_FILE_NAME:VexoPlayer2>\"
#define KELVARO_FILE_NAME ${extension}
")
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL morvane_write_file_names)

# --- installation --------------------------------------------------------------------------

# The programs and the engine libraries share one folder (the install folder the program
# records as "InstallDir" and loads its engines from). Here that is <lib>/morvane with
# links in bin/; on Windows it would be the program folder itself.
include(GNUInstallDirs)
set(MORVANE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/morvane)

function(morvane_install_package)
    install(TARGETS morvane morvane-cli vexoencoder vexoencoder_core VexoPlayer2
        RUNTIME DESTINATION ${MORVANE_INSTALL_DIR}
        # the encoder finds its core library beside itself ($ORIGIN)
        LIBRARY DESTINATION ${MORVANE_INSTALL_DIR})
    foreach(program morvane morvane-cli)
        # the prefix is read when installing, so --prefix and DESTDIR are honoured
        install(CODE "
            set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
            file(RELATIVE_PATH target \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\"
                \"\${CMAKE_INSTALL_PREFIX}/${MORVANE_INSTALL_DIR}/${program}\")
            file(MAKE_DIRECTORY \"\${bin}\")
            file(REMOVE \"\${bin}/${program}\")
            file(CREATE_LINK \"\${target}\" \"\${bin}/${program}\" SYMBOLIC)
            message(STATUS \"Installing: \${bin}/${program} -> \${target}\")
        ")
    endforeach()

    # the desktop entry, the icon and the AppStream metainfo in the usual share folders
    install(FILES ${CMAKE_BINARY_DIR}/resources/morvane.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/morvane.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    # software centres describe the program from its metainfo
    install(FILES ${PROJECT_SOURCE_DIR}/resources/com.zembrin.Morvane.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

    if(TARGET Kelvaro)
        install(TARGETS Kelvaro LIBRARY DESTINATION ${MORVANE_INSTALL_DIR})
        # the file manager loads the copy beside the program, so there is one file to update
        install(CODE "
            set(folder \"\$ENV{DESTDIR}${MORVANE_NAUTILUS_EXTENSION_DIR}\")
            file(MAKE_DIRECTORY \"\${folder}\")
            file(REMOVE \"\${folder}/Kelvaro.so\")
            file(CREATE_LINK \"\${CMAKE_INSTALL_PREFIX}/${MORVANE_INSTALL_DIR}/Kelvaro.so\"
                \"\${folder}/Kelvaro.so\" SYMBOLIC)
            message(STATUS \"Installing: \${folder}/Kelvaro.so -> \${CMAKE_INSTALL_PREFIX}/${MORVANE_INSTALL_DIR}/Kelvaro.so\")
        ")
    endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL morvane_install_package)
