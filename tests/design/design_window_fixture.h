// A new document frame under Wine with its design window and view, for the design views' display
// tests, and the boxes they put into the document's world.
#pragma once
#include <gtest/gtest.h>

#include "app/document.h"
#include "app/document_editor.h"
#include "app/document_frame.h"
#include "app_display_support.h"
#include "core/array.h"
#include "design/design_view.h"
#include "design/design_window.h"
#include "gui_harness.h"
#include "model/object_node.h"
#include "model/object_undo_records.h"
#include "model/undo.h"
#include "model_test_support.h"
#include "ui_display_support.h"

class DesignWindowFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartShellOnce(); }
    void SetUp() override {
        RegisterUndoRecordFamily(kUndoKindObjects, &ObjectUndoFamily());  // as the program does
        InstallDesignEditorMaker();
        startup_ = MakeStartupFrame(true);
        frame_ = OpenNewDocumentFrame();
        ASSERT_FALSE(HasFailure());
        document_ = frame_->Document();
        ASSERT_NE(document_, nullptr);
        window_ = dynamic_cast<K_DesignWindow*>(document_->FindChildController(kDesignEditorKind));
        ASSERT_NE(window_, nullptr);
        view_ = dynamic_cast<K_DesignView*>(window_->View());
        ASSERT_NE(view_, nullptr);
        gui::PumpPending();
    }
    void TearDown() override {
        CloseEveryFrame();
        gDocumentEditorMaker = nullptr;
    }

    // A box of the document's world, on its first layer, from (left, bottom, low) to (right, top,
    // high); no view has its outline yet.
    K_ObjectNode* AddWorldBox(double left, double bottom, double right, double top, double low,
                              double high) {
        K_ObjectNode* box = NewRectBox(document_->Holder(), left, bottom, right, top, low, high);
        box->SetLayer(document_->LayerAt(0), 0);
        static_cast<K_ObjectNode*>(document_->World())->AddChild(box);
        return box;
    }

    K_SceneFrame* startup_ = nullptr;
    K_DocumentFrame* frame_ = nullptr;
    K_Document* document_ = nullptr;
    K_DesignWindow* window_ = nullptr;
    K_DesignView* view_ = nullptr;
};
