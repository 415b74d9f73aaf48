# The wizard's steps 2 to 4 (output format, converting, converted files).
add_library(morvane_steps STATIC
    later_steps.cpp
    result_text.cpp
    convert_step2.cpp
    convert_step3.cpp
    convert_step4.cpp
    file_transfer.cpp
    folder_browser.cpp
    overwrite_dlg.cpp
    shutdown_dlg.cpp
)
# powering off, one source per system (cmake/MorvanePlatform.cmake)
morvane_platform_sources(morvane_steps BASE system_power)
target_include_directories(morvane_steps PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(morvane_steps
    PUBLIC morvane_wizard morvane_core morvane_controls morvane_player
    PRIVATE morvane_item_ui morvane_presets_ui ${MORVANE_DESKTOP_BUS_LIBS} morvane_resources)
