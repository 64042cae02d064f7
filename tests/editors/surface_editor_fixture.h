// The surface editor of a real document frame under Wine, opened with ShowEditor on the top cap
// of a box (with two features, for the surface editor's display tests): the fixtures, their
// mouse and command helpers, and the readers of the clipboard, undo steps and features.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/app_main.h"
#include "app/color_bar_pane.h"
#include "app/document.h"
#include "app/subsystems.h"
#include "app_display_support.h"
#include "core/array.h"
#include "core/four_char_code.h"
#include "core/stream.h"
#include "design/design_view.h"
#include "design/design_window.h"
#include "design/tool_codes.h"
#include "design/tool_palettes.h"
#include "design/tumble_window.h"
#include "draw/offscreen.h"
#include "draw/port_win32.h"
#include "editors/surface_edit_rules.h"
#include "editors/surface_editor_window.h"
#include "editors/surface_popup_menu.h"
#include "editors/surface_view.h"
#include "model/attachment.h"
#include "model/editable_feature.h"
#include "model/editable_surface.h"
#include "model/face_drawing.h"
#include "model/model_object.h"
#include "model/object_node.h"
#include "model/surface_undo_records.h"
#include "model/undo.h"
#include "model/view_record.h"
#include "model_test_support.h"
#include "ui/button_group.h"
#include "ui/palette_pane.h"
#include "ui/pane.h"
#include "ui/window.h"
#include "ui_display_support.h"

namespace {

inline constexpr std::uint32_t C(const char (&code)[5]) {
    return FourCC(code);
}

// A pane whose drags carry something: a gallery's (kind 1) or the texture list's (kind 2).
class DragSourcePane : public K_Pane, public GalleryDropSource {
public:
    explicit DragSourcePane(std::int32_t kind) { SetDragKind(kind); }
    std::int32_t DoEditCommand(std::int32_t code, std::int32_t modifiers) override {
        return copy ? copy(code, modifiers) : -1;
    }
    std::function<std::int32_t(std::int32_t, std::int32_t)> copy;
};

using Bytes = std::vector<std::uint8_t>;

inline Bytes ClipboardBytes() {
    const std::uint8_t* bytes = gClipboardStream->Bytes();
    return Bytes(bytes, bytes + gClipboardStream->Length());
}

inline std::vector<std::int16_t> ActionsOf(const K_UndoStep* step) {
    std::vector<std::int16_t> codes;
    const K_Array* list = step && step->Count() > 0 ? step->ListAt(0) : nullptr;
    for (std::int32_t i = 0; list && i < list->Count(); ++i)
        codes.push_back(static_cast<K_UndoRecord*>(list->PointerAt(i))->GetActionCode());
    return codes;
}

inline FixedPoint2 OutlinePoint(const K_SurfaceFeature* feature, std::int32_t i) {
    FixedPoint2 p;
    feature->Outline()->Get(i, &p);
    return p;
}

inline FixedVector3 PositionOf(const K_SurfaceFeature* feature) {
    return feature->Placement()->GetPosition();
}

// A new document frame holding a box of side 100, whose top cap is the surface the editor
// opens on.
class SurfaceBoxDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterUndoRecordFamily(kUndoKindSurfaces, &SurfaceUndoFamily());
        startup_ = MakeStartupFrame(false);
        frame_ = OpenNewDocumentFrame();
        ASSERT_FALSE(HasFailure());
        document_ = frame_->Document();
        ASSERT_NE(document_, nullptr);
        box_ = AddSquareBox(document_->Holder(), document_->World(), document_->LayerAt(0), 100, 20,
                            -20);
        surface_ = static_cast<K_EditableSurface*>(box_->GetSurface(box_->CapFaceIndex(1)));
        ASSERT_NE(surface_, nullptr);
        FixedPoint2 least;
        FixedPoint2 most;
        surface_->GetOutlineExtent(&least, &most);
        centre_ = {least.x + (most.x - least.x) / 2, least.y + (most.y - least.y) / 2};
    }
    void TearDown() override {
        CloseEveryFrame();
        ResetUndoStack();
    }
    // A square rectangle feature of half side `half` at (x, y) from the surface's centre, not
    // yet on the surface.
    K_EditableFeature* NewSquareFeature(double x, double y, double half) {
        auto* feature = static_cast<K_EditableFeature*>(surface_->NewFeature());
        feature->Init();
        K_Array* outline = MakeSquare(half);
        feature->InitFromPoints(outline, centre_.x + Units(x), centre_.y + Units(y));
        outline->Destroy();
        feature->SetKind(kFeatureRectangle);
        return feature;
    }
    // The editor of the surface's `side`, drawn in full with no view flags; editor_, view_ and
    // pane_ stay null when it did not open.
    void OpenEditor(std::int32_t side) {
        document_->ShowEditor(box_, kFixedOne, surface_, side);
        gui::PumpPending();
        editor_ = dynamic_cast<K_SurfaceEditorWindow*>(
            document_->FindChildController(kSurfaceEditorKind));
        EXPECT_NE(editor_, nullptr);
        if (!editor_) return;
        view_ = editor_->SurfaceView();
        EXPECT_NE(view_, nullptr);
        if (!view_) return;
        pane_ = static_cast<HWND>(view_->GetHwnd());
        view_->SetViewFlags(0);
        view_->Update(kUpdateFull);
        gui::PumpPending();
    }

    K_SceneFrame* startup_ = nullptr;
    K_DocumentFrame* frame_ = nullptr;
    K_Document* document_ = nullptr;
    K_ObjectNode* box_ = nullptr;
    K_EditableSurface* surface_ = nullptr;
    FixedPoint2 centre_;
    K_SurfaceEditorWindow* editor_ = nullptr;
    K_SurfaceView* view_ = nullptr;
    HWND pane_ = nullptr;
};

// The box's surface with two features, a_ left and b_ right of the centre, on both sides.
class SurfaceEditorDisplay : public SurfaceBoxDisplay {
protected:
    static void SetUpTestSuite() {
        StartShellOnce();
        InstallSurfaceEditorMaker();
        InstallTumbleEditorMaker();
    }
    void SetUp() override {
        SurfaceBoxDisplay::SetUp();
        if (HasFatalFailure()) return;
        a_ = AddFeature(-40, 0, 15, kSideBoth);
        b_ = AddFeature(40, 0, 15, kSideBoth);
    }
    // A square feature of half side `half` at (x, y) from the surface's centre.
    K_EditableFeature* AddFeature(double x, double y, double half, std::int32_t side) {
        K_EditableFeature* feature = NewSquareFeature(x, y, half);
        surface_->AddFeature(feature, side);
        return feature;
    }
    K_SurfaceEditorWindow* Open(std::int32_t side = kSurfaceOuterView) {
        OpenEditor(side);
        return view_ ? editor_ : nullptr;
    }
    std::string Title() const {
        char title[256];
        editor_->GetTitle(title);
        return title;
    }
    K_Array* Selection() const { return editor_->Selection(); }
    std::vector<K_EditableFeature*> Selected() const {
        std::vector<K_EditableFeature*> out;
        for (std::int32_t i = 0; i < Selection()->Count(); ++i)
            out.push_back(static_cast<K_EditableFeature*>(Selection()->PointerAt(i)));
        return out;
    }
    void Select(std::initializer_list<K_EditableFeature*> features) {
        view_->SelectItem(nullptr, nullptr, 0);
        for (K_EditableFeature* feature : features)
            view_->SelectItem(feature, nullptr, kModifierShift);
    }
    std::int32_t Command(std::uint32_t code, std::int32_t modifiers = 0) {
        return view_->HandleCommand(static_cast<std::int32_t>(code), modifiers);
    }
    std::int32_t Edit(std::uint32_t code) {
        return view_->EditOperation(static_cast<std::int32_t>(code), 0);
    }
    void Tool(std::int32_t code) { editor_->ToolChosen(code, 0, kSingleClick); }

    // The pane pixel of a point of the surface's plane, mirrored in view kind 7.
    IntPoint PixelOfPlane(Fixed x, Fixed y) const {
        const FixedPoint2 seen = MirrorForView(FixedPoint2{x, y}, view_->ViewKind());
        return view_->WorldToScreen(seen.x, seen.y, kPanePoint);
    }
    IntPoint PixelOf(double x, double y) const {
        return PixelOfPlane(centre_.x + Units(x), centre_.y + Units(y));
    }
    IntPoint CentreOf(const K_EditableFeature* feature) const {
        const FixedVector3 p = PositionOf(feature);
        return PixelOfPlane(p.x, p.y);
    }
    // The pane pixel of a feature's outline point i.
    IntPoint VertexOf(K_EditableFeature* feature, std::int32_t i) const {
        FixedPoint2 p;
        feature->EditorPoints()->Get(i, &p);
        return PixelOfPlane(p.x, p.y);
    }
    void Send(UINT message, WPARAM keys, std::int32_t x, std::int32_t y) {
        SendPaneMouse(pane_, message, keys, x, y);
    }
    void Drag(IntPoint from, IntPoint to, WPARAM keys = 0) { DragPane(pane_, from, to, keys); }
    void Click(IntPoint at, WPARAM keys = 0) { ClickPane(pane_, at, keys); }

    K_EditableFeature* a_ = nullptr;
    K_EditableFeature* b_ = nullptr;
    ScratchClipboard clipboard_;
};

}  // namespace
