# Test registration: every test case is a CTest entry of its own, labelled with what it
# needs, so `ctest -L unit` runs the quick ones alone and a failure names its case.
#
# Labels: unit   no engine library, no window, no media (seconds in all)
#         engine through a real engine library on media generated at test time
#         gui    real widgets on the offscreen platform
#         e2e    the built programs as users start them (morvane-cli, morvane under Xvfb)
#
# Every test program runs with HOME and the XDG folders pointed at a fresh temporary
# folder (tests/support/test_env.cpp), so no test reads or writes the user's settings.
include(GoogleTest)

set(MORVANE_TEST_LABELS unit engine gui e2e)
# Test machines have no sound: the player discards it instead of looking for a device.
set(MORVANE_TEST_ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;MORVANE_BIN_DIR=${MORVANE_BIN_DIR};MORVANE_AUDIO_OUTPUT=null")

function(_morvane_check_test_args name)
    if(NOT ARG_LABEL)
        message(FATAL_ERROR "${name}: LABEL is required (one of ${MORVANE_TEST_LABELS})")
    endif()
    if(NOT ARG_LABEL IN_LIST MORVANE_TEST_LABELS)
        message(FATAL_ERROR "${name}: unknown label '${ARG_LABEL}' (one of ${MORVANE_TEST_LABELS})")
    endif()
    if(NOT ARG_TIMEOUT)
        message(FATAL_ERROR "${name}: TIMEOUT (seconds for one test case) is required")
    endif()
    # Sanitized code runs two to three times slower.
    if(MORVANE_SANITIZE)
        math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 3")
        set(ARG_TIMEOUT ${ARG_TIMEOUT} PARENT_SCOPE)
    endif()
endfunction()

# morvane_add_gtest(NAME SOURCES ... [LIBS ...] LABEL label TIMEOUT seconds)
#
# A GoogleTest program; each of its test cases is the CTest entry NAME.Suite.Case, found
# by listing the cases right after the program is built. TIMEOUT is for one case.
function(morvane_add_gtest name)
    cmake_parse_arguments(ARG "" "TIMEOUT;LABEL" "SOURCES;LIBS" ${ARGN})
    _morvane_check_test_args(${name})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE morvane_test_main ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    gtest_discover_tests(${name}
        TEST_PREFIX "${name}."
        DISCOVERY_TIMEOUT 60
        # a parameterised case is named by its generator ("/Apple_iPod"), not by a dump
        # of the parameter's bytes
        NO_PRETTY_VALUES TRUE
        PROPERTIES
            TIMEOUT ${ARG_TIMEOUT}
            LABELS ${ARG_LABEL}
            ENVIRONMENT "${MORVANE_TEST_ENVIRONMENT}")
endfunction()

# morvane_add_qtest(NAME SOURCES ... [LIBS ...] LABEL label TIMEOUT seconds [WHOLE])
#
# A QtTest program on the offscreen platform. Each test function is the CTest entry
# NAME.function (its data rows run together), found with -functions right after the
# program is built; TIMEOUT is for one function. WHOLE registers the program as one entry
# (TIMEOUT for all of it), for programs whose initTestCase is most of their run time
# (media generated, an engine or a bus started): split, they would pay it per function.
function(morvane_add_qtest name)
    cmake_parse_arguments(ARG "WHOLE" "TIMEOUT;LABEL" "SOURCES;LIBS" ${ARGN})
    _morvane_check_test_args(${name})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE morvane_test_env morvane_test_english Qt6::Test ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    if(ARG_WHOLE)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES
            TIMEOUT ${ARG_TIMEOUT}
            LABELS ${ARG_LABEL}
            ENVIRONMENT "${MORVANE_TEST_ENVIRONMENT}")
        return()
    endif()

    set(listing ${CMAKE_CURRENT_BINARY_DIR}/${name}_functions.cmake)
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
    # a list cannot pass through a custom command's arguments: "|" stands for ";"
    string(REPLACE ";" "|" environment "${MORVANE_TEST_ENVIRONMENT}")
    add_custom_command(TARGET ${name} POST_BUILD
        COMMAND ${CMAKE_COMMAND}
            -D "TEST_PROGRAM=$<TARGET_FILE:${name}>"
            -D "TEST_NAME=${name}"
            -D "TEST_LABEL=${ARG_LABEL}"
            -D "TEST_TIMEOUT=${ARG_TIMEOUT}"
            -D "TEST_ENVIRONMENT=${environment}"
            -D "OUTPUT=${listing}"
            -P ${PROJECT_SOURCE_DIR}/cmake/MorvaneQtTestList.cmake
        BYPRODUCTS ${listing}
        VERBATIM)
    # read by ctest; a program that was never built shows as one failing entry
    file(WRITE ${include_file}
        "if(EXISTS \"${listing}\")\n"
        "    include(\"${listing}\")\n"
        "else()\n"
        "    add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
