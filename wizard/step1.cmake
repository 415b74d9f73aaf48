# The wizard's first step: the input list with its player pane, and the Add Folder dialog.
add_library(morvane_step1 STATIC
    add_folder_dlg.cpp
    convert_step1.cpp
)
target_include_directories(morvane_step1 PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(morvane_step1
    PUBLIC morvane_wizard morvane_item_ui morvane_player morvane_engine morvane_controls
    PRIVATE morvane_resources)
