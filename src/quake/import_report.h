// The report an import ends with: its counts as lines ("1 Geometric Object", "2 Quake
// Entities" ...) on a small modal dialog whose width follows its widest text.
//
// The lines and the width are portable; the dialog itself is a platform service
// (import_report_win32.cpp; import_report_headless.cpp records what it was asked to show).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The report of one import.  Kind 15 (a Quake map) counts geometric objects, Quake entities,
// invalid geometries and unknown lines, and the faces whose bracketed texture axes no alignment
// holds (they keep the default alignment); kind 1 (a 3-D DXF import, which nothing makes)
// objects created, surfaces used and surfaces discarded.  Each count is whole (a level of
// 100,000 entities counts 100,000): a .MAP text the program can hold has fewer lines than 32
// bits count.
struct QuakeImportReport {
    std::int32_t kind = 15;
    std::int32_t counts[6] = {0, 0, 0, 0, 0, 0};
};
inline constexpr std::int32_t kQuakeReportKind = 15;
enum QuakeReportCount : std::int32_t {
    kReportGeometricObjects,
    kReportQuakeEntities,
    kReportInvalidGeometries,
    kReportUnknownLines,
    kReportDefaultAlignedFaces,
    // Bracketed faces whose nearest classic alignment places their texture within a texel (the
    // import's text report only).
    kReportNearlyAlignedFaces,
};

inline void AddToReportCount(QuakeImportReport* report, std::int32_t which) {
    ++report->counts[which];
}

// The four lines of kind 15 ("%i %s", singular only for 1), and a fifth for faces with the
// default alignment when there are any; kind 1 gives three lines ("%i %s %s") that the dialog
// shows on its first, second and fourth row.
std::vector<std::string> ImportReportLines(const QuakeImportReport& report);
// The dialog's width for the widest measured text (title or line): that plus 36, or 216 when
// that is below 180.
std::int32_t ImportReportWidth(std::int32_t widestText);

// Shows the report modally under the title text ("Quake Map Status") and closes it.
void ShowImportResults(const char* title, const QuakeImportReport& report);
