# The program: the application object (start-up, settings, engines, the wizard) as a
# library the tests drive in-process, and the executable `morvane` beside the engines.
add_library(morvane_app STATIC app.cpp)
# the end of the desktop session, one source per system (cmake/MorvanePlatform.cmake)
morvane_platform_sources(morvane_app BASE session_end)
target_include_directories(morvane_app PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(morvane_app
    PUBLIC morvane_wizard morvane_step1 morvane_steps morvane_player morvane_core
        morvane_presets_ui
    PRIVATE morvane_translations)

add_executable(morvane main.cpp)
target_link_libraries(morvane PRIVATE morvane_app)
# The engine libraries are loaded at run time from the program's folder; building the
# program builds them too, so the build tree's bin/ always holds a working set.
add_dependencies(morvane vexoencoder VexoPlayer2)
# Installation: cmake/MorvanePlatform.cmake (morvane_install_package).
