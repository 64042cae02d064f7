// The surface editor window's controller without windows: the side its view is asked to show,
// the selection list and edit mode it starts with, the side buttons and the polygon tool, and
// what each command and notice has the view do or sends to the document.
#include "editors/surface_editor_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/document.h"
#include "app/notice_codes.h"
#include "core/array.h"
#include "design/tool_codes.h"
#include "model/editable_feature.h"
#include "model/editable_surface.h"
#include "model/object_undo_records.h"
#include "model/surface_undo_records.h"
#include "model/undo.h"
#include "model/view_record.h"
#include "recording_document.h"
#include "transfer_support.h"

namespace {

// A surface editor whose requests to its view and colour bar go into a log.
class LoggingSurfaceEditor : public K_SurfaceEditorWindow {
public:
    // Entries run together in call order, each ended by a semicolon, so "zoom;redraw;" proves the
    // order as well as the requests. Init already writes here, so a test clears it before the
    // action it measures.
    std::string log;

protected:
    // The kind is logged as the number the view would get, after the window has turned the
    // record's kind into one it can show: a record of kind 1 ends up here as 8.
    void ViewShowsSurface(std::int32_t viewKind) override {
        Note("show " + std::to_string(viewKind));
    }
    void CentreViewOnSurface() override { Note("centre"); }
    void ViewMovesSelectionToSide(std::int32_t side) override {
        Note("side " + std::to_string(side));
    }
    void CancelViewDrag() override { Note("cancel"); }
    void ViewTakesColour() override { Note("colour"); }
    void ViewTakesTexture() override { Note("texture"); }
    void ViewTakesZoom(double) override { Note("zoom"); }
    void RedrawView() override { Note("redraw"); }
    // The pointer is left out of the entry, since its value differs from run to run and could not
    // be compared with a fixed string.
    void ViewLetsGoOf(const void*) override { Note("let go"); }
    void ViewLosesSurface() override { Note("lose surface"); }

private:
    void Note(const std::string& what) { log += what + ";"; }
};

class SurfaceEditorWindowTest : public testing::Test {
protected:
    void SetUp() override {
        record_.Init();
        Open(kSurfaceOuterView);
    }
    void TearDown() override { Close(); }
    // The record's kind, the next handler and the record itself must be in place before Init,
    // because Init is the step that asks the view to show a side. Setting the kind later would
    // leave the first log entry telling of the old one.
    void Open(std::int16_t viewKind) {
        record_.SetKind(viewKind);
        window_ = new LoggingSurfaceEditor;
        window_->SetKind(kSurfaceEditorKind);
        window_->SetNextHandler(&document_);
        window_->SetRecord(ControllerRecord::New());
        window_->Record()->view = &record_;
        window_->Init(nullptr);
    }
    // The view record is a member of this fixture and outlives the window, so the window is parted
    // from it before Free. A test may call Close and then Open to get a fresh window on the same
    // record; TearDown closes the last one.
    void Close() {
        window_->Record()->view = nullptr;
        window_->Free();
    }
    // The log of a command, and what reached the document.
    std::string Command(std::int32_t kind, std::int32_t code) {
        // Both logs are emptied first, so what is returned and what stays in document_.received
        // belong to this one command.
        window_->log.clear();
        document_.received.clear();
        window_->ReceiveCommand(nullptr, kind, code, 0);
        return window_->log;
    }

    RecordingDocument document_;
    ViewRecord record_{};
    LoggingSurfaceEditor* window_ = nullptr;
};

TEST_F(SurfaceEditorWindowTest, TheViewShowsTheSideTheDocumentAskedForWithAnEmptySelection) {
    EXPECT_EQ(window_->log, "show 8;");
    ASSERT_NE(window_->Selection(), nullptr);
    EXPECT_EQ(window_->Selection()->Count(), 0);
    EXPECT_EQ(window_->HasSelection(), 0);
    EXPECT_EQ(window_->EditMode(), kSideBoth);
    // Kind 7 is shown as it is, while 1 comes out as 8. Each round frees the window before it
    // opens the next, and the last one is left for TearDown.
    for (const auto& [asked, shown] :
         {std::pair<std::int16_t, const char*>{7, "show 7;"}, {1, "show 8;"}}) {
        Close();
        Open(asked);
        EXPECT_EQ(window_->log, shown);
    }
}

// The rows run in order on one window, so the tool carries over. The first row chooses the polygon
// tool and logs "cancel;"; the four side button rows still find it chosen, and only the select
// tool in the last row replaces it. The inner button appears twice to show that the click kind
// alone decides whether the selection moves.
TEST_F(SurfaceEditorWindowTest, SideButtonsMoveTheSelectionOnlyOnADoubleClick) {
    // The side buttons are no tools: the tool chosen before stays.
    const struct {
        std::int32_t code, click;
        const char* log;
        std::int32_t tool;
    } cases[] = {
        {kToolPolygon, kSingleClick, "cancel;", kToolPolygon},
        {kSideButtonOuter, kDoubleClickKind, "side 2;", kToolPolygon},
        {kSideButtonBoth, kDoubleClickKind, "side 1;", kToolPolygon},
        {kSideButtonInner, kDoubleClickKind, "side 0;", kToolPolygon},
        {kSideButtonInner, kSingleClick, "", kToolPolygon},
        {kToolSelect, kSingleClick, "", kToolSelect},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        window_->log.clear();
        window_->ToolChosen(c.code, 0, c.click);
        EXPECT_EQ(window_->log, c.log);
        EXPECT_EQ(window_->CurrentTool(), c.tool);
    }
}

TEST_F(SurfaceEditorWindowTest, CommandsHaveTheViewActOrGoToTheDocument) {
    using Received = RecordingDocument::Received;
    // Command passes a null sender. A row that expects the window here shows that it put itself in
    // as the sender, and a row that expects null shows that it did not.
    K_Object* self = window_;
    // The rows cover each pairing of view and document: both act, only one does, or neither. A
    // change of the layers goes on to the document as a change of the object, so the code received
    // is not the code sent.
    const struct {
        std::int32_t kind, code;
        const char* log;
        std::vector<Received> sent;
    } cases[] = {
        {kNoticeRemoval, kCodeObject, "redraw;", {{self, kNoticeRemoval, kCodeObject}}},
        {kNoticeRemoval, kCodeSelection, "", {{self, kNoticeRemoval, kCodeSelection}}},
        {kNoticeChange, kCodeLayers, "redraw;", {{nullptr, kNoticeChange, kCodeObject}}},
        {kNoticeEdit, kCodeObject, "redraw;", {{nullptr, kNoticeEdit, kCodeObject}}},
        {kNoticeChange, kCodeColour, "colour;", {}},
        {kNoticeEdit, kCodeSelectedTexture, "texture;", {}},
        {kNoticeEdit, kCodeEditStep, "", {}},
        {kNoticeChange, kCodeRulerOrigin, "redraw;", {}},
        {kNoticeChange, kCodeSelection, "", {{self, kNoticeChange, kCodeSelection}}},
        {kNoticeRefresh, kCodeColour, "", {{self, kNoticeRefresh, kCodeColour}}},
        {kNoticeComing, kCodeObject, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.code);
        // This comparison has to come first: Command clears the document's list and then fills it,
        // and the next line reads it.
        EXPECT_EQ(Command(c.kind, c.code), c.log);
        EXPECT_EQ(document_.received, c.sent);
    }
}

// The sender matters as well as the code: the same coming notice redraws the view when it is from
// elsewhere and does nothing when the window sent it. A reset of the scene logs the zoom before
// the redraw.
TEST_F(SurfaceEditorWindowTest, NoticesRedrawTheViewOrResetItsZoom) {
    const struct {
        std::int32_t kind, code;
        bool fromItself;
        const char* log;
    } cases[] = {
        {kNoticeEvent, kNoticeResetScene, false, "zoom;redraw;"},
        {kNoticeComing, kCodeObject, false, "redraw;"},
        {kNoticeComing, kCodeObject, true, ""},
        {kNoticeChange, kCodeLayerContents, false, "redraw;"},
        {kNoticeRefresh, kCodeColour, false, "redraw;"},
        {kNoticeRefresh, kCodeObject, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.code);
        window_->log.clear();
        // A null sender stands for any source other than the window itself.
        window_->Notice(c.fromItself ? window_ : nullptr, c.kind, c.code, 0);
        EXPECT_EQ(window_->log, c.log);
    }
}

TEST_F(SurfaceEditorWindowTest, TheNewWindowIsTitledBySideAndCentredOnItsSurface) {
    // Opening has already logged "show 8;", which would otherwise stand before "centre;".
    window_->log.clear();
    window_->WindowEvent(kWindowCreated);
    EXPECT_EQ(window_->log, "centre;");
    char title[kControllerTitleSize];
    window_->GetTitle(title);
    EXPECT_STREQ(title, "Surface:Outside");
    Close();
    Open(kSurfaceInnerView);
    window_->WindowEvent(kWindowCreated);
    window_->GetTitle(title);
    EXPECT_STREQ(title, "Surface:Inside");
}

// A document stand-in that also records which objects it hears are going away.
class ClosingDocument : public RecordingDocument {
public:
    // The object is only noted and nothing is freed, so a window that reports itself as going away
    // is still alive afterwards and TearDown can free it. Other values of what are dropped.
    std::int32_t ObjectChanged(K_Object* object, std::int32_t what) override {
        if (what == kObjectGoingAway) goingAway.push_back(object);
        return 0;
    }
    std::vector<K_Object*> goingAway;
};

// What frees the edited surface while the editor is open: the object's Sides cut from six to
// four (the sixth side goes), a vertex of its outline deleted, the object itself going, or the
// document's whole tree going.
enum class SurfaceFreer { kFewerSides, kVertexDeleted, kObjectGoing, kWholeTreeGoing };

class SurfaceEditorFreeTest : public DocumentTest,
                              public testing::WithParamInterface<SurfaceFreer> {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        RegisterUndoRecordFamily(kUndoKindObjects, &ObjectUndoFamily());
        RegisterUndoRecordFamily(kUndoKindSurfaces, &SurfaceUndoFamily());
        prism_ = NewBoxNode(20, 0, 40);
        World()->AddChild(prism_);
        // Six sides come first, because side 5, counted from zero, is the one the editor is opened
        // on and has to exist before its surface is fetched.
        SetSides(6);
        surface_ = static_cast<K_EditableSurface*>(prism_->GetSurface(prism_->SideFaceIndex(5, 0)));
        ASSERT_NE(surface_, nullptr);
        feature_ = NewFeature();
        record_.Init();
        record_.SetKind(kSurfaceOuterView);
        window_ = new LoggingSurfaceEditor;
        window_->SetKind(kSurfaceEditorKind);
        window_->SetNextHandler(&document_stand_in_);
        window_->SetRecord(ControllerRecord::New());
        window_->Record()->view = &record_;
        window_->SetEditedObject(prism_);
        window_->SetSurface(surface_);
        window_->Init(nullptr);
        // The feature is put straight into the list, so the selection holds a pointer that will
        // dangle unless the window drops it when the surface goes.
        window_->Selection()->AppendPointer(feature_);
        window_->log.clear();
    }
    // The window goes first, while the document it points into still stands. The undo stack
    // follows, since its steps can keep removed objects, and the document goes last.
    void TearDown() override {
        window_->Record()->view = nullptr;
        window_->Free();
        ResetUndoStack();
        DocumentTest::TearDown();
    }
    // One step of the object family on the prism, run.
    template <typename Record>
    Record* RunObjectStep(std::int16_t code, void (*fill)(Record*)) {
        K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
        auto* record = static_cast<Record*>(step->MakeRecord(code));
        fill(record);
        step->AttachTargetToAll(prism_, nullptr, kUndoKindObjects);
        EXPECT_EQ(step->Run(), 0);
        return record;
    }
    void SetSides(std::int32_t count) {
        // RunObjectStep takes a plain function pointer, which a lambda converts to only when it
        // captures nothing. The count therefore reaches it through a static.
        static std::int32_t wanted;
        wanted = count;
        RunObjectStep<K_CountUndoRecord>(ActSides,
                                         [](K_CountUndoRecord* r) { r->SetCount(wanted); });
        ASSERT_EQ(prism_->OutlinePointCount(), count);
    }
    K_EditableFeature* NewFeature() {
        auto* feature = static_cast<K_EditableFeature*>(surface_->NewFeature());
        feature->Init();
        K_Array* outline = MakeSquare(2);
        feature->InitFromPoints(outline, 0, 0);
        // The feature no longer needs the outline once InitFromPoints returns, so it is destroyed
        // here.
        outline->Destroy();
        surface_->AddFeature(feature, kSideOuter);
        return feature;
    }
    // After this call prism_, surface_ and feature_ may point to freed objects, so the caller must
    // not read through them. TearDown uses none of the three.
    void FreeTheSurface(SurfaceFreer freer) {
        switch (freer) {
            case SurfaceFreer::kFewerSides:
                SetSides(4);
                return;
            case SurfaceFreer::kVertexDeleted:
                // Index 5 is the sixth and last vertex of the outline, which leaves five.
                RunObjectStep<K_PointEditUndoRecord>(
                    ActDeletePoint, [](K_PointEditUndoRecord* r) { r->SetIndex(5); });
                ASSERT_EQ(prism_->OutlinePointCount(), 5);
                // The step keeps nothing of the surface: it goes with the next step.
                BeginUndoStep(kUndoKindNone);
                return;
            case SurfaceFreer::kObjectGoing:
                prism_->Dispose();
                return;
            case SurfaceFreer::kWholeTreeGoing:
                ASSERT_EQ(document_->EmptyScene(document_->SceneSettings()), 0);
                return;
        }
    }

    ClosingDocument document_stand_in_;
    ViewRecord record_{};
    LoggingSurfaceEditor* window_ = nullptr;
    K_ObjectNode* prism_ = nullptr;
    K_EditableSurface* surface_ = nullptr;
    K_EditableFeature* feature_ = nullptr;
};

TEST_P(SurfaceEditorFreeTest, TheEditorLetsGoOfAFreedSurfaceAndItsSelection) {
    FreeTheSurface(GetParam());
    EXPECT_EQ(window_->EditedSurface(), nullptr);
    EXPECT_EQ(window_->Selection()->Count(), 0);
    EXPECT_EQ(window_->HasSelection(), 0);
    // The entry is searched for and not compared with the whole log, because the ways of freeing
    // may log other requests around it.
    EXPECT_NE(window_->log.find("lose surface;"), std::string::npos) << window_->log;
    // The document closes it as it closes the editors of a deleted object: it shows only itself.
    EXPECT_EQ(window_->ShowsObject(window_), 1);
    // World() is asked about and not prism_, which two of the cases have freed by now.
    EXPECT_EQ(window_->ShowsObject(World()), 0);
    window_->CloseForLostSurface();
    EXPECT_EQ(document_stand_in_.goingAway, std::vector<K_Object*>{window_});
    // What the editor does next reads nothing freed.
    EXPECT_EQ(window_->SelectionFlags(), FeatureMenuFlags(window_->Selection()));
    // Nothing is checked after this. The test holds if the command gets through with the surface
    // and the selection gone.
    window_->ReceiveCommand(nullptr, kNoticeChange, kCodeObject, 0);
}

INSTANTIATE_TEST_SUITE_P(EachFreer, SurfaceEditorFreeTest,
                         testing::Values(SurfaceFreer::kFewerSides, SurfaceFreer::kVertexDeleted,
                                         SurfaceFreer::kObjectGoing,
                                         SurfaceFreer::kWholeTreeGoing));

// This runs once and outside the parameter list, so neither it nor the shared SetUp may call
// GetParam().
TEST_F(SurfaceEditorFreeTest, AFreedFeatureLeavesTheSelectionAndTheSurfaceStays) {
    K_UndoStep* step = BeginUndoStep(kUndoKindSurfaces);
    step->MakeRecord(ActRemove);
    step->AttachSurfaceTargets(surface_, feature_);
    ASSERT_EQ(step->Run(), 0);
    EXPECT_EQ(window_->Selection()->Count(), 1);  // the step keeps it, for an undo
    BeginUndoStep(kUndoKindNone);                 // the step goes, and the feature with it
    EXPECT_EQ(window_->Selection()->Count(), 0);
    EXPECT_EQ(window_->EditedSurface(), surface_);
    EXPECT_EQ(window_->ShowsObject(prism_), 1);
    EXPECT_EQ(window_->ShowsObject(window_), 0);
    // With the surface still there the call does nothing: the document hears of no object going
    // away.
    window_->CloseForLostSurface();
    EXPECT_TRUE(document_stand_in_.goingAway.empty());
    EXPECT_EQ(window_->log.find("lose surface"), std::string::npos) << window_->log;
}

}  // namespace
