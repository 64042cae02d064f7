// Document objects in the design views: their outlines per view, drawing, picking at a point
// and in a rectangle under the lock, hide and rigid rules, and drag feedback.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "model/layer.h"
#include "model/object_node.h"
#include "model/screen_outline.h"
#include "model/view_record.h"
#include "recording_outline_canvas.h"
#include "transfer_support.h"

namespace {

// Checks how objects appear in a design view and how they react to the pointer there.
// EnsureViewOutline gives the objects an outline for a view, and drawing, picking and drag
// feedback then work from those outlines, so it runs after the scene is built and after the view's
// kind is set. The shared view_ starts as a top view at zoom 1, where one unit is one pixel. Picks
// leave their result in the objects' selection state and selected part, which the feedback calls
// read; a recording canvas collects what is drawn as lines of text.
class OutlinesTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        InitScreenView(&view_);
    }
    // A box of side 2 * half from z = 0 to 20 at (x, y), in `parent`.
    K_ObjectNode* Box(K_ModelObject* parent, double half, double x, double y = 0) {
        K_ObjectNode* box = NewBoxNode(half, 0, 20);
        box->SetPosition(Units(x), Units(y), 0);
        parent->AddChild(box);
        return box;
    }
    K_ObjectNode* Group(K_ModelObject* parent) {
        K_ObjectNode* group = NewNode();
        group->MakeGroup();
        group->SetLayer(Layer(0), 0);
        parent->AddChild(group);
        return group;
    }
    // The world pixel of a world point in the top view.
    static IntPoint Pixel(double x, double y) {
        // Screen v grows downwards while y grows upwards, hence the sign. At zoom 1 no scaling is
        // needed, but fractions are cut off.
        return {static_cast<std::int32_t>(x), static_cast<std::int32_t>(-y)};
    }
    // Needs the outlines of view_ to exist. A miss does not give null but the world root, so tests
    // compare with World().
    K_ObjectNode* Pick(double x, double y, std::int32_t filter) {
        IntPoint point = Pixel(x, y);
        return World()->SelectAtPoint(&point, &view_, nullptr, filter);
    }

    ViewRecord view_;
};

TEST_F(OutlinesTest, AViewOpeningOnAnObjectMakesItsSlot) {
    K_ObjectNode* box = Box(World(), 10, 0);
    // The view's number is the index of the slot, so slots 0 to 4 must stay empty.
    view_.SetNumber(5);
    World()->EnsureViewOutline(&view_);
    for (std::int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(box->ViewOutline(i), nullptr);
    ScreenOutline* outline = box->ViewOutline(5);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->shapeKind, kOutlineEndView);
    // The box covers -10 to 10 and the rectangle goes one pixel further on each side.
    EXPECT_EQ(outline->boxRect, (IntRect{-11, 11, 11, -11}));
    // A second call must find the slot filled and keep the same outline, since the pointer above
    // is still in use.
    World()->EnsureViewOutline(&view_);
    EXPECT_EQ(box->ViewOutline(5), outline);

    box->MoveBy({Units(100), 0, 0});  // the transform's update refreshes the outline
    EXPECT_EQ(outline->boxRect, (IntRect{89, 11, 111, -11}));
    World()->FreeViewOutline(&view_);
    EXPECT_EQ(box->ViewOutline(5), nullptr);
}

TEST_F(OutlinesTest, AHiddenObjectIsKeptUpToDateButNotDrawn) {
    K_ObjectNode* shown = Box(World(), 10, 0);
    K_ObjectNode* hidden = Box(World(), 10, 50);
    hidden->SetOwnFlags(kNodeHidden);
    World()->EnsureViewOutline(&view_);
    // A rebuild value of 0 marks an outline as current. The hidden box is refreshed by hand here,
    // and the check at the end shows that drawing skips it without leaving it stale.
    hidden->RefreshOutlines(0);
    // The canvas has to exist before the drawing starts, as it records whatever is drawn during
    // its lifetime.
    RecordingOutlineCanvas canvas;
    World()->DrawOutline(&view_);
    // Only the shown box's top face, in pane pixels (the scroll origin is (-320, -240)).
    const std::vector<std::string> faces = canvas.Only("framepoly");
    ASSERT_EQ(faces.size(), 1u);
    // Pane pixels are world pixels minus the scroll origin: -10 + 320 = 310 and 10 + 320 = 330
    // across, -10 + 240 = 230 and 10 + 240 = 250 down.
    for (const char* corner : {"310,230", "330,230", "330,250", "310,250"})
        EXPECT_NE(faces[0].find(corner), std::string::npos) << faces[0];
    EXPECT_EQ(shown->ViewOutline(0)->rebuild, 0);
    EXPECT_EQ(hidden->ViewOutline(0)->rebuild, 0);
}

TEST_F(OutlinesTest, AnObjectFacingNoWayHasEveryFaceFramed) {
    Box(World(), 10, 0);
    view_.SetKind(kViewOuterSide);  // a surface's side: no face is seen facing it
    World()->EnsureViewOutline(&view_);
    RecordingOutlineCanvas canvas;
    World()->DrawOutline(&view_);
    EXPECT_EQ(canvas.Only("framepoly").size(), 6u);
    EXPECT_EQ(canvas.Only("mode"), (std::vector<std::string>{"mode 7"}));
}

TEST_F(OutlinesTest, APickInNestedGroupsGivesTheOuterGroup) {
    K_ObjectNode* outer = Group(World());
    K_ObjectNode* inner = Group(outer);
    K_ObjectNode* box = Box(inner, 10, 0);
    World()->EnsureViewOutline(&view_);
    // The hit lies on the innermost box, but the pick climbs to the topmost group below the world
    // and marks that one alone.
    EXPECT_EQ(Pick(1, 1, 4), outer);
    EXPECT_EQ(outer->GetSelectionState(), kPartObject);
    EXPECT_EQ(inner->GetSelectionState(), kPartNone);
    EXPECT_EQ(box->GetSelectionState(), kPartNone);
    EXPECT_EQ(Pick(50, 50, 4), World());  // nothing else: the world root itself
}

TEST_F(OutlinesTest, FiltersAndLayersDecideWhatIsPicked) {
    K_ObjectNode* box = Box(World(), 10, 0);
    World()->EnsureViewOutline(&view_);
    box->SetOwnFlags(kNodeLocked);
    struct Case {
        std::int32_t filter;
        bool picked;
    };
    // The order of the cases matters as well: after filters 1 and 7 have marked the box, the
    // refused picks that follow must clear its selection state again.
    for (const Case c :
         {Case{4, false}, Case{1, true}, Case{2, false}, Case{7, true}, Case{9, false}}) {
        EXPECT_EQ(Pick(1, 1, c.filter), c.picked ? box : World()) << c.filter;
        EXPECT_EQ(box->GetSelectionState(), c.picked ? kPartObject : kPartNone) << c.filter;
    }
    box->SetOwnFlags(0);
    // The box itself is unlocked now and just its layer is locked. Filters 1 and 7, which reached
    // a locked object above, do not get past a locked layer.
    Layer(0)->SetFlags(kLayerLock, 1);
    for (const std::int32_t filter : {1, 2, 4, 7})
        EXPECT_EQ(Pick(1, 1, filter), World()) << filter;
}

TEST_F(OutlinesTest, HitPartSnapsOntoTheVertex) {
    K_ObjectNode* box = Box(World(), 10, 0);
    K_ObjectNode* group = Group(World());
    K_ObjectNode* grouped = Box(group, 10, 100);
    World()->EnsureViewOutline(&view_);

    IntPoint point = Pixel(11, 9);
    // The snap point goes in as the pointer's position and comes out on the part that was hit:
    // (11, 9) is one unit off the corner (10, 10) both ways.
    FixedPoint2 snap{Units(11), Units(9)};
    EXPECT_EQ(box->HitPart(&point, &snap, &view_), kPartVertex);
    EXPECT_EQ(box->GetSelectionState(), kPartVertex);
    EXPECT_EQ(snap, (FixedPoint2{Units(10), Units(10)}));

    point = Pixel(111, 9);
    // The box inside the group reports its corner at (110, 10) but is not marked, unlike the free
    // box above.
    EXPECT_EQ(grouped->HitPart(&point, &snap, &view_), kPartVertex);
    EXPECT_EQ(grouped->GetSelectionState(), kPartNone);

    point = Pixel(10, 3);
    // On an edge only the distance across it is taken away: x goes from 11 to 10, while y = 3
    // along the edge stays.
    snap = {Units(11), Units(3)};
    EXPECT_EQ(box->HitPart(&point, &snap, &view_), kPartEdge);
    EXPECT_EQ(snap, (FixedPoint2{Units(10), Units(3)}));

    point = Pixel(1, 1);
    EXPECT_EQ(box->HitPart(&point, &snap, &view_), kPartObject);
    // The world root has no part to hit, so it answers 0 and its selected part reads -1.
    EXPECT_EQ(World()->HitPart(&point, &snap, &view_), 0);
    EXPECT_EQ(World()->SelectedPart(), -1);
}

TEST_F(OutlinesTest, ARigidObjectRefusesPartDragsButMovesWhole) {
    K_ObjectNode* box = Box(World(), 10, 0);
    box->SetOwnFlags(kNodeRigid);
    World()->EnsureViewOutline(&view_);
    RecordingOutlineCanvas canvas;
    box->SetSelectionState(kPartVertex);
    // A refusal returns 0 and draws nothing at all, while the drag of the whole object returns 1.
    EXPECT_EQ(box->DrawDragFeedback({5, 5}, {0, 0}, 0, 0, &view_), 0);
    EXPECT_TRUE(canvas.calls.empty());
    box->SetSelectionState(kPartObject);
    EXPECT_EQ(box->DrawDragFeedback({5, 5}, {0, 0}, 0, 0, &view_), 1);
    EXPECT_EQ(canvas.Only("line").size(), 4u);  // the whole outline, closed
    canvas.calls.clear();
    box->SetOwnFlags(0);
    box->SetSelectionState(kPartVertex);
    box->DrawDragFeedback({5, 5}, {0, 0}, 0, 0, &view_);
    EXPECT_FALSE(canvas.Only("line").empty());  // the edges at the vertex, or their stand-in
}

// The points of the pen's moves and lines, in order.
std::vector<IntPoint> PenPoints(const std::vector<std::string>& calls) {
    std::vector<IntPoint> points;
    for (const std::string& call : calls) {
        int h = 0;
        int v = 0;
        if (std::sscanf(call.c_str(), "%*s %d,%d", &h, &v) == 2) points.push_back({h, v});
    }
    return points;
}

TEST_F(OutlinesTest, AMovedOutlineOrEdgeGoesWhereThePointerGoes) {
    K_ObjectNode* box = Box(World(), 10, 0);
    World()->EnsureViewOutline(&view_);
    RecordingOutlineCanvas canvas;
    const IntPoint press{5, 5};
    const IntPoint pointer{15, -5};  // 10 right, 10 up
    // Draws into an emptied canvas and returns the pen's points. With the press itself as the
    // current point the offset is zero, which gives the resting outline to compare with.
    const auto drawn = [&](IntPoint current) {
        canvas.calls.clear();
        box->DrawDragFeedback(current, press, 0, 0, &view_);
        return PenPoints(canvas.calls);
    };
    struct Case {
        std::int16_t state;
        std::int16_t part;
    };
    // The whole object is dragged without a part, hence -1; the edge drag needs the index of its
    // edge.
    for (const Case& c : {Case{kPartObject, -1}, Case{kPartEdge, 0}}) {
        SCOPED_TRACE(c.state);
        box->SetSelectionState(c.state);
        box->SetSelectedPart(c.part);
        const std::vector<IntPoint> resting = drawn(press);
        const std::vector<IntPoint> moved = drawn(pointer);
        ASSERT_EQ(moved.size(), resting.size());
        std::int32_t followed = 0;
        for (std::size_t i = 0; i < moved.size(); ++i) {
            const IntPoint d{moved[i].h - resting[i].h, moved[i].v - resting[i].v};
            // Each point stays or follows the pointer; none goes the other way.
            EXPECT_TRUE(d == (IntPoint{0, 0}) || d == (IntPoint{10, -10})) << i;
            if (d == (IntPoint{10, -10})) ++followed;
        }
        // Guards against feedback that does not move: a dragged edge has two ends, so at least two
        // points must follow.
        EXPECT_GE(followed, 2);
    }
}

TEST_F(OutlinesTest, ARectangleCollectsSiblingsOrWholeGroups) {
    K_ObjectNode* a = Box(World(), 5, 0);
    K_ObjectNode* b = Box(World(), 5, 20);
    K_ObjectNode* group = Group(World());
    // The children span x 95 to 105 and 115 to 125, so a rectangle can cover one of them without
    // the other.
    Box(group, 5, 100);
    Box(group, 5, 120);
    World()->EnsureViewOutline(&view_);
    auto collect = [&](const IntRect& rect) {
        K_Array* list = NewArray(0, kPointerSize, 4);
        // Receives a parent from the call and starts as null for each collection.
        K_ModelObject* parent = nullptr;
        World()->CollectInRect(list, rect, &parent, &view_, 4);
        std::vector<void*> found;
        for (std::int32_t i = 0; i < list->Count(); ++i)
            found.push_back(list->PointerAt(i));
        list->Destroy();
        return found;
    };
    EXPECT_EQ(collect({-10, 10, 30, -10}), (std::vector<void*>{a, b}));
    // Both children lie within 90 to 130, and the group is listed once in their place. Up to 110
    // just the first fits, so the last rectangle finds nothing.
    EXPECT_EQ(collect({90, 10, 130, -10}), (std::vector<void*>{group}));
    EXPECT_EQ(collect({90, 10, 110, -10}), (std::vector<void*>{}));  // one child of a group
}

TEST_F(OutlinesTest, ADropTargetIsNeverWhatIsDragged) {
    K_ObjectNode* room = Box(World(), 100, 0);
    K_ObjectNode* dragged = Box(World(), 10, 0);
    K_ObjectNode* group = Group(World());
    Box(group, 10, 0);
    K_ObjectNode* listed = Box(World(), 10, 0);
    World()->EnsureViewOutline(&view_);
    K_Array* list = NewArray(0, kPointerSize, 4);
    // This box is ruled out through the list, not through the argument for the dragged object;
    // both ways have to keep it from being the target.
    list->AppendPointer(listed);
    IntPoint point = Pixel(1, 1);
    EXPECT_EQ(World()->FindAtPointExcluding(dragged, &view_, &point, list), room);
    EXPECT_EQ(World()->FindAtPointExcluding(group, &view_, &point, list), room);
    point = Pixel(99, 99);  // inside the room, but within its 6-pixel margin
    EXPECT_EQ(World()->FindAtPointExcluding(dragged, &view_, &point, list), World());
    list->Destroy();
}

TEST_F(OutlinesTest, ResizeDirectionFollowsTheSideSeenAndTheExtentOrder) {
    K_ObjectNode* box = Box(World(), 10, 0);  // extent1 above extent2: reversed
    struct Case {
        std::int16_t kind;
        std::int16_t part;
        std::int32_t expected;
    };
    // 1 is the end at the first extent, 2 the end at the second and 3 neither. In the end views
    // the side looked at decides; from the front it is the selected edge, with 0 on top, 2 at the
    // bottom and 1 at a side.
    for (const Case c : {Case{kViewTop, 0, 1}, Case{kViewBottom, 0, 2}, Case{kViewFront, 0, 1},
                         Case{kViewFront, 2, 2}, Case{kViewFront, 1, 3}}) {
        ViewRecord view;
        view.Init();
        view.SetKind(c.kind);
        box->SetSelectedPart(c.part);
        EXPECT_EQ(box->ResizeDirection(&view), c.expected) << c.kind << " " << c.part;
    }
}

TEST_F(OutlinesTest, SkewFeedbackMovesOnlyTheEndGrabbed) {
    K_ObjectNode* box = Box(World(), 10, 0);  // z from 0 to 20, the first extent on top
    // The kind is changed before the outlines are made, so they are built for the front view,
    // where z runs up the screen.
    view_.SetKind(kViewFront);
    World()->EnsureViewOutline(&view_);
    const auto linesFor = [&](std::int16_t part) {
        RecordingOutlineCanvas canvas;
        box->SetSelectedPart(part);
        // The press comes first here and the pointer second, the other way round from
        // DrawDragFeedback. The answer is 1 even for a side edge, where no line is drawn.
        EXPECT_EQ(box->DrawSkewFeedback({0, 0}, {5, 0}, 0, 0, &view_), 1);
        std::vector<std::string> lines = canvas.Only("line");
        // Sorted, as the test cares where the lines end and not in which order they are drawn.
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    EXPECT_EQ(box->HitEnd(&view_), box->ResizeDirection(&view_));
    // The top edge: the top corners move 5 to the right with the pointer, the bottom ones stay.
    EXPECT_EQ(linesFor(0), (std::vector<std::string>{"line 310,240", "line 315,220", "line 330,240",
                                                     "line 335,220"}));
    // The bottom edge lies at z = 0, which is v = 240: its corners go from 310 and 330 to 315 and
    // 335, while the top ones stay at v = 220.
    EXPECT_EQ(linesFor(2), (std::vector<std::string>{"line 310,220", "line 315,240", "line 330,220",
                                                     "line 335,240"}));
    EXPECT_TRUE(linesFor(1).empty());  // a side belongs to neither end
}

}  // namespace
