// What the headless import report was asked to show, for tests.
#pragma once

#include <string>
#include <vector>

#include "quake/import_report.h"

struct HeadlessImportReport {
    std::string title;
    QuakeImportReport report;
};

// The reports shown since the last reset, in order.
const std::vector<HeadlessImportReport>& HeadlessImportReports();
void ResetHeadlessImportReports();
