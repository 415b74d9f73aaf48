// The output settings' fallback rules for remembered selections, as a table.
#include <gtest/gtest.h>

#include "catalog/selection_resolver.h"

namespace {

// Checks two rules that turn a remembered list index into one the current list can use. Both tests
// walk a table of these rows and print the row's name when the result differs. An index counts as
// valid from 0 up to count - 1, so with a count of 5 a stored 4 holds and a stored 5 does not.
struct ResolveCase
{
    const char* name;
    int wanted;
    int fallback;
    int count;
    int expected;
};

TEST(SelectionResolver, WantedThenDefaultThenFirst)
{
    const ResolveCase cases[] = {
        {"stored index kept", 2, 0, 5, 2},
        {"first and last entries are valid", 4, 1, 5, 4},
        {"nothing stored (-1) takes the default", -1, 3, 5, 3},
        {"stored beyond a shorter list takes the default", 7, 1, 5, 1},
        {"stored equal to count is out", 5, 1, 5, 1},
        {"default out of the list too takes the first", 9, 6, 5, 0},
        {"negative default takes the first", -1, -1, 3, 0},
        {"empty list", 0, 0, 0, 0},
        {"one entry", 1, 1, 1, 0},
    };
    for (const ResolveCase& c : cases)
        EXPECT_EQ(ResolveSelection(c.wanted, c.fallback, c.count), c.expected) << c.name;
}

TEST(SelectionResolver, ShrunkListKeepsTheLast)
{
    // The rule under test takes no default, so the fallback column stays 0 and is not passed on.
    const ResolveCase cases[] = {
        {"wanted index kept", 1, 0, 3, 1},
        {"nothing wanted takes the first", -1, 0, 3, 0},
        {"the last one was removed: the new last stands in", 3, 0, 3, 2},
        {"far beyond the end", 10, 0, 2, 1},
        {"empty list selects nothing", 0, 0, 0, -1},
        {"nothing wanted in an empty list", -1, 0, 0, -1},
    };
    for (const ResolveCase& c : cases)
        EXPECT_EQ(ResolveShrunkSelection(c.wanted, c.count), c.expected) << c.name;
}

} // namespace
