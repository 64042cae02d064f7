// The import report on screen: an information icon, the title text, the four count lines and
// OK, on a dialog as wide as its widest text needs.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "draw/port_win32.h"
#include "quake/import_report.h"
#include "ui/dialog_parts_win32.h"

using dialog_parts::AddIcon;
using dialog_parts::AddLabel;
using dialog_parts::Rect;
using dialog_parts::TextWidth;

namespace {

constexpr std::int32_t kReportHeight = 163;
constexpr std::int32_t kInformationIcon = 32516;
// The rows of the count lines; the fifth, when there is one, makes the dialog that much higher.
constexpr std::int32_t kLineRows[5][2] = {{42, 57}, {59, 72}, {76, 89}, {93, 105}, {110, 122}};
constexpr std::int32_t kFifthRowHeight = 17;

}  // namespace

void ShowImportResults(const char* title, const QuakeImportReport& report) {
    const std::vector<std::string> lines = ImportReportLines(report);
    SelectFontStyle(0, 12, 0);
    std::int32_t widest = TextWidth(title);
    for (const std::string& line : lines)
        widest = std::max(widest, TextWidth(line.c_str()));
    const std::int32_t width = ImportReportWidth(widest);
    const std::int32_t height = kReportHeight + (lines.size() > 4 ? kFifthRowHeight : 0);
    IntRect rect{};
    FitDialogRect(&rect, width, height, 0);
    auto* dialog = dialog_parts::NewDialog(rect, false);
    if (!dialog) return;
    dialog->SetTitle("Torvex Mazewright");
    AddIcon(dialog, Rect(11, 13, 43, 45), kInformationIcon);
    AddLabel(dialog, Rect(56, 22, width, 35), title);
    // Kind 1 leaves the third row empty.
    const std::int32_t rows[3] = {0, 1, 3};
    for (std::size_t i = 0; i < lines.size() && i < 5; ++i) {
        const std::int32_t row = lines.size() == 3 ? rows[i] : static_cast<std::int32_t>(i);
        AddLabel(dialog, Rect(63, kLineRows[row][0], width, kLineRows[row][1]), lines[i].c_str());
    }
    const std::int32_t middle = width / 2;
    AddDialogButton(dialog, "OK", Rect(middle - 30, height - 41, middle + 31, height - 13), 1, 1,
                    nullptr, true);
    dialog_parts::RunAndClose(dialog);
}
