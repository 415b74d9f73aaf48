# morvane_add_gtest(NAME SOURCES ... LIBS ... [LABELS ...] [TIMEOUT seconds])
#
# One GoogleTest executable registered with CTest as a single test. The shared main
# (tests/support) points HOME and the XDG folders at a fresh temporary folder, so no
# test ever reads or writes the user's settings or presets.
function(morvane_add_gtest name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE morvane_test_main ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 600)
    endif()
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        LABELS "${ARG_LABELS}"
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;MORVANE_BIN_DIR=${MORVANE_BIN_DIR}")
endfunction()

# morvane_add_qtest(NAME SOURCES ... LIBS ...): one QtTest executable per test file,
# on the offscreen platform, with the same temporary HOME/XDG folders.
function(morvane_add_qtest name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE morvane_test_env Qt6::Test ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 600)
    endif()
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        LABELS "${ARG_LABELS}"
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;MORVANE_BIN_DIR=${MORVANE_BIN_DIR}")
endfunction()
