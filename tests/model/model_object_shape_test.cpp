/*
 * Checks that surfaces, kept planes and links stay with the right polygons while a K_ModelObject
 * changes shape. A test fills the slots with FillSlots, edits the form, the outline or the slices,
 * and compares the pointers that CurrentSlots then returns with the earlier ones. The same pointer
 * at a new index means that the surface has moved with its polygon, and null means that the
 * polygon is new. The slot list must keep the length of PolygonCount through these edits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "math/scale_plane.h"
#include "model/model_object.h"
#include "model/source_plane.h"
#include "model/surface.h"
#include "model/walk_face.h"
#include "model_test_support.h"

namespace {

using ShapeTest = SceneTest;
using Slots = std::vector<const K_Surface*>;

// Makes a surface for every polygon and returns them in slot order.
Slots FillSlots(K_ModelObject* object) {
    Slots slots;
    // GetSurface creates a surface where the polygon has none, whereas FindSurface would return
    // null, so after this loop no slot is empty.
    for (std::int32_t i = 0; i < object->PolygonCount(); ++i)
        slots.push_back(object->GetSurface(i));
    return slots;
}

// Reads the slots without creating anything, so a polygon that has no surface shows up as null. An
// object without a slot list gives an empty result.
Slots CurrentSlots(const K_ModelObject* object) {
    Slots slots;
    const K_Array* list = object->SurfaceSlots();
    for (std::int32_t i = 0; list && i < list->Count(); ++i)
        slots.push_back(static_cast<const K_Surface*>(list->PointerAt(i)));
    return slots;
}

// The flat box has the top cap in slot 0, the sides in 1 to 4 and the bottom cap in 5. Form 4 with
// three segments has an apex on top, so it has 3 * 4 sides and one cap, 13 polygons, and the top
// cap's surface has no place left.
TEST_F(ShapeTest, FormChangesKeepSurfacesOnTheirPolygons) {
    K_ModelObject* box = NewBox(1, 0, 4);  // extent1 on top
    const Slots before = FillSlots(box);
    ASSERT_EQ(before.size(), 6u);
    box->SetPrismForm(4, 3);
    EXPECT_EQ(box->Form(), 4);
    EXPECT_EQ(box->Segments(), 3);
    const Slots after = CurrentSlots(box);
    ASSERT_EQ(after.size(), 13u);
    EXPECT_EQ(box->FaceCount(), 13);
    for (std::int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(after[i], before[i + 1]);  // the first row: the former sides
    for (std::int32_t i = 4; i < 12; ++i)
        EXPECT_EQ(after[i], nullptr);  // new rows next to the base ring
    EXPECT_EQ(after[12], before[5]);   // the bottom cap
    EXPECT_EQ(box->GetFace(12)->Surface(), before[5]);

    // A flat form has one segment whatever is asked for, so the 5 is ignored. The bottom cap's
    // surface returns from slot 12 to slot 5.
    box->SetPrismForm(1, 5);
    EXPECT_EQ(box->Form(), 1);
    EXPECT_EQ(box->Segments(), 1);
    EXPECT_EQ(CurrentSlots(box).size(), 6u);
    EXPECT_EQ(CurrentSlots(box)[5], before[5]);
    box->Dispose();
}

// Two segments on either side of the equator make four rows of four. One segment leaves the two
// rows at the apexes: slots 0 to 3 stay where they are, slots 12 to 15 move to 4 to 7, and the
// surfaces of 4 to 11 go.
TEST_F(ShapeTest, FewerSegmentsRemoveTheRowsAtTheEquator) {
    K_ModelObject* dome = NewDome(5, 2, 4, -4);
    const Slots before = FillSlots(dome);
    ASSERT_EQ(before.size(), 16u);
    dome->SetDomeSegments(1);
    EXPECT_EQ(dome->Form(), 3);
    const Slots after = CurrentSlots(dome);
    ASSERT_EQ(after.size(), 8u);
    for (std::int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(after[i], before[i]);
        EXPECT_EQ(after[i + 4], before[i + 12]);
    }
    dome->Dispose();
}

TEST_F(ShapeTest, FlipApexMovesTheCap) {
    K_ModelObject* dome = NewDome(2, 1, 4, 0);
    const Slots before = FillSlots(dome);
    ASSERT_EQ(before.size(), 5u);
    dome->FlipApex();
    EXPECT_EQ(dome->CapFaceIndex(1), 0);
    EXPECT_EQ(CurrentSlots(dome)[0], before[4]);
    // The face holds its own pointer to the surface, so it is checked as well as the slot.
    EXPECT_EQ(dome->GetFace(0)->Surface(), before[4]);
    dome->Dispose();
}

TEST_F(ShapeTest, OutlinePointEdits) {
    K_ModelObject* box = NewBox(1, 0, 4);
    const Slots before = FillSlots(box);

    // Index 4 is one past the last point, so this appends. The side in slot 1, which closes the
    // outline from the last point to the first, now starts at the new point but keeps its surface.
    box->InsertOutlinePoint(4, {0, Units(-2)});
    Slots slots = CurrentSlots(box);
    ASSERT_EQ(slots.size(), 7u);
    EXPECT_EQ(slots[1], before[1]);  // face 0 keeps its surface
    EXPECT_EQ(slots[5], nullptr);    // the new face between the old last point and the new one
    EXPECT_EQ(slots[6], before[5]);

    // Removing point 0 merges the sides in slots 1 and 2. The surface of the second, before[2],
    // survives, and the slots behind it move down by one.
    box->DeleteOutlinePoint(0);  // face 1 (from point 0 to 1) keeps its surface as the merged one
    slots = CurrentSlots(box);
    ASSERT_EQ(slots.size(), 6u);
    EXPECT_EQ(slots[1], before[2]);
    EXPECT_EQ(box->OutlinePointCount(), 4);

    // Appending and removing trailing points changes the counts and slots at once but builds no
    // faces, so the caller has to finish with Rebuild.
    box->AppendOutlinePoints(2);
    EXPECT_EQ(box->PolygonCount(), 8);
    EXPECT_EQ(CurrentSlots(box).size(), 8u);
    EXPECT_EQ(box->WalkNodeAt(0)->FaceCount(), 6);  // the old faces until the caller rebuilds
    box->RemoveTrailingOutlinePoints(2);
    box->Rebuild();
    EXPECT_EQ(box->PolygonCount(), 6);
    EXPECT_EQ(CurrentSlots(box)[5], before[5]);

    // An edit that would leave fewer than three points, or that names a point out of range,
    // changes nothing.
    box->RemoveTrailingOutlinePoints(2);  // would leave 2 points
    box->DeleteOutlinePoint(7);           // no such point
    EXPECT_EQ(box->OutlinePointCount(), 4);
    box->DeleteOutlinePoint(0);
    box->DeleteOutlinePoint(0);  // a triangle keeps its points
    EXPECT_EQ(box->OutlinePointCount(), 3);
    box->Dispose();
}

TEST_F(ShapeTest, SlicesHaveTheirOwnPolygon) {
    K_ModelObject* box = NewBox(1, 0, 4);
    FillSlots(box);
    auto* plane = new K_FixedPlane;
    plane->Init(0, 0, kFixedOne, -Units(2));
    box->AddSlice(plane);
    // The box's own polygons take 0 to 5, so the first slice gets 6.
    EXPECT_EQ(box->SlicePolygonIndex(0), 6);
    EXPECT_EQ(box->PolygonCount(), 7);
    EXPECT_EQ(box->FindSurface(6), nullptr);
    K_Surface* cut = box->GetSurface(6);  // bound to the face that closes the cut
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->FaceCount(), 1);
    // The closing face points down, against the slicing plane's normal, so the part above z = 2 is
    // the one that remains.
    EXPECT_EQ(box->GetPolygonNormal(6), (FixedVector3{0, 0, -kFixedOne}));

    box->RemoveSlice(plane);
    EXPECT_EQ(box->PolygonCount(), 6);
    EXPECT_EQ(CurrentSlots(box).size(), 6u);
    plane->Free();  // handed back to the caller
    box->Dispose();
}

// Planes kept for imported faces move with the polygons as the surfaces do, and go with them,
// whether they are whole numbers or not.
TEST_F(ShapeTest, KeptPlanesStayWithTheirPolygons) {
    const struct {
        const char* what;
        bool dome;
        // A plain function pointer is enough because the lambdas capture nothing; an edit works on
        // the object passed to it.
        void (*edit)(K_ModelObject* object);
    } cases[] = {
        {"more segments, then a flat form", false,
         [](K_ModelObject* o) {
             o->SetPrismForm(4, 3);
             o->SetPrismForm(1, 5);
         }},
        {"more segments", false, [](K_ModelObject* o) { o->SetPrismForm(4, 3); }},
        {"fewer segments", true, [](K_ModelObject* o) { o->SetDomeSegments(1); }},
        {"the apex flipped", true, [](K_ModelObject* o) { o->FlipApex(); }},
        {"a point inserted and one deleted", false,
         [](K_ModelObject* o) {
             o->InsertOutlinePoint(4, {0, Units(-2)});
             o->DeleteOutlinePoint(0);
         }},
        {"a slice added", false,
         [](K_ModelObject* o) {
             auto* plane = new K_FixedPlane;
             plane->Init(0, 0, kFixedOne, -Units(2));
             o->AddSlice(plane);
         }},
        {"a slice added and removed", false,
         [](K_ModelObject* o) {
             auto* plane = new K_FixedPlane;
             plane->Init(0, 0, kFixedOne, -Units(2));
             o->AddSlice(plane);
             o->RemoveSlice(plane);
             plane->Free();
         }},
    };
    for (const auto& c : cases)
        for (const double fraction : {0.0, 0.25}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(fraction);
            // The box starts with 6 polygons and the dome with 5, and FillSlots gives each a
            // surface that later serves to recognise it.
            K_ModelObject* object = c.dome ? NewDome(2, 1, 4, 0) : NewBox(1, 0, 4);
            const Slots before = FillSlots(object);
            // Each plane names the polygon it was kept for.
            for (std::int32_t i = 0; i < object->PolygonCount(); ++i)
                EXPECT_EQ(object->SetSourcePlane(i, SourcePlane{{{i + fraction, 0, 0}}}), 0);
            c.edit(object);
            const Slots now = CurrentSlots(object);
            ASSERT_EQ(static_cast<std::int32_t>(now.size()), object->PolygonCount());
            for (std::size_t j = 0; j < now.size(); ++j) {
                SourcePlane plane;
                const bool kept = object->GetSourcePlane(static_cast<std::int32_t>(j), &plane);
                // The surface's place in the old list tells which plane belongs in this slot.
                // After the change to three segments, slot 12 holds before[5], so its plane must
                // start with 5, or with 5.25 in the second round.
                const auto origin = std::find(before.begin(), before.end(), now[j]);
                EXPECT_EQ(kept, now[j] != nullptr) << j;
                if (kept && now[j]) {
                    EXPECT_EQ(plane.points[0][0], (origin - before.begin()) + fraction) << j;
                }
            }
            // An index past the end has to be refused before the null output pointer is used.
            EXPECT_FALSE(object->GetSourcePlane(object->PolygonCount(), nullptr));
            object->Dispose();
        }
}

TEST_F(ShapeTest, DiscardedSurfacesLeaveNoLinksBehind) {
    K_ModelObject* a = NewBox(1, 0, 2);
    K_ModelObject* b = NewBox(1, 0, 2, {0, 0, Units(2)});
    World()->AddChild(a);
    World()->AddChild(b);
    // The top of a and the bottom of b both lie at z = 2, so the two caps touch.
    a->ConnectSurfaces(0, b, 5);  // a's top cap against b's bottom cap
    ASSERT_EQ(b->HasConnections(a, kRelationSibling), 1);
    a->SetPrismForm(2, 1);  // a's top becomes an apex: the top cap's surface goes
    // Null with -1 matches a link to any object of any relation. Both ends are checked, since a
    // link left in b would point to a surface that no longer exists.
    EXPECT_EQ(b->HasConnections(nullptr, -1), 0);
    EXPECT_EQ(a->HasConnections(nullptr, -1), 0);
}

}  // namespace
