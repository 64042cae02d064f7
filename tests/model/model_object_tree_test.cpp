/*
 * Checks how model objects behave as they enter, move within and leave a tree: placement, units,
 * surface links, bounds, lights, and the contacts between their walk nodes. The tests build
 * objects with the fixture's makers, attach them to World() directly or through groups, and then
 * read the state back. The helper functions reach into walk node 0, where a container lists the
 * nodes it holds and a box lists its contacts. The largest test builds the same boxes inside and
 * outside the tree and compares their contacts. Objects that end a test outside the world's tree
 * are disposed by the test itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "math/scale_plane.h"
#include "math/transform.h"
#include "model/light.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/walk_face.h"
#include "model_test_support.h"
#include "textures/texture_record.h"

namespace {

using TreeTest = SceneTest;

FixedVector3 WorldPosition(const K_ModelObject* object) {
    return object->WorldTransform()->GetPosition();
}

FixedVector3 LocalPosition(const K_ModelObject* object) {
    return object->LocalTransform()->GetPosition();
}

// Reads the list on the container's first walk node; a null list counts as zero. This differs from
// ChildCount(), because boxes inside a group count here while the group itself does not.
std::int32_t ContainedCount(const K_ModelObject* container) {
    const K_Array* contained = container->WalkNodeAt(0)->childNodes;
    return contained ? contained->Count() : 0;
}

// AddChild rewrites the local transform so the world position holds: a box at 10 under a group at
// 4 gets local x 10 - 4 = 6. RemoveChild reverses this, so local x is 10 again. A group is not a
// container, which is why GetContainer() passes over it and gives the world.
TEST_F(TreeTest, ChildrenKeepTheirWorldPlacement) {
    K_ModelObject* group = NewGroup();
    group->SetPosition(Units(4), 0, 0);
    World()->AddChild(group);
    K_ModelObject* box = NewBox(1, 0, 1, {Units(10), 0, 0});
    group->AddChild(box);
    EXPECT_EQ(WorldPosition(box), (FixedVector3{Units(10), 0, 0}));
    EXPECT_EQ(LocalPosition(box), (FixedVector3{Units(6), 0, 0}));
    EXPECT_EQ(box->GetContainer(), World());
    EXPECT_EQ(box->GetOutermostGroup(), group);

    group->RemoveChild(box);
    EXPECT_EQ(box->Parent(), nullptr);
    EXPECT_EQ(LocalPosition(box), (FixedVector3{Units(10), 0, 0}));
    box->Dispose();
}

// Joining a parent converts the geometry and drops the child's own units. With a child factor of 1
// and a world factor of 2, the corner at 4 becomes 4 * 1 / 2 = 2. With 1.00005 against 1, the
// corner must stay at exactly 4 instead of becoming 4.0002, so a ratio this close to 1 leaves the
// points alone.
TEST_F(TreeTest, ChildrenTakeTheUnitsOfTheirNewParent) {
    struct Case {
        double worldFactor;
        double childFactor;
        Fixed expectedCorner;
    };
    const Case cases[] = {{2.0, 1.0, Units(2)}, {1.0, 1.00005, Units(4)}};
    for (const Case& c : cases) {
        K_Scale worldUnits;
        worldUnits.Set(c.worldFactor);
        World()->SetUnits(&worldUnits);
        K_ModelObject* box = NewBox(4, 0, 1);
        K_Scale own;
        own.Set(c.childFactor);
        box->SetUnits(&own);
        World()->AddChild(box);
        EXPECT_EQ(box->OwnUnits(), nullptr);
        EXPECT_EQ(box->GetUnits(), World()->OwnUnits());
        EXPECT_EQ(box->OutlinePoint(2).x, c.expectedCorner) << c.childFactor;
        World()->RemoveChild(box);
        ASSERT_NE(box->OwnUnits(), nullptr);  // a detached child keeps a copy of its units
        EXPECT_EQ(box->OwnUnits()->Value(), c.worldFactor);
        box->Dispose();
    }
}

// An object without a form is refused both as child and as parent, and the refusal is silent, so
// the test can only see it in the counts and the null parent. Such an object reports every tested
// point as outside (3), while the world reports even a distant point as inside (1).
TEST_F(TreeTest, UnbuiltObjectsTakeNoChildrenAndAreNoChildren) {
    K_ModelObject* unbuilt = NewObject();
    K_ModelObject* box = NewBox(1, 0, 1);
    World()->AddChild(unbuilt);
    unbuilt->AddChild(box);
    EXPECT_EQ(World()->ChildCount(), 0);
    EXPECT_EQ(unbuilt->ChildCount(), 0);
    EXPECT_EQ(box->Parent(), nullptr);
    EXPECT_EQ(unbuilt->ContainsPoint(0, 0, 0), 3);
    EXPECT_EQ(World()->ContainsPoint(1000, -1000, 5), 1);
    unbuilt->Dispose();
    box->Dispose();
}

// The first refused call would put outer below its own child, the second would make inner its own
// parent. Either would leave a walk up or down the tree without an end. The earlier parent links
// must survive the refusal.
TEST_F(TreeTest, LoopsAreRefused) {
    K_ModelObject* outer = NewGroup();
    K_ModelObject* inner = NewGroup();
    World()->AddChild(outer);
    outer->AddChild(inner);
    inner->AddChild(outer);
    inner->AddChild(inner);
    EXPECT_EQ(outer->Parent(), World());
    EXPECT_EQ(inner->ChildCount(), 0);
}

// Links are stored on both sides, and each side names the relation from its own view: the room
// sees a as a child, a sees the room as a parent. In HasConnections a null object and a relation
// of -1 match anything.
TEST_F(TreeTest, RemovalDropsLinksToFormerRelatives) {
    K_ModelObject* room = NewBox(10, 0, 10);
    World()->AddChild(room);
    K_ModelObject* a = NewBox(1, 0, 1, {Units(-1), 0, 0});
    K_ModelObject* b = NewBox(1, 0, 1, {Units(1), 0, 0});
    room->AddChild(a);
    room->AddChild(b);
    a->ConnectSurfaces(3, b, 1);     // siblings
    a->ConnectSurfaces(5, room, 5);  // child and parent
    EXPECT_EQ(a->HasConnections(b, kRelationSibling), 1);
    EXPECT_EQ(b->HasConnections(a, kRelationSibling), 1);
    EXPECT_EQ(room->HasConnections(a, kRelationChild), 1);

    // Removed together, the two keep their link; the links to the parent go on both sides.
    K_Array* both = NewArray(0, kPointerSize, 4);
    both->AppendPointer(a);
    both->AppendPointer(b);
    room->RemoveChildren(both);
    EXPECT_EQ(a->FindSurface(3)->IsConnected(nullptr, b->FindSurface(1), -1), 1);
    EXPECT_EQ(room->HasConnections(nullptr, -1), 0);
    EXPECT_EQ(a->HasConnections(nullptr, kRelationParent), 0);

    // With both back under the room, taking out a alone separates the siblings, so the link that
    // survived the joint removal now has to go from a and from b.
    room->AddChildren(both);
    room->RemoveChild(a);
    EXPECT_EQ(a->HasConnections(nullptr, -1), 0);
    EXPECT_EQ(b->HasConnections(nullptr, -1), 0);
    // Destroying the array leaves the objects it points to alive; a is still used afterwards, and
    // b is still a child of the room.
    both->Destroy();
    a->Dispose();
}

// An ordinary parent such as the room in the test above accepts a surface link from its child. The
// world root does not, and the call leaves no half-made link on the box.
TEST_F(TreeTest, WorldRootLinksAreIgnored) {
    K_ModelObject* box = NewBox(1, 0, 1);
    World()->AddChild(box);
    box->ConnectSurfaces(0, World(), 0);
    EXPECT_EQ(box->HasConnections(nullptr, -1), 0);
}

// The box moves after both groups are in place, so the change has to travel up through inner to
// outer. Bounds are in whole units, not fixed point: a half width of 1 around x = 20 gives 19 to
// 21.
TEST_F(TreeTest, GroupBoundsFollowTheirSubtree) {
    K_ModelObject* outer = NewGroup();
    K_ModelObject* inner = NewGroup();
    World()->AddChild(outer);
    EXPECT_EQ(outer->WorldBounds(), WalkBox{});  // empty: 32767 / -32768
    outer->AddChild(inner);
    K_ModelObject* box = NewBox(1, 0, 1);
    inner->AddChild(box);
    box->Translate(Units(20), 0, 0);
    EXPECT_EQ(inner->WorldBounds().maximum[0], 21);
    EXPECT_EQ(outer->WorldBounds().maximum[0], 21);
    EXPECT_EQ(outer->WorldBounds().minimum[0], 19);
}

// The world root ignores translation and stays at the origin.
TEST_F(TreeTest, PlacementOperations) {
    World()->Translate(Units(5), 0, 0);
    EXPECT_EQ(WorldPosition(World()), FixedVector3{});

    K_ModelObject* group = NewGroup();
    group->SetPosition(Units(10), 0, 0);
    World()->AddChild(group);
    K_ModelObject* box = NewBox(1, 0, 1, {Units(20), 0, 0});
    group->AddChild(box);
    const Fixed quarterTurn = DoubleToFixed(std::acos(-1.0) / 2);
    // The pivot is in world coordinates. From x = 20, a quarter turn about x = 10 swings the
    // offset (10, 0) to (0, 10), giving (10, 10). Read in the group's space, the pivot would
    // coincide with the box's local position and the box would not move, which is why the group
    // sits at 10. The tolerance of 64 is in raw fixed-point steps and absorbs trigonometric
    // rounding.
    box->RotateAbout({0, 0, quarterTurn}, {Units(10), 0, 0});
    const FixedVector3 moved = WorldPosition(box);
    EXPECT_NEAR(moved.x, Units(10), 64);
    EXPECT_NEAR(moved.y, Units(10), 64);
    EXPECT_EQ(box->HasRotation(), 1);
}

// A face has a shade entry for each side: index 0 is the inner side, 2 the outer. Row 31 is the
// darkest and row 0 the brightest.
TEST_F(TreeTest, LightsAreInheritedAndLightTheFaces) {
    ShadingTables manager;
    K_ModelObject* box = NewBox(2, 0, 2);
    World()->AddChild(box);
    const K_WalkFace* top = box->GetFace(0);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->ShadeEntry(0), manager.Row(31));  // no lights: the darkest row
    EXPECT_EQ(top->ShadeEntry(2), manager.Row(31));
    EXPECT_EQ(top->LitColour(2), RgbColor{});

    // The list has to be created on the world before the box asks for one; the box then finds its
    // ancestor's list and gets that instead of one of its own.
    K_LightList* lights = World()->GetOrCreateLights();
    EXPECT_EQ(box->GetOrCreateLights(), lights);  // inherited, nothing created
    EXPECT_EQ(box->OwnLights(), nullptr);
    auto* sun = new K_Light;
    sun->Init();  // straight up, grey
    sun->SetGrey(0xFFFF);
    lights->Add(sun);
    box->SetColour({0xFFFF, 0xFFFF, 0xFFFF}, 0xFFFF, 1);
    EXPECT_EQ(top->ShadeEntry(2), manager.Row(0));   // the top's outer side faces the light
    EXPECT_EQ(top->ShadeEntry(0), manager.Row(31));  // its inner side faces away
    // 0xFFFF * 0xFFFF with the low 16 bits dropped is 0xFFFE, so full light on a full colour ends
    // one step below the maximum.
    EXPECT_EQ(top->LitColour(2), (RgbColor{0xFFFE, 0xFFFE, 0xFFFE}));
}

TEST_F(TreeTest, ContainersRecordAndLinkTheirContents) {
    K_ModelObject* group = NewGroup();
    World()->AddChild(group);
    K_ModelObject* a = NewBox(1, 0, 2);
    K_ModelObject* b = NewBox(1, 0, 2, {Units(2), 0, 0});     // touches a
    K_ModelObject* far = NewBox(1, 0, 2, {Units(50), 0, 0});  // touches nothing
    group->AddChild(a);
    World()->AddChild(b);
    World()->AddChild(far);
    // The three are a, b and far; a is counted through its group.
    EXPECT_EQ(ContainedCount(World()), 3);
    EXPECT_EQ(a->WalkNodeAt(0)->IsLinkedWith(b->WalkNodeAt(0)), 1);
    EXPECT_EQ(b->WalkNodeAt(0)->IsLinkedWith(a->WalkNodeAt(0)), 1);
    EXPECT_EQ(far->WalkNodeAt(0)->IsLinkedWith(a->WalkNodeAt(0)), 0);

    // b goes from x = 2 to 48 and now spans 47 to 49, meeting far, which spans 49 to 51. The move
    // has to drop the old link as well as find the new one.
    b->Translate(Units(46), 0, 0);  // now it touches far, and no longer a
    EXPECT_EQ(a->WalkNodeAt(0)->IsLinkedWith(b->WalkNodeAt(0)), 0);
    EXPECT_EQ(far->WalkNodeAt(0)->IsLinkedWith(b->WalkNodeAt(0)), 1);

    // Removing the group takes a out of the world's list too. Disposing of the detached group must
    // then not lower the count a second time.
    World()->RemoveChild(group);
    EXPECT_EQ(ContainedCount(World()), 2);
    group->Dispose();
    EXPECT_EQ(ContainedCount(World()), 2);
    far->Dispose();  // still in the tree: it leaves it first
    EXPECT_EQ(ContainedCount(World()), 1);
    EXPECT_EQ(World()->ChildCount(), 1);
    EXPECT_EQ(b->WalkNodeAt(0)->contacts->Count(), 0);
}

// The objects whose nodes a node has contacts with, in the contacts' order.
std::vector<const K_ModelObject*> ContactObjects(const K_ModelObject* object) {
    std::vector<const K_ModelObject*> objects;
    const WalkContactList* contacts = object->WalkNodeAt(0)->contacts;
    // An object without a contact list yields an empty result, since the null check ends the loop
    // at once.
    for (std::int32_t i = 0; contacts && i < contacts->Count(); ++i)
        objects.push_back(contacts->ElementAt(i)->other->object);
    return objects;
}

// The boxes form a row along x: before spans -3 to -1, a -1 to 1, b 1 to 3, and c and d both 3 to
// 5. The coincident c and d count as touching. The order of the contacts is part of what is
// checked, not just the set.
TEST_F(TreeTest, AGroupAddedWholeLinksEachTouchingPairOnceInOrder) {
    K_ModelObject* before = NewBox(1, 0, 2, {Units(-2), 0, 0});  // touches a
    World()->AddChild(before);
    K_ModelObject* group = NewGroup();
    K_ModelObject* a = NewBox(1, 0, 2);
    K_ModelObject* b = NewBox(1, 0, 2, {Units(2), 0, 0});
    K_ModelObject* c = NewBox(1, 0, 2, {Units(4), 0, 0});
    K_ModelObject* d = NewBox(1, 0, 2, {Units(4), 0, 0});  // where c is
    for (K_ModelObject* box : {a, b, c, d})
        group->AddChild(box);
    World()->AddChild(group);
    using List = std::vector<const K_ModelObject*>;
    EXPECT_EQ(ContactObjects(before), (List{a}));
    EXPECT_EQ(ContactObjects(a), (List{before, b}));
    EXPECT_EQ(ContactObjects(b), (List{a, c, d}));
    EXPECT_EQ(ContactObjects(c), (List{b, d}));
    EXPECT_EQ(ContactObjects(d), (List{b, c}));
    // Moving one relinks it after the others' earlier contacts.
    b->Translate(0, 0, 0);
    // Even a move by zero unlinks and relinks b. In c's list b therefore drops behind d, while a's
    // list looks unchanged because b was already last there.
    EXPECT_EQ(ContactObjects(a), (List{before, b}));
    EXPECT_EQ(ContactObjects(c), (List{d, b}));
    EXPECT_EQ(ContactObjects(b), (List{a, c, d}));
}

// A node's contacts as (the place of the other object in `order`, point, normal), in order.
std::vector<std::vector<std::int32_t>> ContactRecords(const K_ModelObject* object,
                                                      const std::vector<K_ModelObject*>& order) {
    std::vector<std::vector<std::int32_t>> records;
    const WalkContactList* contacts = object->WalkNodeAt(0)->contacts;
    for (std::int32_t i = 0; contacts && i < contacts->Count(); ++i) {
        const WalkContact* contact = contacts->ElementAt(i);
        std::vector<std::int32_t> record{static_cast<std::int32_t>(
            std::find(order.begin(), order.end(), contact->other->object) - order.begin())};
        for (std::int32_t k = 0; k < 3; ++k) {
            record.push_back(contact->point[k]);
            record.push_back(contact->normal[k]);
        }
        records.push_back(record);
    }
    return records;
}

TEST_F(TreeTest, LinkingThroughTheIndexFindsWhatTestingEveryPairFinds) {
    // Boxes of every size, some far out, some coincident with an earlier one, some touching
    // and overlapping, added one by one or three at a time in a group.  The same boxes outside
    // any tree are linked by testing each new one against every one before it.
    struct Box {
        double half, low, high;
        FixedVector3 at;
    };
    // The fixed seed repeats the same scene on every run with the same standard library.
    std::mt19937 random(63);
    const auto uniform = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    std::vector<Box> boxes;
    while (boxes.size() < 360) {
        const int kind = uniform(0, 19);
        // The first box cannot be a copy, as there is nothing to copy and a range of 0 to -1 is
        // invalid for the distribution; it falls through to an ordinary box.
        if (kind == 0 && !boxes.empty()) {
            boxes.push_back(boxes[uniform(0, static_cast<int>(boxes.size()) - 1)]);
            continue;
        }
        const double half = kind == 1 ? uniform(100, 2000) : uniform(1, 12);
        const int spread = kind == 2 ? 20000 : 160;
        const double low = uniform(-40, 40);
        // Initializers in braces are evaluated left to right, so the draws keep a fixed order. The
        // height is at least 1, so no box is flat.
        boxes.push_back({half,
                         low,
                         low + uniform(1, 30),
                         {Units(uniform(-spread, spread)), Units(uniform(-spread, spread)),
                          Units(uniform(-40, 40))}});
    }
    std::vector<K_ModelObject*> indexed;  // in the order of the world's walk through groups
    std::vector<K_ModelObject*> plain;
    for (std::size_t first = 0; first < boxes.size();) {
        // Of every seven boxes, the one at remainder 3 starts a group of three: 0, 1, 2, then 3 to
        // 5 together, then 6. With 360 boxes the last three, 357 to 359, are single. A total that
        // leaves remainder 4 or 5 on division by 7 would make the last batch read past the end of
        // `boxes`; 361, for example, would start a batch at 360.
        const std::size_t batch = first % 7 == 3 ? 3 : 1;
        K_ModelObject* group = batch > 1 ? NewGroup() : nullptr;
        const std::size_t members = plain.size();
        for (std::size_t k = first; k < first + batch; ++k) {
            const Box& box = boxes[k];
            K_ModelObject* placed = NewBox(box.half, box.low, box.high, box.at);
            group ? group->AddChild(placed) : World()->AddChild(placed);
            indexed.push_back(placed);
            plain.push_back(NewBox(box.half, box.low, box.high, box.at));
        }
        if (group) World()->AddChild(group);
        // The twins are linked only once the whole batch exists, matching the moment its group
        // enters the world. The inner loop follows creation order, which decides the order of
        // contacts that the comparison below relies on. Pairs within a batch are offered from both
        // sides.
        for (std::size_t m = members; m < plain.size(); ++m) {
            for (K_ModelObject* other : plain) {
                if (other != plain[m]) plain[m]->WalkNodeAt(0)->FindContacts(other->WalkNodeAt(0));
            }
        }
        first += batch;
    }
    std::size_t linked = 0;
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        ASSERT_EQ(ContactRecords(indexed[k], indexed), ContactRecords(plain[k], plain)) << k;
        // Each touching pair adds two here, one from either end.
        linked += ContactRecords(plain[k], plain).size();
    }
    EXPECT_GT(linked, boxes.size());  // the scene has plenty of contacts to compare
    for (K_ModelObject* box : plain)
        box->Dispose();
}

// b starts far away at x = 900, so the link can only appear if moving it also updates where the
// index looks for it.
TEST_F(TreeTest, NodesMovedOrFreedLeaveTheirOldPlaceInTheIndex) {
    K_ModelObject* a = NewBox(1, 0, 2);
    K_ModelObject* b = NewBox(1, 0, 2, {Units(900), 0, 0});
    World()->AddChild(a);
    World()->AddChild(b);
    EXPECT_EQ(a->WalkNodeAt(0)->IsLinkedWith(b->WalkNodeAt(0)), 0);
    b->SetPosition(Units(2), 0, 0);  // next to a: found at its new place
    EXPECT_EQ(a->WalkNodeAt(0)->IsLinkedWith(b->WalkNodeAt(0)), 1);
    a->Dispose();
    // Rebuilt and freed nodes are out of the index: adding near them meets only live ones.
    b->SetPrismForm(kFormSegmentedDoubleDome, 4);
    // c spans 0 to 2 and overlaps the spot where a used to be as well as the rebuilt b. An entry
    // left behind by a, or by b's former form, would turn up among its contacts.
    K_ModelObject* c = NewBox(1, 0, 2, {Units(1), 0, 0});
    World()->AddChild(c);
    const WalkContactList* contacts = c->WalkNodeAt(0)->contacts;
    ASSERT_NE(contacts, nullptr);
    ASSERT_GT(contacts->Count(), 0);
    for (std::int32_t i = 0; i < contacts->Count(); ++i)
        EXPECT_EQ(contacts->ElementAt(i)->other->object, b);
}

// ContainsPoint answers 1 for inside, 2 for on the boundary and 3 for outside, and takes whole
// units. The box reaches from -4 to 4 across and from 0 to 8 in height, so x = 4 lies exactly on a
// wall.
TEST_F(TreeTest, PointLocation) {
    K_ModelObject* box = NewBox(4, 0, 8);
    World()->AddChild(box);
    struct Case {
        std::int16_t x, y, z;
        std::int32_t expected;
    };
    const Case cases[] = {
        {0, 0, 4, 1},    // the middle
        {0, 0, 100, 3},  // above
        {9, 0, 4, 3},    // beside
        {4, 0, 4, 2},    // on a wall
    };
    for (const Case& c : cases)
        EXPECT_EQ(box->ContainsPoint(c.x, c.y, c.z), c.expected) << c.x << "," << c.z;
    K_Array* touching = NewArray(0, kPointerSize, 4);
    EXPECT_EQ(World()->FindWalkNodeAt(0, 0, 4, touching), box->WalkNodeAt(0));
    // A point on a wall belongs to no node, so the result is null and the touched node goes into
    // the array instead. The count of 1 covers both calls, so the earlier lookup inside the box
    // added nothing.
    EXPECT_EQ(World()->FindWalkNodeAt(4, 0, 4, touching), nullptr);
    EXPECT_EQ(touching->Count(), 1);
    touching->Destroy();
}

}  // namespace
