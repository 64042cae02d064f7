// The Quake dialogs on real windows under Wine: the Export Options page's check boxes as a new
// document shows them, their links when clicked, and OK storing the world's record; World Info's
// defaults and what OK stores, and the track and light level it refuses; a page applied while its
// dialog is open; a Quake folder typed wider than its field; the button that chooses a Quake
// texture file for a field.
#include <windows.h>
// After <windows.h>, which it needs.
#include <dlgs.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/document.h"
#include "app/settings.h"
#include "dialog_steps.h"
#include "gui_harness.h"
#include "model/model_object.h"
#include "quake/compile_driver.h"
#include "quake/game_folder.h"
#include "quake/quake_dialog.h"
#include "quake/writer/quake_entity.h"
#include "ui/edit_field.h"
#include "ui/window.h"
#include "ui_display_support.h"

namespace {

class QuakeDialogDisplay : public UiDisplay {
protected:
    void SetUp() override {
        UiDisplay::SetUp();
        // The switches a dialog stored beside the program would carry into the next test.
        std::remove((GetProgramFolder() + "MZW.INI").c_str());
        document_ = new K_Document;
        ASSERT_EQ(document_->Init(), 0);
    }
    void TearDown() override {
        document_->Destroy();
        std::remove((GetProgramFolder() + "MZW.INI").c_str());
        UiDisplay::TearDown();
    }
    QuakeEntityRecord WorldRecord() const {
        QuakeEntityRecord record{};
        EXPECT_EQ(FindQuakeRecord(document_->World()->GetAttachments(), &record), 1);
        return record;
    }
    K_Document* document_ = nullptr;
};

bool Checked(HWND dialog, const char* text) {
    return SendMessageA(FindChild(dialog, "Button", text), BM_GETCHECK, 0, 0) == BST_CHECKED;
}
bool Enabled(HWND dialog, const char* text) {
    return IsWindowEnabled(FindChild(dialog, "Button", text)) != 0;
}

TEST_F(QuakeDialogDisplay, ExportOptionsLinkTheirSwitchesAndStoreThem) {
    WhenShown when(ShownDialog, [](HWND dialog) {
        EXPECT_EQ(WindowTextOf(dialog), "Export Quake World");
        EXPECT_TRUE(Checked(dialog, "Create BSP File"));
        EXPECT_FALSE(Checked(dialog, "Compile lighting items"));
        EXPECT_FALSE(Checked(dialog, "Compile visibility information"));
        EXPECT_FALSE(Checked(dialog, "Launch Quake when done"));
        EXPECT_TRUE(Checked(dialog, "Display Compiler Warnings"));
        EXPECT_TRUE(Checked(dialog, "Remove Temporary Files"));
        ExpectRect(RectInParent(FindChild(dialog, "Button", "Create BSP File")), 25, 30, 190, 47);
        ExpectRect(RectInParent(FindChild(dialog, "Button", "OK")), 64, 209, 125, 237);
        // Vis is waited for, so it greys neither the launch nor the removal of the leftovers.
        SendMessageA(FindChild(dialog, "Button", "Compile visibility information"), BM_CLICK, 0, 0);
        EXPECT_TRUE(Checked(dialog, "Compile visibility information"));
        EXPECT_TRUE(Enabled(dialog, "Launch Quake when done"));
        EXPECT_TRUE(Checked(dialog, "Remove Temporary Files"));
        EXPECT_TRUE(Enabled(dialog, "Remove Temporary Files"));
        SendMessageA(FindChild(dialog, "Button", "OK"), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(RunQuakeDialog(document_, kQuakeExportOptionsPage, 0), 1);
    EXPECT_TRUE(when.Acted());
    const QuakeEntityRecord record = WorldRecord();
    EXPECT_EQ(record.flags,
              kQuakeCreateBsp | kQuakeCompileVis | kQuakeShowWarnings | kQuakeRemoveTemporaryFiles);
    EXPECT_EQ(record.entityKind, 0);
    EXPECT_EQ(document_->IsModified(), 0);
}

// The Quake dialog behind a shown dialog window: its window's first pane.
K_QuakeDialog* QuakeDialogOf(HWND dialog) {
    auto* window = reinterpret_cast<K_Window*>(GetWindowLongPtrA(dialog, 0));
    return window ? dynamic_cast<K_QuakeDialog*>(window->PaneAtIndex(0)) : nullptr;
}

TEST_F(QuakeDialogDisplay, ApplyingAPageStoresItWhileTheDialogStaysOpen) {
    K_ExportSettings* settings =
        document_->SceneSettings()->SectionAs<K_ExportSettings>(kSettingsExport);
    ASSERT_NE(settings, nullptr);
    decltype(QuakeEntityRecord::flags) flagsWhileOpen = 0;
    bool stillChecked = false;
    WhenShown when(ShownDialog, [&](HWND dialog) {
        K_QuakeDialog* quake = QuakeDialogOf(dialog);
        ASSERT_NE(quake, nullptr);
        SendMessageA(FindChild(dialog, "Button", "Compile lighting items"), BM_CLICK, 0, 0);
        quake->ApplyQuakePage();
        flagsWhileOpen = WorldRecord().flags;
        stillChecked = Checked(dialog, "Compile lighting items");  // loaded back
        SendMessageA(FindChild(dialog, "Button", "Cancel"), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(RunQuakeDialog(document_, kQuakeExportOptionsPage, 0), 0);
    ASSERT_TRUE(when.Acted());
    const auto expected =
        kQuakeCreateBsp | kQuakeCompileLight | kQuakeShowWarnings | kQuakeRemoveTemporaryFiles;
    EXPECT_EQ(flagsWhileOpen, expected);
    EXPECT_TRUE(stillChecked);
    EXPECT_EQ(settings->quake.compileLight, 1);
    EXPECT_EQ(settings->quake.createBsp, 1);
    EXPECT_EQ(WorldRecord().flags, expected);  // Cancel takes back nothing applied
}

// The open dialog titled `title`, shown now, or null.
HWND ShownFileDialog(const char* title) {
    HWND dialog = FindWindowA("#32770", title);
    return dialog && IsWindowVisible(dialog) ? dialog : nullptr;
}

std::string TextOf(HWND window) {
    char text[MAX_PATH] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

HWND FileNameField(HWND dialog) {
    if (HWND edit = GetDlgItem(dialog, edt1)) return edit;
    HWND combo = GetDlgItem(dialog, cmb13);
    return combo ? FindWindowExA(combo, nullptr, "Edit", nullptr) : nullptr;
}

// A Quake folder's path typed into its field, key by key: a path far wider than the field is
// kept whole (a field that stopped at its edge would hand the export a folder that is not there).
TEST_F(QuakeDialogDisplay, TheQuakeFolderFieldTakesAPathWiderThanItself) {
    const std::string folder =
        "Z:\\work\\builds\\windows64\\tests\\app\\first_level_road\\games\\quake";
    std::string typed;
    WhenShown when(ShownDialog, [&](HWND dialog) {
        HWND field = FindChild(dialog, "Edit", nullptr);
        ASSERT_NE(field, nullptr);
        SetFocus(field);
        SendMessageA(field, EM_SETSEL, 0, -1);
        for (const char c : folder)
            SendMessageA(field, WM_CHAR, static_cast<unsigned char>(c), 1);
        typed = TextOf(field);
        SendMessageA(FindChild(dialog, "Button", "Cancel"), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(RunQuakeDialog(document_, kQuakeExportOptionsPage, 0), 0);
    ASSERT_TRUE(when.Acted());
    EXPECT_EQ(typed, folder);
}

TEST_F(QuakeDialogDisplay, TheWadChooserPutsTheChosenFilesPathInItsField) {
    char folder[MAX_PATH] = {};
    ASSERT_GT(GetTempPathA(sizeof folder, folder), 0u);
    const std::string path = std::string(folder) + "chooser_test.wad";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("WAD2", file);
    std::fclose(file);

    K_Window* window = MakeWindow(0x807, kCloseDestroys);
    auto* pane = NewRecordingPane();
    window->AddPane(pane);
    auto* field = new K_EditField;
    field->Init();
    field->SetBounds(IntRect{10, 10, 200, 30});
    field->SetText("before");
    pane->AddControl(field);
    auto* button = new K_WadChooserButton;
    button->Init();
    EXPECT_EQ(button->Target(), nullptr);
    button->SetBounds(IntRect{10, 40, 100, 68});
    button->SetText("Choose...");
    button->SetTarget(field);
    pane->AddControl(button);
    HWND buttonWindow = static_cast<HWND>(button->Window());
    ASSERT_NE(buttonWindow, nullptr);

    const auto shown = [] { return ShownFileDialog("Choose Quake Texture File"); };
    // Cancelled: the field keeps its text.
    WhenShown cancel(shown, [](HWND dialog) {
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    SendMessageA(buttonWindow, BM_CLICK, 0, 0);
    EXPECT_TRUE(cancel.Acted());
    char text[MAX_PATH] = {};
    field->GetText(text, sizeof text);
    EXPECT_STREQ(text, "before");

    std::string filter;
    WhenShown choose(shown, [&](HWND dialog) {
        filter = TextOf(GetDlgItem(dialog, cmb1));
        HWND name = FileNameField(dialog);
        ASSERT_NE(name, nullptr);
        SetWindowTextA(name, path.c_str());
        SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    SendMessageA(buttonWindow, BM_CLICK, 0, 0);
    EXPECT_TRUE(choose.Acted());
    EXPECT_EQ(filter, "Quake Textures (*.WAD)");
    field->GetText(text, sizeof text);
    EXPECT_STRCASEEQ(text, path.c_str());
    std::remove(path.c_str());
}

TEST_F(QuakeDialogDisplay, WorldInfoShowsItsDefaultsAndStoresThem) {
    WhenShown when(ShownDialog, [](HWND dialog) {
        EXPECT_EQ(WindowTextOf(dialog), "World Info");
        EXPECT_TRUE(Checked(dialog, "Medieval"));
        EXPECT_NE(FindChild(dialog, "Edit", "Untitled"), nullptr);
        EXPECT_NE(FindChild(dialog, "Edit", "1"), nullptr);
        EXPECT_NE(FindChild(dialog, "Edit", "100"), nullptr);
        SendMessageA(FindChild(dialog, "Button", "OK"), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(RunQuakeDialog(document_, kQuakeWorldInfoPage, 0), 1);
    const QuakeEntityRecord record = WorldRecord();
    EXPECT_EQ(record.flags, kQuakeWorldMedieval);
    EXPECT_STREQ(record.message, "Untitled");
    EXPECT_EQ(record.sounds, 1);
    EXPECT_EQ(record.light, 100);
    EXPECT_EQ(document_->IsModified(), 1);
    EXPECT_EQ(RunQuakeDialog(document_, 17, 0), 0);
}

// The dialog in front: the program's dialog of the shown window on top.
K_Dialog* FrontDialog() {
    HWND shown = ShownDialog();
    auto* window = shown ? reinterpret_cast<K_Window*>(GetWindowLongPtrA(shown, 0)) : nullptr;
    return window ? dynamic_cast<K_Dialog*>(window->PaneAtIndex(0)) : nullptr;
}
using FrontDialogSteps = DialogSteps<K_Dialog, FrontDialog>;

// The CD track (0 to 20) and the light level (0 to 1000) as the user types them: OK refuses a
// value out of the range or a text that is no whole number with the alert naming the range, and
// the field takes the focus back with the dialog still open; the values OK takes are stored.
TEST_F(QuakeDialogDisplay, WorldInfoRefusesATrackOrLightLevelTheGameWouldMisread) {
    struct Case {
        const char* track;
        const char* light;
        const char* refusal;  // null: OK takes both
    };
    const char* const kTrackAlert = "CD Track out of range. (0 to 20)";
    const char* const kLightAlert = "Light out of range. (0 to 1000)";
    const Case cases[] = {
        {"99", "100", kTrackAlert},  {"21", "100", kTrackAlert}, {"-1", "100", kTrackAlert},
        {"abc", "100", kTrackAlert}, {"", "100", kTrackAlert},   {"7x", "100", kTrackAlert},
        {"7", "5000", kLightAlert},  {"7", "1001", kLightAlert}, {"7", "1.5", kLightAlert},
        {"20", "1000", nullptr},     {" 0 ", "0", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.track) + " / " + c.light);
        HWND worldInfo = nullptr;
        std::string alert;
        bool refocused = false;
        // The fields in their order: the title, the track, the light level.
        const auto fill = [](HWND dialog, const char* track, const char* light) {
            const std::vector<HWND> fields = ChildrenOfClass(dialog, "Edit");
            ASSERT_EQ(fields.size(), 3u);
            SetWindowTextA(fields[1], track);
            SetWindowTextA(fields[2], light);
            SendMessageA(FindChild(dialog, "Button", "OK"), BM_CLICK, 0, 0);
        };
        const auto type = [&](K_Dialog*, HWND dialog) {
            worldInfo = dialog;
            ASSERT_EQ(WindowTextOf(dialog), "World Info");
            fill(dialog, c.track, c.light);
        };
        std::vector<FrontDialogSteps::Step> steps{type};
        if (c.refusal) {
            steps.push_back([&](K_Dialog*, HWND dialog) {
                alert = DialogLabelText(dialog);
                PressDialogButton(dialog, "OK");
            });
            steps.push_back([&](K_Dialog*, HWND dialog) {
                EXPECT_EQ(dialog, worldInfo) << "the dialog stays open";
                const std::vector<HWND> fields = ChildrenOfClass(dialog, "Edit");
                ASSERT_EQ(fields.size(), 3u);
                refocused = GetFocus() == fields[c.refusal == kTrackAlert ? 1 : 2];
                fill(dialog, "3", "300");
            });
        }
        const std::size_t count = steps.size();
        FrontDialogSteps run(std::move(steps));
        EXPECT_EQ(RunQuakeDialog(document_, kQuakeWorldInfoPage, 0), 1);
        EXPECT_EQ(run.Done(), count);
        const QuakeEntityRecord record = WorldRecord();
        if (c.refusal) {
            EXPECT_EQ(alert, c.refusal);
            EXPECT_TRUE(refocused) << "the focus is back on the refused field";
            EXPECT_EQ(record.sounds, 3);
            EXPECT_EQ(record.light, 300);
        } else {
            EXPECT_EQ(record.sounds, std::atoi(c.track));
            EXPECT_EQ(record.light, std::atoi(c.light));
        }
    }
}

}  // namespace
