// Edit targets: the base defaults against a derived target's zeros, sides and positions by kind,
// what CopyTo leaves alone, the revert copy, and what Apply hands back to an object, a surface and
// a feature (and what a target released without Apply leaves).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "math/transform.h"
#include "model/attachment.h"
#include "model/edit_target.h"
#include "model/object_node.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "quake/writer/quake_entity.h"
#include "transfer_support.h"

namespace {

using EditTargetTest = DocumentTest;

// Makes a target of the given class and runs Init on it, leaving it unloaded. The caller owns the
// result and ends it with Free, as each test here does.
template <class Target>
Target* NewTarget() {
    auto* target = new Target;
    target->Init();
    return target;
}

// Reads a list's anchor as a string. A null from CopyAnchorText comes back as "", so the caller
// can't tell a missing text from an empty one. The array is a copy that belongs to this function,
// which destroys it once the bytes are taken. The length comes from Count, so the text needs no
// terminating zero.
std::string AnchorOf(const K_AttachmentList* list) {
    K_Array* text = CopyAnchorText(list);
    if (!text) return "";
    std::string anchor(static_cast<const char*>(text->Data()), text->Count());
    text->Destroy();
    return anchor;
}

TEST_F(EditTargetTest, TheBaseSetsItsDefaultsWhileDerivedTargetsStartAtZero) {
    K_EditTarget* base = NewTarget<K_EditTarget>();
    auto* surface = NewTarget<K_SurfaceEditTarget>();
    struct Expected {
        K_EditTarget* target;
        std::int32_t side;
        double scale;
        std::uint16_t colourIndex;
        std::int16_t boundsMin;
        std::int16_t boundsMax;
        std::int32_t levels;
    };
    // The base starts with its box inside out, minimum 32767 above maximum -32767, which holds no
    // point. The surface target starts with both at 0, which is a box at the origin, so code that
    // grows the bounds can't treat the two alike.
    for (const Expected& e : {Expected{base, 2, 1.0, 0xFFFF, 32767, -32767, 1},
                              Expected{surface, 0, 0.0, 0, 0, 0, 0}}) {
        EXPECT_EQ(e.target->GetSide(), e.side);
        const QuakeAlignment alignment = e.target->GetTextureAlignment();
        EXPECT_EQ(alignment.scaleX, e.scale);
        EXPECT_EQ(alignment.scaleY, e.scale);
        EXPECT_EQ(alignment.offsetX, 0);
        EXPECT_EQ(e.target->ColourIndex(), e.colourIndex);
        for (std::int32_t axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(e.target->BoundsMinimum()[axis], e.boundsMin);
            EXPECT_EQ(e.target->BoundsMaximum()[axis], e.boundsMax);
        }
        EXPECT_EQ(e.target->Levels(), e.levels);
        EXPECT_EQ(e.target->Transform(), nullptr);
        EXPECT_EQ(e.target->Attachments(), nullptr);
        EXPECT_EQ(e.target->RevertCopy(), nullptr);
        e.target->Free();
    }
}

TEST_F(EditTargetTest, OnlySurfacesHaveSidesAndOnlyObjectsAPosition) {
    // The box is never added to the world, so the test has to dispose of it itself. The surface is
    // only borrowed from the box and is not disposed of separately.
    K_ObjectNode* box = NewBoxNode(1, 0, 1);
    box->SetPosition(Units(3), Units(4), Units(5));
    K_Surface* surface = box->GetSurface(0);
    auto* feature = new K_SurfaceFeature;
    feature->Init();

    auto* object = NewTarget<K_ObjectEditTarget>();
    object->LoadFromObject(box);
    auto* side = NewTarget<K_SurfaceEditTarget>();
    side->LoadFromSurface(surface);
    auto* part = NewTarget<K_FeatureEditTarget>();
    part->LoadFromFeature(feature);

    EXPECT_EQ(object->HasSide(), 0);
    EXPECT_EQ(side->HasSide(), 1);
    EXPECT_EQ(side->GetSide(), 0);
    EXPECT_EQ(part->HasSide(), 0);
    // Starts at -1 so that a refused call that still wrote a position would show in the check of
    // at.x.
    EditTargetTriple at{-1, -1, -1};
    EXPECT_EQ(side->GetPosition(&at), 0);
    EXPECT_EQ(part->GetPosition(&at), 0);
    EXPECT_EQ(side->SetPosition(&at), 0);
    EXPECT_EQ(at.x, -1);  // nothing written
    ASSERT_EQ(object->GetPosition(&at), 1);
    EXPECT_EQ(at.x, Units(3));
    EXPECT_EQ(at.z, Units(5));
    // A null output is refused with 0, even for an object target that does have a position.
    EXPECT_EQ(object->GetPosition(nullptr), 0);

    // Setting an object target's position moves the object at once.
    const EditTargetTriple moved{Units(7), Units(8), Units(9)};
    // The new position is read from the box itself, with no Apply in between. Position is
    // therefore not a pending edit, unlike the attachment lists, which wait for Apply.
    EXPECT_EQ(object->SetPosition(&moved), 1);
    EXPECT_EQ(box->LocalTransform()->GetPosition(), (FixedVector3{Units(7), Units(8), Units(9)}));

    object->Free();
    side->Free();
    part->Free();
    feature->Dispose();
    box->Dispose();
}

TEST_F(EditTargetTest, CopyToLeavesTheSideTheAlignmentAndTheRigidFlagOfTheReceiver) {
    K_ObjectNode* box = NewBoxNode(1, 0, 2);
    box->SetOwnFlags(kNodeRigid);
    SetAnchorText(box->GetAttachments(), "http://example.org/");
    auto* source = NewTarget<K_ObjectEditTarget>();
    source->LoadFromObject(box);
    // These values differ from the defaults of the receiver: scales 2 and 3 against 1, and below
    // side 1 against 2. A value carried over by CopyTo would therefore show.
    source->SetTextureAlignment(QuakeAlignment{5, 6, 7, 2.0, 3.0});
    source->SetSide(1);
    // Loading took the flag from the box, so the 0 found later in the receiver means that CopyTo
    // left it out, not that the source lacked it.
    EXPECT_EQ(source->RigidFlag(), kNodeRigid);

    K_EditTarget* fresh = NewTarget<K_EditTarget>();
    source->CopyTo(fresh);
    EXPECT_EQ(fresh->GetSide(), 2);
    EXPECT_EQ(fresh->GetTextureAlignment(), QuakeAlignment{});
    EXPECT_EQ(fresh->RigidFlag(), 0);
    // What it does copy: the box, the lists (deeply) and the transform.
    EXPECT_EQ(fresh->BoundsMaximum()[2], source->BoundsMaximum()[2]);
    ASSERT_NE(fresh->Attachments(), nullptr);
    // A different pointer with the same text shows a deep copy. Both targets are freed on their
    // own below, so neither may hold the other's list.
    EXPECT_NE(fresh->Attachments(), source->Attachments());
    EXPECT_EQ(AnchorOf(fresh->Attachments()), "http://example.org/");
    EXPECT_EQ(fresh->SecondAttachments(), nullptr);
    ASSERT_NE(fresh->Transform(), nullptr);
    EXPECT_NE(fresh->Transform(), source->Transform());
    fresh->Free();
    source->Free();
    box->Dispose();
}

TEST_F(EditTargetTest, SaveStateKeepsOneRevertCopyThatRevertWritesBack) {
    K_ObjectNode* box = NewBoxNode(1, 0, 1);
    auto* target = NewTarget<K_ObjectEditTarget>();
    target->LoadFromObject(box);
    EXPECT_EQ(target->Revert(), 0);  // no copy yet

    // The first call makes the copy and returns 1. The second returns 0 because a copy is already
    // kept.
    EXPECT_EQ(target->SaveState(), 1);
    EXPECT_EQ(target->SaveState(), 0);
    ASSERT_NE(target->RevertCopy(), nullptr);
    // RevertCopy returns the base type. The cast relies on the copy being of the same class as the
    // target that saved it, and the copy refers to the same object.
    EXPECT_EQ(static_cast<K_ObjectEditTarget*>(target->RevertCopy())->Object(), box);

    // The edit comes after SaveState, so it is not in the copy. The box had no anchor when it was
    // loaded, so Revert must bring back the empty text.
    SetAnchorText(target->Attachments(), "http://changed/");
    EXPECT_EQ(target->Revert(), 1);
    EXPECT_EQ(AnchorOf(target->Attachments()), "");
    EXPECT_NE(target->RevertCopy(), nullptr);  // still there for the next Revert
    target->Free();  // releases the revert copy too (the sanitizer watches)
    box->Dispose();
}

// Follows one list from the target to the object. Loading gives the target a list of its own to
// edit, Apply moves that very list into the object, and Free must then leave it alone.
TEST_F(EditTargetTest, ObjectApplyHandsTheListOverAndReleasingTheTargetLeavesIt) {
    K_ObjectNode* box = NewBoxNode(1, 0, 1);
    auto* target = NewTarget<K_ObjectEditTarget>();
    target->LoadFromObject(box);
    K_AttachmentList* edited = target->Attachments();
    ASSERT_NE(edited, nullptr);
    EXPECT_NE(edited, box->GetAttachments());
    QuakeEntityRecord record = DialogDefaultQuakeRecord();
    record.entityKind = kQuakeDoor;
    ASSERT_EQ(StoreQuakeRecord(edited, record), 1);

    EXPECT_EQ(target->Apply(), 1);
    // Null here and the same address in the box mean the list was moved, not copied. After Apply
    // the target has no list to edit, so a caller must not go on using Attachments without a
    // check.
    EXPECT_EQ(target->Attachments(), nullptr);
    EXPECT_EQ(box->GetAttachments(), edited);
    target->Free();
    // The record is looked up only after the target is freed. If Free still released the list it
    // had handed over, this would read freed memory.
    QuakeEntityRecord found{};
    ASSERT_EQ(FindQuakeRecord(box->GetAttachments(), &found), 1);
    EXPECT_EQ(found.entityKind, kQuakeDoor);
    box->Dispose();
}

TEST_F(EditTargetTest, AnObjectWithoutAListGetsAnEmptyOneThatApplyHandsOver) {
    // As an object whose list could not be made: allocated, never set up.
    auto* bare = new K_ObjectNode;
    ASSERT_EQ(bare->GetAttachments(), nullptr);
    auto* target = NewTarget<K_ObjectEditTarget>();
    target->LoadFromObject(bare);
    K_AttachmentList* empty = target->Attachments();
    ASSERT_NE(empty, nullptr);
    // Set to -1 so that the 0 expected below must have been written by Count. The 1 it returns
    // reports success and is not the number of entries.
    std::int32_t count = -1;
    EXPECT_EQ(empty->Count(&count), 1);
    EXPECT_EQ(count, 0);
    EXPECT_STREQ(empty->GetName(), "");
    EXPECT_EQ(target->Apply(), 1);
    EXPECT_EQ(bare->GetAttachments(), empty);
    target->Free();
    // The object was never set up, so the test destroys the handed-over list itself and then uses
    // plain delete where the other tests call Dispose. The target is freed first and no longer
    // holds the list.
    empty->Destroy();
    delete bare;
}

TEST_F(EditTargetTest, SurfaceApplyGivesBothListsAndNoApplyChangesNothing) {
    K_ObjectNode* box = NewBoxNode(1, 0, 1);
    K_Surface* surface = box->GetSurface(0);
    ASSERT_NE(surface, nullptr);
    // One SetAnchor reaches both lists of the surface, as the first two checks in the loop show.
    surface->SetAnchor("http://old/");
    // The pass without Apply comes first because the other one changes the surface. The second
    // pass again expects the old anchor at its start, which also proves that the first left
    // nothing behind.
    for (bool apply : {false, true}) {
        auto* target = NewTarget<K_SurfaceEditTarget>();
        target->LoadFromSurface(surface);
        EXPECT_EQ(AnchorOf(target->Attachments()), "http://old/");
        EXPECT_EQ(AnchorOf(target->SecondAttachments()), "http://old/");
        // Each list gets its own text, so an Apply that swapped the two or wrote one of them twice
        // would fail.
        SetAnchorText(target->Attachments(), "http://first/");
        SetAnchorText(target->SecondAttachments(), "http://second/");
        if (apply) {
            EXPECT_EQ(target->Apply(), 1);
            EXPECT_EQ(target->Attachments(), nullptr);
            EXPECT_EQ(target->SecondAttachments(), nullptr);
        }
        target->Free();
        EXPECT_EQ(AnchorOf(surface->GetAttachments()), apply ? "http://first/" : "http://old/");
        EXPECT_EQ(AnchorOf(surface->GetExtraAttachments()),
                  apply ? "http://second/" : "http://old/");
    }
    box->Dispose();
}

TEST_F(EditTargetTest, AFeaturesAnchorReachesItsTargetAndComesBackOnApply) {
    auto* feature = new K_SurfaceFeature;
    feature->Init();
    feature->SetAnchor("http://feature/");
    for (bool apply : {false, true}) {
        auto* target = NewTarget<K_FeatureEditTarget>();
        target->LoadFromFeature(feature);
        EXPECT_EQ(AnchorOf(target->Attachments()), "http://feature/");
        // A feature target loads one list only, so its second stays null, where a surface target
        // has both.
        EXPECT_EQ(target->SecondAttachments(), nullptr);
        SetAnchorText(target->Attachments(), "http://edited/");
        if (apply) {
            EXPECT_EQ(target->Apply(), 1);
        }
        target->Free();
        // Read after Free in both passes: an applied list must outlive its target, and without
        // Apply the edit must disappear with it.
        EXPECT_EQ(AnchorOf(feature->GetAttachments()),
                  apply ? "http://edited/" : "http://feature/");
        feature->SetAnchor("http://feature/");
    }
    feature->Dispose();
}

// Null is accepted by all three Load calls. Apply then returns 0, where it returns 1 once it has
// something to write to, and the target can still be freed as usual.
TEST_F(EditTargetTest, TargetsWithoutTheirThingLoadAndApplyNothing) {
    auto* object = NewTarget<K_ObjectEditTarget>();
    object->LoadFromObject(nullptr);
    EXPECT_EQ(object->Attachments(), nullptr);
    EXPECT_EQ(object->Apply(), 0);
    auto* surface = NewTarget<K_SurfaceEditTarget>();
    surface->LoadFromSurface(nullptr);
    EXPECT_EQ(surface->Apply(), 0);
    auto* feature = NewTarget<K_FeatureEditTarget>();
    feature->LoadFromFeature(nullptr);
    EXPECT_EQ(feature->Apply(), 0);
    object->Free();
    surface->Free();
    feature->Free();
}

}  // namespace
