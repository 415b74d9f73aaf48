# Run after a QtTest program is built (see morvane_add_qtest): lists its test functions
# with -functions and writes one CTest entry per function into OUTPUT.
# In: TEST_PROGRAM, TEST_NAME, TEST_LABEL, TEST_TIMEOUT, OUTPUT, and TEST_ENVIRONMENT, the
# tests' environment with "|" between its entries.
string(REPLACE "|" ";" environment "${TEST_ENVIRONMENT}")
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen "${TEST_PROGRAM}" -functions
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE result
    TIMEOUT 60)
if(NOT result EQUAL 0)
    file(REMOVE "${OUTPUT}")
    message(FATAL_ERROR "${TEST_PROGRAM} -functions failed (${result}):\n${listing}${errors}")
endif()

string(REPLACE "\n" ";" lines "${listing}")
set(script "")
set(count 0)
foreach(line IN LISTS lines)
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)\\(\\)$")
        set(function ${CMAKE_MATCH_1})
        string(APPEND script
            "add_test([==[${TEST_NAME}.${function}]==] [==[${TEST_PROGRAM}]==] [==[${function}]==])\n"
            "set_tests_properties([==[${TEST_NAME}.${function}]==] PROPERTIES"
            " TIMEOUT ${TEST_TIMEOUT} LABELS [==[${TEST_LABEL}]==]"
            " ENVIRONMENT [==[${environment}]==])\n")
        math(EXPR count "${count} + 1")
    endif()
endforeach()
if(count EQUAL 0)
    message(FATAL_ERROR "${TEST_PROGRAM} -functions listed no test function:\n${listing}")
endif()
file(WRITE "${OUTPUT}" "${script}")
