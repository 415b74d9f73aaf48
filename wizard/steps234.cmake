# The wizard's steps 2 to 4 (output format, converting, converted files).
find_package(Qt6 REQUIRED COMPONENTS DBus)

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
    system_power.cpp
)
target_include_directories(morvane_steps PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(morvane_steps
    PUBLIC morvane_wizard morvane_engine morvane_controls morvane_player
    PRIVATE morvane_item_ui morvane_presets_ui Qt6::DBus morvane_resources)
