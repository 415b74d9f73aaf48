# Headers are included by their room's folder ("catalog/format_info.h"). A library
# publishes only its own room: its include folder holds one link, named after the room,
# to that room's source folder. A room that does not link a library cannot name that
# library's headers, so an include that goes up the rooms does not compile
# (scripts/check-layers.sh names every such line at once).
set(MORVANE_PUBLISHED_DIR ${CMAKE_BINARY_DIR}/published)

# morvane_publish_headers(TARGET ROOM)
function(morvane_publish_headers target room)
    set(folder ${MORVANE_PUBLISHED_DIR}/${room})
    if(NOT IS_SYMLINK ${folder}/${room} AND NOT EXISTS ${folder}/${room})
        file(MAKE_DIRECTORY ${folder})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${room} ${folder}/${room} SYMBOLIC)
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${folder})
    else()
        target_include_directories(${target} PUBLIC ${folder})
    endif()
endfunction()
