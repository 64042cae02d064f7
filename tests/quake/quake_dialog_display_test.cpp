// The Quake dialogs on real windows under Wine: the Export Options page's check boxes as a new
// document shows them, their links when clicked, and OK storing the world's record; World Info's
// defaults and what OK stores.
#include <windows.h>

#include <gtest/gtest.h>

#include "app/document.h"
#include "gui_harness.h"
#include "model/model_object.h"
#include "quake/quake_dialog.h"
#include "quake/writer/quake_entity.h"
#include "ui_display_support.h"

namespace {

class QuakeDialogDisplay : public UiDisplay {
protected:
    void SetUp() override {
        UiDisplay::SetUp();
        document_ = new K_Document;
        ASSERT_EQ(document_->Init(), 0);
    }
    void TearDown() override {
        document_->Destroy();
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
        SendMessageA(FindChild(dialog, "Button", "Compile visibility information"), BM_CLICK, 0, 0);
        EXPECT_TRUE(Checked(dialog, "Compile visibility information"));
        EXPECT_FALSE(Enabled(dialog, "Launch Quake when done"));
        EXPECT_FALSE(Checked(dialog, "Remove Temporary Files"));
        EXPECT_FALSE(Enabled(dialog, "Remove Temporary Files"));
        SendMessageA(FindChild(dialog, "Button", "OK"), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(RunQuakeDialog(document_, kQuakeExportOptionsPage, 0), 1);
    EXPECT_TRUE(when.Acted());
    const QuakeEntityRecord record = WorldRecord();
    EXPECT_EQ(record.flags, kQuakeCreateBsp | kQuakeCompileVis | kQuakeShowWarnings);
    EXPECT_EQ(record.entityKind, 0);
    EXPECT_EQ(document_->IsModified(), 0);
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

}  // namespace
