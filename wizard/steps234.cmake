# The wizard's steps 2 to 4 (output format, converting, converted files).
add_library(morvane_steps STATIC
    later_steps.cpp
)
target_include_directories(morvane_steps PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(morvane_steps PUBLIC morvane_wizard)
