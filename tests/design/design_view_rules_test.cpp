// The design view's rules without a window: the room rule of the selection, a new prism's
// profile and extents and the undo step that places it, the profile records of the selected
// prisms, the factors of a resize drag, the tool tips, and what the layer commands do to the
// selection.
#include "design/design_view_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/document_editor.h"
#include "app/notice_codes.h"
#include "core/array.h"
#include "design/document_observer.h"
#include "design/tool_codes.h"
#include "design/view_notices.h"
#include "design/view_pane_mapping.h"
#include "draw/cursor_headless.h"
#include "model/layer.h"
#include "model/object_node.h"
#include "model/object_undo_records.h"
#include "model/undo.h"
#include "model/view_record.h"
#include "transfer_support.h"

namespace {

// Adds nothing to DocumentTest. It groups the tests of the room rule, which need a document
// because the rule compares where objects sit under its world and its template world.
class SelectionRoomRule : public DocumentTest {};

// Two rooms lie side by side in the world, with objects in each, and one object stands under the
// template world. The cases ask whether a candidate may join what is already selected: 1 means
// refused, 0 means taken.
TEST_F(SelectionRoomRule, ObjectsOfSeparateRoomsAreRefusedExceptTraceObjects) {
    K_ObjectNode* roomA = NewBoxNode(100, 0, 100);
    K_ObjectNode* roomB = NewBoxNode(100, 0, 100);
    World()->AddChild(roomA);
    World()->AddChild(roomB);
    K_ObjectNode* inA = NewBoxNode(5, 10, 20);
    K_ObjectNode* inB = NewBoxNode(5, 10, 20);
    K_ObjectNode* alsoInA = NewBoxNode(2, 10, 20);
    roomA->AddChild(inA);
    roomA->AddChild(alsoInA);
    roomB->AddChild(inB);
    // The template world's root is handed to the rule as the trace root. Whatever hangs under it
    // is exempt from the room comparison.
    auto* trace = static_cast<K_ObjectNode*>(document_->TemplateWorld());
    K_ObjectNode* traced = NewBoxNode(5, 10, 20);
    trace->AddChild(traced);

    // The array starts with no elements and holds plain pointers; the objects themselves hang in
    // the document's trees.
    K_Array* selection = NewArray(0, kPointerSize, 4);
    EXPECT_EQ(SelectionRefuses(selection, inB, trace), 0);  // an empty selection takes any
    selection->AppendPointer(inA);
    EXPECT_EQ(SelectionRefuses(selection, inB, trace), 1);
    EXPECT_EQ(SelectionRefuses(selection, roomB, trace), 1);  // the world is another room
    // A second object of the same room passes, so the refusals above come from the differing room
    // and not from the selection being occupied.
    EXPECT_EQ(SelectionRefuses(selection, alsoInA, trace), 0);
    EXPECT_EQ(SelectionRefuses(selection, traced, trace), 0);
    // The exemption is tried the other way round: with a traced object already selected, an object
    // from a room is still taken.
    selection->SetCount(0);
    selection->AppendPointer(traced);
    EXPECT_EQ(SelectionRefuses(selection, inB, trace), 0);
    selection->Destroy();
}

// Select All and a band select each object in turn as a click would, in a few steps an object.
TEST_F(SelectionRoomRule, ARunOfClicksTogglesEachObjectAndKeepsOutAnotherRoomsInFewStepsEach) {
    // The rule is checked in two parts. Small runs compare the exact outcome and its order, then
    // two long runs compare the work done, counted in visits to array elements and so independent
    // of the machine's speed.
    K_ObjectNode* roomA = NewBoxNode(100, 0, 100);
    World()->AddChild(roomA);
    K_ObjectNode* inA = NewBoxNode(5, 10, 20);
    roomA->AddChild(inA);
    std::vector<K_ObjectNode*> loose;
    for (std::int32_t i = 0; i < 4; ++i) {
        loose.push_back(NewBoxNode(5, 10, 20));
        // The loose boxes stand at x 300, 320, 340 and 360, clear of room A, which reaches to 100.
        // They are children of the world itself, so they share one room and inA belongs to
        // another.
        loose.back()->SetPosition(Units(300 + 20 * i), 0, 0);
        World()->AddChild(loose.back());
    }
    auto* trace = static_cast<K_ObjectNode*>(document_->TemplateWorld());
    using Objects = std::vector<K_ModelObject*>;
    // `before` is the selection at the start and `run` the objects clicked in order. The other
    // lists are the expected end state: `selection` in its stored order, then the net additions
    // and removals, then what the room rule kept out.
    struct Case {
        const char* name;
        Objects before, run, selection, added, removed, refused;
    };
    K_ModelObject* a = loose[0];
    K_ModelObject* b = loose[1];
    K_ModelObject* c = loose[2];
    K_ModelObject* d = loose[3];
    // In the second case d is selected and the run is a, d, b, a, c. a joins, d leaves, b joins, a
    // leaves again, c joins, which ends at {b, c}. Since a finishes as it started, it appears
    // neither as added nor as removed.
    const Case cases[] = {
        {"all new, the roots passed over",
         {},
         {World(), trace, a, b, c},
         {a, b, c},
         {a, b, c},
         {},
         {}},
        {"one selected before leaves, one clicked twice stays out",
         {d},
         {a, d, b, a, c},
         {b, c},
         {b, c},
         {d},
         {}},
        {"another room's object is kept out", {a}, {b, inA, c}, {a, b, c}, {b, c}, {}, {inA}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        K_Array* selection = NewArray(0, kPointerSize, 4);
        K_Array* run = NewArray(0, kPointerSize, 4);
        for (K_ModelObject* object : k.before)
            selection->AppendPointer(object);
        for (K_ModelObject* object : k.run)
            run->AppendPointer(object);
        // The world and the trace root are passed so that the run can skip them: the first case
        // has both in its run, and they turn up in none of the result lists.
        const SelectionTurns turns = SelectEachInTurn(selection, run, World(), trace);
        // The selection is copied into a vector so that one comparison checks its members, their
        // number and their order.
        Objects now;
        for (std::int32_t i = 0; i < selection->Count(); ++i)
            now.push_back(static_cast<K_ModelObject*>(selection->PointerAt(i)));
        EXPECT_EQ(now, k.selection);
        EXPECT_EQ(turns.added, k.added);
        EXPECT_EQ(turns.removed, k.removed);
        EXPECT_EQ(turns.refused, k.refused);
        selection->Destroy();
        run->Destroy();
    }

    // A long run (objects of no room, as a band's objects share theirs): its steps grow with
    // its length, and the busy cursor turns as it goes.
    const auto steps = [&](std::int32_t count) {
        std::vector<K_ObjectNode*> objects;
        K_Array* selection = NewArray(0, kPointerSize, 4);
        K_Array* run = NewArray(0, kPointerSize, 4);
        for (std::int32_t i = 0; i < count; ++i) {
            // These nodes are given no container, so no document frees them and the lambda
            // disposes of each one itself further down.
            objects.push_back(NewNode());
            run->AppendPointer(objects.back());
        }
        // The cursor's call count is cleared here, so the check for a busy cursor below sees only
        // the calls made during this run.
        ResetHeadlessCursor();
        // The visit counter runs on across calls. The difference of two readings, taken just
        // around the call, leaves out the appends that filled the run.
        const std::int64_t before = ArrayElementVisits();
        const SelectionTurns turns = SelectEachInTurn(selection, run, World(), trace);
        const std::int64_t taken = ArrayElementVisits() - before;
        EXPECT_EQ(turns.added.size(), static_cast<std::size_t>(count));
        EXPECT_GT(HeadlessBusyCursorCalls(), 0);
        for (K_ObjectNode* object : objects)
            object->Dispose();
        selection->Destroy();
        run->Destroy();
        return taken;
    };
    const std::int64_t some = steps(3000);
    const std::int64_t twice = steps(6000);
    // The limit is two and a half times the shorter run. If 3000 objects took 30000 visits, 6000
    // may take 75000: linear work would need about 60000, while work growing with the square would
    // need about 120000 and fail.
    EXPECT_LE(twice, 2 * some + some / 2);
}

// The kind picks the family of the profile, and mode 3 gives the double form where there is one:
// kind 2 yields 2 or 3, kind 4 yields 4 or 5, kind 1 stays at 1. Mode 2 swaps the signs of the two
// extents.
TEST(NewPrismRules, ProfileAndExtentsByPaletteMode) {
    struct Case {
        std::int32_t kind, mode, profile;
        Fixed first, second;
    };
    const Fixed h = 128 * kFixedOne;
    const Case cases[] = {
        {1, 1, 1, h, -h}, {1, 2, 1, -h, h}, {1, 3, 1, h, -h}, {2, 3, 3, h, -h},
        {4, 3, 5, h, -h}, {4, 1, 4, h, -h}, {2, 2, 2, -h, h},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NewPrismProfile(c.kind, c.mode), c.profile) << c.kind << " " << c.mode;
        // Both outputs start at zero, which no case expects, so an extent that was left unwritten
        // fails the comparison.
        Fixed first = 0;
        Fixed second = 0;
        NewPrismExtents(c.mode, h, &first, &second);
        EXPECT_EQ(first, c.first) << c.mode;
        EXPECT_EQ(second, c.second) << c.mode;
    }
}

// A new prism drawn in the Top view over a room of side 200 from z 0 to 20 at the origin.
class NewPrismStep : public DocumentTest {
protected:
    // The object records' family is registered before a test begins a step of that kind. The view
    // record is initialised and the room is a child of the world before the world is asked for its
    // outline in that view.
    void SetUp() override {
        DocumentTest::SetUp();
        RegisterUndoRecordFamily(kUndoKindObjects, &ObjectUndoFamily());
        InitScreenView(&view_);
        room_ = NewBoxNode(100, 0, 20);
        World()->AddChild(room_);
        World()->EnsureViewOutline(&view_);
    }
    // The choices of a square of side 20 drawn about (30, 30) with the design box from z 2 to
    // 18, the press inside the room.
    NewPrismChoices Choices() const {
        // The kind, the mode and the dome levels are left at their defaults; the test of the
        // profile palette sets them itself.
        NewPrismChoices choices;
        choices.outlineKind = 2;
        choices.minimum = Units(2);
        choices.maximum = Units(18);
        choices.colour = RgbColor{0xFFFF, 0, 0};
        choices.opacity = 0x8000;
        choices.shading = 1;
        choices.world = World();
        choices.point = IntPoint{30, -30};  // world pixels: v grows downwards
        return choices;
    }
    // A new object over the square of side 20 about (at, at), shaped and placed by the step of
    // `choices`; the step ran once.
    K_ObjectNode* Draw(const NewPrismChoices& choices, double at = 30) {
        // Builds the square, has the rule fill a new undo step, ties the records to the prism and
        // runs the step. The step stays in `step_`, so a test can invert it and run it again for
        // undo and redo.
        K_ObjectNode* prism = NewNode();
        prism->SetLayer(Layer(0), 1);
        // With `at` 30 the corners run from 20 to 40 on both axes. The press point in `choices` is
        // separate, so a caller that moves the square has to move the point as well.
        const double low = at - 10;
        const double high = at + 10;
        K_Array* outline = MakeOutline({{low, low}, {low, high}, {high, high}, {high, low}});
        step_ = BeginUndoStep(kUndoKindObjects);
        // EXPECT is used here because gtest's fatal ASSERT macros return without a value and so
        // don't compile in a function that returns one.
        EXPECT_TRUE(MakeNewPrismRecords(step_, prism, &view_, outline, choices));
        // The outline goes before the step has run, so the records must carry whatever they need
        // of it by themselves.
        outline->Destroy();
        // The records are made into the step without a target there. Attaching the prism has to
        // come before Run, which carries them out.
        step_->AttachTargetToAll(prism, nullptr, kUndoKindObjects);
        EXPECT_EQ(step_->Run(), 0);
        return prism;
    }

    void TearDown() override {
        ResetUndoStack();  // the step owns a prism it took out; the document goes next
        DocumentTest::TearDown();
    }

    // The Top view the prism is drawn in. The records are made against this record, so it must
    // stay alive and unchanged while a test draws.
    ViewRecord view_;
    // Belongs to the world once SetUp has added it; the fixture only keeps the pointer for
    // comparisons.
    K_ObjectNode* room_ = nullptr;
    // The step begun by the latest Draw. Each new Draw replaces it, so a test has to undo one
    // drawing before it starts the next.
    K_UndoStep* step_ = nullptr;
};

TEST_F(NewPrismStep, SixRecordsPlaceThePrismInTheRoomAndUndoAndRedoTakeItOutAndBack) {
    K_ObjectNode* prism = Draw(Choices());
    // The codes are read from the step's current list in stored order. Position, rotation and
    // colour come before the insertion, and texture and shading after it; the comparison fails if
    // that order changes.
    std::vector<std::int16_t> codes;
    for (std::int32_t i = 0; i < step_->CurrentList()->Count(); ++i)
        codes.push_back(
            static_cast<K_UndoRecord*>(step_->CurrentList()->PointerAt(i))->GetActionCode());
    EXPECT_EQ(codes, (std::vector<std::int16_t>{ActMove, ActSetRotation, ActColour, ActInsert,
                                                ActTexture, ActShading}));
    ASSERT_EQ(prism->GetContainer(), room_);
    FixedVector3 low{};
    FixedVector3 high{};
    prism->GetBounds(&low, &high);
    // The square of side 20 about (30, 30) gives 20 to 40 in x and y, and the design box gives z 2
    // to 18. The bounds are therefore in world units, whatever centre the prism keeps for itself.
    EXPECT_EQ(low, (FixedVector3{Units(20), Units(20), Units(2)}));
    EXPECT_EQ(high, (FixedVector3{Units(40), Units(40), Units(18)}));
    EXPECT_EQ(prism->GetColour(0), (RgbColor{0xFFFF, 0, 0}));
    EXPECT_EQ(prism->GetOpacity(), 0x8000);
    EXPECT_EQ(prism->GetSmoothShading(0), 1);
    EXPECT_EQ(prism->GetOutlineKind(), 2);

    // Invert turns the step round and Run then carries it out, so the first pair is the undo,
    // which empties the room, and the second pair the redo.
    step_->Invert();
    ASSERT_EQ(step_->Run(), 0);
    EXPECT_EQ(room_->ChildCount(), 0);
    step_->Invert();
    ASSERT_EQ(step_->Run(), 0);
    EXPECT_EQ(prism->GetContainer(), room_);
    // The bounds are read again after the redo, because being back in the room does not show that
    // the prism is back in its place.
    prism->GetBounds(&low, &high);
    EXPECT_EQ(low, (FixedVector3{Units(20), Units(20), Units(2)}));
}

// A prism that the room does not hold goes to the world instead. At 300 the square spans 290 to
// 310 while the room ends at 100; a depth of 30 to 50 lies above the room's top at 20.
TEST_F(NewPrismStep, ThePrismGoesIntoTheRoomOnlyWhenTheRoomHoldsItInPlanAndDepth) {
    struct Case {
        const char* what;
        double at;
        double minimum, maximum;
        bool inRoom;
    };
    const Case cases[] = {
        {"inside in plan and depth", 30, 2, 18, true},
        {"drawn beside the room", 300, 2, 18, false},
        {"deeper than the room", 30, 30, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewPrismChoices choices = Choices();
        const auto pixel = static_cast<std::int32_t>(c.at);
        // The press point follows the square, with v negated because pixels grow downwards: 300
        // becomes (300, -300).
        choices.point = IntPoint{pixel, -pixel};
        choices.minimum = Units(c.minimum);
        choices.maximum = Units(c.maximum);
        K_ObjectNode* prism = Draw(choices, c.at);
        EXPECT_EQ(prism->GetContainer(), c.inRoom ? room_ : World());
        // The drawing is undone after each case, so the next one starts with a room that holds no
        // prism.
        step_->Invert();
        ASSERT_EQ(step_->Run(), 0);
    }
}

// Checks what the kind, mode and dome levels leave in the finished prism. A level count takes
// effect only for the ellipsoid forms 4 and 5, and -1 leaves the prism's own segments alone.
TEST_F(NewPrismStep, TheProfilePaletteShapesTheEndsAndADomeTakesTheWindowsLevels) {
    struct Case {
        std::int32_t kind, mode, levels;
        std::int32_t form;
        // The design box from 2 to 18 is 16 deep and the prism is centred on it, so its ends lie
        // at 8 and -8. Mode 2 turns them round and the first extent becomes -8.
        double extent1;
        std::int32_t segments;  // -1: the prism's own
    };
    const Case cases[] = {
        {1, 1, 7, 1, 8, -1},  // levels count only for domes
        {1, 2, -1, 1, -8, -1}, {4, 1, 7, 4, 8, 7}, {4, 3, 5, 5, 8, 5}, {4, 1, -1, 4, 8, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.mode << " " << c.levels);
        NewPrismChoices choices = Choices();
        choices.kind = c.kind;
        choices.mode = c.mode;
        choices.domeLevels = c.levels;
        // A prism of the same profile made without any level count. It supplies the expected
        // segments for the cases marked -1, so the test does not write down the default itself.
        K_ObjectNode* reference = NewNode();
        K_Array* square = MakeSquare(1);
        reference->InitPrism(3, NewPrismProfile(c.kind, c.mode), square, 0, 0);
        square->Destroy();
        K_ObjectNode* prism = Draw(choices);
        EXPECT_EQ(prism->Form(), c.form);
        EXPECT_EQ(prism->Extent1(), Units(c.extent1));
        EXPECT_EQ(prism->Segments(), c.segments < 0 ? reference->Segments() : c.segments);
        // The reference was never put into a container, so it has to be disposed of here.
        reference->Dispose();
        step_->Invert();
        ASSERT_EQ(step_->Run(), 0);
    }
}

// Only registers the object records' family, so that the steps below can be begun. Each case makes
// its own prism.
class ProfileRecords : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        RegisterUndoRecordFamily(kUndoKindObjects, &ObjectUndoFamily());
    }
};

// Each case runs one step forward, back and forward again on a prism of known form. It checks that
// undo restores the form, both ends and the segments, and that redo reaches the same result as the
// first run.
TEST_F(ProfileRecords, TheCommandsAndPaletteSetFormLevelsAndEndsAndUndoGivesThemBack) {
    struct Case {
        const char* what;
        // A kind or form of -1 means that the command does not set it, so the prism's present one
        // decides. When both are given, as from the palette, nothing of the old form is kept.
        std::int32_t kind, form, startForm;
        bool firstGreater;
        std::int32_t endForm;
        bool flipped;
    };
    // The forms read: 1 extrusion, 2 and 3 single and double convex, 4 and 5 single and double
    // ellipsoid. A kind alone keeps single or double, so ELLP on 3 gives 5. A form alone keeps the
    // kind, so SNGL on 3 gives 2, and an extrusion stays 1. For kind 4, mode 1 swaps the ends when
    // the second is greater and mode 2 when the first is.
    const Case cases[] = {
        {"EXTR on a double ellipsoid", 1, -1, 5, true, 1, false},
        {"CONV keeps the double form", 2, -1, 5, true, 3, false},
        {"CONV on an extrusion", 2, -1, 1, true, 2, false},
        {"ELLP keeps the double form", 4, -1, 3, false, 5, false},
        {"ELLP on a single convex", 4, -1, 2, true, 4, false},
        {"SNGL on a double ellipsoid", -1, 4, 5, true, 4, false},
        {"SNGL on a double convex", -1, 4, 3, true, 2, false},
        {"SNGL on an extrusion", -1, 4, 1, true, 1, false},
        {"DOBL on a single convex", -1, 3, 2, true, 3, false},
        {"DOBL on a single ellipsoid", -1, 3, 4, false, 5, false},
        {"palette (1, 3) flips always", 1, 3, 2, true, 1, true},
        {"palette (1, 3), other ends", 1, 3, 2, false, 1, true},
        {"palette (2, 3)", 2, 3, 1, true, 3, true},
        {"palette (4, 1), first greater", 4, 1, 1, true, 4, false},
        {"palette (4, 1), second greater", 4, 1, 1, false, 4, true},
        {"palette (4, 2), first greater", 4, 2, 1, true, 4, true},
        {"palette (4, 2), second greater", 4, 2, 1, false, 4, false},
        {"palette (2, 2) on a double ellipsoid", 2, 2, 5, false, 2, false},
        {"palette (2, 1) on a double convex", 2, 1, 3, true, 2, false},
    };
    constexpr std::int32_t kLevels = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The two boxes differ only in the order of their ends, which decides whether the first or
        // the second extent is the greater.
        K_ObjectNode* prism = c.firstGreater ? NewBoxNode(5, 0, 10) : NewBoxNode(5, 10, 0);
        World()->AddChild(prism);
        prism->SetPrismForm(c.startForm, 3);
        // The ends and segments are noted after the start form is set, since they are what the
        // undo has to bring back.
        const Fixed first = prism->Extent1();
        const Fixed second = prism->Extent2();
        const std::int32_t segments = prism->Segments();

        K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
        MakeProfileRecords(step, c.kind, c.form, kLevels);
        step->AttachTargetToAll(prism, nullptr, kUndoKindObjects);
        ASSERT_EQ(step->Run(), 0);
        EXPECT_EQ(prism->Form(), c.endForm);
        EXPECT_EQ(prism->Extent1(), c.flipped ? second : first);
        // The level count is checked for the ellipsoid forms alone; the other forms make no
        // promise about it here.
        if (c.endForm >= 4) {
            EXPECT_EQ(prism->Segments(), kLevels);
        }

        step->Invert();
        ASSERT_EQ(step->Run(), 0);
        EXPECT_EQ(prism->Form(), c.startForm);
        EXPECT_EQ(prism->Extent1(), first);
        EXPECT_EQ(prism->Extent2(), second);
        EXPECT_EQ(prism->Segments(), segments);

        step->Invert();
        ASSERT_EQ(step->Run(), 0);
        EXPECT_EQ(prism->Form(), c.endForm);
        EXPECT_EQ(prism->Extent1(), c.flipped ? second : first);
    }
}

// The factors are released over pressed, axis by axis: 20 / 10 gives 2 and 5 / 10 gives one half.
// With Shift the largest of them is used on all three axes, the depth included.
TEST(ResizeRules, FactorsPerAxisOrTheLargestWithShift) {
    const Fixed one = kFixedOne;
    // Width doubled, height halved in the Top view; nothing along the depth.
    const FixedVector3 pressed{10 * one, 10 * one, 0};
    const FixedVector3 released{20 * one, 5 * one, 0};
    const FixedVector3 free = ResizeFactors(pressed, released, false);
    EXPECT_EQ(free.x, 2 * one);
    EXPECT_EQ(free.y, one / 2);
    // Pressed and released depth are both 0, which has no quotient. The factor must come out as
    // one, so that the drag leaves the depth as it is.
    EXPECT_EQ(free.z, one);
    const FixedVector3 even = ResizeFactors(pressed, released, true);
    EXPECT_EQ(even.x, 2 * one);
    EXPECT_EQ(even.y, 2 * one);
    EXPECT_EQ(even.z, 2 * one);
}

// The second argument is Ctrl and the third says that the pointer is over the observer, whose text
// replaces that of the tool.
TEST(ToolTipRules, CtrlExchangesTheZoomTextsAndTheObserverComesFirst) {
    // The expected texts are std::string so that EXPECT_EQ compares characters. With a C string on
    // both sides it would compare addresses, which is why the observer's text below is wrapped as
    // well.
    const std::string in = "Click to zoom into an area by a factor of two.";
    const std::string out = "Click to zoom out from an area by a factor of two.";
    EXPECT_EQ(DesignViewToolTip(kToolZoomOut, false, false), out);
    EXPECT_EQ(DesignViewToolTip(kToolZoomOut, true, false), in);
    EXPECT_EQ(DesignViewToolTip(kToolZoomIn, true, false), out);
    EXPECT_EQ(std::string(DesignViewToolTip(kToolZoomIn, false, true)),
              "The Observer represents your eyes in the virtual world.");
    // A tool without a tip answers null and not an empty text, so a caller has to test the pointer
    // before using it.
    EXPECT_EQ(DesignViewToolTip(kToolRotate, false, false), nullptr);
}

}  // namespace

namespace {

// Converts a number to fixed point with 16 bits of fraction: 0.5 becomes 32768 and -5.5 becomes
// -360448. The cast cuts off what does not fit the fraction, so most decimals, such as 30.4, are
// held slightly off.
constexpr Fixed U(double v) {
    return static_cast<Fixed>(v * 65536.0);
}

TEST(DesignViewGeometry, TheContentExtentRoundsTheProjectedBoxToWholeUnits) {
    // Either corner order gives the same extent, v up: top the larger v.
    const FixedVector3 a{U(-10.5), U(20.25), 0};
    const FixedVector3 b{U(30.4), U(-5.5), U(7)};
    for (const IntRect& rect : {ContentBoundsOfBox(a, b), ContentBoundsOfBox(b, a)}) {
        // Halves go towards the larger number and not away from zero: -10.5 becomes -10 and -5.5
        // becomes -5, while 20.25 and 30.4 go to the nearest unit, 20 and 30.
        EXPECT_EQ(rect.left, -10) << "a half rounds up";
        EXPECT_EQ(rect.top, 20);
        EXPECT_EQ(rect.right, 30);
        EXPECT_EQ(rect.bottom, -5);
    }
}

// Axes 1, 2 and 3 are x, y and z. On axis 2 the corners hold 9 and 2, on axis 1 they hold 1 and 5,
// so the larger value comes once from each corner.
TEST(DesignViewGeometry, ARangeAlongAnAxisIsOrderedLargerFirst) {
    const FixedVector3 a{U(1), U(9), U(-4)};
    const FixedVector3 b{U(5), U(2), U(6)};
    struct Case {
        std::int32_t axis;
        Fixed maximum, minimum;
    };
    for (const Case& c : {Case{1, U(5), U(1)}, Case{2, U(9), U(2)}, Case{3, U(6), U(-4)}}) {
        Fixed maximum = 0;
        Fixed minimum = 0;
        RangeAlongAxis(a, b, c.axis, &maximum, &minimum);
        EXPECT_EQ(maximum, c.maximum) << c.axis;
        EXPECT_EQ(minimum, c.minimum) << c.axis;
    }
}

// The reach is measured on each axis by itself, so the area is a square and not a circle: (108,
// 42) is 8 away both ways and counts, though it is more than 11 pixels off in a straight line.
// Nine pixels on one axis are too many.
TEST(DesignViewGeometry, ThePointerIsOverTheObserverWithinEightPixels) {
    const IntPoint observer{100, 50};
    EXPECT_TRUE(PointerOverObserver({108, 42}, observer));
    EXPECT_TRUE(PointerOverObserver({92, 58}, observer));
    EXPECT_FALSE(PointerOverObserver({109, 50}, observer));
    EXPECT_FALSE(PointerOverObserver({100, 41}, observer));
}

// The last point repeats the first, so a drawn run of lines closes by itself. Around (20, 30) the
// first corner lies at (-2, -7) and the fourth at (8, 3).
TEST(DesignViewGeometry, TheLandingOctagonClosesAroundThePoint) {
    IntPoint corners[kLandingOctagonPoints];
    ObserverLandingOctagon({20, 30}, corners);
    EXPECT_EQ(corners[0], corners[kLandingOctagonPoints - 1]) << "closed";
    EXPECT_EQ(corners[0], (IntPoint{18, 23}));
    EXPECT_EQ(corners[3], (IntPoint{28, 33}));
    // The extremes start from a real corner. Starting from zero would pull the left and top edges
    // to 0, since every corner here is positive.
    std::int32_t left = corners[0].h, right = corners[0].h, top = corners[0].v,
                 bottom = corners[0].v;
    for (const IntPoint& c : corners) {
        left = std::min(left, c.h);
        right = std::max(right, c.h);
        top = std::min(top, c.v);
        bottom = std::max(bottom, c.v);
    }
    // The figure reaches 7 pixels left and up of the point but 8 right and down, so it is 15 wide
    // and not symmetric about it.
    EXPECT_EQ((IntRect{left, top, right, bottom}), (IntRect{13, 23, 28, 38}));
}

// The tool code picks the figure: turning gives a line from the observer to the pointer, moving
// gives the landing octagon around the pointer, and the code after turning gives no points.
TEST(DesignViewGeometry, AnObserverDragShowsTheLandingOctagonOrTheTurningLine) {
    const IntPoint p{20, 30};
    const IntPoint observer{5, 6};
    EXPECT_EQ(ObserverDragOutline(kToolObserverTurn, p, observer),
              (std::vector<IntPoint>{observer, p}));
    EXPECT_TRUE(ObserverDragOutline(kToolObserverTurn + 1, p, observer).empty());
    const std::vector<IntPoint> outline = ObserverDragOutline(kToolObserverMove, p, observer);
    IntPoint corners[kLandingOctagonPoints];
    ObserverLandingOctagon(p, corners);
    // ASSERT stops the test on a wrong length, because the loop below indexes the outline up to
    // its last point.
    ASSERT_EQ(outline.size(), std::size_t{kLandingOctagonPoints + 1});
    EXPECT_EQ(outline[0], corners[0]) << "the pen starts on the first corner";
    for (std::int32_t i = 0; i < kLandingOctagonPoints; ++i)
        EXPECT_EQ(outline[i + 1], corners[i]) << i;
}

TEST(DesignViewGeometry, MiddlesAndTheObserversHeading) {
    // Each axis is halved on its own and keeps its fraction: (-3 + 4) / 2 is 0.5, two equal values
    // stay 2, and (0 + 1) / 2 is 0.5.
    EXPECT_EQ(BoxMiddle({U(-3), U(2), 0}, {U(4), U(2), U(1)}),
              (FixedVector3{U(0.5), U(2), U(0.5)}));
    // A half turn of radians is 128 units; the heading keeps its sign.
    EXPECT_NEAR(HeadingInTurnUnits(U(3.14159265358979)), U(128),
                64);  // within the radians' rounding
    EXPECT_NEAR(HeadingInTurnUnits(-U(3.14159265358979 / 2)), -U(64), 64);
    // Without a view record the box's own corners give the extent.
    EXPECT_EQ(ContentBoundsInView(kNoBoxFirst, kNoBoxSecond, nullptr),
              (IntRect{-32767, 32767, 32767, -32767}));
}

// A Top view record: h along x, v along y.
class ViewPlaneMoves : public DocumentTest {
protected:
    // The document and the view record are both needed: the objects under test go into the world,
    // and the moves are measured through the record's projection.
    void SetUp() override {
        DocumentTest::SetUp();
        InitScreenView(&view_);
    }
    ViewRecord view_;
};

// The move is the difference of two points of the view plane: from (1, 2) to (4, -2) is 3 across
// and -4 up. It is checked through the projection, which is where the rule is stated, while the
// depth must stay at 7.
TEST_F(ViewPlaneMoves, PointsMoveInTheViewPlaneAndKeepTheirDepth) {
    const FixedVector3 point{U(10), U(20), U(7)};
    const FixedVector3 moved =
        MovedAlongViewPlane(view_, point, FixedPoint2{U(1), U(2)}, FixedPoint2{U(4), U(-2)});
    EXPECT_EQ(moved.z, U(7));
    EXPECT_EQ(view_.ProjectPoint(0, moved).x - view_.ProjectPoint(0, point).x, U(3));
    EXPECT_EQ(view_.ProjectPoint(0, moved).y - view_.ProjectPoint(0, point).y, U(-4));
    // Placing differs from moving: the given point is the new position in the plane itself,
    // whatever the old one was.
    const FixedVector3 placed = PlacedInViewPlane(view_, point, FixedPoint2{U(-5), U(6)});
    const FixedVector3 inView = view_.ProjectPoint(0, placed);
    EXPECT_EQ(inView.x, U(-5));
    EXPECT_EQ(inView.y, U(6));
    EXPECT_EQ(inView.z, view_.ProjectPoint(0, point).z) << "the depth in the view stays";
}

// The middle is taken over the box around all the objects and cut to whole units. The first box
// spans z 0 to 3; with the second, from 2 to 8, the span is 0 to 8 and the middle 4.
TEST_F(ViewPlaneMoves, TheObjectsMiddleIsInWholeUnitsAndTheBoundsFollowTheView) {
    K_ObjectNode* a = NewBoxNode(10, 0, 3);  // x and y -10 to 10, z 0 to 3
    K_ObjectNode* b = NewBoxNode(15, 2, 8);
    K_Array* objects = NewArray(0, kPointerSize, 4);
    ASSERT_TRUE(a && b && objects);
    World()->AddChild(a);  // the document frees them
    World()->AddChild(b);
    objects->AppendPointer(a);
    EXPECT_EQ(ObjectsWholeMiddle(objects), (FixedVector3{0, 0, U(1)})) << "1.5 truncates to 1";
    objects->AppendPointer(b);
    EXPECT_EQ(ObjectsWholeMiddle(objects), (FixedVector3{0, 0, U(4)}));
    objects->Destroy();
    // With a view record the extent equals that of the two projected corners, so the expected
    // value is built from the projection and not written out.
    const IntRect bounds = ContentBoundsInView({U(-10), U(-20), 0}, {U(30), U(40), U(5)}, &view_);
    EXPECT_EQ(bounds, (ContentBoundsOfBox(view_.ProjectPoint(0, {U(-10), U(-20), 0}),
                                          view_.ProjectPoint(0, {U(30), U(40), U(5)}))));
}

// The document's observer over a Top view record and a pane mapping at zoom 1.
class ObserverMarkerRules : public testing::Test {
protected:
    void SetUp() override {
        // The maker has to be installed before the document is initialised, so that the document's
        // observer is a K_DocumentObserver. The dynamic_cast below checks that it is.
        InstallDocumentObserverMaker();
        document_ = new K_Document;
        ASSERT_EQ(document_->Init(), 0);
        observer_ = dynamic_cast<K_DocumentObserver*>(document_->Observer());
        ASSERT_NE(observer_, nullptr);
        InitScreenView(&view_);
        mapping_.paneWidth = 640;
        mapping_.paneHeight = 480;
        mapping_.SetZoom(1.0);
    }
    void TearDown() override {
        document_->Destroy();
        // The maker is a global, so it is cleared again; left in place, it would reach documents
        // made by later tests.
        gDocumentObserverMaker = nullptr;
    }

    K_Document* document_ = nullptr;
    // Borrowed from the document and valid only until TearDown destroys it.
    K_DocumentObserver* observer_ = nullptr;
    ViewRecord view_{};
    ViewPaneMapping mapping_;
};

// The marker is checked against the two steps it is built from: the position is projected into the
// view, and its x and y are then mapped to a pixel of the pane.
TEST_F(ObserverMarkerRules, TheMarkerIsTheObserversPixelWithItsHeadingLine) {
    observer_->SetPositionFixed(U(10), U(20), U(3));
    const FixedVector3 inView = ObserverInViewPlane(*observer_, view_);
    EXPECT_EQ(inView, view_.ProjectPoint(0, FixedVector3{U(10), U(20), U(3)}));
    const IntPoint pixel = mapping_.WorldToScreen(inView.x, inView.y, kPanePoint);
    EXPECT_EQ(ObserverPixelIn(*observer_, view_, mapping_), pixel);
    const ObserverMarker marker = ObserverMarkerIn(*observer_, view_, mapping_);
    EXPECT_EQ(marker.pixel, pixel);
    EXPECT_EQ(marker.heading, ObserverHeadingOffset(3, 0, 0, 0)) << "level, heading 0";
    // A quarter turn to the left turns the line with it.
    observer_->SetAnglesFixed(0, 0, U(64));
    // With 256 units to a full turn, 64 is a quarter. The line then points straight left, 11
    // pixels long, with no part up or down.
    EXPECT_EQ(ObserverMarkerIn(*observer_, view_, mapping_).heading, (IntPoint{-11, 0}));
}

}  // namespace

namespace {

// Selecting, zooming and drawing something new leave the selected objects' shape alone and are let
// through. Rotating, resizing, skewing, connecting and locking are refused.
TEST(DesignViewPresses, ARigidSelectionRefusesOnlyTheToolsThatWouldReshapeIt) {
    for (const std::int32_t tool :
         {kToolSelect, kToolHandle, kToolZoomOut, kToolZoomIn, kToolRectangle, kToolPolygon,
          kToolRegularPolygon, kToolSlice, kToolUnshownDrawing})
        EXPECT_FALSE(RigidSelectionRefusesPress(tool)) << tool;
    for (const std::int32_t tool : {kToolRotate, kToolResize, kToolSkew, kToolConnect, kToolLock})
        EXPECT_TRUE(RigidSelectionRefusesPress(tool)) << tool;
}

TEST(DesignViewTexts, ANewObjectsDepthIsToldInFeetAndInches) {
    // The depths are inches in fixed point: -16 is written as -1'4" with a single sign in front,
    // and 15.5 as 1'3 1/2" with the half as a fraction.
    EXPECT_EQ(NewObjectDepthText(-16 * kFixedOne, 15 * kFixedOne + kFixedOne / 2),
              "New object: depth-1'4\" to 1'3 1/2\", the design box on the depth ruler (drag its "
              "marks to change it).");
}

// Ctrl changes the action, from lock to unlock and from hide to not rendered. The objects then
// stay selected and the notice is the one for an edit; without Ctrl they leave the selection and
// the notice is the one for a change.
TEST(DesignViewCommits, LockAndHideTakeTheirActionAndLeaveTheSelectionWithoutCtrl) {
    struct Case {
        bool lock, ctrl;
        std::int16_t action;
        bool leave;
        std::int32_t notice;
    };
    for (const Case& c : {
             Case{true, false, ActLock, true, kNoticeChange},
             Case{true, true, ActUnlock, false, kNoticeEdit},
             Case{false, false, ActHide, true, kNoticeChange},
             Case{false, true, ActNoRender, false, kNoticeEdit},
         }) {
        const LockOrHideCommit commit = LockOrHideCommitFor(c.lock, c.ctrl);
        EXPECT_EQ(commit.action, c.action) << c.lock << c.ctrl;
        EXPECT_EQ(commit.leaveSelection, c.leave) << c.lock << c.ctrl;
        EXPECT_EQ(commit.noticeKind, c.notice) << c.lock << c.ctrl;
    }
}

// The layer commands on a selection of a box, a group of two boxes and a template's box, as the
// design view gives them.
class LayerCommandRules : public DocumentTest {
protected:
    // Builds the selection in the order box, group, template's box, which the expected lists rely
    // on. The group's two members are not selected themselves, so a test can see whether a command
    // on the group reaches them.
    void SetUp() override {
        DocumentTest::SetUp();
        box_ = Selected(NewBoxNode(5, 0, 10));
        World()->AddChild(box_);
        first_ = NewBoxNode(5, 0, 10);
        second_ = NewBoxNode(5, 20, 30);
        World()->AddChild(first_);
        World()->AddChild(second_);
        // The array only hands the members over and is destroyed once the group has been made from
        // them.
        K_Array* members = NewArray(0, kPointerSize, 2);
        members->AppendPointer(first_);
        members->AppendPointer(second_);
        group_ = NewNode();
        group_->MakeGroup();
        ASSERT_TRUE(group_->MakeGroupOf(members));
        members->Destroy();
        group_->SetLayer(Layer(0), 0);
        Selected(group_);
        traceRoot_ = static_cast<K_ObjectNode*>(document_->TemplateWorld());
        traceLayer_ = new K_Layer;
        traceLayer_->Init("Trace");
        // The trace flag makes this a template layer. The layer is added to the document before an
        // object is put on it.
        traceLayer_->SetFlags(kLayerTrace, 1);
        document_->AddLayer(traceLayer_);
        traced_ = Selected(NewBoxNode(5, 0, 10));
        traced_->SetLayer(traceLayer_, 0);
        traceRoot_->AddChild(traced_);
    }
    void TearDown() override {
        // Only the list is freed here. The objects in it are left for the document, which goes
        // next.
        selection_->Destroy();
        DocumentTest::TearDown();
    }
    // Sets the object's own selection state and its entry in the array together. The two must
    // agree, since the commands under test change both.
    K_ObjectNode* Selected(K_ObjectNode* object) {
        object->SetSelectionState(kPartObject);
        selection_->AppendPointer(object);
        return object;
    }
    std::vector<K_ObjectNode*> Selection() const {
        std::vector<K_ObjectNode*> objects;
        for (std::int32_t i = 0; i < selection_->Count(); ++i)
            objects.push_back(static_cast<K_ObjectNode*>(selection_->PointerAt(i)));
        return objects;
    }
    // The command as the view gives it; the objects whose marks were erased, in order.
    std::vector<K_ObjectNode*> Apply(K_Layer* layer, std::int32_t command) {
        // The callback gathers the objects whose marks are erased and checks that each is still
        // selected at that moment, so erasing has to come before the state is cleared. The command
        // must answer 1, meaning that it was one it handles.
        std::vector<K_ObjectNode*> erased;
        EXPECT_EQ(ApplyLayerCommandToSelection(selection_, layer, command, traceRoot_,
                                               [&](K_ObjectNode* object) {
                                                   // Still selected while its marks are erased.
                                                   EXPECT_EQ(object->GetSelectionState(),
                                                             kPartObject);
                                                   erased.push_back(object);
                                               }),
                  1);
        return erased;
    }

    // Made together with the fixture, before SetUp runs, because SetUp already appends to it
    // through Selected.
    K_Array* selection_ = NewArray(0, kPointerSize, 4);
    K_ObjectNode* box_ = nullptr;
    K_ObjectNode* first_ = nullptr;
    K_ObjectNode* second_ = nullptr;
    K_ObjectNode* group_ = nullptr;
    K_ObjectNode* traceRoot_ = nullptr;
    K_Layer* traceLayer_ = nullptr;
    K_ObjectNode* traced_ = nullptr;
};

TEST_F(LayerCommandRules, AMoveTakesTheSelectionOntoTheLayerAndOffItWhenTheLayerRefusesIt) {
    struct Case {
        const char* what;
        std::uint16_t flags;
        bool leaves;
    };
    for (const Case& c : {Case{"shown and unlocked", 0, false}, Case{"locked", kLayerLock, true},
                          Case{"hidden", kLayerHide, true},
                          Case{"locked and hidden", kLayerLock | kLayerHide, true}}) {
        SCOPED_TRACE(c.what);
        K_Layer* target = Layer(1);
        // The target layer is shared by all the cases, so the flags left by the one before are
        // cleared before this case's own are set.
        target->SetFlags(kLayerLock | kLayerHide, 0);
        target->SetFlags(c.flags, 1);
        for (K_ObjectNode* object : {box_, group_}) {
            object->SetLayer(Layer(0), 0);
            // A case that emptied the selection has to be made good for the next one. The search
            // keeps an object that stayed selected from being entered twice.
            if (selection_->FindPointer(object) < 0) Selected(object);
        }
        const std::vector<K_ObjectNode*> erased = Apply(target, kLayerCommandMoveSelection);
        // The two members are checked with the group: moving a group has to take its contents to
        // the new layer as well.
        for (K_ObjectNode* object : {box_, group_, first_, second_})
            EXPECT_EQ(object->GetLayer(), target);
        // The template's box keeps its trace layer and its place in the selection.
        EXPECT_EQ(traced_->GetLayer(), traceLayer_);
        EXPECT_EQ(traced_->GetSelectionState(), kPartObject);
        if (c.leaves) {
            // The group comes before the box, the reverse of the order in which they were
            // selected.
            EXPECT_EQ(erased, (std::vector<K_ObjectNode*>{group_, box_}));
            EXPECT_EQ(Selection(), (std::vector<K_ObjectNode*>{traced_}));
            EXPECT_EQ(box_->GetSelectionState(), kPartNone);
            EXPECT_EQ(group_->GetSelectionState(), kPartNone);
        } else {
            EXPECT_TRUE(erased.empty());
            EXPECT_EQ(Selection().size(), 3u);
        }
    }
}

// A change of a layer's flags takes that layer's objects out of the selection once it is hidden or
// locked, and leaves the objects of other layers alone.
TEST_F(LayerCommandRules, ALockedOrHiddenLayersObjectsLeaveTheSelectionAndOthersStay) {
    group_->SetLayer(Layer(2), 0);
    // Layer 2 just shown again, or its Features toggled: nothing leaves.
    EXPECT_TRUE(Apply(Layer(2), kLayerCommandFlags).empty());
    Layer(2)->SetFlags(kLayerHide, 1);
    EXPECT_EQ(Apply(Layer(2), kLayerCommandFlags), (std::vector<K_ObjectNode*>{group_}));
    EXPECT_EQ(Selection(), (std::vector<K_ObjectNode*>{box_, traced_}));
    EXPECT_EQ(group_->GetSelectionState(), kPartNone);
    EXPECT_EQ(group_->GetLayer(), Layer(2));  // only a move changes layers
    Layer(0)->SetFlags(kLayerLock, 1);
    EXPECT_EQ(Apply(Layer(0), kLayerCommandFlags), (std::vector<K_ObjectNode*>{box_}));
    EXPECT_EQ(Selection(), (std::vector<K_ObjectNode*>{traced_}));
    // A trace layer locked takes its template out too.
    traceLayer_->SetFlags(kLayerLock, 1);
    // The template's box is spared by a move but not by this command, which treats a trace layer
    // like the others.
    EXPECT_EQ(Apply(traceLayer_, kLayerCommandFlags), (std::vector<K_ObjectNode*>{traced_}));
    EXPECT_TRUE(Selection().empty());
}

TEST_F(LayerCommandRules, MovedObjectsTakeTheLayersWalkViewDrawingAndNothingMovesOntoATraceLayer) {
    // With its render flag cleared, the layer is not drawn in the walk view. Objects moved onto it
    // must take that over in their own display flags, and lose it again on a layer that is drawn.
    Layer(1)->SetFlags(kLayerRender, 0);
    Apply(Layer(1), kLayerCommandMoveSelection);
    // The group's members are looked at and not the group. The qualified call reads the base
    // class's flags even if the node class has its own version of the method.
    for (K_ObjectNode* object : {box_, first_, second_})
        EXPECT_EQ(object->K_ModelObject::GetDisplayFlags(), 1) << "not drawn in the walk view";
    Apply(Layer(0), kLayerCommandMoveSelection);
    for (K_ObjectNode* object : {box_, first_, second_})
        EXPECT_EQ(object->K_ModelObject::GetDisplayFlags(), 0) << "drawn again";
    Apply(traceLayer_, kLayerCommandMoveSelection);
    // The box is still on the layer of the move before, and all three objects are still selected:
    // a move onto a trace layer changes neither.
    EXPECT_EQ(box_->GetLayer(), Layer(0));
    EXPECT_EQ(Selection().size(), 3u);
    // Other commands are not layer commands of the selection.
    EXPECT_EQ(ApplyLayerCommandToSelection(selection_, Layer(0), 7, traceRoot_, nullptr), 0);
    EXPECT_EQ(Selection().size(), 3u);
}

// A layer about to be deleted takes its selected objects out of the selection, shown and
// unlocked as it is (they go with it); the other layers' objects stay selected.
TEST_F(LayerCommandRules, ALayerBeingDeletedTakesOnlyItsOwnObjectsOutOfTheSelection) {
    group_->SetLayer(Layer(2), 0);
    EXPECT_EQ(Apply(Layer(2), kLayerCommandDelete), (std::vector<K_ObjectNode*>{group_}));
    EXPECT_EQ(Selection(), (std::vector<K_ObjectNode*>{box_, traced_}));
    EXPECT_EQ(group_->GetSelectionState(), kPartNone);
    EXPECT_EQ(box_->GetSelectionState(), kPartObject);
    // A layer that holds none of the selected objects takes nothing out when it is deleted.
    EXPECT_TRUE(Apply(Layer(1), kLayerCommandDelete).empty());
    EXPECT_EQ(Apply(traceLayer_, kLayerCommandDelete), (std::vector<K_ObjectNode*>{traced_}));
    EXPECT_EQ(Selection(), (std::vector<K_ObjectNode*>{box_}));
}

// The key codes are the Windows ones: 37 left, 38 up, 39 right, 40 down. Key 41 is no arrow and
// must give no movement.
TEST(DesignViewKeys, ArrowsNudgeByAPixelOrARulerStep) {
    // The two ruler steps differ, so a step taken from the wrong axis shows up as 3 in place of 5.
    const Fixed h = 3 * kFixedOne;
    const Fixed v = 5 * kFixedOne;
    struct Case {
        std::int32_t key;
        IntPoint pixels;
        FixedPoint2 step;
    };
    for (const Case& c : {
             // Pixels count downwards and the view plane upwards, so for up and down the two
             // results have opposite signs: key 40 gives pixel +1 but a ruler step of -5.
             Case{37, {-1, 0}, {-h, 0}},
             Case{38, {0, -1}, {0, v}},  // up the screen is up the plane
             Case{39, {1, 0}, {h, 0}},
             Case{40, {0, 1}, {0, -v}},
             Case{41, {0, 0}, {0, 0}},
         }) {
        EXPECT_EQ(ArrowKeyPixels(c.key), c.pixels) << c.key;
        const FixedPoint2 step = ArrowKeyRulerStep(c.key, h, v);
        EXPECT_EQ(step.x, c.step.x) << c.key;
        EXPECT_EQ(step.y, c.step.y) << c.key;
    }
}

}  // namespace
