// Links between polygons of related objects and the covering lists they make.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/stream.h"
#include "draw/coverage_region.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "model_test_support.h"
#include "transfer_support.h"

namespace {

using CoveringTest = SceneTest;
using Entries = std::vector<SurfaceLink>;

Entries EntriesOf(const K_Array* list) {
    Entries entries;
    for (std::int32_t i = 0; list && i < list->Count(); ++i)
        entries.push_back(*static_cast<const SurfaceLink*>(list->ElementAt(i)));
    return entries;
}

SurfaceLink LinkOf(K_ModelObject* object, std::int32_t polygon) {
    return {object, object->GetSurface(polygon)};
}

K_SurfaceFeature* NewSquareFeature() {
    auto* feature = new K_SurfaceFeature;
    feature->Init();
    K_Array* points = MakeOutline({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    feature->InitFromPoints(points, 0, 0);
    points->Destroy();
    return feature;
}

// A sits under B; B holds two small boxes.  A's top links with B's bottom (siblings), and B's
// bottom with the bottoms of its children.
class StackTest : public CoveringTest {
protected:
    void Build() {
        a_ = NewBox(1, -2, 0);
        b_ = NewBox(1, 0, 2);
        c1_ = NewBox(0.4, 0, 1, {Units(-0.5), 0, 0});
        c2_ = NewBox(0.4, 0, 1, {Units(0.5), 0, 0});
        World()->AddChild(a_);
        World()->AddChild(b_);
        b_->AddChild(c1_);
        b_->AddChild(c2_);
    }
    void LinkSiblings() { a_->ConnectSurfaces(0, b_, 5); }
    void LinkChildren() {
        b_->ConnectSurfaces(5, c1_, 5);
        b_->ConnectSurfaces(5, c2_, 5);
    }
    K_Surface* Top() const { return a_->FindSurface(0); }

    K_ModelObject* a_ = nullptr;
    K_ModelObject* b_ = nullptr;
    K_ModelObject* c1_ = nullptr;
    K_ModelObject* c2_ = nullptr;
};

TEST_F(StackTest, ASiblingBringsWhatLiesBeyondItInEitherOrder) {
    for (const bool childrenFirst : {true, false}) {
        Build();
        if (childrenFirst) LinkChildren();
        LinkSiblings();
        if (!childrenFirst) LinkChildren();
        const Entries expected = {LinkOf(c1_, 5), LinkOf(c2_, 5), LinkOf(b_, 5)};
        EXPECT_EQ(EntriesOf(Top()->Covering(0)), expected) << childrenFirst;
        EXPECT_EQ(Top()->InnerLinkCount(), 3) << childrenFirst;
        EXPECT_EQ(Top()->ViewSource(), a_) << childrenFirst;
        // A child sees its parent's polygon and, beyond it, the sibling below.
        const K_Surface* child = c1_->FindSurface(5);
        EXPECT_EQ(EntriesOf(child->Covering(0)), (Entries{LinkOf(a_, 0), LinkOf(b_, 5)}));
        EXPECT_EQ(child->InnerLinkCount(), 1);
        EXPECT_EQ(child->ViewSource(), b_);
        EXPECT_EQ(child->ViewObject(), World());

        b_->DisconnectSurfaces(5, c2_, 5, -1);
        EXPECT_EQ(EntriesOf(Top()->Covering(0)), (Entries{LinkOf(c1_, 5), LinkOf(b_, 5)}));
        EXPECT_EQ(Top()->InnerLinkCount(), 2);
        a_->DisconnectSurfaces(0, b_, 5, -1);
        EXPECT_EQ(Top()->Covering(0), nullptr);
        EXPECT_EQ(Top()->InnerLinkCount(), 0);
        EXPECT_EQ(Top()->IsConnected(nullptr, nullptr, -1), 0);
        EXPECT_EQ(b_->FindSurface(5)->IsConnected(a_, nullptr, -1), 0);
        EXPECT_EQ(EntriesOf(child->Covering(0)), (Entries{LinkOf(b_, 5)}));
        ResetScene();
    }
}

TEST_F(StackTest, SideCountersFollowWhatLinkedSurfacesShow) {
    for (const bool featureFirst : {true, false}) {
        Build();
        K_SurfaceFeature* feature = NewSquareFeature();
        K_Surface* bottom = b_->GetSurface(5);
        if (featureFirst) bottom->AddFeature(feature, 2);
        LinkSiblings();
        if (!featureFirst) bottom->AddFeature(feature, 2);
        // A looks up into B's bottom, whose outer side (facing A) carries a feature.
        EXPECT_EQ(Top()->SideCounter(0, 0), 1) << featureFirst;
        EXPECT_EQ(Top()->SideCount(0, 0), 1) << featureFirst;
        EXPECT_EQ(Top()->SideCounter(2, 0), 0) << featureFirst;
        bottom->RemoveFeature(feature, 2);
        EXPECT_EQ(Top()->SideCounter(0, 0), 0) << featureFirst;
        feature->Dispose();
        ResetScene();
    }
}

TEST_F(CoveringTest, UncoveredUntilLinkedPolygonsCoverTheWholeSide) {
    struct Case {
        const char* what;
        bool opaque;  // the surface's own colour is opaque
        bool both;    // both halves linked
        std::int32_t uncovered;
    };
    const Case cases[] = {
        {"no colour of its own, covered", false, true, 0},
        {"no colour of its own, one half", false, false, 1},
        {"own opaque colour, covered", true, true, 1},
    };
    for (const Case& c : cases) {
        K_ModelObject* a = NewBox(1, 0, 2);
        K_ModelObject* left = NewBox(1, 2, 4, {Units(-0.6), 0, 0});
        K_ModelObject* right = NewBox(1, 2, 4, {Units(0.6), 0, 0});
        for (K_ModelObject* box : {a, left, right})
            World()->AddChild(box);
        K_Surface* top = a->GetSurface(0);
        EXPECT_EQ(top->Uncovered(0), 1) << c.what;
        if (c.opaque) top->SetColour({0xFFFF, 0, 0}, 0xFFFF, 1);
        a->ConnectSurfaces(0, left, 5);
        EXPECT_EQ(top->Uncovered(0), 1) << c.what;
        if (c.both) a->ConnectSurfaces(0, right, 5);
        EXPECT_EQ(top->Uncovered(0), c.uncovered) << c.what;
        EXPECT_EQ(top->Uncovered(1), 1) << c.what;
        a->DisconnectSurfaces(0, right, 5, -1);  // one coverer less
        EXPECT_EQ(top->Uncovered(0), 1) << c.what;
        for (K_ModelObject* box : {a, left, right})
            box->Dispose();
    }
}

TEST_F(CoveringTest, ConnectionRecordsOfTheParentsData) {
    K_ModelObject* room = NewBox(5, -5, 5);
    K_ModelObject* a = NewBox(1, -5, -3);
    K_ModelObject* b = NewBox(1, -3, -1);
    K_ModelObject* outside = NewBox(1, 6, 7);
    World()->AddChild(room);
    World()->AddChild(outside);
    room->AddChild(a);
    room->AddChild(b);
    a->ConnectSurfaces(5, room, 5);
    a->ConnectSurfaces(1, b, 3);
    a->ConnectSurfaces(2, outside, 2);  // unrelated: no link
    EXPECT_EQ(a->FindSurface(2)->IsConnected(nullptr, nullptr, -1), 0);
    EXPECT_EQ(outside->FindSurface(2)->IsConnected(nullptr, nullptr, -1), 0);

    std::unique_ptr<K_Stream, void (*)(K_Stream*)> stream(NewMemoryStream(kStreamWriting),
                                                          [](K_Stream* s) { s->Destroy(); });
    std::int32_t counter = 0;
    const K_Array* siblings = room->Children();
    ASSERT_EQ(a->FindSurface(5)->WriteConnections(stream.get(), 0, 5, siblings, &counter), 0);
    ASSERT_EQ(a->FindSurface(1)->WriteConnections(stream.get(), 0, 1, siblings, &counter), 0);
    ASSERT_EQ(b->FindSurface(3)->WriteConnections(stream.get(), 1, 3, siblings, &counter), 0);
    EXPECT_EQ(counter, 2);
    const std::vector<std::uint8_t> expected = {0xFF, 0xFF, 0, 5, 0, 0, 0, 5,
                                                0,    0,    0, 1, 0, 1, 0, 3};
    ASSERT_EQ(stream->Length(), 16);
    EXPECT_EQ(std::vector<std::uint8_t>(stream->Bytes(), stream->Bytes() + 16), expected);
}

TEST_F(CoveringTest, LinksKeptThroughARegroupingDoNotSendChangesRoundInCircles) {
    K_ModelObject* outer = NewBox(3, -3, 3);
    K_ModelObject* inner = NewBox(1, -1, 1);
    World()->AddChild(outer);
    outer->AddChild(inner);
    inner->ConnectSurfaces(0, outer, 0);
    // The pair changes places and keeps its link; a new link runs the other way.
    outer->RemoveChildKeepingLinks(inner);
    World()->AddChild(inner);
    World()->RemoveChildKeepingLinks(outer);
    inner->AddChild(outer);
    inner->ConnectSurfaces(0, outer, 0);
    EXPECT_NE(inner->FindSurface(0)->Covering(0), nullptr);
    inner->DisconnectSurfaces(-1, nullptr, -1, -1);
    EXPECT_EQ(inner->FindSurface(0)->IsConnected(nullptr, nullptr, -1), 0);
    EXPECT_EQ(outer->FindSurface(0)->IsConnected(nullptr, nullptr, -1), 0);
    EXPECT_EQ(inner->FindSurface(0)->Covering(0), nullptr);
}

// Both builds must answer every coverage question alike.  The digest runs a fixed sweep of
// polygons with fractional corners through coverage regions; its value is the same natively and
// in the Windows build.
TEST(CoverageDigest, TheSameAnswersInBothBuilds) {
    std::uint64_t state = 7;
    const auto next = [&state]() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::int32_t>(state >> 33);
    };
    const auto polygon = [&next]() {
        K_Array* points = NewArray(0, sizeof(FixedPoint2), 4);
        const std::int32_t corners = 3 + next() % 3;
        for (std::int32_t k = 0; k < corners; ++k) {
            const FixedPoint2 p{next() % (40 << 16) - (20 << 16), next() % (40 << 16) - (20 << 16)};
            points->Append(&p);
        }
        return points;
    };
    Digest digest;
    const auto add = [&digest](std::int64_t value) { digest.Add(value); };
    for (std::int32_t round = 0; round < 200; ++round) {
        K_Array* area = polygon();
        CoverageRegion* region = InitCoverageRegion(area);
        ASSERT_NE(region, nullptr);
        add(region->area.PixelCount());
        for (std::int32_t k = 0; k < 6; ++k) {
            K_Array* cover = polygon();
            add(CoverPolygon(region, cover));
            add(region->uncovered.PixelCount());
            cover->Destroy();
        }
        add(HasUncoveredArea(region));
        DisposeCoverageRegion(region);
        area->Destroy();
    }
    EXPECT_EQ(digest.value, 12020197602209646264ull);
}

// A surface with many links reads them in steps linear in their number: each link is looked
// for among those the surface has by its index, and the surface finds what its links leave
// uncovered once, after the read's links, not once for each from all it has.  The top of A is
// linked with two boxes that cover it and with a row of others: read back, it is covered.  Twice
// the links take at most twice the steps (array elements visited), where each link finding the
// uncovered part again made it four times.
TEST_F(CoveringTest, ManyLinksOfOneSurfaceAreReadInStepsLinearInTheirNumber) {
    ShadingTables tables;
    const auto steps = [&](std::int32_t others) {
        K_ModelObject* a = NewBox(1, 0, 2);
        World()->AddChild(a);
        const FixedVector3 halves[] = {{Units(-0.6), 0, 0}, {Units(0.6), 0, 0}};
        for (const FixedVector3& at : halves)
            World()->AddChild(NewBox(1, 2, 4, at));
        for (std::int32_t k = 0; k < others; ++k)
            World()->AddChild(NewBox(0.25, 2, 3, {Units(3 + k), Units(3), 0}));
        for (std::int32_t c = 1; c < World()->ChildCount(); ++c)
            a->ConnectSurfaces(0, World()->ChildAt(c), 5);
        EXPECT_EQ(a->FindSurface(0)->Uncovered(0), 0);
        const Bytes bytes = WorldBytes(World());
        ResetScene();
        const std::int64_t before = ArrayElementVisits();
        EXPECT_EQ(ReadBytes(bytes, [&](K_Stream* s) { return World()->ReadWriteWorld(s); }), 0);
        const std::int64_t taken = ArrayElementVisits() - before;
        const K_Surface* top = World()->ChildAt(0)->FindSurface(0);
        EXPECT_NE(top, nullptr);
        if (top) {
            EXPECT_EQ(top->Connections(kRelationSibling)->Count(), others + 2);
            EXPECT_EQ(top->Uncovered(0), 0);
            EXPECT_EQ(top->Uncovered(1), 1);
        }
        ResetScene();
        return taken;
    };
    const std::int64_t some = steps(150);
    const std::int64_t twice = steps(300);
    EXPECT_GE(some, 150);
    EXPECT_LE(twice, 2 * some + some / 4);
}

}  // namespace
