# The program: the application object (start-up, settings, engines, the wizard) as a
# library the tests drive in-process, and the executable `morvane` beside the engines.
add_library(morvane_app STATIC app.cpp session_end_posix.cpp)
target_include_directories(morvane_app PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(morvane_app
    PUBLIC morvane_wizard morvane_step1 morvane_steps morvane_player morvane_engine
        morvane_presets_ui)

add_executable(morvane main.cpp)
target_link_libraries(morvane PRIVATE morvane_app)
# The engine libraries are loaded at run time from the program's folder; building the
# program builds them too, so the build tree's bin/ always holds a working set.
add_dependencies(morvane vexoencoder VexoPlayer2)

# Installation: the programs and the engine libraries share one folder (the install
# folder the program records as "InstallDir" and loads its engines from); bin/ gets links
# to the programs. The desktop entry and icon are installed by resources/. The rules are
# made once every folder has been read, since morvane-cli comes after this one.
include(GNUInstallDirs)
function(morvane_install_programs)
    set(install_dir ${CMAKE_INSTALL_LIBDIR}/morvane)
    install(TARGETS morvane morvane-cli vexoencoder vexoencoder_core VexoPlayer2
        RUNTIME DESTINATION ${install_dir}
        # the encoder finds its core library beside itself ($ORIGIN)
        LIBRARY DESTINATION ${install_dir})
    foreach(program morvane morvane-cli)
        # the prefix is read when installing, so --prefix and DESTDIR are honoured
        install(CODE "
            set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
            file(RELATIVE_PATH target \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\"
                \"\${CMAKE_INSTALL_PREFIX}/${install_dir}/${program}\")
            file(MAKE_DIRECTORY \"\${bin}\")
            file(REMOVE \"\${bin}/${program}\")
            file(CREATE_LINK \"\${target}\" \"\${bin}/${program}\" SYMBOLIC)
            message(STATUS \"Installing: \${bin}/${program} -> \${target}\")
        ")
    endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL morvane_install_programs)
