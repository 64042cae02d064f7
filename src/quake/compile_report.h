// The report of a compile, shown once at its end instead of an alert for each line: the
// compilers' errors and warnings and the outcome of each step, then, never left out, the closing
// lines that say why the compile stopped (a failed step's alert and its first error, an error of
// the driver's own, a cancel).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The report shows at most this many lines; the rest are counted and left to the log.  The
// closing lines come after them all and are never left out.
inline constexpr std::size_t kReportLineLimit = 24;

// A line of the report (counted among those left to the log past the limit).
void Report(const std::string& line);
// A line that ends the report, after everything reported before or after it.
void ReportClosing(const std::string& line);
// A line the report would have shown that reached only the log.
void CountReportLineLeftToLog();
// The lines left to the log so far.
std::size_t ReportLinesLeftOut();
// Shows the gathered lines in one alert, with "N more lines: see <logPath>" after the shown ones
// when some were left out, and forgets them.  Nothing when there are none.
void ShowReport(const std::string& logPath);

// The lines gathered for the report of the running compile, the closing ones last, and their
// reset.  RunMapCompilers shows them in one alert after the copy and again after the launch
// step, when there are any.
std::vector<std::string> PendingCompileReport();
void ClearCompileReport();
