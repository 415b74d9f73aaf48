#pragma once
// QTRY_VERIFY and QTRY_COMPARE with Qt's five seconds scaled as every wait of the tests is
// (ScaledTimeout): the bound of a wait that failed, not a measure of speed.
#include <QTest>

#include "test_env.h"

#define MORVANE_TRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, morvane::test::ScaledTimeout(5000))
#define MORVANE_TRY_COMPARE(expr, expected)                                                        \
    QTRY_COMPARE_WITH_TIMEOUT(expr, expected, morvane::test::ScaledTimeout(5000))
