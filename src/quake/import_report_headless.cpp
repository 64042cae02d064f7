// The import report without a screen: recorded for tests.
#include "quake/import_report_headless.h"

namespace {

std::vector<HeadlessImportReport>& Reports() {
    static std::vector<HeadlessImportReport> reports;
    return reports;
}

}  // namespace

void ShowImportResults(const char* title, const QuakeImportReport& report) {
    Reports().push_back({title ? title : "", report});
}

const std::vector<HeadlessImportReport>& HeadlessImportReports() {
    return Reports();
}

void ResetHeadlessImportReports() {
    Reports().clear();
}
