/*
 * Gathers a compile's lines in two lists, ordinary and closing, and joins them into one alert text
 * with the count of left-out lines between them.
 */
#include "quake/compile_report.h"

#include "core/alert.h"

namespace {

std::vector<std::string> gReportLines;
std::size_t gReportLinesLeftOut = 0;
std::vector<std::string> gReportClosingLines;

}  // namespace

void Report(const std::string& line) {
    if (gReportLines.size() < kReportLineLimit)
        gReportLines.push_back(line);
    else
        ++gReportLinesLeftOut;
}

void ReportClosing(const std::string& line) {
    gReportClosingLines.push_back(line);
}

void CountReportLineLeftToLog() {
    ++gReportLinesLeftOut;
}

std::size_t ReportLinesLeftOut() {
    return gReportLinesLeftOut;
}

void ShowReport(const std::string& logPath) {
    if (gReportLines.empty() && gReportClosingLines.empty()) return;
    std::string text;
    for (const std::string& line : gReportLines)
        text += line + "\n";
    if (gReportLinesLeftOut)
        text += std::to_string(gReportLinesLeftOut) + " more lines: see " + logPath + "\n";
    for (const std::string& line : gReportClosingLines)
        text += line + "\n";
    // At least one list was not empty, so text ends in a newline and this drops it.
    text.pop_back();
    // Emptied before the alert opens, as text already holds a copy: lines reported while it is up
    // then wait for the next report.
    ClearCompileReport();
    ShowAlert(text.c_str());
}

std::vector<std::string> PendingCompileReport() {
    std::vector<std::string> lines = gReportLines;
    lines.insert(lines.end(), gReportClosingLines.begin(), gReportClosingLines.end());
    return lines;
}

void ClearCompileReport() {
    gReportLines.clear();
    gReportLinesLeftOut = 0;
    gReportClosingLines.clear();
}
