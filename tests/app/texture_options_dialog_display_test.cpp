// The Texture Options dialog on real windows under Wine, in the program's own process, opened by
// the Texture menu of a document's Textures bar: what it shows of the selected texture, tile and
// fit with Apply, Revert, OK, Return and Cancel, the name check of OK, and the notices the
// document passes to its windows.
#include "app/texture_options_dialog.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/document.h"
#include "app/document_frame.h"
#include "app/stand_in_editor.h"
#include "app/texture_info_pane.h"
#include "app/texture_list_pane.h"
#include "app_display_support.h"
#include "dialog_steps.h"
#include "draw/offscreen.h"
#include "draw/port_win32.h"
#include "gui_harness.h"
#include "textures/texture_list.h"
#include "textures/texture_record.h"
#include "textures_bar_fixture.h"
#include "ui/window.h"
#include "ui_display_support.h"

namespace {

using Steps = DialogSteps<K_TextureOptionsDialog, ActiveTextureOptionsDialog>;
using Step = Steps::Step;

LRESULT CheckOf(HWND dialog, const char* title) {
    HWND button = DialogButton(dialog, title);
    return button ? SendMessageA(button, BM_GETCHECK, 0, 0) : -1;
}

constexpr char kTile[] = "Tile this texture.";
constexpr char kFit[] = "Fit this texture to each side.";

class TextureOptionsDisplay : public TexturesBarFixture {
protected:
    void SetUp() override {
        TexturesBarFixture::SetUp();
        if (HasFatalFailure()) return;
        ShownBar();
        editor_ = dynamic_cast<K_StandInEditor*>(document_->FindChildController(kDesignEditorKind));
        ASSERT_NE(editor_, nullptr);
        brick_ = NewTexture("BRICK");
        list_->AddTexture(brick_);
        ASSERT_EQ(document_->SelectedTextureRecord(), brick_);
        document_->SetModified(0);
    }
    // "Texture Options..." of the Texture menu, with the steps run while the dialog is shown.
    void ChooseTextureOptions(std::vector<Step> steps) {
        const std::size_t count = steps.size();
        Steps run(std::move(steps));
        info_->Menu()->HandleChoice(kTextureMenuOptions, 0);
        EXPECT_EQ(run.Done(), count);
        EXPECT_EQ(ActiveTextureOptionsDialog(), nullptr);
    }
    // The document passed the closing notices to its windows: the last one was (5, 1013).
    void ExpectWindowsTold() {
        EXPECT_EQ(editor_->LastNoticeType(), 5);
        EXPECT_EQ(editor_->LastNoticeCode(), 1013);
    }

    K_StandInEditor* editor_ = nullptr;
    TextureRecord* brick_ = nullptr;
};

TEST_F(TextureOptionsDisplay, TheDialogShowsTheSelectedTexture) {
    // An embedded 16 x 8 picture, held by the document.
    ASSERT_EQ(brick_->AttachEmbedded(), 0);
    K_MemoryOffscreen* pixels = NewMemoryOffscreen();
    ASSERT_EQ(pixels->Init(IntRect{0, 0, 16, 8}, 8), 0);
    ASSERT_EQ(brick_->SetPicture(pixels), 0);
    pixels->Dispose();
    brick_->holdCount = 1;
    ChooseTextureOptions({[](K_TextureOptionsDialog* dialog, HWND window) {
        EXPECT_EQ(WindowTextOf(window), "Texture Options");
        RECT client;
        GetClientRect(window, &client);
        EXPECT_EQ(client.right - client.left, kTextureOptionsWidth);
        EXPECT_EQ(client.bottom - client.top, kTextureOptionsHeight);
        EXPECT_STREQ(dialog->NameText(), "BRICK");
        EXPECT_STREQ(dialog->UseText(), "(in use)");
        EXPECT_STREQ(dialog->KindText(), "Embed");
        EXPECT_STREQ(dialog->SizeText(), "16h x 8v");
        EXPECT_STREQ(dialog->SourceText(), "VDIG 16h x 8v");
        EXPECT_STREQ(dialog->FormatCaptionText(), "Type:");
        EXPECT_STREQ(dialog->DimensionsCaptionText(), "Channel:");
        EXPECT_EQ(CheckOf(window, kTile), BST_CHECKED);
        EXPECT_EQ(CheckOf(window, kFit), BST_UNCHECKED);
        // The button face round the controls, and the name drawn in its label.
        dialog->Redraw();
        auto* pane = static_cast<HWND>(dialog->GetHwnd());
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        EXPECT_EQ(gui::WindowPixel(pane, 5, 60),
                  gui::Rgb(GetRValue(face), GetGValue(face), GetBValue(face)));
        int dark = 0;
        for (int y = 5; y < 20; ++y)
            for (int x = 68; x < 140; ++x)
                dark += (gui::WindowPixel(pane, x, y) & 0x808080) == 0;
        EXPECT_GT(dark, 10);
        for (const char* title : {"Apply", "&Revert", "OK", "Cancel"})
            EXPECT_TRUE(IsWindowVisible(DialogButton(window, title))) << title;
        EXPECT_EQ(GetDlgCtrlID(DialogButton(window, "OK")), 1);
        EXPECT_EQ(GetDlgCtrlID(DialogButton(window, "Cancel")), 2);
        EXPECT_EQ(GetDlgCtrlID(DialogButton(window, "&Revert")), kTextureOptionsRevertId);
        PressDialogButton(window, "Cancel");
    }});
    ExpectWindowsTold();
    EXPECT_EQ(document_->IsModified(), 0);
}

TEST_F(TextureOptionsDisplay, FitAndApplyChangeTheTextureRevertAndCancelGoBack) {
    const TextureSettings opened = brick_->settings;
    ChooseTextureOptions({
        [](K_TextureOptionsDialog*, HWND window) { PressDialogButton(window, kFit); },
        [&](K_TextureOptionsDialog* dialog, HWND window) {
            EXPECT_EQ(CheckOf(window, kFit), BST_CHECKED);
            EXPECT_EQ(CheckOf(window, kTile), BST_UNCHECKED);
            EXPECT_TRUE(dialog->Edit().Fitted());
            EXPECT_EQ(brick_->settings.tileH, 1);  // not before Apply
            PressDialogButton(window, "Apply");
        },
        [&](K_TextureOptionsDialog*, HWND window) {
            // Applied: the texture is fitted, the windows were told, the dialog stays open.
            EXPECT_EQ(brick_->settings.tileH, 0);
            EXPECT_EQ(brick_->settings.tileV, 0);
            EXPECT_EQ(brick_->settings.tileMode, 0);
            ExpectWindowsTold();
            EXPECT_EQ(document_->IsModified(), 0);
            PressDialogButton(window, "&Revert");
        },
        [&](K_TextureOptionsDialog* dialog, HWND window) {
            // The buttons show the texture as it was when the dialog opened; Apply's change stays.
            EXPECT_EQ(CheckOf(window, kTile), BST_CHECKED);
            EXPECT_EQ(CheckOf(window, kFit), BST_UNCHECKED);
            EXPECT_EQ(dialog->Edit().Working(), dialog->Edit().Saved());
            EXPECT_EQ(brick_->settings.tileH, 0);
            PressDialogButton(window, kFit);
            PressDialogButton(window, "Cancel");
        },
    });
    EXPECT_EQ(brick_->settings, opened);
    EXPECT_EQ(document_->IsModified(), 0);
    ExpectWindowsTold();
}

TEST_F(TextureOptionsDisplay, FitAndReturnKeepTheChoiceAndMarkTheDocument) {
    ChooseTextureOptions({
        [](K_TextureOptionsDialog*, HWND window) { PressDialogButton(window, kFit); },
        // Return where the focus is now, on the fit button: OK, not Apply.
        [](K_TextureOptionsDialog*, HWND) { PressKey(GetFocus(), VK_RETURN); },
    });
    EXPECT_EQ(brick_->settings.tileH, 0);
    EXPECT_EQ(brick_->settings.tileV, 0);
    EXPECT_EQ(brick_->settings.tileMode, 0);
    EXPECT_EQ(document_->IsModified(), 1);
    ExpectWindowsTold();
    EXPECT_EQ(document_->SelectedTextureRecord(), brick_);

    // Opened again, the dialog starts from the fitted texture; Tile and OK tile it again.
    ChooseTextureOptions({
        [](K_TextureOptionsDialog*, HWND window) {
            EXPECT_EQ(CheckOf(window, kFit), BST_CHECKED);
            PressDialogButton(window, kTile);
            PressDialogButton(window, "OK");
        },
    });
    EXPECT_EQ(brick_->settings.tileH, 1);
    EXPECT_EQ(brick_->settings.tileMode, 5);
}

TEST_F(TextureOptionsDisplay, OkRefusesANameAnotherTextureHas) {
    NewTexture("STONE");
    std::string alert;
    ChooseTextureOptions({
        [](K_TextureOptionsDialog* dialog, HWND window) {
            dialog->SetNameText("STONE");
            PostMessageA(DialogButton(window, "OK"), BM_CLICK, 0, 0);
        },
        [&](K_TextureOptionsDialog*, HWND window) {
            HWND shown = ShownDialog();
            ASSERT_NE(shown, window);
            alert = DialogLabelText(shown);
            PressDialogButton(shown, "OK");
        },
        [](K_TextureOptionsDialog* dialog, HWND window) {
            // Still open; the texture's own name goes through.
            dialog->SetNameText("BRICK");
            PressDialogButton(window, kFit);
            PressDialogButton(window, "OK");
        },
    });
    EXPECT_EQ(alert, kTextureNameTakenAlert);
    EXPECT_STREQ(brick_->Name(), "BRICK");
    EXPECT_EQ(brick_->settings.tileH, 0);
}

TEST_F(TextureOptionsDisplay, WithNoTextureSelectedNothingOpens) {
    document_->SelectTextureInList(nullptr);
    info_->Menu()->UpdateItems();
    EXPECT_FALSE(info_->Menu()->ItemAt(kTextureMenuOptions)->IsEnabled());
    editor_->Notice(nullptr, 0, 0, 0);
    info_->Menu()->HandleChoice(kTextureMenuOptions, 0);
    EXPECT_EQ(RunTextureOptionsDialog(document_), 0);
    EXPECT_EQ(ShownDialog(), nullptr);
    EXPECT_EQ(editor_->LastNoticeCode(), 0);
}

}  // namespace
