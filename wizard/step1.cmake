# The wizard's first step: the input list with its player pane; Add Folder opens the
# folder dialog of options/.
add_library(morvane_step1 STATIC
    convert_step1.cpp
)
target_include_directories(morvane_step1 PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(morvane_step1
    PUBLIC morvane_wizard morvane_item_ui morvane_player morvane_core morvane_controls
    PRIVATE morvane_folder_dialog morvane_resources)
