// The import report on real windows under Wine: the count lines in words, the icon, the title
// text, OK, and a width that follows the widest text.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "draw/port_win32.h"
#include "gui_harness.h"
#include "quake/import_report.h"
#include "ui/control.h"
#include "ui/icon_control.h"
#include "ui/pane.h"
#include "ui_display_support.h"

namespace {

struct LabelPlace {
    std::string text;
    IntRect rect;
};

// The text labels of a program-built dialog, in the order they were added.
std::vector<LabelPlace> Labels(HWND dialog) {
    std::vector<LabelPlace> labels;
    HWND paneWindow = FindChild(dialog, "Torvex:PaneProc", nullptr);
    auto* pane = paneWindow ? reinterpret_cast<K_Pane*>(GetWindowLongPtrA(paneWindow, 0)) : nullptr;
    K_ControlList* controls = pane ? pane->Controls() : nullptr;
    for (std::int32_t i = 0; controls && i < controls->Count(); ++i) {
        if (auto* label = dynamic_cast<K_TextLabel*>(controls->ControlAt(i))) {
            LabelPlace place{label->Text() ? label->Text() : "", {}};
            label->GetBounds(&place.rect);
            labels.push_back(place);
        }
    }
    return labels;
}

bool HasIcon(HWND dialog) {
    HWND paneWindow = FindChild(dialog, "Torvex:PaneProc", nullptr);
    auto* pane = paneWindow ? reinterpret_cast<K_Pane*>(GetWindowLongPtrA(paneWindow, 0)) : nullptr;
    K_ControlList* controls = pane ? pane->Controls() : nullptr;
    for (std::int32_t i = 0; controls && i < controls->Count(); ++i)
        if (dynamic_cast<K_IconControl*>(controls->ControlAt(i))) return true;
    return false;
}

class ImportReportDisplay : public UiDisplay {
protected:
    // Shows the report and reads the dialog: its client width and labels; OK closes it.
    void Show(const char* title, const QuakeImportReport& report) {
        WhenShown when(ShownDialog, [&](HWND dialog) {
            const RECT client = ClientOnScreen(dialog);
            width_ = client.right - client.left;
            caption_ = WindowTextOf(dialog);
            labels_ = Labels(dialog);
            icon_ = HasIcon(dialog);
            HWND ok = FindChild(dialog, "Button", "OK");
            ASSERT_NE(ok, nullptr);
            okRect_ = RectInParent(ok);
            PressKey(ok, VK_RETURN);
        });
        ShowImportResults(title, report);
        EXPECT_TRUE(when.Acted());
        EXPECT_EQ(ShownDialog(), nullptr);
    }
    LONG width_ = 0;
    std::string caption_;
    std::vector<LabelPlace> labels_;
    bool icon_ = false;
    RECT okRect_{};
};

TEST_F(ImportReportDisplay, ShowsTheCountsUnderTheTitleOnANarrowDialog) {
    QuakeImportReport report;
    const std::int32_t counts[4] = {1, 2, 0, 1};
    std::memcpy(report.counts, counts, sizeof counts);
    Show("Quake Map Status", report);
    EXPECT_EQ(caption_, "Torvex Mazewright");
    EXPECT_TRUE(icon_);
    EXPECT_EQ(width_, 216);
    ASSERT_EQ(labels_.size(), 5u);
    EXPECT_EQ(labels_[0].text, "Quake Map Status");
    EXPECT_EQ(labels_[0].rect.left, 56);
    const char* lines[4] = {"1 Geometric Object", "2 Quake Entities", "0 Invalid Geometries",
                            "1 Unknown Line"};
    const std::int32_t tops[4] = {42, 59, 76, 93};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(labels_[i + 1].text, lines[i]);
        EXPECT_EQ(labels_[i + 1].rect.left, 63);
        EXPECT_EQ(labels_[i + 1].rect.top, tops[i]);
    }
    // OK, 61 x 28, centred, 13 pixels above the bottom of the 163-pixel dialog.
    ExpectRect(okRect_, 78, 122, 139, 150);
}

TEST_F(ImportReportDisplay, AWideTextWidensTheDialog) {
    // A title that measures 200 pixels in the report's font.
    SelectFontStyle(0, 12, 0);
    std::string title;
    while (MeasureTextWidth(title.c_str(), 0, static_cast<std::int32_t>(title.size())) < 200)
        title += 'i';
    const std::int32_t measured =
        MeasureTextWidth(title.c_str(), 0, static_cast<std::int32_t>(title.size()));
    Show(title.c_str(), QuakeImportReport{});
    EXPECT_EQ(width_, measured + 36);
    if (measured == 200) {
        EXPECT_EQ(width_, 236);
    }
}

}  // namespace
