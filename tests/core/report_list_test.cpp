/*
 * Runs a table of lists through the text builder, which quotes the first few entries and counts
 * the rest: 10000 entries with 3 shown name three and end in "and 9997 more".
 */
#include "core/report_list.h"

#include <gtest/gtest.h>

TEST(ReportList, NamesTheFirstFewAndCountsTheRest) {
    const struct {
        std::vector<std::string> items;
        std::int32_t shown;
        const char* text;
    } cases[] = {
        {{}, 3, ""},
        {{"a.wad"}, 3, "\"a.wad\""},
        {{"a", "b", "c"}, 3, "\"a\", \"b\", \"c\""},
        {{"a", "b", "c", "d"}, 3, "\"a\", \"b\", \"c\" and 1 more"},
        {std::vector<std::string>(10000, "x"), 3, "\"x\", \"x\", \"x\" and 9997 more"},
        {{"a", "b"}, 1, "\"a\" and 1 more"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FirstFewAndCount(c.items, c.shown), c.text);
    }
}
