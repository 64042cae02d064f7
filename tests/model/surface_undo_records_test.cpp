// The surface editor's and the rulers' undo records: each edit is made as the commands make it
// and run, and makes the state it names; UNDO brings back the world's bytes and the feature
// states, a second UNDO the edited state again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "math/transform.h"
#include "model/editable_feature.h"
#include "model/editable_surface.h"
#include "model/object_node.h"
#include "model/ruler_record.h"
#include "model/surface_undo_records.h"
#include "model/undo.h"
#include "transfer_support.h"

namespace {

// Pointers into the model under test. The model owns what they name, so they go stale when a test
// frees a feature or the document is torn down, and SetUp fills them afresh.
struct SurfaceScene {
    K_EditableSurface* surface = nullptr;
    // After SetUp, features[i] stands at place i of the surface's list 1, so an index checked
    // after an edit can be compared directly with the subscript.
    K_EditableFeature* features[3] = {};
};

// Each test starts with an empty undo stack and a box, one of whose cap faces carries three square
// features. The helpers take three snapshots of that scene: the world's bytes, the states the
// bytes leave out, and the outlines in world coordinates. A test compares the snapshots taken
// before an edit, after it, and after each inversion.
class SurfaceUndoTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // Both families have to be registered before a step of their kind is begun, since
        // MakeRecord gets its records through the kind of the step.
        RegisterUndoRecordFamily(kUndoKindSurfaces, &SurfaceUndoFamily());
        RegisterUndoRecordFamily(kUndoKindRulers, &RulerUndoFamily());
        ASSERT_EQ(StartUndoStack(), 0);
        K_ObjectNode* box = NewBoxNode(10, 0, 20);
        World()->AddChild(box);
        s_.surface = static_cast<K_EditableSurface*>(box->GetSurface(box->CapFaceIndex(1)));
        ASSERT_NE(s_.surface, nullptr);
        // The starting colour is a green, so that the surface colour case, which sets full red,
        // makes a real change.
        s_.surface->SetColour(RgbColor{0, 0x8000, 0}, 0xFFFF, 1);
        for (std::int32_t i = 0; i < 3; ++i) {
            auto* feature = static_cast<K_EditableFeature*>(s_.surface->NewFeature());
            feature->Init();
            // The squares have half sides 1, 2 and 3 and stand at (0, 0), (1, -1) and (2, -2).
            // Feature 1, which most cases edit, therefore spans -1 to 3 by -3 to 1 on the surface.
            // It also has a neighbour on either side in the list, so a reorder can move it both
            // ways.
            K_Array* outline = MakeSquare(1 + i);
            feature->InitFromPoints(outline, Units(i), Units(-i));
            // The points were handed over by InitFromPoints, and the array made here remains the
            // test's own to destroy.
            outline->Destroy();
            feature->SetColour(RgbColor{}, 0);
            s_.surface->AddFeature(feature, 1);
            s_.features[i] = feature;
        }
    }
    void TearDown() override {
        // The stack closes first, while the record families are still registered and the model
        // still stands, because its steps hold records of those families and pointers to surfaces
        // and features. The order is the reverse of SetUp.
        ShutdownUndoStack();
        RegisterUndoRecordFamily(kUndoKindSurfaces, nullptr);
        RegisterUndoRecordFamily(kUndoKindRulers, nullptr);
        DocumentTest::TearDown();
    }

    // The :: is needed: inside the class the plain name finds this member, which takes no
    // argument, and hides the free function.
    Bytes WorldBytes() { return ::WorldBytes(World()); }

    // What the bytes do not hold, and the features' places in their lists.
    std::vector<std::int64_t> States() const {
        // Five values per feature, always in the same order, so two snapshots can be compared as
        // whole vectors. A removed feature is read too, which works because the step that took it
        // out keeps it alive until the step itself is disposed of.
        std::vector<std::int64_t> states;
        for (K_EditableFeature* feature : s_.features) {
            states.push_back(feature->GetStateBits());
            states.push_back(feature->IsWalkHidden());
            states.push_back(s_.surface->FeatureListOf(feature));
            states.push_back(s_.surface->IndexOfFeature(feature));
            states.push_back(feature->GetKind());
        }
        return states;
    }

    // The features' world outlines, for edits that come back through 16.16 rounding.
    std::vector<Fixed> Outlines() const {
        // The coordinates are laid end to end as x, y, z with no mark between features. A feature
        // without a world outline adds nothing, so callers compare the sizes before they compare
        // element by element.
        std::vector<Fixed> out;
        for (K_EditableFeature* feature : s_.features) {
            const K_Array* outline = feature->WorldOutline();
            for (std::int32_t i = 0; outline && i < outline->Count(); ++i) {
                FixedVector3 v;
                outline->Get(i, &v);
                out.insert(out.end(), {v.x, v.y, v.z});
            }
        }
        return out;
    }

    SurfaceScene s_;
};

// One row of the table that EveryRecordAppliesUndoesAndRedoes runs: which record to make, how to
// fill it, what to attach it to and what the edit must leave behind.
struct SurfaceCase {
    const char* name;
    std::int16_t code;
    // Fills in the record before the step is attached and run. It is empty for codes that need no
    // values, such as remove, hide and lock, and the loop tests for that before calling it.
    std::function<void(K_UndoRecord*, SurfaceScene&)> set;
    std::int32_t feature;  // the feature attached, -1 for none
    // Checks the state the edit makes.
    std::function<void(SurfaceScene&)> edited;
    // Set where the edit goes through rounded arithmetic. Undo and redo are then held to the
    // outlines within a tolerance and to the exact states, and the world's bytes are not compared.
    bool approximate = false;
};

FixedPoint2 Point(double u, double v) {
    return {Units(u), Units(v)};
}

// Feature 1's outline point (in its own frame; the square of half side 2 before the edit).
FixedPoint2 OutlinePointOf(const SurfaceScene& s, std::int32_t i) {
    // The corners start as 0: (-2, -2), 1: (-2, 2), 2: (2, 2), 3: (2, -2). The point and edge
    // cases work out their expected values from this order.
    FixedPoint2 point;
    s.features[1]->Outline()->Get(i, &point);
    return point;
}

std::string FeatureText(std::int32_t (K_SurfaceFeature::*read)(void*, std::int32_t) const,
                        const K_SurfaceFeature* feature) {
    // The buffer is zeroed and the reader is offered 15 of its 16 bytes, so the last byte stays
    // zero and ends the string even if the text fills the rest.
    char text[16] = {};
    (feature->*read)(text, sizeof text - 1);
    return text;
}

// Wraps a setter for one record class so that it fits SurfaceCase::set. The cast is unchecked, so
// Record must be the class that MakeRecord returns for the code in the same row. Callers spell out
// the template argument because it can't be deduced from a lambda.
template <typename Record>
std::function<void(K_UndoRecord*, SurfaceScene&)> Set(std::function<void(Record*)> set) {
    return [=](K_UndoRecord* record, SurfaceScene&) { set(static_cast<Record*>(record)); };
}

// The texture pointer is copied into the two texture rows, so the texture has to outlive the
// table. The lambdas capture by value for the same reason: they run after this function has
// returned.
std::vector<SurfaceCase> Cases(TextureRecord* texture) {
    using P = K_SurfacePointUndoRecord;
    // Builds the setter shared by the point edits from a start point, an end point and an index.
    // The edits that move something use the difference of the points, so (0, 0) to (2, 3) takes
    // feature 1 from (1, -1) to (3, 2). The edits of the whole feature pass -1 as the index.
    auto points = [](double fx, double fy, double tx, double ty, std::int16_t index) {
        return Set<P>([=](P* r) {
            r->SetPoints(Units(fx), Units(fy), Units(tx), Units(ty));
            r->SetIndex(index);
        });
    };
    using Check = std::function<void(SurfaceScene&)>;
    // Feature 1 stands at (1, -1), unturned and unscaled.
    auto placedAt = [](double u, double v) -> Check {
        return [=](SurfaceScene& s) {
            EXPECT_EQ(s.features[1]->Placement()->GetPosition2D(), Point(u, v));
        };
    };
    auto outlineCount = [](std::int32_t count) -> Check {
        return [=](SurfaceScene& s) { EXPECT_EQ(s.features[1]->Outline()->Count(), count); };
    };
    // Compares the whole value, so hiding must set the hidden bit and no other, and locking
    // likewise.
    auto stateBits = [](std::uint8_t bits) -> Check {
        return [=](SurfaceScene& s) { EXPECT_EQ(s.features[1]->GetStateBits(), bits); };
    };
    // Each row runs on a fresh scene, so no row depends on an earlier one and expected values are
    // worked out from the state SetUp leaves.
    return {
        {"move", ActMove, points(0, 0, 2, 3, -1), 1, placedAt(3, 2)},
        {"insert point", ActInsertPoint, points(0, 0, 1, 4, 1), 1,
         [](SurfaceScene& s) {
             // The count is asserted first, since the next check reads a point that exists only if
             // the insertion worked. The record names index 1 and the new point lands at 2, after
             // the point named.
             ASSERT_EQ(s.features[1]->Outline()->Count(), 5);
             // (1, 4) on the surface is (0, 5) from the feature's place.
             EXPECT_EQ(OutlinePointOf(s, 2), Point(0, 5));
         }},
        {"delete point", ActDeletePoint, points(0, 0, 0, 0, 2), 1,
         [](SurfaceScene& s) {
             ASSERT_EQ(s.features[1]->Outline()->Count(), 3);
             // With the old point 2 gone, the old point 3 at (2, -2) moves down into its place.
             EXPECT_EQ(OutlinePointOf(s, 2), Point(2, -2));
         }},
        {"move edge", ActMoveEdge, points(0, 0, 1, 0, 0), 1,
         [](SurfaceScene& s) {
             // Edge 0 joins points 0 and 1, so both go from u = -2 to u = -1, while point 2 is
             // read to show that the rest stays where it was.
             EXPECT_EQ(OutlinePointOf(s, 0), Point(-1, -2));
             EXPECT_EQ(OutlinePointOf(s, 1), Point(-1, 2));
             EXPECT_EQ(OutlinePointOf(s, 2), Point(2, 2));
         }},
        {"move point", ActMovePoint, points(0, 0, 1, 1, 2), 1,
         [](SurfaceScene& s) {
             // Point 2 goes from (2, 2) by (1, 1) to (3, 3), and its neighbour keeps its place,
             // which tells this edit from a move of the edge.
             EXPECT_EQ(OutlinePointOf(s, 2), Point(3, 3));
             EXPECT_EQ(OutlinePointOf(s, 1), Point(-2, 2));
         }},
        {"move reference", ActMoveReference, points(0, 0, 1, 2, -1), 1, placedAt(2, 1)},
        {"rotate", ActRotateAbout,
         Set<K_SurfaceTransformUndoRecord>([](K_SurfaceTransformUndoRecord* r) {
             r->SetPoints(Units(1), Units(1), 0, 0);
             r->SetValues(0, Units(0.5));
         }),
         1,
         [](SurfaceScene& s) {
             // The angle is checked loosely here and the row is marked approximate, while the set
             // rotation row below stores its angle outright and is compared exactly.
             EXPECT_NEAR(FixedToDouble(s.features[1]->Placement()->GetRotation2D()), 0.5, 0.001);
         },
         true},
        {"set rotation", ActSetRotation,
         Set<K_SurfaceTransformUndoRecord>(
             [](K_SurfaceTransformUndoRecord* r) { r->SetValues(0, Units(0.25)); }),
         1,
         [](SurfaceScene& s) {
             EXPECT_EQ(s.features[1]->Placement()->GetRotation2D(), Units(0.25));
         }},
        {"scale", ActScaleAbout, Set<K_SurfaceAxisUndoRecord>([](K_SurfaceAxisUndoRecord* r) {
             r->SetValues(Units(3), Units(3), Units(1), 0);
         }),
         1,
         [](SurfaceScene& s) {
             // The feature starts unscaled, so a factor of 3 on each axis must give a scale of
             // about 3 on each axis.
             const FixedPoint2 scale = s.features[1]->Placement()->GetScale2D();
             EXPECT_NEAR(FixedToDouble(scale.x), 3, 0.001);
             EXPECT_NEAR(FixedToDouble(scale.y), 3, 0.001);
         },
         true},
        {"set scale", ActSetScale, Set<K_SurfaceAxisUndoRecord>([](K_SurfaceAxisUndoRecord* r) {
             r->SetValues(Units(2), Units(1.5), 0, 0);
         }),
         1,
         [](SurfaceScene& s) {
             // The two axes get different values, so a record that mixed them up or used one for
             // both would be caught.
             EXPECT_EQ(s.features[1]->Placement()->GetScale2D(), Point(2, 1.5));
         }},
        {"surface colour", ActColour,
         Set<K_SurfaceColourUndoRecord>([](K_SurfaceColourUndoRecord* r) {
             r->SetColour(RgbColor{0xFFFF, 0, 0}, 1);
         }),
         -1,
         [](SurfaceScene& s) {
             EXPECT_EQ(s.surface->GetColour(0), (RgbColor{0xFFFF, 0, 0}));
         }},
        {"surface opacity", ActOpacity,
         Set<K_FeatureColourUndoRecord>(
             [](K_FeatureColourUndoRecord* r) { r->SetOpacity(0x8000); }),
         -1, [](SurfaceScene& s) { EXPECT_EQ(s.surface->GetOpacity(), 0x8000); }},
        {"remove", ActRemove, nullptr, 1,
         [](SurfaceScene& s) { EXPECT_LT(s.surface->IndexOfFeature(s.features[1]), 0); }},
        {"change side", ActChangeSide,
         Set<K_FeatureListUndoRecord>([](K_FeatureListUndoRecord* r) { r->SetListIndex(2); }), 1,
         [](SurfaceScene& s) { EXPECT_EQ(s.surface->FeatureListOf(s.features[1]), 2); }},
        {"kind", ActOutlineKind,
         Set<K_FeatureKindUndoRecord>([](K_FeatureKindUndoRecord* r) { r->SetKind(2); }), 1,
         [](SurfaceScene& s) { EXPECT_EQ(s.features[1]->GetKind(), 2); }},
        {"to the front", ActReorder,
         Set<K_FeatureOrderUndoRecord>([](K_FeatureOrderUndoRecord* r) { r->SetOffset(32000); }), 1,
         [](SurfaceScene& s) { EXPECT_EQ(s.surface->IndexOfFeature(s.features[1]), 2); }},
        {"back one", ActReorder,
         Set<K_FeatureOrderUndoRecord>([](K_FeatureOrderUndoRecord* r) { r->SetOffset(-1); }), 2,
         [](SurfaceScene& s) { EXPECT_EQ(s.surface->IndexOfFeature(s.features[2]), 1); }},
        {"name", ActNameBlock,
         Set<K_FeatureBlockUndoRecord>([](K_FeatureBlockUndoRecord* r) { r->SetBlock("gate", 4); }),
         1,
         [](SurfaceScene& s) {
             // Name and data use the same record class and differ only by code, so each row reads
             // back its own text.
             EXPECT_EQ(FeatureText(&K_SurfaceFeature::GetName, s.features[1]), "gate");
         }},
        {"data", ActDataBlock,
         Set<K_FeatureBlockUndoRecord>([](K_FeatureBlockUndoRecord* r) { r->SetBlock("x", 1); }), 1,
         [](SurfaceScene& s) {
             EXPECT_EQ(FeatureText(&K_SurfaceFeature::GetData, s.features[1]), "x");
         }},
        {"hide", ActHide, nullptr, 1, stateBits(kFeatureHidden)},
        {"lock", ActLock, nullptr, 1, stateBits(kFeatureLocked)},
        {"no render", ActNoRender, nullptr, 1,
         [](SurfaceScene& s) { EXPECT_EQ(s.features[1]->IsWalkHidden(), 1); }},
        {"sides", ActSides,
         Set<K_FeatureSidesUndoRecord>([](K_FeatureSidesUndoRecord* r) { r->SetCount(6); }), 1,
         outlineCount(6), true},
        {"feature texture", ActTexture,
         Set<K_SurfaceTextureUndoRecord>(
             [=](K_SurfaceTextureUndoRecord* r) { r->SetTexture(texture, 1); }),
         1, [=](SurfaceScene& s) { EXPECT_EQ(s.features[1]->GetTexture(), texture); }},
        {"surface texture", ActTexture,
         Set<K_SurfaceTextureUndoRecord>(
             [=](K_SurfaceTextureUndoRecord* r) { r->SetTexture(texture, 2); }),
         -1,
         [=](SurfaceScene& s) {
             EXPECT_EQ(s.surface->GetTexture(2), texture);
             // The texture was set for 2, and slot 0 must remain empty: the record may touch no
             // slot but the one it was given.
             EXPECT_EQ(s.surface->GetTexture(0), nullptr);
         }},
        {"surface shading", ActShading,
         Set<K_SurfaceValueUndoRecord>([](K_SurfaceValueUndoRecord* r) { r->SetValues(1, 1); }), -1,
         [](SurfaceScene& s) { EXPECT_EQ(s.surface->GetSmoothShading(0), 1); }},
    };
}

TEST_F(SurfaceUndoTest, EveryRecordAppliesUndoesAndRedoes) {
    // Declared outside the loop because the table keeps a pointer to its record through every row.
    TestTexture texture("moss", true);
    for (const SurfaceCase& c : Cases(texture.record)) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so each row first closes the standing scene
        // and then builds a new one. The last scene built is closed by the framework's own
        // TearDown.
        TearDown();
        SetUp();
        const Bytes before = WorldBytes();
        const auto statesBefore = States();
        const auto outlinesBefore = Outlines();

        K_UndoStep* step = BeginUndoStep(kUndoKindSurfaces);
        K_UndoRecord* record = step->MakeRecord(c.code);
        ASSERT_NE(record, nullptr);
        if (c.set) c.set(record, s_);
        // The values go into the record first, then the step is attached to its targets, then it
        // runs. A row with feature -1 attaches the surface alone.
        step->AttachSurfaceTargets(s_.surface, c.feature < 0 ? nullptr : s_.features[c.feature]);
        ASSERT_EQ(step->Run(), 0);
        const Bytes edited = WorldBytes();
        const auto statesEdited = States();
        const auto outlinesEdited = Outlines();
        // Guards the checks below, which would all pass for a record that did nothing. Either
        // snapshot may show the change, as some edits are absent from the bytes.
        EXPECT_TRUE(edited != before || statesEdited != statesBefore) << "nothing changed";
        c.edited(s_);

        // Pass 0 is UNDO and must give the state before the edit; pass 1 inverts the same step
        // again and must give the edited state.
        for (std::int32_t pass = 0; pass < 2; ++pass) {
            step->Invert();
            ASSERT_EQ(step->Run(), 0);
            EXPECT_EQ(States(), pass == 0 ? statesBefore : statesEdited) << pass;
            const auto& outlines = pass == 0 ? outlinesBefore : outlinesEdited;
            if (c.approximate) {
                const auto now = Outlines();
                ASSERT_EQ(now.size(), outlines.size());
                // The tolerance 0x400 is 1024 of 65536 parts in 16.16, or 1/64 of a unit, for each
                // coordinate.
                for (std::size_t i = 0; i < now.size(); ++i)
                    EXPECT_LE(std::abs(now[i] - outlines[i]), 0x400) << i;
            } else {
                EXPECT_TRUE(WorldBytes() == (pass == 0 ? before : edited)) << pass;
            }
            if (pass == 1) {
                SCOPED_TRACE("redo");
                // The row's own check runs again after the redo, so an approximate row is also
                // held to the values it names and not just to the snapshot.
                c.edited(s_);
            }
        }
    }
}

// With three features an offset of 32000 can move feature 1 by just one place, from 1 to 2. The
// inverse has to go back by the distance really moved: going back by the 32000 asked for would aim
// far past place 1.
TEST_F(SurfaceUndoTest, ReorderToTheFrontComesBackToTheMiddle) {
    K_UndoStep* step = BeginUndoStep(kUndoKindSurfaces);
    static_cast<K_FeatureOrderUndoRecord*>(step->MakeRecord(ActReorder))->SetOffset(32000);
    step->AttachSurfaceTargets(s_.surface, s_.features[1]);
    ASSERT_EQ(step->Run(), 0);
    EXPECT_EQ(s_.surface->IndexOfFeature(s_.features[1]), 2);
    step->Invert();
    ASSERT_EQ(step->Run(), 0);
    EXPECT_EQ(s_.surface->IndexOfFeature(s_.features[1]), 1);
}

// The reference moves from (1, -1) to (3, 0), yet the outline must stay put in the world, so its
// own points have to shift the other way. The corner at (2, 2), which is (3, 1) on the surface,
// must become (0, 1).
TEST_F(SurfaceUndoTest, AMoveOfTheReferenceKeepsTheFeatureInPlace) {
    const K_Array* outline = s_.features[1]->WorldOutline();
    std::vector<FixedVector3> before(outline->Count());
    for (std::int32_t i = 0; i < outline->Count(); ++i)
        outline->Get(i, &before[i]);
    const FixedPoint2 origin = s_.features[1]->Placement()->GetPosition2D();
    K_UndoStep* step = BeginUndoStep(kUndoKindSurfaces);
    static_cast<K_SurfacePointUndoRecord*>(step->MakeRecord(ActMoveReference))
        ->SetPoints(0, 0, Units(2), Units(1));
    step->AttachSurfaceTargets(s_.surface, s_.features[1]);
    ASSERT_EQ(step->Run(), 0);
    EXPECT_EQ(s_.features[1]->Placement()->GetPosition2D(),
              (FixedPoint2{origin.x + Units(2), origin.y + Units(1)}));
    // Reads through the pointer taken before the edit, so the feature must still use that same
    // array with the same number of points. The comparison is exact, with no allowance for
    // rounding.
    for (std::int32_t i = 0; i < outline->Count(); ++i) {
        FixedVector3 now;
        outline->Get(i, &now);
        EXPECT_EQ(now, before[i]) << i;
    }
}

// A step owns what it has taken out for as long as it is out. Disposing of the step after a
// removal frees the item; disposing of it after an undone removal must leave the item alone.
// Features and ruler guides are both tried, each in both situations.
TEST_F(SurfaceUndoTest, RemovedFeaturesAndGuidesAreFreedOnlyWhileOut) {
    // Removed and disposed with the step: freed (the leak checker watches).
    K_UndoStep* step = BeginUndoStep(kUndoKindSurfaces);
    step->MakeRecord(ActRemove);
    step->AttachSurfaceTargets(s_.surface, s_.features[0]);
    ASSERT_EQ(step->Run(), 0);
    EXPECT_LT(s_.surface->IndexOfFeature(s_.features[0]), 0);
    // An undone removal stays with the surface.
    step = BeginUndoStep(kUndoKindSurfaces);
    step->MakeRecord(ActRemove);
    step->AttachSurfaceTargets(s_.surface, s_.features[1]);
    ASSERT_EQ(step->Run(), 0);
    step->Invert();
    ASSERT_EQ(step->Run(), 0);
    // Beginning a step disposes of the one before it. Feature 0 went that way when the second step
    // began, so its pointer is stale by now and feature 1 stands at place 0.
    BeginUndoStep(kUndoKindNone);
    EXPECT_EQ(s_.surface->IndexOfFeature(s_.features[1]), 0);

    // The list holds bare pointers and outlives the steps that edit it, because a record takes the
    // guide out of this very list and an undo puts it back.
    K_Array* guides = NewArray(0, kPointerSize, 4);
    RulerRecord* kept = RulerRecord::New();
    RulerRecord* dropped = RulerRecord::New();
    guides->AppendPointer(kept);
    guides->AppendPointer(dropped);
    for (RulerRecord* guide : {kept, dropped}) {
        step = BeginUndoStep(kUndoKindRulers);
        static_cast<K_RulerUndoRecord*>(step->MakeRecord(ActRemoveGuide))->SetGuideList(guides);
        step->AttachTargetToAll(guide, nullptr, kUndoKindRulers);
        ASSERT_EQ(step->Run(), 0);
        // `kept` is put back before its step is replaced on the next turn, while `dropped` is
        // still out when the loop ends.
        if (guide == kept) {
            step->Invert();
            ASSERT_EQ(step->Run(), 0);
        }
    }
    BeginUndoStep(kUndoKindNone);  // frees `dropped`
    ASSERT_EQ(guides->Count(), 1);
    EXPECT_EQ(guides->PointerAt(0), kept);
    // `kept` went back into the list, so no step frees it and the test has to.
    kept->Free();
    guides->Destroy();
}

// Runs one step three times, as edit, undo and redo, and records both origins after each run. With
// these guide arguments a single position of 5 reaches both origins, and the undo must return both
// to the 0 they started from.
TEST_F(SurfaceUndoTest, RulerOriginsAndGuidesUndoAndRedo) {
    RulerRecord* origin = RulerRecord::New();
    K_UndoStep* step = BeginUndoStep(kUndoKindRulers);
    auto* record = static_cast<K_RulerUndoRecord*>(step->MakeRecord(ActRulerOrigin));
    record->SetPosition(Units(5));
    record->SetGuide(3, 1, 0);
    step->AttachTargetToAll(origin, nullptr, kUndoKindRulers);
    std::vector<Fixed> seen;
    for (std::int32_t pass = 0; pass < 3; ++pass) {
        if (pass > 0) step->Invert();
        ASSERT_EQ(step->Run(), 0);
        seen.push_back(origin->OriginH());
        seen.push_back(origin->OriginV());
    }
    EXPECT_EQ(seen, (std::vector<Fixed>{Units(5), Units(5), 0, 0, Units(5), Units(5)}));
    // Drops the step before the record it targets is freed.
    BeginUndoStep(kUndoKindNone);
    origin->Free();
}

// Freeing a ruler record discards the current step if that step targets it and leaves the step
// alone otherwise.
TEST_F(SurfaceUndoTest, FreeingARecordTheRulerStepTargetsDiscardsTheStep) {
    RulerRecord* origin = RulerRecord::New();
    RulerRecord* other = RulerRecord::New();
    K_UndoStep* step = BeginUndoStep(kUndoKindRulers);
    static_cast<K_RulerUndoRecord*>(step->MakeRecord(ActRulerOrigin))->SetGuide(1, 1, 0);
    step->AttachTargetToAll(origin, nullptr, kUndoKindRulers);
    ASSERT_EQ(step->Run(), 0);

    other->Free();
    // Freeing `origin` below ends this step, so from there on the test asks for the current step
    // again and does not use `step`.
    EXPECT_EQ(GetUndoStep(), step) << "a record the step does not target leaves it";
    origin->Free();  // UNDO now has nothing to run into it
    // There is still a current step after the discard, but one of kind none, so a lookup by the
    // ruler kind finds nothing.
    ASSERT_NE(GetUndoStep(), nullptr);
    EXPECT_EQ(GetUndoStep()->GetKind(), kUndoKindNone);
    EXPECT_EQ(GetUndoStepOfKind(kUndoKindRulers), nullptr);
}

// A surface editor's step never outlives what it names: freeing the feature it moved, the
// object whose face holds it, or the whole model takes the step with it; freeing another
// feature keeps it, and UNDO still runs.
TEST_F(SurfaceUndoTest, FreeingWhatTheSurfaceStepNamesTakesTheStepWithIt) {
    // Frees a feature outside any undo step: it leaves its list first and is disposed of
    // afterwards. The list is looked up because RemoveFeature has to be told which one holds it.
    const auto freeFeature = [](SurfaceScene& s, std::int32_t i) {
        s.surface->RemoveFeature(s.features[i], s.surface->FeatureListOf(s.features[i]));
        s.features[i]->Dispose();
    };
    const struct {
        const char* what;
        // True if the step refers to what is freed, directly or through the face or model that
        // holds it, and so has to disappear with it.
        bool named;
        std::function<void(SurfaceScene&, K_Document*)> free;
    } cases[] = {
        {"the feature it moved", true, [&](SurfaceScene& s, K_Document*) { freeFeature(s, 1); }},
        {"the object of its face", true,
         [](SurfaceScene& s, K_Document*) {
             static_cast<K_ObjectNode*>(s.surface->Owner())->DeleteFromParent();
         }},
        {"the whole model", true,
         [](SurfaceScene&, K_Document* document) { document->Holder()->RemakeModel(); }},
        {"another feature", false, [&](SurfaceScene& s, K_Document*) { freeFeature(s, 2); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        K_UndoStep* step = BeginUndoStep(kUndoKindSurfaces);
        static_cast<K_SurfacePointUndoRecord*>(step->MakeRecord(ActMove))
            ->SetPoints(0, 0, Units(2), Units(3));
        step->AttachSurfaceTargets(s_.surface, s_.features[1]);
        ASSERT_EQ(step->Run(), 0);

        c.free(s_, document_);
        // Asked for by kind, since the old `step` pointer may no longer be good. A null result
        // means the step was discarded.
        K_UndoStep* kept = GetUndoStepOfKind(kUndoKindSurfaces);
        EXPECT_EQ(kept != nullptr, !c.named);
        if (kept) {  // UNDO, as the surface editor runs it
            kept->Invert();
            EXPECT_EQ(kept->Run(), 0);
        }
        // The row has freed part or all of the scene, so the pointers in s_ are rebuilt before the
        // next one uses them.
        TearDown();
        SetUp();
    }
}

// MakeRecord answers null for a code its kind has no record for. Codes 21, 43 and 44 show that
// this depends on the kind: surfaces refuse them and rulers accept them.
TEST_F(SurfaceUndoTest, TheKindsHaveNoRecordForTheListedCodes) {
    K_UndoStep* step = BeginUndoStep(kUndoKindSurfaces);
    for (std::int16_t code : {10, 11, 12, 13, 14, 16, 18, 19, 21, 23, 24, 25,
                              27, 28, 29, 37, 38, 39, 40, 43, 44, 48, 0,  52})
        EXPECT_EQ(step->MakeRecord(code), nullptr) << code;
    // A feature is needed, and 51 has no action.
    step->MakeRecord(ActRigid);
    step->MakeRecord(ActMove);
    // The refused codes added nothing, so the attached arrays hold the rigid record at 0 and the
    // move at 1. Attaching the same step twice gives two arrays to try, one with a feature and one
    // without.
    K_Array* withFeature = step->AttachSurfaceTargets(s_.surface, s_.features[0]);
    K_Array* without = step->AttachSurfaceTargets(s_.surface, nullptr);
    // Apply reports failure with -1. The rigid record fails even with a feature attached, and the
    // move fails because there is no feature to move.
    EXPECT_EQ(static_cast<K_UndoRecord*>(withFeature->PointerAt(0))->Apply(), -1);
    EXPECT_EQ(static_cast<K_UndoRecord*>(without->PointerAt(1))->Apply(), -1);

    step = BeginUndoStep(kUndoKindRulers);
    // Walks every code from 0 to 52, so a ruler record added for another code in that range fails
    // here until the list below names it.
    for (std::int16_t code = 0; code <= 52; ++code) {
        const bool has = code == 21 || code == 43 || code == 44;
        EXPECT_EQ(step->MakeRecord(code) != nullptr, has) << code;
    }
}

}  // namespace
