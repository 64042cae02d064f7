// The import report's lines and width.
#include "quake/import_report.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(ImportReportLinesTest, CountsInWordsSingularOnlyForOne) {
    QuakeImportReport report;
    const std::int32_t counts[4] = {1, 2, 0, 1};
    std::memcpy(report.counts, counts, sizeof counts);
    EXPECT_EQ(ImportReportLines(report),
              (std::vector<std::string>{"1 Geometric Object", "2 Quake Entities",
                                        "0 Invalid Geometries", "1 Unknown Line"}));
    // The counts stay 1, 2, 0, 1; this kind words the first three differently and gives the fourth
    // no line.
    report.kind = 1;
    EXPECT_EQ(
        ImportReportLines(report),
        (std::vector<std::string>{"1 Object Created", "2 Surfaces Used", "0 Surfaces Discarded"}));
    const std::int32_t ones[4] = {2, 1, 1, 100000};
    std::memcpy(report.counts, ones, sizeof ones);
    // This kind has the entity wording and a fourth line again, so index 3 below exists.
    report.kind = 15;
    EXPECT_EQ(ImportReportLines(report)[1], "1 Quake Entitiy");
    EXPECT_EQ(ImportReportLines(report)[3], "100000 Unknown Lines");
    EXPECT_EQ(ImportReportWidth(100), 216);
    EXPECT_EQ(ImportReportWidth(143), 216);
    // From 144 up the width is the text plus 36 (200 gives 236); at 143 and 100 it is a fixed 216,
    // so it drops here.
    EXPECT_EQ(ImportReportWidth(144), 180);
    EXPECT_EQ(ImportReportWidth(200), 236);
}

}  // namespace
