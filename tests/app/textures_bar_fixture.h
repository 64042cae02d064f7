// A new document frame, as File > New makes it, whose Textures bar a test works on, with the
// program's texture manager held for the test.
#pragma once

#include <gtest/gtest.h>

#include "app/document.h"
#include "app/document_frame.h"
#include "app/texture_info_pane.h"
#include "app/texture_list_pane.h"
#include "app_display_support.h"
#include "gui_harness.h"
#include "scoped_texture_manager.h"
#include "textures/texture_record.h"
#include "ui/window.h"

class TexturesBarFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartShellOnce(); }
    void SetUp() override {
        startup_ = MakeStartupFrame(false);
        frame_ = OpenNewDocumentFrame();
        ASSERT_FALSE(HasFailure());
        document_ = frame_->Document();
        ASSERT_NE(document_, nullptr);
        list_ = document_->TextureListPane();
        info_ = document_->TextureInfoPane();
        ASSERT_NE(list_, nullptr);
        ASSERT_NE(info_, nullptr);
    }
    void TearDown() override { CloseEveryFrame(); }
    // A texture of the document's list, without an image.
    TextureRecord* NewTexture(const char* name) {
        auto* texture = new TextureRecord;
        EXPECT_EQ(texture->Init(document_->TextureList(0)), 0);
        texture->SetName(name);
        return texture;
    }
    // The Textures bar, shown.
    K_Window* ShownBar() {
        document_->ShowOrHideBar(kTexturesBarKind, 3);
        K_Window* bar = document_->MakeBarWindow(kTexturesBarKind);
        gui::PumpPending();
        return bar;
    }

    ScopedTextureManager textures_;  // outlives TearDown
    K_SceneFrame* startup_ = nullptr;
    K_DocumentFrame* frame_ = nullptr;
    K_Document* document_ = nullptr;
    K_TextureListPane* list_ = nullptr;
    K_TextureInfoPane* info_ = nullptr;
};
