// The import report's lines and width.
#include "quake/import_report.h"

#include <cstdio>

// Every kind other than 1 is laid out as a Quake map. The on-screen dialog recognises kind 1 by
// its three lines, so the number of lines matters.
std::vector<std::string> ImportReportLines(const QuakeImportReport& report) {
    std::vector<std::string> lines;
    char text[256];
    if (report.kind == 1) {
        const char* nouns[3] = {"Object", "Surface", "Surface"};
        const char* verbs[3] = {"Created", "Used", "Discarded"};
        for (std::int32_t i = 0; i < 3; ++i) {
            const std::int32_t count = report.counts[i];
            // Counts 1, 0, 3 give "1 Object Created", "0 Surfaces Used", "3 Surfaces Discarded".
            std::snprintf(text, sizeof text, "%i %s%s %s", count, nouns[i], count == 1 ? "" : "s",
                          verbs[i]);
            lines.emplace_back(text);
        }
        return lines;
    }
    const char* words[5][2] = {{"Geometric Object", "Geometric Objects"},
                               {"Quake Entitiy", "Quake Entities"},
                               {"Invalid Geometry", "Invalid Geometries"},
                               {"Unknown Line", "Unknown Lines"},
                               {"Face With Default Alignment", "Faces With Default Alignment"}};
    for (std::int32_t i = 0; i < 5; ++i) {
        const std::int32_t count = report.counts[i];
        // This is the last row, so the break drops nothing else; the other four appear even at 0.
        if (i == kReportDefaultAlignedFaces && count == 0) break;
        std::snprintf(text, sizeof text, "%i %s", count, words[i][count == 1 ? 0 : 1]);
        lines.emplace_back(text);
    }
    return lines;
}

std::int32_t ImportReportWidth(std::int32_t widestText) {
    const std::int32_t width = widestText + 36;
    // The sum is tested: text 143 wide gives 179, hence 216, but 144 gives 180 and stays 180.
    return width < 180 ? 216 : width;
}
