// The design view on a real window under Wine, over a document's world built in code, driven by
// real mouse messages: the box's frame, the select drag's move as one undo step, new prisms from
// the rectangle tool, the selection rules and the steps that must not replace an undoable edit.
#include "design/design_view.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/controller.h"
#include "app/document.h"
#include "app/settings.h"
#include "app/subsystems.h"
#include "core/array.h"
#include "core/read_budget.h"
#include "design/editor_window.h"
#include "design/layer_row_menu.h"
#include "design/tool_codes.h"
#include "gui_harness.h"
#include "math/scale_plane.h"
#include "model/document_growth.h"
#include "model/layer.h"
#include "model/model_object.h"
#include "model/object_node.h"
#include "model/object_undo_records.h"
#include "model/undo.h"
#include "model/view_record.h"
#include "model_test_support.h"
#include "transfer_support.h"
#include "ui/event_utilities.h"
#include "ui_display_support.h"
#include "view_host_window.h"
#include "walk/observer.h"

namespace {

constexpr std::int32_t FourCc(char a, char b, char c, char d) {
    return (static_cast<std::int32_t>(a) << 24) | (static_cast<std::int32_t>(b) << 16) |
           (static_cast<std::int32_t>(c) << 8) | static_cast<std::int32_t>(d);
}

constexpr RgbColor kRed{0xFFFF, 0, 0};

// A design window stand-in: the whole client area for its view, the tool a test sets, a red
// colour bar, a design range of z from -64 to 192 and profile choices a test sets.
class HostWindow : public ViewHostWindow<K_DesignView>, public DesignViewSite {
public:
    void ToolChosen(std::int32_t code, std::int32_t modifiers, std::int32_t click) override {
        K_EditorWindow::ToolChosen(code, modifiers, click);
        tool = code;
    }
    RgbColor CurrentColour() const override { return kRed; }

    void ChangeViewKind(std::int32_t kind) override { view->SetViewKind(kind); }
    // A locked or hidden layer asks the user: the test answers for him.
    std::int32_t CheckNewObjectLayer() override {
        ++layerAsks;
        return layerAnswer >= 0 ? layerAnswer : CheckLayerFlagsForNewObject(CurrentLayer());
    }
    void ProfileFromPalette(std::int32_t* kind, std::int32_t* mode) override {
        *kind = profileKind;
        *mode = profileMode;
    }
    void RulerSteps(Fixed* h, Fixed* v) override {
        *h = 8 * kFixedOne;
        *v = 4 * kFixedOne;
    }
    void DesignRange(std::int32_t axis, Fixed* maximum, Fixed* minimum) override {
        *maximum = (axis == 3 ? 192 : 32767) * kFixedOne;
        *minimum = (axis == 3 ? -64 : -32767) * kFixedOne;
    }

    // The design window's texture notice: the view takes the Textures bar's texture.
    void ReceiveCommand(K_Object* sender, std::int32_t kind, std::int32_t code,
                        std::int32_t value) override {
        if (kind == 6 && code == 1007 && view) {
            view->SetTexture(texture);
            return;
        }
        K_EditorWindow::ReceiveCommand(sender, kind, code, value);
    }

    std::int32_t profileKind = 1;
    std::int32_t profileMode = 1;
    std::int32_t layerAnswer = -1;
    std::int32_t layerAsks = 0;
    K_Object* texture = nullptr;
};

// A pane whose drags carry something: the texture list's (kind 2) or a gallery's (kind 1),
// whose copy puts the chosen objects on the internal clipboard.
class DragSourcePane : public K_Pane, public GalleryDropSource {
public:
    explicit DragSourcePane(std::int32_t kind) { SetDragKind(kind); }
    std::int32_t DoEditCommand(std::int32_t code, std::int32_t modifiers) override {
        return copy ? copy(code, modifiers) : -1;
    }
    std::function<std::int32_t(std::int32_t, std::int32_t)> copy;
};

using Pixels = std::vector<std::uint32_t>;

class DesignViewDisplay : public UiDisplay {
protected:
    void SetUp() override {
        UiDisplay::SetUp();
        if (!gUndoStack) {
            StartUndoStack();
            ownsUndoStack_ = true;
        }
        ResetUndoStack();  // no step of another test's objects
        RegisterUndoRecordFamily(kUndoKindObjects, &ObjectUndoFamily());
        if (!gClipboardStream) {
            gClipboardStream = NewMemoryStream(kStreamWriting);
            ownsClipboard_ = true;
        }
        document_ = new K_Document;
        ASSERT_EQ(document_->Init(), 0);
        document_->ReceiveCommand(nullptr, 4, kNoticeDocumentRead, 0);
        document_->EmptyLayers();
        for (std::int32_t i = 0; i < 3; ++i) {
            auto* layer = new K_Layer;
            layer->Init(("layer " + std::to_string(i)).c_str());
            layer->SetFlags(kLayerColourByLayer, 0);  // objects in their own colours
            document_->AddLayer(layer);
        }
        box_ = NewBox(-64, -32, 64, 32, Layer(0));
        World()->AddChild(box_);
        box_->SetColour(kRed, 0xFFFF, 1);
        // The observer away from the objects, so that presses on them do not grab it.
        document_->Observer()->SetPositionFixed(Units(-120), Units(80), 0);
        BuildView();
    }
    void BuildView() {
        K_Window* window = MakeWindow(0x807, kCloseDestroys, IntRect{10, 10, 330, 250});
        host_ = new HostWindow;
        host_->Init(nullptr);
        host_->SetRecord(ControllerRecord::New());
        document_->FillControllerRecord(host_);
        host_->SetCurrentLayer(Layer(0));
        view_ = new K_DesignView;
        view_->Init(kPaneVerticalBar | kPaneHorizontalBar);
        view_->SetViewFlags(0);  // no grid, guide or origin lines
        view_->SetDocument(document_);
        view_->AttachWindow(host_);
        host_->view = view_;
        host_->client = static_cast<HWND>(window->GetHwnd());
        window->AddPane(view_);
        view_->ComputeScrollLimits();
        view_->HandleCommand(FourCc('O', 'C', 'T', 'O'), 0);  // the home point, the origin
        view_->Update(kUpdateFull);
        pane_ = static_cast<HWND>(view_->GetHwnd());
        gui::PumpPending();
    }
    void TearDown() override {
        host_->view = nullptr;
        UiDisplay::TearDown();
        host_->Free();
        ResetUndoStack();
        if (ownsUndoStack_) ShutdownUndoStack();
        RegisterUndoRecordFamily(kUndoKindObjects, nullptr);
        if (ownsClipboard_) {
            gClipboardStream->Destroy();
            gClipboardStream = nullptr;
        }
        document_->Destroy();
    }

    K_ObjectNode* World() const { return static_cast<K_ObjectNode*>(document_->World()); }
    K_Layer* Layer(std::int32_t number) const { return document_->LayerAt(number); }
    K_Array* Selection() const { return view_->SelectionList(); }
    K_ObjectNode* NewBox(double left, double bottom, double right, double top, K_Layer* layer,
                         double low = 0, double high = 64) {
        K_ObjectNode* box = NewRectBox(document_->Holder(), left, bottom, right, top, low, high);
        box->SetOutlineKind(2);
        box->SetLayer(layer, 0);
        return box;
    }

    void Send(UINT message, WPARAM keys, std::int32_t x, std::int32_t y) {
        SendPaneMouse(pane_, message, keys, x, y);
    }
    // A drag with real mouse messages from one pane point to another.
    void Drag(IntPoint from, IntPoint to, WPARAM keys = 0) { DragPane(pane_, from, to, keys); }
    void Click(IntPoint at, WPARAM keys = 0) { ClickPane(pane_, at, keys); }
    // The pane pixel of a world point in the view plane.
    IntPoint PixelOf(double h, double v) const {
        return view_->WorldToScreen(Units(h), Units(v), kPanePoint);
    }
    Pixels Shot() const { return gui::ClientPixels(pane_); }
    // What a full redraw of the same world shows.
    Pixels FreshShot() {
        view_->Update(kUpdateFull);
        gui::PumpPending();
        return Shot();
    }
    std::int32_t Edit(char a, char b, char c, char d) {
        return view_->EditOperation(FourCc(a, b, c, d), 0);
    }
    // The text of the one alert `run` shows, answered with OK; no beep sounds beside it.
    static std::string RefusedAlert(const std::function<void()>& run) {
        std::string text;
        const std::int32_t beeps = AlertBeepCount();
        {
            WhenShown answer(ShownDialog, [&](HWND dialog) {
                text = DialogLabelText(dialog);
                PressDialogButton(dialog, "OK");
            });
            run();
            EXPECT_TRUE(answer.Acted());
        }
        EXPECT_EQ(AlertBeepCount(), beeps);
        return text;
    }
    FixedVector3 Position(K_ModelObject* object) const {
        FixedVector3 low;
        FixedVector3 high;
        object->GetBounds(&low, &high);
        return low;
    }

    ShadingTables tables_;
    K_Document* document_ = nullptr;
    K_ObjectNode* box_ = nullptr;
    HostWindow* host_ = nullptr;
    K_DesignView* view_ = nullptr;
    HWND pane_ = nullptr;
    bool ownsUndoStack_ = false;
    bool ownsClipboard_ = false;
};

Bytes ClipboardBytes() {
    const std::uint8_t* bytes = gClipboardStream->Bytes();
    return Bytes(bytes, bytes + gClipboardStream->Length());
}

bool Holds(const Bytes& bytes, const Bytes& part) {
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

Bytes Text(const char* text) {
    return Bytes(text, text + 4);
}

// How many of the objects under `root` lie on the layer.
std::int32_t ObjectsOnLayer(const K_ModelObject* root, const K_Layer* layer) {
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < root->ChildCount(); ++i) {
        const auto* child = static_cast<const K_ObjectNode*>(root->ChildAt(i));
        count += (child->GetLayer() == layer) + ObjectsOnLayer(child, layer);
    }
    return count;
}

// The bounding rectangle of the pixels of one colour, and how many there are.
struct ColourExtent {
    IntRect rect{1 << 20, 1 << 20, -1, -1};
    std::int32_t count = 0;
};
ColourExtent ExtentOf(const Pixels& pixels, HWND pane, std::uint32_t colour) {
    RECT client;
    GetClientRect(pane, &client);
    ColourExtent extent;
    for (LONG y = 0; y < client.bottom; ++y) {
        for (LONG x = 0; x < client.right; ++x) {
            if (pixels[y * client.right + x] != colour) continue;
            ++extent.count;
            extent.rect.left = std::min<std::int32_t>(extent.rect.left, x);
            extent.rect.top = std::min<std::int32_t>(extent.rect.top, y);
            extent.rect.right = std::max<std::int32_t>(extent.rect.right, x + 1);
            extent.rect.bottom = std::max<std::int32_t>(extent.rect.bottom, y + 1);
        }
    }
    return extent;
}

TEST_F(DesignViewDisplay, TheBoxIsARedFrameCentredOnTheHomePoint) {
    const ColourExtent red = ExtentOf(Shot(), pane_, gui::Rgb(255, 0, 0));
    EXPECT_EQ(red.rect.right - red.rect.left, 129);
    EXPECT_EQ(red.rect.bottom - red.rect.top, 65);
    const IntPoint origin = PixelOf(0, 0);
    EXPECT_EQ((red.rect.left + red.rect.right - 1) / 2, origin.h);
    EXPECT_EQ((red.rect.top + red.rect.bottom - 1) / 2, origin.v);
    EXPECT_EQ(red.count, 2 * 129 + 2 * 63);
}

TEST_F(DesignViewDisplay, ASelectDragMovesTheBoxAsOneUndoStep) {
    for (const double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        host_->SetZoom(zoom, 0);
        gui::PumpPending();
        const Bytes original = WorldBytes(World());
        const FixedVector3 before = Position(box_);
        const IntPoint grab = PixelOf(0, 0);
        Drag(grab, IntPoint{grab.h + 40, grab.v + 24});
        const FixedVector3 after = Position(box_);
        EXPECT_EQ(after.x - before.x, Units(40 / zoom));
        EXPECT_EQ(after.y - before.y, Units(-24 / zoom));
        EXPECT_EQ(after.z, before.z);
        EXPECT_EQ(Selection()->Count(), 1);
        const Pixels moved = Shot();
        EXPECT_EQ(moved, FreshShot());
        const Bytes edited = WorldBytes(World());

        EXPECT_EQ(Edit('U', 'N', 'D', 'O'), 0);
        EXPECT_EQ(WorldBytes(World()), original);
        EXPECT_EQ(Shot(), FreshShot());
        EXPECT_EQ(Edit('U', 'N', 'D', 'O'), 0);
        EXPECT_EQ(WorldBytes(World()), edited);
        EXPECT_EQ(Edit('U', 'N', 'D', 'O'), 0);
        EXPECT_EQ(WorldBytes(World()), original);
    }
}

TEST_F(DesignViewDisplay, StepsWithoutARecordLeaveThePreviousEditUndoable) {
    const Bytes original = WorldBytes(World());
    const IntPoint grab = PixelOf(0, 0);
    Drag(grab, IntPoint{grab.h + 10, grab.v});
    const Bytes moved = WorldBytes(World());
    ASSERT_NE(moved, original);
    // A click that does not move, a rotation reset or a deletion with nothing selected, a
    // rubber band over nothing: none of them may replace the step.  The deletion, the cut and
    // the duplication answer a failure, for which their commands sound the alert.
    Click(PixelOf(10, 0));
    view_->SelectObject(nullptr, 1);
    view_->HandleCommand(FourCc('U', 'R', 'O', 'T'), 0);
    EXPECT_EQ(Edit('C', 'L', 'E', 'R'), -1);
    EXPECT_EQ(Edit('C', 'U', 'T', 'T'), -1);
    EXPECT_EQ(Edit('D', 'U', 'P', 'L'), -1);
    Drag(IntPoint{5, 5}, IntPoint{20, 20});
    EXPECT_EQ(WorldBytes(World()), moved);
    EXPECT_EQ(Edit('U', 'N', 'D', 'O'), 0);
    EXPECT_EQ(WorldBytes(World()), original);
}

TEST_F(DesignViewDisplay, ADeletedLayerTakesTheStepWithIt) {
    K_ObjectNode* other = NewBox(100, 100, 120, 120, Layer(1));
    World()->AddChild(other);
    other->EnsureViewOutline(view_->Record());
    view_->SelectObject(other, 1);
    view_->Nudge(39, 0);
    ASSERT_NE(GetUndoStep(), nullptr);
    EXPECT_EQ(view_->LayerCommand(Layer(1), 4), 1);
    EXPECT_EQ(World()->ChildCount(), 1);
    const Bytes left = WorldBytes(World());
    // The step that moved the deleted object is gone: UNDO does nothing.
    EXPECT_EQ(Edit('U', 'N', 'D', 'O'), 0);
    EXPECT_EQ(WorldBytes(World()), left);
    EXPECT_EQ(view_->DropTarget(), World());
}

// Deleting a layer takes its own objects out of the selection, nothing else: the objects of the
// other layers stay selected, marks and all, ready for the next command.
TEST_F(DesignViewDisplay, ADeletedLayerTakesOnlyItsOwnObjectsOutOfTheSelection) {
    K_ObjectNode* doomed = NewBox(100, 100, 120, 120, Layer(1));
    K_ObjectNode* kept = NewBox(-140, -80, -110, -60, Layer(0));
    for (K_ObjectNode* object : {doomed, kept}) {
        World()->AddChild(object);
        object->EnsureViewOutline(view_->Record());
    }
    view_->SelectObject(box_, 1);
    view_->SelectObject(doomed, 0);
    view_->SelectObject(kept, 0);
    ASSERT_EQ(Selection()->Count(), 3);
    EXPECT_EQ(view_->LayerCommand(Layer(1), 4), 1);
    ASSERT_EQ(Selection()->Count(), 2);
    EXPECT_EQ(Selection()->PointerAt(0), box_);
    EXPECT_EQ(Selection()->PointerAt(1), kept);
    for (K_ObjectNode* object : {box_, kept})
        EXPECT_EQ(object->GetSelectionState(), kPartObject);
    EXPECT_EQ(World()->ChildCount(), 2);
    // What stays selected takes the next command.
    const Bytes before = WorldBytes(World());
    view_->Nudge(39, 0);
    EXPECT_NE(WorldBytes(World()), before);
}

TEST_F(DesignViewDisplay, ARectangleInTopMakesAPrismInTheMiddleOfTheDesignRange) {
    struct Case {
        std::int32_t mode;
        Fixed first;
        Fixed second;
    };
    const Case cases[] = {
        {1, Units(128), Units(-128)}, {2, Units(-128), Units(128)}, {3, Units(128), Units(-128)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        host_->profileMode = c.mode;
        host_->profileKind = 1;
        host_->tool = kToolRectangle;
        const std::int32_t count = World()->ChildCount();
        // Each case apart from the others: a rectangle drawn over another goes inside it.
        const double at = 80 + 60 * (c.mode - 1);
        Drag(PixelOf(at, 40), PixelOf(at + 40, 60));
        ASSERT_EQ(World()->ChildCount(), count + 1);
        auto* made = static_cast<K_ObjectNode*>(World()->ChildAt(count));
        EXPECT_EQ(made->GetOutlineKind(), 2);
        EXPECT_EQ(made->GetColour(2), kRed);
        FixedVector3 low;
        FixedVector3 high;
        made->GetBounds(&low, &high);
        EXPECT_EQ(low.z, Units(-64));
        EXPECT_EQ(high.z, Units(192));
        EXPECT_NEAR(low.x, Units(at), Units(0.05));
        EXPECT_NEAR(high.y, Units(60), Units(0.05));
        ASSERT_EQ(Selection()->Count(), 1);
        EXPECT_EQ(Selection()->PointerAt(0), made);
        EXPECT_EQ(Shot(), FreshShot());
        // UNDO takes it out again.
        const Bytes withIt = WorldBytes(World());
        EXPECT_EQ(Edit('U', 'N', 'D', 'O'), 0);
        EXPECT_EQ(World()->ChildCount(), count);
        EXPECT_EQ(Edit('U', 'N', 'D', 'O'), 0);
        EXPECT_EQ(WorldBytes(World()), withIt);
    }
}

TEST_F(DesignViewDisplay, ANewObjectOnAHiddenLayerIsMadeButNotSelected) {
    Layer(2)->SetFlags(kLayerHide, 1);
    host_->SetCurrentLayer(Layer(2));
    host_->tool = kToolRectangle;
    host_->layerAnswer = 1;
    Drag(PixelOf(80, 40), PixelOf(120, 60));
    EXPECT_EQ(World()->ChildCount(), 2);
    EXPECT_EQ(Selection()->Count(), 0);
}

TEST_F(DesignViewDisplay, ViewCommandsChangeTheKind) {
    struct Case {
        const char* code;
        std::int16_t kind;
    };
    const Case cases[] = {{"VFRN", 3}, {"VRIT", 5}, {"VOPP", 6}, {"VOPP", 5}, {"VTOP", 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(view_->HandleCommand(FourCc(c.code[0], c.code[1], c.code[2], c.code[3]), 0), 1);
        EXPECT_EQ(view_->Record()->Kind(), c.kind) << c.code;
    }
    EXPECT_EQ(Shot(), FreshShot());
}

TEST_F(DesignViewDisplay, ARubberBandTakesOnlyWhatLiesInside) {
    K_ObjectNode* small = NewBox(100, 40, 110, 50, Layer(0));
    World()->AddChild(small);
    small->EnsureViewOutline(view_->Record());
    view_->Update(kUpdateFull);
    Drag(PixelOf(90, 60), PixelOf(120, 30));
    ASSERT_EQ(Selection()->Count(), 1);
    EXPECT_EQ(Selection()->PointerAt(0), small);
    Drag(PixelOf(-70, 40), PixelOf(105, -40));  // the box inside, the small one cut
    ASSERT_EQ(Selection()->Count(), 1);
    EXPECT_EQ(Selection()->PointerAt(0), box_);
}

TEST_F(DesignViewDisplay, ArrowKeysNudgeByAPixelOrWithCtrlByTheMinorStep) {
    view_->SelectObject(box_, 1);
    const FixedVector3 start = Position(box_);
    view_->Nudge(39, 0);
    EXPECT_EQ(Position(box_).x - start.x, Units(1));
    view_->Nudge(39, kModifierCtrl);
    EXPECT_EQ(Position(box_).x - start.x, Units(9));
    view_->Nudge(38, kModifierCtrl);
    EXPECT_EQ(Position(box_).y - start.y, Units(4));
    EXPECT_EQ(Edit('U', 'N', 'D', 'O'), 0);
    EXPECT_EQ(Position(box_).y, start.y);
}

TEST_F(DesignViewDisplay, CopyWritesTheMarkerVersionObjectsAndTextureTable) {
    EXPECT_EQ(Edit('C', 'O', 'P', 'Y'), 1);  // nothing selected: the marker alone
    EXPECT_EQ(ClipboardBytes(), Text("PRSM"));
    view_->SelectObject(box_, 1);
    EXPECT_EQ(Edit('C', 'O', 'P', 'Y'), 0);
    const Bytes copied = ClipboardBytes();
    const Bytes head =
        Join({Text("PRSM"), Chunk("VERS", Join({Be32(4), Be32(0x01000000)})), Text("PRSM")});
    ASSERT_GE(copied.size(), head.size());
    EXPECT_EQ(Bytes(copied.begin(), copied.begin() + head.size()), head);
    EXPECT_TRUE(Holds(copied, Text("TXTB")));
}

TEST_F(DesignViewDisplay, PasteInsertsTheCopiesAsOneStepAndAnEmptyClipboardKeepsTheSelection) {
    view_->SelectObject(box_, 1);
    ASSERT_EQ(Edit('C', 'O', 'P', 'Y'), 0);
    const Bytes original = WorldBytes(World());
    EXPECT_EQ(Edit('P', 'A', 'S', 'T'), 0);
    ASSERT_EQ(Selection()->Count(), 1);
    auto* copy = static_cast<K_ModelObject*>(Selection()->PointerAt(0));
    EXPECT_NE(copy, box_);
    EXPECT_NE(copy->Parent(), nullptr);            // in the world: where it lies, inside the box
    EXPECT_EQ(copy->GetColour(2).red >> 8, 0xFF);  // the transfer keeps 8 bits a channel
    EXPECT_EQ(copy->GetColour(2).green, 0);
    EXPECT_EQ(Shot(), FreshShot());
    EXPECT_EQ(Edit('U', 'N', 'D', 'O'), 0);
    EXPECT_EQ(WorldBytes(World()), original);

    // A clipboard of the marker alone places nothing and leaves the selection.
    view_->SelectObject(nullptr, 1);
    EXPECT_EQ(Edit('C', 'O', 'P', 'Y'), 1);
    view_->SelectObject(box_, 1);
    EXPECT_EQ(Edit('P', 'A', 'S', 'T'), 1);
    ASSERT_EQ(Selection()->Count(), 1);
    EXPECT_EQ(Selection()->PointerAt(0), box_);
}

TEST_F(DesignViewDisplay, AClipboardCutShortPlacesNothingAndKeepsTheSelection) {
    K_ObjectNode* second = NewBox(100, 40, 110, 50, Layer(0));
    World()->AddChild(second);
    second->EnsureViewOutline(view_->Record());
    view_->SelectObject(box_, 1);
    view_->SelectObject(second, 0);
    ASSERT_EQ(Edit('C', 'O', 'P', 'Y'), 0);
    // The stream ends inside the second object's chunk.
    const Bytes copied = ClipboardBytes();
    const Bytes tag = Text("PRSM");
    const auto firstChunk = std::search(copied.begin() + 4, copied.end(), tag.begin(), tag.end());
    ASSERT_NE(firstChunk, copied.end());
    const auto secondChunk = std::search(firstChunk + 4, copied.end(), tag.begin(), tag.end());
    ASSERT_NE(secondChunk, copied.end());
    gClipboardStream->SetLength(static_cast<std::int32_t>(secondChunk - copied.begin()) + 20);
    const Bytes before = WorldBytes(World());
    view_->SelectObject(second, 1);
    EXPECT_LT(Edit('P', 'A', 'S', 'T'), 0);
    EXPECT_EQ(WorldBytes(World()), before);
    ASSERT_EQ(Selection()->Count(), 1);
    EXPECT_EQ(Selection()->PointerAt(0), second);
}

TEST_F(DesignViewDisplay, CutRemovesTheSelectionAfterAGoodCopyOnly) {
    view_->SelectObject(box_, 1);
    K_Stream* clipboard = gClipboardStream;
    gClipboardStream = nullptr;  // no clipboard: the copy fails
    EXPECT_LT(Edit('C', 'U', 'T', 'T'), 0);
    gClipboardStream = clipboard;
    EXPECT_EQ(World()->ChildCount(), 1);
    EXPECT_EQ(Edit('C', 'U', 'T', 'T'), 0);
    EXPECT_EQ(World()->ChildCount(), 0);
    EXPECT_EQ(Selection()->Count(), 0);
    EXPECT_EQ(Edit('P', 'A', 'S', 'T'), 0);
    EXPECT_EQ(World()->ChildCount(), 1);
}

TEST_F(DesignViewDisplay, DuplicateStepsRightAndUp) {
    view_->SelectObject(box_, 1);
    const FixedVector3 start = Position(box_);
    EXPECT_EQ(Edit('D', 'U', 'P', 'L'), 0);
    ASSERT_EQ(World()->ChildCount(), 2);
    const FixedVector3 at = Position(World()->ChildAt(1));
    EXPECT_EQ(at.x - start.x, Units(8));
    EXPECT_EQ(at.y - start.y, Units(4));
    EXPECT_EQ(Edit('U', 'N', 'D', 'O'), 0);
    EXPECT_EQ(World()->ChildCount(), 1);
}

// Paste, Duplicate and a drop from the gallery (a copy, then a paste) ask the layer list first,
// as drawing does.  Refused: nothing is placed, nothing sounds, the selection stays and the last
// edit stays undoable.  Allowed: the new objects go onto the hidden current layer unselected, so
// that no later edit acts on them unseen.
TEST_F(DesignViewDisplay, PasteDuplicateAndAGalleryDropAskTheLayerFirst) {
    DragSourcePane gallery(1);
    gallery.copy = [](std::int32_t code, std::int32_t) {
        return code == FourCc('C', 'O', 'P', 'Y') ? 0 : -1;  // the box copied below stays
    };
    const IntPoint dropAt = PixelOf(82, 42);
    struct Case {
        const char* name;
        std::function<std::int32_t()> run;
    };
    const Case cases[] = {{"paste", [&] { return Edit('P', 'A', 'S', 'T'); }},
                          {"duplicate", [&] { return Edit('D', 'U', 'P', 'L'); }},
                          {"drop", [&] {
                               view_->Drop(dropAt.h, dropAt.v, &gallery, 0);
                               return 0;
                           }}};
    Layer(2)->SetFlags(kLayerHide, 1);
    host_->SetCurrentLayer(Layer(2));
    const std::int32_t objects = World()->CountObjects(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view_->SelectObject(box_, 1);
        ASSERT_EQ(Edit('C', 'O', 'P', 'Y'), 0);
        const FixedVector3 start = Position(box_);
        view_->Nudge(39, 0);  // the edit that must stay undoable
        host_->layerAnswer = 0;
        host_->layerAsks = 0;
        EXPECT_EQ(c.run(), 0);
        EXPECT_EQ(host_->layerAsks, 1);
        EXPECT_EQ(World()->CountObjects(1), objects);
        ASSERT_EQ(Selection()->Count(), 1);
        EXPECT_EQ(Selection()->PointerAt(0), box_);
        EXPECT_EQ(Edit('U', 'N', 'D', 'O'), 0);
        EXPECT_EQ(Position(box_).x, start.x);

        view_->SelectObject(box_, 1);
        host_->layerAnswer = 1;
        EXPECT_EQ(c.run(), 0);
        // Pasted where it lies, a copy may go inside the box: the objects are counted whole.
        ASSERT_EQ(World()->CountObjects(1), objects + 1);
        EXPECT_EQ(Selection()->Count(), 0);
        EXPECT_EQ(ObjectsOnLayer(World(), Layer(2)), 1);
        EXPECT_EQ(Edit('U', 'N', 'D', 'O'), 0);
        ASSERT_EQ(World()->CountObjects(1), objects);
    }
}

// What Paste, Duplicate and a drop from the gallery add counts, with what the world holds,
// against one read of the document: a command that would pass it is refused
// (kResultPastReadBound) with one alert that names the bound, sounds nothing else and changes
// nothing; one that reaches it leaves a document that saves and opens again, and takes no
// drawing or group more.
TEST_F(DesignViewDisplay, ACommandThatWouldPassWhatOpenReadsChangesNothing) {
    ReadLimits limits = K_ModelObject::ReadLimitsOfOneRead();
    limits.objects = 3;
    const ScopedDocumentGrowthLimits narrowed(limits);
    const std::string alert =
        "Not done: the document would take more than 3 objects once read, the most that File > "
        "Open reads.";
    // Copies land where they lie, maybe inside the box: the objects are counted whole.
    const std::int32_t objects = World()->CountObjects(1);
    view_->SelectObject(box_, 1);
    ASSERT_EQ(Edit('D', 'U', 'P', 'L'), 0);
    ASSERT_EQ(World()->CountObjects(1), objects + 1);
    auto* copy = static_cast<K_ObjectNode*>(Selection()->PointerAt(0));
    view_->SelectObject(box_, 0);  // the copy and the box: two more would make four
    ASSERT_EQ(Selection()->Count(), 2);
    ASSERT_EQ(Edit('C', 'O', 'P', 'Y'), 0);
    const Bytes clipboard = ClipboardBytes();
    const FixedVector3 start = Position(box_);
    view_->Nudge(39, 0);
    const Bytes before = WorldBytes(World());

    DragSourcePane gallery(1);
    gallery.copy = [](std::int32_t code, std::int32_t) {
        return code == FourCc('C', 'O', 'P', 'Y') ? 0 : -1;  // the gallery's item: the two
    };
    const IntPoint dropAt = PixelOf(82, 42);
    struct Case {
        const char* name;
        std::function<std::int32_t()> run;
    };
    const Case cases[] = {{"paste", [&] { return Edit('P', 'A', 'S', 'T'); }},
                          {"duplicate", [&] { return Edit('D', 'U', 'P', 'L'); }},
                          {"paste by its command",
                           [&] {
                               view_->HandleCommand(FourCc('P', 'A', 'S', 'T'), 0);
                               return kResultPastReadBound;
                           }},
                          {"drop", [&] {
                               view_->Drop(dropAt.h, dropAt.v, &gallery, 0);
                               return kResultPastReadBound;
                           }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t result = 0;
        EXPECT_EQ(RefusedAlert([&] { result = c.run(); }), alert);
        EXPECT_EQ(result, kResultPastReadBound);
        EXPECT_EQ(WorldBytes(World()), before);
        EXPECT_EQ(Selection()->Count(), 2);
        EXPECT_EQ(ClipboardBytes(), clipboard);
    }
    // The gallery's copy puts an item's bytes on the clipboard as the library holds them, its
    // name among them: an item of many objects is refused at its paste as well.
    Bytes item = Join(
        {Text("PRSM"), Chunk("VERS", Be32(0x01000000)), Chunk("NAME", {4, 'I', 't', 'e', 'm'})});
    const std::vector<ChunkView> chunks = ChunksOf(Bytes(clipboard.begin() + 4, clipboard.end()));
    const auto prism = std::find_if(chunks.begin(), chunks.end(),
                                    [](const ChunkView& chunk) { return chunk.tag == "PRSM"; });
    ASSERT_NE(prism, chunks.end());
    for (std::int32_t i = 0; i < 50; ++i) {
        const Bytes one = Chunk("PRSM", prism->payload);
        item.insert(item.end(), one.begin(), one.end());
    }
    gallery.copy = [&item](std::int32_t code, std::int32_t) {
        if (code != FourCc('C', 'O', 'P', 'Y')) return -1;
        gClipboardStream->SetDirection(kStreamWriting);
        gClipboardStream->SetLength(0);
        gClipboardStream->SetPosition(0);
        return gClipboardStream->ReadWriteBytes(item.data(),
                                                static_cast<std::int32_t>(item.size()));
    };
    EXPECT_EQ(RefusedAlert([&] { view_->Drop(dropAt.h, dropAt.v, &gallery, 0); }), alert);
    EXPECT_EQ(WorldBytes(World()), before);
    EXPECT_EQ(Selection()->Count(), 2);
    // The nudge is still the edit to undo.
    EXPECT_EQ(Edit('U', 'N', 'D', 'O'), 0);
    EXPECT_EQ(Position(box_).x, start.x);
    {
        // Under a wider bound the same item is pasted whole: the refusal above was the bound's.
        ReadLimits wider = limits;
        wider.objects = 100;
        const ScopedDocumentGrowthLimits widened(wider);
        const std::int32_t held = World()->CountObjects(1);
        view_->Drop(dropAt.h, dropAt.v, &gallery, 0);
        EXPECT_EQ(World()->CountObjects(1), held + 50);
        EXPECT_EQ(Edit('U', 'N', 'D', 'O'), 0);
        EXPECT_EQ(World()->CountObjects(1), held);
    }

    // One more object reaches the bound: the document saves and opens again under it.
    view_->SelectObject(box_, 1);
    ASSERT_EQ(Edit('D', 'U', 'P', 'L'), 0);
    ASSERT_EQ(World()->CountObjects(1), objects + 2);
    const Bytes atTheBound = WorldBytes(World());
    std::int32_t duplicated = 0;
    EXPECT_EQ(RefusedAlert([&] { duplicated = Edit('D', 'U', 'P', 'L'); }), alert);
    EXPECT_EQ(duplicated, kResultPastReadBound);
    // Nor does a drawing or a group add its object there: the drawing is charged with its shape.
    host_->tool = kToolRectangle;
    EXPECT_EQ(RefusedAlert([&] { Drag(PixelOf(100, 50), PixelOf(124, 64)); }),
              alert);  // clear of the copies
    view_->SelectObject(box_, 1);
    view_->SelectObject(copy, 0);
    ASSERT_EQ(Selection()->Count(), 2);
    EXPECT_EQ(RefusedAlert([&] { view_->Group(1); }), alert);
    EXPECT_EQ(World()->CountObjects(1), objects + 2);
    EXPECT_EQ(WorldBytes(World()), atTheBound);
    const Bytes saved = WrittenBytes(static_cast<K_SceneHost*>(document_));
    K_Document* reread = new K_Document;
    ASSERT_EQ(reread->Init(), 0);
    ReadBudget budget(limits);
    EXPECT_EQ(ReadBytes(saved,
                        [&](K_Stream* stream) {
                            const ReadBudgetScope scope(stream, &budget);
                            return static_cast<K_SceneHost*>(reread)->ReadWrite(stream);
                        }),
              0);
    EXPECT_EQ(reread->World()->CountObjects(1), objects + 2);
    reread->Destroy();
}

// A paste that fails (a clipboard the view cannot read) sounds once, whether Ctrl+V or the menu
// asked for it or a gallery item was dropped, and places nothing.
TEST_F(DesignViewDisplay, AFailedPasteOrDropSoundsOnce) {
    const Bytes damaged = Join({Text("JUNK"), Chunk("PRSM", {1, 2, 3})});
    const auto putOnClipboard = [&damaged] {
        gClipboardStream->SetDirection(kStreamWriting);
        gClipboardStream->SetLength(0);
        gClipboardStream->SetPosition(0);
        return gClipboardStream->ReadWriteBytes(const_cast<std::uint8_t*>(damaged.data()),
                                                static_cast<std::int32_t>(damaged.size()));
    };
    DragSourcePane gallery(1);
    gallery.copy = [&](std::int32_t code, std::int32_t) {
        return code == FourCc('C', 'O', 'P', 'Y') ? putOnClipboard() : -1;
    };
    const Bytes before = WorldBytes(World());
    const IntPoint dropAt = PixelOf(82, 42);
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {{"paste",
                           [&] {
                               ASSERT_EQ(putOnClipboard(), 0);
                               view_->HandleCommand(FourCc('P', 'A', 'S', 'T'), 0);
                           }},
                          {"drop", [&] { view_->Drop(dropAt.h, dropAt.v, &gallery, 0); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int32_t beeps = AlertBeepCount();
        c.run();
        EXPECT_EQ(AlertBeepCount(), beeps + 1);
        EXPECT_EQ(WorldBytes(World()), before);
    }
}

TEST_F(DesignViewDisplay, TheObserverIsDraggedInTheViewPlaneAndAClickGivesTheToolBack) {
    // The document's own first step, marked so that a new empty step cannot pass for it.
    K_UndoStep* first = GetUndoStep();
    ASSERT_NE(first, nullptr);
    first->SetName("the document's first step");
    const FixedVector3 boxAt = Position(box_);
    const IntPoint glyph = PixelOf(-120, 80);
    Click(IntPoint{glyph.h + 3, glyph.v - 3});
    EXPECT_EQ(host_->tool, kToolSelect);
    EXPECT_EQ(view_->DragPart(), 0);

    document_->Observer()->SetPositionFixed(Units(-120), Units(80), Units(40));
    Drag(glyph, IntPoint{glyph.h + 30, glyph.v + 20});
    FixedVector3 position;
    FixedVector3 angles;
    document_->Observer()->GetPlacement(&position, &angles);
    EXPECT_EQ(position.x, Units(-90));
    EXPECT_EQ(position.y, Units(60));
    EXPECT_EQ(position.z, Units(40));  // its depth in the view kept
    EXPECT_EQ(host_->tool, kToolSelect);
    EXPECT_EQ(view_->DragPart(), 0);
    // Nothing moved the box, and no step was made: the document's first step is still current.
    const FixedVector3 boxNow = Position(box_);
    EXPECT_TRUE(boxNow.x == boxAt.x && boxNow.y == boxAt.y && boxNow.z == boxAt.z);
    const K_UndoStep* step = GetUndoStep();
    ASSERT_EQ(step, first);
    EXPECT_STREQ(step->Name(), "the document's first step");
    EXPECT_EQ(step->GetKind(), kUndoKindNone);
    EXPECT_EQ(step->Count(), 0);
}

// The action codes of the current step's template records, in order.
std::vector<std::int16_t> StepActions() {
    std::vector<std::int16_t> codes;
    K_UndoStep* step = GetUndoStep();
    if (!step || !step->ListAt(0)) return codes;
    const K_Array* list = step->ListAt(0);
    for (std::int32_t i = 0; i < list->Count(); ++i)
        codes.push_back(static_cast<K_UndoRecord*>(list->PointerAt(i))->GetActionCode());
    return codes;
}

TEST_F(DesignViewDisplay, AVertexDragMovesThePointAndWithCtrlFreesTheOutlineFirst) {
    view_->SelectObject(box_, 1);
    const IntPoint corner = PixelOf(64, 32);
    Drag(corner, IntPoint{corner.h + 10, corner.v});
    EXPECT_EQ(StepActions(), (std::vector<std::int16_t>{ActMovePoint}));
    EXPECT_EQ(box_->GetOutlineKind(), 2);
    view_->SelectObject(box_, 1);
    const IntPoint moved = PixelOf(74, 32);
    Drag(moved, IntPoint{moved.h, moved.v - 10}, MK_CONTROL);
    EXPECT_EQ(StepActions(), (std::vector<std::int16_t>{ActOutlineKind, ActMovePoint}));
    EXPECT_EQ(box_->GetOutlineKind(), 1);
    EXPECT_EQ(Shot(), FreshShot());
}

TEST_F(DesignViewDisplay, AMoveIntoAnotherRoomRefilesThenMoves) {
    K_ObjectNode* room = NewBox(100, -100, 300, 100, Layer(0), -100, 200);
    World()->AddChild(room);
    room->EnsureViewOutline(view_->Record());
    view_->Update(kUpdateFull);
    const IntPoint grab = PixelOf(0, 0);
    Drag(grab, PixelOf(200, 0));
    EXPECT_EQ(StepActions(), (std::vector<std::int16_t>{ActRefile, ActMove}));
    EXPECT_EQ(box_->GetContainer(), room);
    EXPECT_EQ(Edit('U', 'N', 'D', 'O'), 0);
    EXPECT_EQ(box_->GetContainer(), World());
    EXPECT_EQ(Shot(), FreshShot());

    // Back in the room, a second move inside it only moves.
    EXPECT_EQ(Edit('U', 'N', 'D', 'O'), 0);
    ASSERT_EQ(box_->GetContainer(), room);
    view_->CentreOnObject(room);
    gui::PumpPending();
    Drag(PixelOf(195, 5), PixelOf(215, 25));
    EXPECT_EQ(StepActions(), (std::vector<std::int16_t>{ActMove}));
    EXPECT_EQ(box_->GetContainer(), room);
    EXPECT_EQ(Edit('U', 'N', 'D', 'O'), 0);
    EXPECT_EQ(box_->GetContainer(), room);
    EXPECT_EQ(Shot(), FreshShot());
}

TEST_F(DesignViewDisplay, AResizeDragScalesAboutTheBoxCentre) {
    view_->SelectObject(box_, 1);
    host_->tool = kToolResize;
    struct Case {
        WPARAM keys;
        double halfWidth, halfHeight, low, high;  // the box's bounds after the drag
    };
    // Pressed at (32, 16) from the box's centre, released at (64, 8): the width doubles and the
    // height halves about the centre, the depth stays; with Shift every axis doubles, about
    // the box's centre at its depth (z 32).
    for (const Case& c : {Case{0, 128, 16, 0, 64}, Case{MK_SHIFT, 128, 64, -32, 96}}) {
        SCOPED_TRACE(c.keys);
        const Bytes before = WorldBytes(World());
        Drag(PixelOf(32, 16), PixelOf(64, 8), c.keys);
        FixedVector3 low;
        FixedVector3 high;
        box_->GetBounds(&low, &high);
        EXPECT_NEAR(low.x, Units(-c.halfWidth), Units(0.05));
        EXPECT_NEAR(high.x, Units(c.halfWidth), Units(0.05));
        EXPECT_NEAR(low.y, Units(-c.halfHeight), Units(0.05));
        EXPECT_NEAR(high.y, Units(c.halfHeight), Units(0.05));
        EXPECT_NEAR(low.z, Units(c.low), Units(0.05));
        EXPECT_NEAR(high.z, Units(c.high), Units(0.05));
        EXPECT_EQ(Shot(), FreshShot());
        const Bytes resized = WorldBytes(World());
        // Undo gives back the very bytes, and undoing the undo the resized ones.
        EXPECT_EQ(Edit('U', 'N', 'D', 'O'), 0);
        EXPECT_EQ(WorldBytes(World()), before);
        EXPECT_EQ(Shot(), FreshShot());
        EXPECT_EQ(Edit('U', 'N', 'D', 'O'), 0);
        EXPECT_EQ(WorldBytes(World()), resized);
        EXPECT_EQ(Edit('U', 'N', 'D', 'O'), 0);
        EXPECT_EQ(WorldBytes(World()), before);
    }
}

// The object records but one, as when memory runs out for it.
std::int16_t gRecordThatFails = 0;
K_UndoRecord* MakeAllButOne(std::int16_t code) {
    return code == gRecordThatFails ? nullptr : ObjectUndoFamily().make(code);
}

TEST_F(DesignViewDisplay, ACommitWhoseRecordCannotBeMadeEndsWithoutTheEdit) {
    view_->SelectObject(box_, 1);
    const UndoRecordFamily failing{MakeAllButOne, ObjectUndoFamily().attach,
                                   ObjectUndoFamily().collectedTarget,
                                   ObjectUndoFamily().grownObject};
    RegisterUndoRecordFamily(kUndoKindObjects, &failing);
    struct Case {
        const char* what;
        std::int16_t fails;
        std::function<void()> edit;
    };
    const Case cases[] = {
        {"select drag", ActMove, [&] { Drag(PixelOf(0, 0), PixelOf(40, 24)); }},
        {"nudge", ActMove, [&] { view_->Nudge(39, 0); }},
        {"resize", ActScaleAbout,
         [&] {
             host_->tool = kToolResize;
             Drag(PixelOf(32, 16), PixelOf(64, 8));
         }},
        {"new rectangle", ActColour,
         [&] {
             host_->tool = kToolRectangle;
             Drag(PixelOf(80, 40), PixelOf(120, 60));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host_->tool = kToolSelect;
        gRecordThatFails = c.fails;
        const Bytes before = WorldBytes(World());
        c.edit();
        EXPECT_EQ(WorldBytes(World()), before);
        EXPECT_EQ(World()->ChildCount(), 1);
        EXPECT_EQ(Shot(), FreshShot());
        // The step ended empty: UNDO changes nothing.
        EXPECT_EQ(Edit('U', 'N', 'D', 'O'), 0);
        EXPECT_EQ(WorldBytes(World()), before);
    }
    RegisterUndoRecordFamily(kUndoKindObjects, &ObjectUndoFamily());
}

TEST_F(DesignViewDisplay, ASkewDragMovesTheEndItGrabbedAndAPartOfNeitherChangesNothing) {
    view_->HandleCommand(FourCc('V', 'F', 'R', 'N'), 0);  // x across, z up
    view_->SelectObject(box_, 1);
    view_->Nudge(39, 0);
    const Bytes nudged = WorldBytes(World());
    host_->tool = kToolSkew;
    // A side of the silhouette belongs to neither end: nothing changes, the nudge still undoes.
    Drag(PixelOf(64, 32), PixelOf(84, 32));
    EXPECT_EQ(WorldBytes(World()), nudged);
    EXPECT_EQ(StepActions(), (std::vector<std::int16_t>{ActMove}));

    struct Case {
        double grabV;  // the top end is the first extent (64), the bottom the second (0)
        std::int16_t action;
        double movedEnd;
    };
    for (const Case& c : {Case{0, ActMoveHighCorner, 10}, Case{64, ActMoveLowCorner, 74}}) {
        SCOPED_TRACE(c.action);
        const Bytes before = WorldBytes(World());
        Drag(PixelOf(10, c.grabV), PixelOf(30, c.grabV + 10));
        EXPECT_EQ(StepActions(), (std::vector<std::int16_t>{c.action}));
        FixedVector3 low;
        FixedVector3 high;
        box_->GetBounds(&low, &high);
        EXPECT_NEAR(c.grabV > 0 ? high.z : low.z, Units(c.movedEnd), Units(0.05));
        EXPECT_EQ(Shot(), FreshShot());
        EXPECT_EQ(Edit('U', 'N', 'D', 'O'), 0);
        EXPECT_EQ(WorldBytes(World()), before);
        // The edited object stays selected through the undo, ready for the next drag.
        ASSERT_EQ(Selection()->Count(), 1);
        EXPECT_EQ(Selection()->PointerAt(0), box_);
    }
}

TEST_F(DesignViewDisplay, PasteLandsAtTheLastClickWithItsSmallestDepthAtTheDefaultDepth) {
    document_->SceneSettings()->Defaults()->depthFrom = {0, 0, Units(192)};
    document_->SceneSettings()->Defaults()->depthTo = {0, 0, Units(-64)};
    view_->SelectObject(box_, 1);
    ASSERT_EQ(Edit('C', 'O', 'P', 'Y'), 0);
    Click(PixelOf(100, 42));  // on nothing: the last click
    ASSERT_EQ(Edit('P', 'A', 'S', 'T'), 0);
    ASSERT_EQ(Selection()->Count(), 1);
    FixedVector3 low;
    FixedVector3 high;
    static_cast<K_ModelObject*>(Selection()->PointerAt(0))->GetBounds(&low, &high);
    // The box's position (its centre, the origin) goes there in whole ruler steps (8, 4).
    EXPECT_EQ(low.x, Units(96 - 64));
    EXPECT_EQ(low.y, Units(40 - 32));
    EXPECT_EQ(low.z, Units(-64));
    EXPECT_EQ(Shot(), FreshShot());
}

TEST_F(DesignViewDisplay, PastedObjectsWithoutUnitsAreInInches) {
    K_Scale twoInches;
    twoInches.Set(0.0508);
    struct Case {
        bool unitsWhenCopied;
        double width;
    };
    for (const Case& c : {Case{false, 64}, Case{true, 128}}) {
        SCOPED_TRACE(c.unitsWhenCopied);
        World()->ClearUnits();
        if (c.unitsWhenCopied) World()->SetUnits(&twoInches);
        view_->SelectObject(box_, 1);
        ASSERT_EQ(Edit('C', 'O', 'P', 'Y'), 0);
        World()->SetUnits(&twoInches);
        ASSERT_EQ(Edit('P', 'A', 'S', 'T'), 0);
        FixedVector3 low;
        FixedVector3 high;
        static_cast<K_ModelObject*>(Selection()->PointerAt(0))->GetBounds(&low, &high);
        EXPECT_EQ(high.x - low.x, Units(c.width));
    }
}

TEST_F(DesignViewDisplay, DuplicateRepeatsTheMoveOfTheLastCopy) {
    view_->SelectObject(box_, 1);
    const FixedVector3 start = Position(box_);
    ASSERT_EQ(Edit('D', 'U', 'P', 'L'), 0);
    auto* first = static_cast<K_ModelObject*>(Selection()->PointerAt(0));
    EXPECT_EQ(Position(first).x - start.x, Units(8));
    view_->Nudge(39, kModifierCtrl);  // the copy moves a further step right: (16, 4) in all
    ASSERT_EQ(Edit('D', 'U', 'P', 'L'), 0);
    auto* second = static_cast<K_ModelObject*>(Selection()->PointerAt(0));
    EXPECT_EQ(Position(second).x - Position(first).x, Units(16));
    EXPECT_EQ(Position(second).y - Position(first).y, Units(4));
    // After a change of the selection one step right and up again.
    view_->SelectObject(box_, 1);
    ASSERT_EQ(Edit('D', 'U', 'P', 'L'), 0);
    auto* third = static_cast<K_ModelObject*>(Selection()->PointerAt(0));
    EXPECT_EQ(Position(third).x - start.x, Units(8));
    EXPECT_EQ(Position(third).y - start.y, Units(4));
}

TEST_F(DesignViewDisplay, ResetsAndLevelsAreUndoableStepsAndNeedTargets) {
    view_->HandleCommand(FourCc('V', 'F', 'R', 'N'), 0);
    view_->SelectObject(box_, 1);
    host_->tool = kToolSkew;
    Drag(PixelOf(10, 64), PixelOf(30, 74));  // the top end 20 to the right and 10 up
    const Bytes skewed = WorldBytes(World());
    FixedVector3 low;
    FixedVector3 high;
    box_->GetBounds(&low, &high);
    ASSERT_GT(high.x, Units(70));
    view_->HandleCommand(FourCc('S', 'K', 'E', 'W'), 0);
    EXPECT_EQ(StepActions(), (std::vector<std::int16_t>{ActSetOffsets}));
    box_->GetBounds(&low, &high);
    EXPECT_EQ(high.x, Units(64));  // the end is back above the other
    EXPECT_GT(high.z, Units(70));  // and keeps its length
    const Bytes reset = WorldBytes(World());
    EXPECT_EQ(Edit('U', 'N', 'D', 'O'), 0);
    EXPECT_EQ(WorldBytes(World()), skewed);
    EXPECT_EQ(Edit('U', 'N', 'D', 'O'), 0);
    EXPECT_EQ(WorldBytes(World()), reset);

    // Levels apply to ellipsoid prisms only: the box is not one, so no step replaces the reset.
    view_->HandleCommand(FourCc('L', 'E', 'V', 'L'), kModifierCtrl);
    EXPECT_EQ(StepActions(), (std::vector<std::int16_t>{ActSetOffsets}));
    K_ObjectNode* dome = NewBox(100, 0, 140, 40, Layer(0));
    dome->SetPrismForm(4, 3);
    World()->AddChild(dome);
    dome->EnsureViewOutline(view_->Record());
    view_->SelectObject(dome, 1);
    view_->HandleCommand(FourCc('L', 'E', 'V', 'L'), kModifierCtrl);  // the default, 5
    EXPECT_EQ(dome->Segments(), 5);
    EXPECT_EQ(Shot(), FreshShot());
    EXPECT_EQ(Edit('U', 'N', 'D', 'O'), 0);
    EXPECT_EQ(dome->Segments(), 3);
}

TEST_F(DesignViewDisplay, LevellingTheObserverKeepsItsHeading) {
    document_->Observer()->SetAnglesFixed(Units(8), Units(-4), Units(64));  // a quarter turn
    FixedVector3 position;
    FixedVector3 before;
    document_->Observer()->GetPlacement(&position, &before);
    ASSERT_NE(before.x, 0);
    view_->HandleCommand(FourCc('T', 'I', 'L', 'T'), 0);
    FixedVector3 angles;
    document_->Observer()->GetPlacement(&position, &angles);
    EXPECT_EQ(angles.x, 0);
    EXPECT_EQ(angles.y, 0);
    EXPECT_NEAR(angles.z, before.z, 64);
}

}  // namespace

TEST_F(DesignViewDisplay, TheObserverDrawsItsHeadingLineUpInTopForHeadingZero) {
    document_->Observer()->SetAnglesFixed(0, 0, 0);
    const Pixels shot = FreshShot();
    RECT client;
    GetClientRect(pane_, &client);
    const IntPoint p = PixelOf(-120, 80);
    auto at = [&](std::int32_t dv) { return shot[(p.v + dv) * client.right + p.h]; };
    // Above the 16-pixel picture (from P - 7) only the line: 11 pixels from P, ending at P - 10.
    for (std::int32_t dv = -10; dv <= -8; ++dv)
        EXPECT_EQ(at(dv), gui::Rgb(0, 0, 0)) << dv;
    EXPECT_EQ(at(-11), gui::Rgb(255, 255, 255));
    EXPECT_EQ(at(-12), gui::Rgb(255, 255, 255));
    // The picture itself is there.
    std::int32_t dark = 0;
    for (std::int32_t v = p.v - 7; v < p.v + 9; ++v)
        for (std::int32_t h = p.h - 7; h < p.h + 9; ++h)
            dark += shot[v * client.right + h] == gui::Rgb(0, 0, 0) ? 1 : 0;
    EXPECT_GT(dark, 10);
    // Without the observer the view is bare white there: its drawing is exclusive-or and a
    // move erases it from the old place.
    document_->Observer()->SetPositionFixed(Units(100), Units(-90), 0);
    const Pixels moved = FreshShot();
    EXPECT_EQ(moved[(p.v - 9) * client.right + p.h], gui::Rgb(255, 255, 255));
}

TEST_F(DesignViewDisplay, ADropTargetFollowsTheDragAndIsForgottenByRedrawsAndDeletions) {
    const Pixels plain = Shot();
    const IntPoint inside = PixelOf(0, 0);
    view_->DragOver(inside.h, inside.v, 0);
    EXPECT_EQ(view_->DropTarget(), box_);
    EXPECT_NE(Shot(), plain);  // the handles framed
    view_->DragOver(5, 5, 0);
    EXPECT_EQ(view_->DropTarget(), World());
    EXPECT_EQ(Shot(), plain);  // and taken off again
    // A drag that leaves the view: the next full redraw starts from the world again.
    view_->DragOver(inside.h, inside.v, 0);
    FreshShot();
    EXPECT_EQ(view_->DropTarget(), World());
    // The target deleted: never highlighted again.
    view_->DragOver(inside.h, inside.v, 0);
    view_->SelectObject(box_, 1);
    EXPECT_EQ(Edit('C', 'L', 'E', 'R'), 0);
    EXPECT_EQ(view_->DropTarget(), World());
    view_->DragOver(5, 5, 0);
    EXPECT_EQ(Shot(), FreshShot());
}

TEST_F(DesignViewDisplay, ATextureDroppedOnASelectedObjectGoesToTheWholeSelectionAsOneStep) {
    TestTexture brick("brick");
    host_->texture = brick.record;
    K_ObjectNode* second = NewBox(100, 40, 120, 60, Layer(0));
    K_ObjectNode* third = NewBox(-140, -80, -110, -60, Layer(0));
    for (K_ObjectNode* object : {second, third}) {
        World()->AddChild(object);
        object->EnsureViewOutline(view_->Record());
    }
    view_->SelectObject(box_, 1);
    view_->SelectObject(second, 0);
    const Bytes original = WorldBytes(World());
    DragSourcePane textures(2);
    const IntPoint onBox = PixelOf(0, 0);
    view_->Drop(onBox.h, onBox.v, &textures, 0);
    EXPECT_EQ(box_->GetTexture(1), brick.record);
    EXPECT_EQ(second->GetTexture(1), brick.record);
    EXPECT_EQ(third->GetTexture(1), nullptr);
    ASSERT_EQ(Selection()->Count(), 2);  // the selection as it was
    EXPECT_EQ(Selection()->PointerAt(0), box_);
    EXPECT_EQ(Selection()->PointerAt(1), second);
    EXPECT_EQ(Edit('U', 'N', 'D', 'O'), 0);
    EXPECT_EQ(box_->GetTexture(1), nullptr);
    EXPECT_EQ(second->GetTexture(1), nullptr);
    EXPECT_EQ(WorldBytes(World()), original);

    // Onto an object outside the selection: that object alone, the selection kept.
    const IntPoint onThird = PixelOf(-125, -70);
    view_->Drop(onThird.h, onThird.v, &textures, 0);
    EXPECT_EQ(third->GetTexture(1), brick.record);
    EXPECT_EQ(box_->GetTexture(1), nullptr);
    EXPECT_EQ(Selection()->Count(), 2);
    // Onto nothing: no step, so the last texture still undoes.
    view_->Drop(5, 5, &textures, 0);
    EXPECT_EQ(Edit('U', 'N', 'D', 'O'), 0);
    EXPECT_EQ(third->GetTexture(1), nullptr);
    host_->texture = nullptr;
}

TEST_F(DesignViewDisplay, AGalleryItemIsPastedAtTheDropPoint) {
    DragSourcePane gallery(1);
    // The gallery's item: a copy of the box.
    gallery.copy = [this](std::int32_t code, std::int32_t) {
        if (code != FourCc('C', 'O', 'P', 'Y')) return -1;
        view_->SelectObject(box_, 1);
        return Edit('C', 'O', 'P', 'Y');
    };
    const IntPoint at = PixelOf(82, 42);
    view_->Drop(at.h, at.v, &gallery, 0);
    ASSERT_EQ(World()->ChildCount(), 2);
    auto* pasted = static_cast<K_ObjectNode*>(World()->ChildAt(1));
    FixedVector3 low;
    FixedVector3 high;
    pasted->GetBounds(&low, &high);
    // Its position (the box's centre) at the drop point, in whole ruler steps (8 x 4).
    EXPECT_EQ((low.x + high.x) / 2, Units(80));
    EXPECT_EQ((low.y + high.y) / 2, Units(40));
    ASSERT_EQ(Selection()->Count(), 1);
    EXPECT_EQ(Selection()->PointerAt(0), pasted);
    // A gallery that cannot copy places nothing.
    gallery.copy = nullptr;
    view_->Drop(at.h, at.v, &gallery, 0);
    EXPECT_EQ(World()->ChildCount(), 2);
}

TEST_F(DesignViewDisplay, TheConnectToolJoinsAFaceToTheTargetsAsOneStep) {
    // A second box to the right, apart from the first; the first's right face is dragged onto
    // the second's left face.
    K_ObjectNode* target = NewBox(120, -32, 184, 32, Layer(0));
    World()->AddChild(target);
    target->EnsureViewOutline(view_->Record());
    view_->SelectObject(box_, 1);
    const Bytes original = WorldBytes(World());
    host_->tool = kToolConnect;
    const IntPoint from = PixelOf(64, 0);
    const IntPoint to = PixelOf(120, 0);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, from.h, from.v);
    Send(WM_MOUSEMOVE, MK_LBUTTON, to.h, to.v);
    EXPECT_EQ(view_->HitObject(), target);
    Send(WM_MOUSEMOVE, MK_LBUTTON, (from.h + to.h) / 2, to.v + 60);
    EXPECT_EQ(view_->HitObject(), World());  // no face there
    Send(WM_MOUSEMOVE, MK_LBUTTON, to.h, to.v);
    Send(WM_LBUTTONUP, 0, to.h, to.v);
    const std::vector<std::int16_t> actions = StepActions();
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions.front(), ActMove);
    EXPECT_EQ(actions.back(), ActConnect);
    FixedVector3 low;
    FixedVector3 high;
    box_->GetBounds(&low, &high);
    // Face to face, to the last bit of the face's plane.
    EXPECT_LE(std::abs(high.x - Units(120)), 1);
    EXPECT_EQ(Shot(), FreshShot());
    EXPECT_EQ(Edit('U', 'N', 'D', 'O'), 0);
    EXPECT_EQ(WorldBytes(World()), original);
}
