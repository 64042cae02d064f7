// The design views' undo records: each edit is made as the commands make it and run, and makes
// the state it names; UNDO (invert, then run) brings back the world's bytes and the state the
// bytes do not hold, and a second UNDO the edited state again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/document.h"
#include "math/transform.h"
#include "model/object_node.h"
#include "model/object_undo_records.h"
#include "model/slice.h"
#include "model/surface.h"
#include "model/undo.h"
#include "transfer_support.h"

namespace {

// The scene: `outer` holds `inner`; `loose`, with a slice, stands apart; `neighbour` touches
// outer's side at x = 10; `group`, a box turned a quarter about z and scaled by 2, holds `member`.
struct Scene {
    K_ObjectNode* world = nullptr;
    K_ObjectNode* outer = nullptr;
    K_ObjectNode* inner = nullptr;
    K_ObjectNode* loose = nullptr;
    K_ObjectNode* neighbour = nullptr;
    K_ObjectNode* group = nullptr;
    K_ObjectNode* member = nullptr;
    // Belongs to `loose` once added. The refile case frees it and sets this to null, so code that
    // runs after that must not use it.
    K_Slice* slice = nullptr;
};

// 102943 / 65536 = 1.5708 in 16.16.
constexpr Fixed kQuarterTurn = 0x1921F;  // pi / 2

// Gives a test a document, an undo stack that knows the object records, and the scene above. Tests
// that go through several cases call TearDown and then SetUp themselves between cases, so both
// must work repeatedly within one test.
class ObjectUndoTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // The family is registered before the stack starts, so steps of the objects kind can make
        // records from the first one on. The scene comes last because it needs the document's
        // world.
        RegisterUndoRecordFamily(kUndoKindObjects, &ObjectUndoFamily());
        ASSERT_EQ(StartUndoStack(), 0);
        BuildScene();
    }
    void TearDown() override {
        // The stack goes first: its steps hold records that name nodes and may own a node that is
        // out of the world, so they must be disposed of while the document and the record family
        // still exist.
        ShutdownUndoStack();
        RegisterUndoRecordFamily(kUndoKindObjects, nullptr);
        DocumentTest::TearDown();
    }

    K_ObjectNode* Box(double half, double low, double high, double x, double y,
                      K_ObjectNode* parent) {
        // The box reaches `half` to each side of its own z axis and from `low` to `high` in
        // height. Box(2, 5, 10, 40, 0, ...) thus spans x 38 to 42, y -2 to 2 and z 5 to 10. It is
        // moved before it is added, and belongs to `parent` afterwards.
        K_ObjectNode* box = NewBoxNode(half, low, high);
        box->Translate(Units(x), Units(y), 0);
        parent->AddChild(box);
        return box;
    }

    void BuildScene() {
        s_.world = World();
        s_.outer = Box(10, 0, 20, 0, 0, World());
        s_.inner = Box(2, 5, 10, -5, 0, s_.outer);
        s_.loose = Box(2, 5, 10, 40, 0, World());
        s_.neighbour = Box(5, 0, 20, 15, 0, World());
        s_.group = Box(20, -20, 20, 0, 0, World());
        s_.member = Box(3, 0, 4, 0, 0, s_.group);
        // Turn, shear and uneven scale together give the member a transform that an edit cannot
        // put back by handling one part alone. The checks in the table build on these values:
        // rotation 0.25 and scale (1.5, 1, 1).
        s_.member->SetRotation(0, 0, Units(0.25));
        s_.member->LocalTransform()->StoreShear({Units(0.125), 0, 0});
        s_.member->SetScale(Units(1.5), Units(1), Units(1));
        // The group is transformed after the member has been added, so the member is carried along
        // to x = -60, turned and doubled in size.
        s_.group->Translate(Units(-60), 0, 0);
        s_.group->SetRotation(0, 0, kQuarterTurn);
        s_.group->SetScale(Units(2), Units(2), Units(2));
        s_.slice = NewSlice();
        // The plane is a*x + b*y + c*z + d = 0, so a = 1 and d = -41 put it at x = 41.
        s_.slice->Init(Units(1), 0, 0, Units(-41));
        s_.slice->SetPosition({Units(1), Units(2), Units(3)});
        s_.loose->AddSlice(s_.slice);
        // Refiles the nodes by containment before a test starts, so that a later refiling by a
        // step does not show up as a change of its own. The asserts below confirm that the two
        // nested nodes stayed where they were put.
        for (K_ObjectNode* node : {s_.outer, s_.inner, s_.loose, s_.neighbour, s_.member})
            node->UpdateContainer();
        ASSERT_EQ(s_.inner->Parent(), s_.outer);
        ASSERT_EQ(s_.member->Parent(), s_.group);
    }

    // The leading :: picks the free helper, which this member's name would otherwise hide.
    Bytes WorldBytes() { return ::WorldBytes(World()); }

    // What the bytes do not hold: flags, display word and outline kind.
    std::vector<std::int64_t> NodeStates() const {
        // Three values for each of the six nodes, in a fixed order, so that two calls can be
        // compared directly. The pointers come from the scene and not from the world's tree, so a
        // node that is detached at the moment is still covered.
        std::vector<std::int64_t> states;
        for (K_ObjectNode* node :
             {s_.outer, s_.inner, s_.loose, s_.neighbour, s_.group, s_.member}) {
            states.push_back(node->OwnFlags());
            states.push_back(node->K_ModelObject::GetDisplayFlags());
            states.push_back(node->GetOutlineKind());
        }
        return states;
    }

    // Every world vertex of the scene, for edits that come back through 16.16 rounding.
    std::vector<Fixed> Vertices() const {
        std::vector<Fixed> out;
        for (K_ObjectNode* node : {s_.outer, s_.inner, s_.loose, s_.neighbour, s_.member}) {
            // A node without world vertices adds nothing. The length of the result therefore also
            // tells whether an edit made or removed vertices.
            for (std::int32_t i = 0; node->WorldVertices() && i < node->WorldVertices()->Count();
                 ++i) {
                FixedVector3 v;
                node->WorldVertices()->Get(i, &v);
                out.insert(out.end(), {v.x, v.y, v.z});
            }
        }
        return out;
    }

    static void ExpectNear(const std::vector<Fixed>& a, const std::vector<Fixed>& b,
                           const std::string& name) {
        // Stops here on different lengths, because the loop reads both vectors by one index. The
        // tolerance 0x400 is 1024 / 65536, or 1/64 unit.
        ASSERT_EQ(a.size(), b.size()) << name;
        for (std::size_t i = 0; i < a.size(); ++i)
            EXPECT_LE(std::abs(a[i] - b[i]), 0x400) << name << " value " << i;
    }

    // Plain pointers, refilled by each SetUp. Copies taken from them before a TearDown are stale
    // afterwards.
    Scene s_;
};

// The world box of a node's vertices.
struct Bounds {
    // Starts inside out, with low at the largest values and high at the smallest, so the first
    // vertex sets both corners. A node without vertices keeps these values, and its box fails a
    // comparison with a real one.
    FixedVector3 low{0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF};
    FixedVector3 high{-0x7FFFFFFF, -0x7FFFFFFF, -0x7FFFFFFF};
};

Bounds WorldBounds(const K_ObjectNode* node) {
    Bounds b;
    for (std::int32_t i = 0; node->WorldVertices() && i < node->WorldVertices()->Count(); ++i) {
        FixedVector3 v;
        node->WorldVertices()->Get(i, &v);
        b.low = {std::min(b.low.x, v.x), std::min(b.low.y, v.y), std::min(b.low.z, v.z)};
        b.high = {std::max(b.high.x, v.x), std::max(b.high.y, v.y), std::max(b.high.z, v.z)};
    }
    return b;
}

// What the checks of the edited state compare with: the scene before the edit.
struct Before {
    // Only the bounds are kept, as values, so they can still be compared after the edit has moved
    // the nodes.
    Bounds loose;
    Bounds member;
};

struct Case {
    // Shown with a failure as the trace of the running case.
    const char* name;
    // Brings the scene into the state before the edit (optional).
    std::function<void(Scene&)> prepare;
    // Makes the records and attaches the targets, as the command does.
    std::function<void(K_UndoStep*, Scene&)> make;
    // Checks the state the edit makes.
    std::function<void(Scene&, const Before&)> edited;
    // When set, undo and redo are compared by world vertices within 1/64 unit instead of byte for
    // byte. Flags, display words and outline kinds must still match exactly.
    bool approximate = false;  // the inverse goes through 16.16 rounding
};

FixedVector3 U3(double x, double y, double z) {
    return {Units(x), Units(y), Units(z)};
}

// Within 1/64 unit on each axis.
void ExpectNearVector(const FixedVector3& actual, const FixedVector3& expected, const char* what) {
    EXPECT_LE(std::abs(actual.x - expected.x), 0x400) << what << " x " << FixedToDouble(actual.x);
    EXPECT_LE(std::abs(actual.y - expected.y), 0x400) << what << " y " << FixedToDouble(actual.y);
    EXPECT_LE(std::abs(actual.z - expected.z), 0x400) << what << " z " << FixedToDouble(actual.z);
}

void ExpectBounds(const K_ObjectNode* node, const FixedVector3& low, const FixedVector3& high) {
    const Bounds b = WorldBounds(node);
    ExpectNearVector(b.low, low, "low");
    ExpectNearVector(b.high, high, "high");
}

// A node's bounds moved by `d`.
void ExpectMovedBy(const K_ObjectNode* node, const Bounds& before, const FixedVector3& d) {
    FixedVector3 low;
    FixedVector3 high;
    // A pure move shifts both corners by the same vector, so the size is checked along with the
    // place.
    FixedVectorAdd(&low, before.low, d);
    FixedVectorAdd(&high, before.high, d);
    ExpectBounds(node, low, high);
}

// Looks at x and y alone, so the top and the bottom vertex of a prism's corner both count. The
// node must have world vertices.
bool HasWorldPoint(const K_ObjectNode* node, double x, double y) {
    for (std::int32_t i = 0; i < node->WorldVertices()->Count(); ++i) {
        FixedVector3 v;
        node->WorldVertices()->Get(i, &v);
        if (std::abs(v.x - Units(x)) <= 0x400 && std::abs(v.y - Units(y)) <= 0x400) return true;
    }
    return false;
}

// The heights of the vertices on the loose box's axis (x 40, y 0).
std::vector<double> ApexHeights(const K_ObjectNode* node) {
    // The corners of the loose box lie 2 units off its axis, so what is found here is an apex. The
    // heights come in vertex order, and a vertex list without an apex gives an empty result.
    std::vector<double> heights;
    for (std::int32_t i = 0; i < node->WorldVertices()->Count(); ++i) {
        FixedVector3 v;
        node->WorldVertices()->Get(i, &v);
        if (std::abs(v.x - Units(40)) <= 0x400 && std::abs(v.y) <= 0x400)
            heights.push_back(FixedToDouble(v.z));
    }
    return heights;
}

std::string NameBlock(const K_ObjectNode* node) {
    // The buffer is zeroed and 15 is passed as its size, so the last byte stays 0 and ends the
    // text. Longer blocks would be compared by their first 15 characters.
    char text[16] = {};
    node->CopyNameBlock(text, sizeof text - 1);
    return text;
}

std::string DataBlock(const K_ObjectNode* node) {
    char text[16] = {};
    node->CopyDataBlock(text, sizeof text - 1);
    return text;
}

// One record of `code` set up by `set`, attached to the target that `target` picks.
template <typename Record>
std::function<void(K_UndoStep*, Scene&)> One(std::int16_t code,
                                             std::function<void(Record*, Scene&)> set,
                                             std::function<K_ObjectNode*(Scene&)> target) {
    // Captures by value, because the function runs long after One has returned. `Record` must be
    // the type the family makes for `code`; the cast does not check it. An empty `set` leaves the
    // record as it was made, and the target is picked only when the step is built.
    return [=](K_UndoStep* step, Scene& s) {
        auto* record = static_cast<Record*>(step->MakeRecord(code));
        ASSERT_NE(record, nullptr);
        if (set) set(record, s);
        step->AttachTargetToAll(target(s), nullptr, kUndoKindObjects);
    };
}

// Reads the node when called. The table is built once, but SetUp makes new nodes for each case, so
// a pointer taken while building the table would be stale.
K_ObjectNode* Loose(Scene& s) {
    return s.loose;
}
K_ObjectNode* Outer(Scene& s) {
    return s.outer;
}
K_ObjectNode* Member(Scene& s) {
    return s.member;
}

// What the two points mean depends on the action code. For a move the difference counts, so (0, 0,
// 0) to (3, 4, 5) moves by (3, 4, 5); for the extents the heights 2 and 12 of the two points
// become the box's new ends.
void Points(K_PointEditUndoRecord* r, const FixedVector3& from, const FixedVector3& to) {
    r->SetPoints(from.x, from.y, from.z, to.x, to.y, to.z);
}

// Builds the table without touching a scene; the functions in it get theirs when they are called.
// `texture` is captured as a pointer and must live as long as the table is in use.
std::vector<Case> Cases(TextureRecord* texture) {
    using PE = K_PointEditUndoRecord;
    using Check = std::function<void(Scene&, const Before&)>;
    auto move = [](double x, double y, double z) {
        return [=](PE* r, Scene&) { Points(r, U3(0, 0, 0), U3(x, y, z)); };
    };
    // For edits of one outline point or edge: the index says which, `to` is a place or a
    // displacement depending on the code. Deleting a point needs no second point and passes {}.
    auto indexed = [](std::int16_t index, FixedVector3 to) {
        return [=](PE* r, Scene&) {
            Points(r, U3(0, 0, 0), to);
            r->SetIndex(index);
        };
    };
    // The flag records need no values; the action code says what they do.
    auto flags = [](std::int16_t code) { return One<K_NodeFlagsUndoRecord>(code, nullptr, Loose); };
    // The loose box spans x 38 to 42, y -2 to 2 and z 5 to 10.
    auto looseBox = [](FixedVector3 low, FixedVector3 high) -> Check {
        return [=](Scene& s, const Before&) { ExpectBounds(s.loose, low, high); };
    };
    auto ownFlags = [](std::uint8_t expected) -> Check {
        // Compares the whole set of flags, so a flag switched on by mistake beside the expected
        // one fails too.
        return [=](Scene& s, const Before&) { EXPECT_EQ(s.loose->OwnFlags(), expected); };
    };
    auto displayFlags = [](std::int16_t expected) -> Check {
        return [=](Scene& s, const Before&) {
            EXPECT_EQ(s.loose->K_ModelObject::GetDisplayFlags(), expected);
        };
    };
    // Rows are independent of each other, as the test rebuilds the scene before each one. The
    // check in a row runs twice, after the edit and after redo, so it must read the scene without
    // changing it.
    return {
        {"move", nullptr, One<PE>(ActMove, move(3, 4, 5), Loose),
         looseBox(U3(41, 2, 10), U3(45, 6, 15))},
        {"insert point", nullptr, One<PE>(ActInsertPoint, indexed(1, U3(38, 5, 5)), Loose),
         [](Scene& s, const Before&) {
             // The point given with index 1 becomes point 2, between the old points 1 and 2. Its
             // place is given in the world and stored in the box's own axes: x 38 - 40 = -2, y 5.
             ASSERT_EQ(s.loose->OutlinePointCount(), 5);
             EXPECT_EQ(s.loose->OutlinePoint(2), (FixedPoint2{Units(-2), Units(5)}));
             EXPECT_TRUE(HasWorldPoint(s.loose, 38, 5));
         }},
        {"delete point", nullptr, One<PE>(ActDeletePoint, indexed(1, {}), Loose),
         [](Scene& s, const Before&) {
             // Point 1 of the outline is (-2, 2) in the box's own axes, which is (38, 2) in the
             // world. Its neighbour at (38, -2) must survive.
             EXPECT_EQ(s.loose->OutlinePointCount(), 3);
             EXPECT_FALSE(HasWorldPoint(s.loose, 38, 2));
             EXPECT_TRUE(HasWorldPoint(s.loose, 38, -2));
         }},
        {"move edge", nullptr, One<PE>(ActMoveEdge, indexed(0, U3(-1, 0, 0)), Loose),
         looseBox(U3(37, -2, 5), U3(42, 2, 10))},
        {"move point", nullptr, One<PE>(ActMovePoint, indexed(2, U3(1, 1, 0)), Loose),
         [](Scene& s, const Before&) {
             // Point 2 was (2, 2), and moving it by (1, 1) gives (3, 3), or (43, 3) in the world.
             EXPECT_EQ(s.loose->OutlinePoint(2), (FixedPoint2{Units(3), Units(3)}));
             EXPECT_TRUE(HasWorldPoint(s.loose, 43, 3));
             EXPECT_TRUE(HasWorldPoint(s.loose, 42, -2));  // the others stay
         }},
        // The low corner is the first (offset 1 at extent 1), which the box's top holds.
        {"low corner", nullptr, One<PE>(ActMoveLowCorner, move(0, 0, -1), Loose),
         looseBox(U3(38, -2, 5), U3(42, 2, 9))},
        {"reference", nullptr, One<PE>(ActMoveReference, move(1, 1, 0), Loose),
         [](Scene& s, const Before&) {
             // The reference moves; the shape stays where it was.
             ExpectNearVector(s.loose->LocalTransform()->GetPosition(), U3(41, 1, 0), "reference");
             ExpectBounds(s.loose, U3(38, -2, 5), U3(42, 2, 10));
         }},
        {"high corner", nullptr, One<PE>(ActMoveHighCorner, move(0, 0, 2), Loose),
         looseBox(U3(38, -2, 7), U3(42, 2, 10))},
        {"extents", nullptr,
         One<PE>(
             ActExchangeExtents, [](PE* r, Scene&) { Points(r, U3(40, 0, 2), U3(40, 0, 12)); },
             Loose),
         looseBox(U3(38, -2, 2), U3(42, 2, 12))},
        {"rotate about", nullptr,
         One<K_TransformUndoRecord>(
             ActRotateAbout,
             [](K_TransformUndoRecord* r, Scene&) {
                 // The centre is the box's own axis, so the box turns on the spot and its place
                 // does not change.
                 Points(r, U3(40, 0, 0), U3(40, 0, 0));
                 r->SetTransformValues({}, U3(0, 0, 0.5));
             },
             Loose),
         // Half a radian about its own axis: 2 (cos 0.5 + sin 0.5) = 2.7143 either side.
         looseBox(U3(40 - 2.7143, -2.7143, 5), U3(40 + 2.7143, 2.7143, 10))},
        {"rotate about in a group", nullptr,
         One<K_TransformUndoRecord>(
             ActRotateAbout,
             [](K_TransformUndoRecord* r, Scene&) { r->SetTransformValues({}, U3(0, 0, 0.5)); },
             Member),
         [](Scene& s, const Before&) {
             // The member was built with 0.25 and the record turns it by 0.5 more. The quarter
             // turn of its group must not enter its own rotation.
             EXPECT_NEAR(FixedToDouble(s.member->LocalTransform()->GetRotation().z), 0.75, 0.001);
         }},
        {"set rotation in a group", nullptr,
         One<K_TransformUndoRecord>(ActSetRotation, nullptr, Member),
         [](Scene& s, const Before&) {
             // The record was given no values, so the rotation it sets is zero.
             EXPECT_EQ(s.member->LocalTransform()->GetRotation(), FixedVector3{});
         }},
        {"scale about", nullptr,
         One<K_TransformAxisUndoRecord>(
             ActScaleAbout,
             [](K_TransformAxisUndoRecord* r, Scene&) {
                 // Scales by 3 about (40, 0, 5). The side at x = 38 goes to 40 - 3 * 2 = 34, the
                 // bottom at z = 5 stays, and the top goes to 5 + 3 * 5 = 20.
                 r->SetTransformValues(U3(3, 3, 3), U3(40, 0, 5));
             },
             Loose),
         looseBox(U3(34, -6, 5), U3(46, 6, 20))},
        {"scale about in a group", nullptr,
         One<K_TransformAxisUndoRecord>(
             ActScaleAbout,
             [](K_TransformAxisUndoRecord* r, Scene&) {
                 r->SetTransformValues(U3(3, 3, 3), U3(-60, 0, 0));
             },
             Member),
         [](Scene& s, const Before&) {
             // The factors multiply the member's own scale: 1.5 * 3 = 4.5 and 1 * 3 = 3. The
             // group's factor of 2 must not get into it.
             ExpectNearVector(s.member->LocalTransform()->GetScale(), U3(4.5, 3, 3), "scale");
         }},
        {"scale about, the children left in place", nullptr,
         One<K_TransformAxisUndoRecord>(
             ActScaleAbout,
             [](K_TransformAxisUndoRecord* r, Scene&) {
                 // Mode 0 keeps the children where they are in the world although their parent
                 // changes. `inner` must therefore show the same bounds as in the fresh scene
                 // while still being filed under `outer`.
                 r->SetMode(0);
                 r->SetTransformValues(U3(2, 2, 2), U3(0, 0, 0));
             },
             Outer),
         [](Scene& s, const Before&) {
             EXPECT_EQ(s.outer->LocalTransform()->GetScale(), U3(2, 2, 2));
             EXPECT_EQ(s.inner->Parent(), s.outer);
             ExpectBounds(s.inner, U3(-7, -2, 5), U3(-3, 2, 10));
         },
         // Scaled, the box takes in its neighbour, which undo files out again through 16.16
         // rounding.
         true},
        {"set scale in a group", nullptr,
         One<K_TransformAxisUndoRecord>(
             ActSetScale,
             [](K_TransformAxisUndoRecord* r, Scene&) { r->SetTransformValues(U3(1, 1, 1), {}); },
             Member),
         [](Scene& s, const Before&) {
             EXPECT_EQ(s.member->LocalTransform()->GetScale(), U3(1, 1, 1));
         }},
        {"move in a group", nullptr, One<PE>(ActMove, move(1, 0, 0), Member),
         [](Scene& s, const Before& before) {
             // The displacement is in world axes. The group is turned a quarter and scaled by 2,
             // so in its axes the member moves half a unit along y, and the world bounds still
             // shift by exactly one unit in x.
             ExpectMovedBy(s.member, before.member, U3(1, 0, 0));
         },
         true},
        {"offsets", nullptr,
         One<K_OffsetsUndoRecord>(
             ActSetOffsets,
             [](K_OffsetsUndoRecord* r, Scene&) {
                 // The first two values are the first offset, the last two the second.
                 r->SetOffsets(Units(1), Units(2), Units(-1), 0);
             },
             Loose),
         [](Scene& s, const Before&) {
             EXPECT_EQ(s.loose->Offset1(), (FixedPoint2{Units(1), Units(2)}));
             EXPECT_EQ(s.loose->Offset2(), (FixedPoint2{Units(-1), 0}));
         }},
        {"colour", nullptr,
         One<K_ColourUndoRecord>(
             ActColour,
             [](K_ColourUndoRecord* r, Scene&) {
                 r->SetColour(RgbColor{0xFFFF, 0, 0x1234}, 0x8000, 1);
             },
             Loose),
         [](Scene& s, const Before&) {
             EXPECT_EQ(s.loose->GetColour(0), (RgbColor{0xFFFF, 0, 0x1234}));
             EXPECT_EQ(s.loose->GetOpacity(), 0x8000);
         }},
        {"insert", [](Scene& s) { s.loose->Detach(); },
         One<K_InsertRemoveUndoRecord>(
             ActInsert,
             [](K_InsertRemoveUndoRecord* r, Scene& s) {
                 // The box was detached beforehand, so the state before the edit is a world
                 // without it, and undo has to take it out again.
                 r->SetMode(0);
                 r->SetContainer(s.world);
             },
             Loose),
         [](Scene& s, const Before&) { EXPECT_EQ(s.loose->Parent(), s.world); }},
        {"remove", nullptr, One<K_InsertRemoveUndoRecord>(ActRemove, nullptr, Loose),
         [](Scene& s, const Before&) {
             EXPECT_EQ(s.loose->Parent(), nullptr);
             // FindPointer answers a negative number for something not in the array. Both sides of
             // the link are checked, the node's parent and the world's list.
             EXPECT_LT(s.world->Children()->FindPointer(s.loose), 0);
         }},
        {"remove with the children staying", nullptr,
         One<K_InsertRemoveUndoRecord>(
             ActRemove, [](K_InsertRemoveUndoRecord* r, Scene&) { r->SetMode(0); }, Outer),
         [](Scene& s, const Before&) {
             EXPECT_EQ(s.outer->Parent(), nullptr);
             // With mode 0 the child is not removed along with its parent but moves up to the
             // world, which held `outer`.
             EXPECT_EQ(s.inner->Parent(), s.world);
         }},
        {"connect",
         [](Scene& s) {
             // Cuts the links between the two boxes first, so that the single link counted
             // afterwards is the one the record made.
             for (std::int32_t i = 0; i < s.outer->PolygonCount(); ++i)
                 s.outer->DisconnectSurfaces(i, s.neighbour, -1, -1);
         },
         [](K_UndoStep* step, Scene& s) {
             std::int32_t mine = -1;
             std::int32_t theirs = -1;
             // Takes the first pair of faces that touch. Both loops test `mine` as well, so they
             // end together as soon as it is set. FacesTouch takes the other node's face before
             // the node's own.
             for (std::int32_t i = 0; mine < 0 && i < s.outer->FaceCount(); ++i) {
                 for (std::int32_t j = 0; mine < 0 && j < s.neighbour->FaceCount(); ++j) {
                     if (s.outer->FacesTouch(s.neighbour, j, i)) {
                         mine = i;
                         theirs = j;
                     }
                 }
             }
             // Without a touching pair both numbers are still -1 and must not reach the record.
             ASSERT_GE(mine, 0);
             auto* record = static_cast<K_ConnectUndoRecord*>(step->MakeRecord(ActConnect));
             // The record's index is the face of the target, `outer`; the neighbour's face is
             // given together with the neighbour.
             record->SetOther(s.neighbour, theirs);
             record->SetIndex(static_cast<std::int16_t>(mine));
             step->AttachTargetToAll(s.outer, nullptr, kUndoKindObjects);
         },
         [](Scene& s, const Before&) {
             // The side at x = 10 is linked with the neighbour as a sibling.
             std::int32_t linked = 0;
             // Counts links to the neighbour over all polygons. A polygon may have no surface, and
             // a surface no sibling links, and both count as none. Exactly one is expected, so a
             // link made twice fails.
             for (std::int32_t i = 0; i < s.outer->PolygonCount(); ++i) {
                 const K_Surface* surface = s.outer->GetSurface(i);
                 const K_Array* links = surface ? surface->Connections(kRelationSibling) : nullptr;
                 for (std::int32_t k = 0; links && k < links->Count(); ++k)
                     linked += static_cast<const SurfaceLink*>(links->ElementAt(k))->object ==
                               s.neighbour;
             }
             EXPECT_EQ(linked, 1);
         }},
        {"prism form", nullptr,
         One<K_PrismFormUndoRecord>(
             ActPrismForm, [](K_PrismFormUndoRecord* r, Scene&) { r->SetValues(4, 3, 3); }, Loose),
         [](Scene& s, const Before&) {
             // Values 4 and 3 on a flat prism land on form 5, the same step that the form test
             // further down runs through undo and redo.
             EXPECT_EQ(s.loose->Form(), 5);
             EXPECT_EQ(s.loose->Segments(), 3);
         }},
        {"hide", nullptr, flags(ActHide), ownFlags(kNodeHidden)},
        {"show", [](Scene& s) { s.loose->SetOwnFlags(kNodeHidden); }, flags(ActShow), ownFlags(0)},
        {"lock", nullptr, flags(ActLock), ownFlags(kNodeLocked)},
        {"unlock", [](Scene& s) { s.loose->SetOwnFlags(kNodeLocked); }, flags(ActUnlock),
         ownFlags(0)},
        {"no render", nullptr, flags(ActNoRender), displayFlags(1)},
        {"render", [](Scene& s) { s.loose->SetDisplayFlags(1); }, flags(ActRender),
         displayFlags(0)},
        {"rigid", nullptr, flags(ActRigid), ownFlags(kNodeRigid)},
        {"outline kind", nullptr,
         One<K_OutlineKindUndoRecord>(
             ActOutlineKind, [](K_OutlineKindUndoRecord* r, Scene&) { r->SetOutlineKind(3); },
             Loose),
         [](Scene& s, const Before&) { EXPECT_EQ(s.loose->GetOutlineKind(), 3); }},
        // The scene's slice (x = 41 in the box's own axes) cuts the whole box away, and a box
        // without faces lies inside nothing: the step's refiling by containment would take it
        // back to the world.  Without the slice it lies inside `outer` where it is moved to.
        {"refile after a move",
         [](Scene& s) {
             // The slice is taken out of the box before it is freed, so the box is not left with a
             // pointer to it. This happens before the state to return to is recorded, so undo is
             // not expected to bring the slice back.
             s.loose->RemoveSlice(s.slice);
             s.slice->Free();
             s.slice = nullptr;
         },
         [](K_UndoStep* step, Scene& s) {
             // The move is made before the refile, so the box is already at its new place when it
             // is filed. From x 40 it goes to 5 and from y 0 to 5, spanning 3 to 7 on both axes,
             // well inside `outer`, which reaches 10 to each side.
             Points(static_cast<PE*>(step->MakeRecord(ActMove)), U3(0, 0, 0), U3(-35, 5, 0));
             static_cast<K_RefileUndoRecord*>(step->MakeRecord(ActRefile))->SetContainer(s.outer);
             step->AttachTargetToAll(s.loose, nullptr, kUndoKindObjects);
         },
         [](Scene& s, const Before&) {
             ExpectBounds(s.loose, U3(3, 3, 5), U3(7, 7, 10));
             EXPECT_EQ(s.loose->Parent(), s.outer);
         }},
        {"flip apex",
         [](Scene& s) {
             s.loose->SetPrismForm(2, 1);
             // Makes sure there is one apex and that it is at the top, since the check after the
             // edit relies on it having been there.
             ASSERT_EQ(ApexHeights(s.loose), std::vector<double>{10});
         },
         One<K_IndexUndoRecord>(ActFlipApex, nullptr, Loose),
         [](Scene& s, const Before& before) {
             // The dome's apex on its axis (40, 0) turns to the other end; the box stays.
             EXPECT_EQ(ApexHeights(s.loose), std::vector<double>{5});
             ExpectBounds(s.loose, before.loose.low, before.loose.high);
         }},
        {"name block", nullptr,
         One<K_BlockUndoRecord>(
             ActNameBlock, [](K_BlockUndoRecord* r, Scene&) { r->SetBlock("door", 4); }, Loose),
         [](Scene& s, const Before&) { EXPECT_EQ(NameBlock(s.loose), "door"); }},
        {"data block", [](Scene& s) { s.loose->SetDataBlock("ab", 2); },
         One<K_BlockUndoRecord>(
             ActDataBlock, [](K_BlockUndoRecord* r, Scene&) { r->SetBlock("xyz", 3); }, Loose),
         [](Scene& s, const Before&) { EXPECT_EQ(DataBlock(s.loose), "xyz"); }},
        {"change slice", nullptr,
         One<K_SliceUndoRecord>(
             ActChangeSlice,
             [](K_SliceUndoRecord* r, Scene& s) {
                 // The slice is read from the scene when the step is made, because each rebuilt
                 // scene has a new one.
                 r->SetSlice(s.slice);
                 r->SetPlane(Units(1), 0, 0, Units(-3));
                 r->SetPosition(Units(4), 0, 0);
                 r->SetPointPairs(Units(1), Units(2), Units(3), Units(4));
             },
             Loose),
         [](Scene& s, const Before&) {
             EXPECT_EQ(s.slice->a, Units(1));
             EXPECT_EQ(s.slice->d, Units(-3));
             FixedVector3 position;
             EXPECT_EQ(*s.slice->GetPosition(&position), U3(4, 0, 0));
         }},
        {"flip slice", nullptr,
         One<K_SliceUndoRecord>(
             ActFlipSlice,
             [](K_SliceUndoRecord* r, Scene& s) {
                 r->SetSlice(s.slice);
                 // The record gets the slice's present plane and the flip reverses its sign. (1,
                 // 0, 0, -41) becomes (-1, 0, 0, 41): the same plane facing the other way.
                 r->SetPlane(s.slice->a, s.slice->b, s.slice->c, s.slice->d);
             },
             Loose),
         [](Scene& s, const Before&) {
             EXPECT_EQ(s.slice->a, Units(-1));
             EXPECT_EQ(s.slice->d, Units(41));
         }},
        {"add slice", nullptr,
         One<K_SliceUndoRecord>(
             ActAddSlice,
             [](K_SliceUndoRecord* r, Scene&) {
                 // No slice is named here, as the one to add does not exist yet. It goes behind
                 // the scene's own slice, at index 1.
                 r->SetPlane(Units(1), 0, 0, Units(-1));
                 r->SetPosition(Units(1), 0, 0);
             },
             Loose),
         [](Scene& s, const Before&) {
             ASSERT_EQ(s.loose->SliceCount(), 2);
             EXPECT_EQ(static_cast<K_FixedPlane*>(s.loose->SlicePlanes()->PointerAt(1))->d,
                       Units(-1));
         }},
        {"remove slice", nullptr,
         One<K_SliceUndoRecord>(
             ActRemoveSlice, [](K_SliceUndoRecord* r, Scene& s) { r->SetSlice(s.slice); }, Loose),
         [](Scene& s, const Before&) { EXPECT_EQ(s.loose->SliceCount(), 0); }},
        {"sides", nullptr,
         One<K_CountUndoRecord>(
             ActSides, [](K_CountUndoRecord* r, Scene&) { r->SetCount(6); }, Loose),
         [](Scene& s, const Before&) { EXPECT_EQ(s.loose->OutlinePointCount(), 6); }, true},
        {"segments", [](Scene& s) { s.loose->SetPrismForm(4, 3); },
         One<K_CountUndoRecord>(
             ActSegments, [](K_CountUndoRecord* r, Scene&) { r->SetCount(5); }, Loose),
         [](Scene& s, const Before&) { EXPECT_EQ(s.loose->Segments(), 5); }},
        {"texture", nullptr,
         One<K_TextureUndoRecord>(
             ActTexture, [=](K_TextureUndoRecord* r, Scene&) { r->SetTexture(texture, 1); }, Loose),
         [=](Scene& s, const Before&) {
             // One record on the object is read back through two texture indices, so a change that
             // reached only the first would fail.
             EXPECT_EQ(s.loose->GetTexture(0), texture);
             EXPECT_EQ(s.loose->GetTexture(2), texture);
         }},
        {"shading", nullptr,
         One<K_ShadingUndoRecord>(
             ActShading, [](K_ShadingUndoRecord* r, Scene&) { r->SetShading(1, 1); }, Loose),
         [](Scene& s, const Before&) {
             EXPECT_EQ(s.loose->GetSmoothShading(0), 1);
             EXPECT_EQ(s.loose->GetSmoothShading(2), 1);
         }},
    };
}

TEST_F(ObjectUndoTest, EveryRecordAppliesUndoesAndRedoes) {
    // Lives until the end of the test body, while the last document is torn down only after it.
    // The texture case must therefore not become the table's last row: the TearDown of the
    // following row is what removes the document that uses the texture.
    TestTexture texture("brick", true);
    for (const Case& c : Cases(texture.record)) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so the scene is taken down before it is built
        // anew. After the last case a scene is left standing for the framework's own TearDown.
        TearDown();
        SetUp();
        if (c.prepare) c.prepare(s_);
        // Taken after `prepare`, because this is the state undo has to reach, not the fresh scene.
        const Bytes before = WorldBytes();
        const auto statesBefore = NodeStates();
        const auto verticesBefore = Vertices();

        const Before bounds{WorldBounds(s_.loose), WorldBounds(s_.member)};

        K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
        c.make(step, s_);
        ASSERT_EQ(step->Run(), 0);
        const Bytes edited = WorldBytes();
        const auto statesEdited = NodeStates();
        const auto verticesEdited = Vertices();
        // Without this a record that does nothing would pass the undo and redo checks. Either
        // difference is enough: hiding an object, for one, shows in the flags but not in the
        // bytes.
        EXPECT_TRUE(edited != before || statesEdited != statesBefore) << "nothing changed";
        c.edited(s_, bounds);

        // Invert turns the step into its own opposite and changes nothing in the scene; Run then
        // applies it. The same step object serves for edit, undo and redo, and the second Invert
        // below makes it the edit again.
        step->Invert();
        ASSERT_EQ(step->Run(), 0);
        EXPECT_EQ(NodeStates(), statesBefore);
        if (c.approximate) {
            ExpectNear(Vertices(), verticesBefore, c.name);
        } else {
            EXPECT_TRUE(WorldBytes() == before) << "undo";
        }

        step->Invert();
        ASSERT_EQ(step->Run(), 0);
        // The states are compared exactly here as well, even for the approximate cases.
        EXPECT_EQ(NodeStates(), statesEdited);
        if (c.approximate) {
            ExpectNear(Vertices(), verticesEdited, c.name);
        } else {
            EXPECT_TRUE(WorldBytes() == edited) << "redo";
        }
        {
            SCOPED_TRACE("redo");
            // The same checks as after the first run, against the same bounds from before the
            // edit, so redo cannot match the bytes merely by both being wrong.
            c.edited(s_, bounds);
        }
    }
}

// Runs, inverts and runs the step `times` times, reading `value` after each run.
template <typename Read>
std::vector<std::int64_t> RunUndoRedo(K_UndoStep* step, const Read& read) {
    // Three passes: the edit, its undo and its redo, so the result always has three values. The
    // step is left as redone; a caller that inverts it once more gets the undo again.
    std::vector<std::int64_t> values;
    for (std::int32_t pass = 0; pass < 3; ++pass) {
        if (pass > 0) step->Invert();
        EXPECT_EQ(step->Run(), 0);
        values.push_back(read());
    }
    return values;
}

TEST_F(ObjectUndoTest, ANewObjectIsTakenOutByUndoAndFreedWithItsStep) {
    // Not in the world yet. The step's insert record puts it there, so undo must leave the box
    // without a parent.
    K_ObjectNode* box = NewBoxNode(1, 0, 2);
    K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
    Points(static_cast<K_PointEditUndoRecord*>(step->MakeRecord(ActMove)), {}, U3(30, 30, 0));
    static_cast<K_TransformUndoRecord*>(step->MakeRecord(ActSetRotation))
        ->SetTransformValues({}, U3(0, 0, 0.5));
    static_cast<K_ColourUndoRecord*>(step->MakeRecord(ActColour))
        ->SetColour(RgbColor{0, 0xFFFF, 0}, 0xFFFF, 1);
    auto* insert = static_cast<K_InsertRemoveUndoRecord*>(step->MakeRecord(ActInsert));
    insert->SetContainer(World());
    insert->SetMode(0);
    // Made without a texture or shading values, so the step also has to cope with records left as
    // they were made.
    step->MakeRecord(ActTexture);
    step->MakeRecord(ActShading);
    // One call gives the box to the six records made so far, so it must come after the last
    // MakeRecord.
    step->AttachTargetToAll(box, nullptr, kUndoKindObjects);
    ASSERT_EQ(step->Run(), 0);
    EXPECT_EQ(box->Parent(), World());

    step->Invert();
    std::vector<std::int16_t> codes;
    // Read after Invert and before Run, so the codes show the order in which undo will go through
    // the six records.
    for (std::int32_t i = 0; i < step->ListAt(0)->Count(); ++i)
        codes.push_back(static_cast<K_UndoRecord*>(step->ListAt(0)->PointerAt(i))->GetActionCode());
    EXPECT_EQ(codes, (std::vector<std::int16_t>{50, 49, 5, 3, 20, 1}));
    ASSERT_EQ(step->Run(), 0);
    EXPECT_EQ(box->Parent(), nullptr);
    EXPECT_LT(World()->Children()->FindPointer(box), 0);
    BeginUndoStep(kUndoKindNone);  // disposing the step frees the box (the leak checker watches)
}

TEST_F(ObjectUndoTest, UndoOfADeletedPointPutsItBackAtItsWorldPosition) {
    // Kept in the box's own axes. After undo the point must be back at index 1 with exactly this
    // value, not just somewhere in the outline.
    const FixedPoint2 second = s_.loose->OutlinePoint(1);
    K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
    step->MakeRecord(ActDeletePoint)->SetIndex(1);
    step->AttachTargetToAll(s_.loose, nullptr, kUndoKindObjects);
    ASSERT_EQ(step->Run(), 0);
    EXPECT_EQ(s_.loose->OutlinePointCount(), 3);
    step->Invert();
    ASSERT_EQ(step->Run(), 0);
    ASSERT_EQ(s_.loose->OutlinePointCount(), 4);
    EXPECT_EQ(s_.loose->OutlinePoint(1), second);
}

// A texture double-clicked or dropped on an object reaches every face, also those that had one
// of their own (an imported brush's), and UNDO gives those back.  A texture changes no shape: a
// brush filed under the world, as an import files them, stays there with what it holds.
TEST_F(ObjectUndoTest, AnObjectsTextureReachesEveryFaceAndLeavesItWhereItIsFiled) {
    TestTexture wall("wall", true), floor("floor", true), sky("sky1", true);
    K_ObjectNode* holder = Box(8, 0, 30, 100, 0, World());
    // Lies wholly inside `holder`: x 98 to 102 within 92 to 108, and z 5 to 10 within 0 to 30.
    // UpdateContainer is not called on either, so both stay under the world, and a step that
    // refiled them would be noticed below.
    K_ObjectNode* held = Box(2, 5, 10, 100, 0, World());
    for (std::int32_t p = 0; p < 6; ++p)
        holder->GetSurface(p)->SetTexture(wall.record, 1);
    // Face 4 gets a texture that differs from the other five, so undo has to remember the faces
    // one by one. A single saved texture for the object could not restore both.
    holder->GetSurface(4)->SetTexture(floor.record, 2);
    const Bytes before = WorldBytes();

    K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
    static_cast<K_TextureUndoRecord*>(step->MakeRecord(ActTexture))->SetTexture(sky.record, 1);
    step->AttachTargetToAll(holder, nullptr, kUndoKindObjects);
    ASSERT_EQ(step->Run(), 0);
    for (std::int32_t p = 0; p < 6; ++p) {
        EXPECT_EQ(holder->GetSurface(p)->GetTexture(0), sky.record) << p;
        EXPECT_EQ(holder->GetSurface(p)->GetTexture(2), sky.record) << p;
    }
    EXPECT_EQ(held->Parent(), World());
    EXPECT_EQ(holder->Parent(), World());
    EXPECT_EQ(holder->ChildCount(), 0);

    step->Invert();
    ASSERT_EQ(step->Run(), 0);
    // The textures were set on the faces and never on the object, so after undo the object itself
    // must have none.
    EXPECT_EQ(holder->GetTexture(2), nullptr);
    EXPECT_EQ(holder->GetSurface(4)->GetTexture(2), floor.record);
    EXPECT_EQ(holder->GetSurface(0)->GetTexture(2), wall.record);
    EXPECT_EQ(WorldBytes(), before);
    step->Invert();
    ASSERT_EQ(step->Run(), 0);
    EXPECT_EQ(holder->GetSurface(4)->GetTexture(2), sky.record);
    EXPECT_EQ(held->Parent(), World());
    // The document goes before the textures it uses.
    TearDown();
    // Builds a scene again because the framework calls TearDown once more after the body.
    SetUp();
}

// An undo step never outlives what it names.  A step moves `loose` and `inner` and gives them
// the sky in place of the wall; whatever frees a thing the step names (one of its objects, the
// group that holds one, a texture it applied or saved, the whole model) takes the step with it,
// so that UNDO finds nothing to run into freed memory.  Freeing what it does not name keeps it.
TEST_F(ObjectUndoTest, FreeingWhatTheStepNamesTakesTheStepWithIt) {
    // Held by unique_ptr so that a case can destroy one of them midway and leave the others alive.
    struct Textures {
        std::unique_ptr<TestTexture> wall, sky, other;
    };
    struct FreeCase {
        const char* what;
        // Whether the step refers to the thing being freed, and so whether the step is expected to
        // be gone afterwards.
        bool named;
        std::function<void(Scene&, Textures&, K_Document*)> free;
    };
    const auto removeTexture = [](std::unique_ptr<TestTexture>& texture) {
        // The users let go of the texture while its record still exists; only then is it
        // destroyed.
        texture->record->DetachUsers();  // the Textures bar's Remove
        texture.reset();
    };
    const FreeCase cases[] = {
        {"an object it moved", true,
         [](Scene& s, Textures&, K_Document*) { s.loose->DeleteFromParent(); }},
        {"the group of an object it moved", true,
         [](Scene& s, Textures&, K_Document*) { s.outer->DeleteFromParent(); }},
        {"the texture it saved", true,
         [&](Scene&, Textures& t, K_Document*) { removeTexture(t.wall); }},
        {"the texture it applied", true,
         [&](Scene&, Textures& t, K_Document*) { removeTexture(t.sky); }},
        {"the whole model", true,
         [](Scene&, Textures&, K_Document* document) { document->Holder()->RemakeModel(); }},
        {"an object it did not touch", false,
         [](Scene& s, Textures&, K_Document*) { s.neighbour->DeleteFromParent(); }},
        {"a texture it never used", false,
         [&](Scene&, Textures& t, K_Document*) { removeTexture(t.other); }},
    };
    for (const FreeCase& c : cases) {
        SCOPED_TRACE(c.what);
        Textures t{std::make_unique<TestTexture>("wall", true),
                   std::make_unique<TestTexture>("sky1", true),
                   std::make_unique<TestTexture>("other", true)};
        // The wall goes on before the step is made, so that the step has a texture to save and
        // undo to bring back. This is what makes the wall something the step names.
        for (K_ObjectNode* node : {s_.loose, s_.inner})
            node->SetTexture(t.wall->record, 1);
        K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
        Points(static_cast<K_PointEditUndoRecord*>(step->MakeRecord(ActMove)), {}, U3(0, 5, 0));
        static_cast<K_TextureUndoRecord*>(step->MakeRecord(ActTexture))
            ->SetTexture(t.sky->record, 1);
        // The step has two targets, and both records apply to each of them. Freeing either one,
        // directly or through its group, must be enough to drop the step.
        step->AttachTargetToAll(s_.loose, nullptr, kUndoKindObjects);
        step->AttachTargetToAll(s_.inner, nullptr, kUndoKindObjects);
        ASSERT_EQ(step->Run(), 0);

        c.free(s_, t, document_);
        // Null once the step has gone. Where it is kept, everything it refers to still exists, so
        // the inverted run must succeed.
        K_UndoStep* kept = GetUndoStepOfKind(kUndoKindObjects);
        EXPECT_EQ(kept != nullptr, !c.named);
        if (kept) {  // UNDO, as the design view runs it
            kept->Invert();
            EXPECT_EQ(kept->Run(), 0);
        }
        // The document and its step go before the textures they use.
        TearDown();
        SetUp();
    }
}

TEST_F(ObjectUndoTest, ModeZeroLeavesTheChildrenInPlace) {
    FixedVector3 before;
    // One world vertex is enough to see whether `inner` moved along with its parent. The
    // comparison further down is exact, since a child left in place should show no rounding.
    s_.inner->WorldVertices()->Get(0, &before);
    K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
    auto* move = static_cast<K_PointEditUndoRecord*>(step->MakeRecord(ActMove));
    Points(move, {}, U3(0, 1, 0));
    move->SetMode(0);
    step->AttachTargetToAll(s_.outer, nullptr, kUndoKindObjects);
    ASSERT_EQ(step->Run(), 0);
    FixedVector3 after;
    s_.inner->WorldVertices()->Get(0, &after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(s_.inner->Parent(), s_.outer);

    // "CLER" with Ctrl: UNDO restores the object; its children stay where the removal put them.
    BeginUndoStep(kUndoKindObjects);
    // Fetches the step that was just begun. It replaces the one with the move, so the undo below
    // takes back the removal alone and `outer` stays moved.
    step = GetUndoStep();
    static_cast<K_ObjectUndoRecord*>(step->MakeRecord(ActRemove))->SetMode(0);
    step->AttachTargetToAll(s_.outer, nullptr, kUndoKindObjects);
    ASSERT_EQ(step->Run(), 0);
    EXPECT_EQ(s_.inner->Parent(), World());
    step->Invert();
    ASSERT_EQ(step->Run(), 0);
    EXPECT_EQ(s_.outer->Parent(), World());
    // `outer` was the first child added to the world, and undo puts it back at that position
    // rather than at the end.
    EXPECT_EQ(World()->Children()->FindPointer(s_.outer), 0);
}

// Places `objects` by one step as Duplicate and Paste place what they read: each moved by `by`,
// then inserted into the world and filed there.
void PlaceByOneStep(const std::vector<K_ObjectNode*>& objects, const FixedVector3& by,
                    K_ObjectNode* world) {
    K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
    // The move record comes before the insert, so the objects are at their final place when they
    // are inserted and filed. The objects share these two records and are handled as targets in
    // the order of the vector, which decides which copy ends up inside which.
    Points(static_cast<K_PointEditUndoRecord*>(step->MakeRecord(ActMove)), {}, by);
    auto* insert = static_cast<K_InsertRemoveUndoRecord*>(step->MakeRecord(ActInsert));
    insert->SetContainer(world);
    insert->SetMode(0);
    for (K_ObjectNode* object : objects)
        step->AttachTargetToAll(object, nullptr, kUndoKindObjects);
    ASSERT_EQ(step->RunCharged(), 0);
}

// Copies at one place: each lies inside the one placed before it (none of its corners lies
// outside), so each is filed under that one, a pile as deep as the copies are many.  Finding a
// copy's place may not test again every copy above it: the steps grow with the copies' number,
// not with its square.
TEST_F(ObjectUndoTest, CopiesAtOnePlaceAreFiledEachInTheLastInStepsInProportionToTheirNumber) {
    const auto place = [&](std::int32_t count, double x) {
        std::vector<K_ObjectNode*> copies;
        for (std::int32_t i = 0; i < count; ++i)
            copies.push_back(NewBoxNode(2, 0, 4));
        // The counter is a running total, so the work of the step is the difference. It is read
        // after the copies are made, which keeps their construction out of the count.
        const std::int64_t before = ArrayElementVisits();
        PlaceByOneStep(copies, U3(x, 0, 0), World());
        const std::int64_t taken = ArrayElementVisits() - before;
        EXPECT_EQ(copies[0]->Parent(), World());
        // Counted and checked once, so that a broken pile gives one failure instead of hundreds.
        std::int32_t misfiled = 0;
        for (std::size_t i = 1; i < copies.size(); ++i)
            misfiled += copies[i]->Parent() != copies[i - 1] ? 1 : 0;
        EXPECT_EQ(misfiled, 0) << count << " copies";
        return taken;
    };
    // The two piles are set at x 1000 and 2000, away from the scene and from each other, so that
    // neither is filed into the other.
    const std::int64_t some = place(200, 1000);
    const std::int64_t twice = place(400, 2000);
    // Guards against a counter that does not count: two zeros would pass the next check.
    EXPECT_GT(some, 200);
    // Twice the copies may take up to 2.5 times the steps. If 200 copies take 1000 steps, 400 may
    // take 2500; growth with the square would take about 4000.
    EXPECT_LE(twice, 2 * some + some / 2);
}

// Copies at one place among other objects, by one step: each is filed where the descent from
// the world, one object at a time, files it.
TEST_F(ObjectUndoTest, CopiesAtOnePlaceAreFiledAsTheDescentFilesEachAmongOthers) {
    // Far enough from the fixture's scene that none of its boxes can hold the copies or be held by
    // them.
    constexpr double kAt = 1000;
    struct PileCase {
        const char* name;
        bool pileThere;    // a copy of their shape is there before the step
        bool smallInside;  // a small box inside their place is there before the step (each
                           // copy takes it in from the one before)
        bool roomBetween;  // a room around them is placed between the first and the second
        bool flat;         // the copies are flat (they hold nothing)
    };
    const PileCase cases[] = {
        {"copies alone", false, false, false, false},
        {"onto a pile", true, false, false, false},
        {"over a small box", false, true, false, false},
        {"a room placed between", false, false, true, false},
        {"flat copies", false, false, false, true},
    };
    for (const PileCase& c : cases) {
        SCOPED_TRACE(c.name);
        K_ObjectNode* pile = c.pileThere ? Box(2, 0, 4, kAt, 0, World()) : nullptr;
        K_ObjectNode* small = c.smallInside ? Box(1, 1, 2, kAt, 0, World()) : nullptr;
        // Files the boxes that are there beforehand. Either may be null, depending on the case.
        for (K_ObjectNode* node : {pile, small}) {
            if (node) node->UpdateContainer();
        }
        std::vector<K_ObjectNode*> objects;
        for (std::int32_t i = 0; i < 3; ++i)
            objects.push_back(NewBoxNode(2, 0, c.flat ? 0 : 4));
        K_ObjectNode* room = c.roomBetween ? NewBoxNode(6, -2, 8) : nullptr;
        // Second in the list, so the first copy is already placed when the room arrives and the
        // room has to take it in.
        if (room) objects.insert(objects.begin() + 1, room);
        PlaceByOneStep(objects, U3(kAt, 0, 0), World());
        // Taken out again so that the checks below go through the copies alone.
        if (room) objects.erase(objects.begin() + 1);

        // The parent of the first copy: the pile where there is one, the room where one was
        // placed, and otherwise the world. From there each copy is expected to hold the next,
        // except for flat copies, which all stay under the world.
        K_ModelObject* expected = c.flat ? World() : pile ? pile : World();
        if (room) expected = room;
        for (K_ObjectNode* copy : objects) {
            EXPECT_EQ(copy->Parent(), expected);
            if (!c.flat) expected = copy;
        }
        if (small) {
            // Each copy takes the small box over from the one before, so it ends up in the last.
            EXPECT_EQ(small->Parent(), objects.back());
        }
        if (room) {
            EXPECT_EQ(room->Parent(), World());
        }
        TearDown();
        SetUp();
    }
}

TEST_F(ObjectUndoTest, PrismFormRequestsLandOnTheirForms) {
    struct FormCase {
        std::int32_t startForm;
        std::int8_t form;
        std::int16_t request;
        std::vector<std::int64_t> forms;  // after the run, UNDO and redo
    } cases[] = {
        {2, -1, 4, {2, 2, 2}},  // "SNGL" on a single dome
        {3, -1, 3, {3, 3, 3}},  // "DOBL" on a double dome
        {1, -1, 3, {1, 1, 1}},  // "DOBL" on a flat prism
        {1, 4, 3, {5, 1, 5}},   // the palette's (4, 3) on a flat prism
        {3, -1, 4, {2, 3, 2}},  // "SNGL" on a double dome
    };
    for (const FormCase& c : cases) {
        // The number in the trace tells the rows apart: the first expected form, then the starting
        // form. The palette's row shows 51.
        SCOPED_TRACE(c.forms[0] * 10 + c.startForm);
        // The scene is not rebuilt between rows, so the form is set directly here and whatever the
        // row before left behind does not matter.
        s_.loose->SetPrismForm(c.startForm, 1);
        K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
        static_cast<K_PrismFormUndoRecord*>(step->MakeRecord(ActPrismForm))
            ->SetValues(c.form, 3, c.request);
        step->AttachTargetToAll(s_.loose, nullptr, kUndoKindObjects);
        // A request that changes nothing must also be undone to nothing: a single dome asked for a
        // single dome reads 2 three times.
        EXPECT_EQ(RunUndoRedo(step, [&] { return s_.loose->Form(); }), c.forms);
    }
}

TEST_F(ObjectUndoTest, AConditionalFlipIsUndoneAndRedone) {
    // The selector that lets the flip through: once flipped, it would refuse the flip back.
    const std::int16_t selector = s_.loose->Extent1() > s_.loose->Extent2() ? 2 : 1;
    const Fixed first = s_.loose->Extent1();
    const Fixed second = s_.loose->Extent2();
    // With equal extents the flip could not be seen in the values read below.
    ASSERT_NE(first, second);
    K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
    // The flip exchanges the two extents, so the first one reads second, first, second over the
    // three runs. Undo and redo must get past the selector's condition, which holds only for the
    // first run.
    static_cast<K_IndexUndoRecord*>(step->MakeRecord(ActFlipApex))->SetIndexValue(selector);
    step->AttachTargetToAll(s_.loose, nullptr, kUndoKindObjects);
    EXPECT_EQ(RunUndoRedo(step, [&] { return std::int64_t{s_.loose->Extent1()}; }),
              (std::vector<std::int64_t>{second, first, second}));
}

TEST_F(ObjectUndoTest, UndoOfRigidRestoresTheFlagsAndSelects) {
    // Locked beforehand, so undo has to return to this flag and not simply to none.
    s_.loose->SetOwnFlags(kNodeLocked);
    K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
    step->MakeRecord(ActRigid);
    step->AttachTargetToAll(s_.loose, nullptr, kUndoKindObjects);
    EXPECT_EQ(RunUndoRedo(step, [&] { return s_.loose->OwnFlags(); }),
              (std::vector<std::int64_t>{kNodeLocked | kNodeRigid, kNodeLocked,
                                         kNodeLocked | kNodeRigid}));
    // The three runs ended with the redo, so this inversion makes the step an undo again. Its run
    // must also leave the object selected as a whole.
    step->Invert();
    ASSERT_EQ(step->Run(), 0);
    EXPECT_EQ(s_.loose->GetSelectionState(), kPartObject);
}

TEST_F(ObjectUndoTest, TheKindHasNoRecordForTheListedCodes) {
    K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
    // Twelve gaps inside the range 1 to 51, and 0, 52 and -1 just outside it. MakeRecord answers
    // null for these, which a caller has to allow for.
    for (std::int16_t code : {0, 10, 14, 16, 19, 21, 24, 28, 32, 33, 34, 43, 44, 52, -1})
        EXPECT_EQ(step->MakeRecord(code), nullptr) << code;
    for (std::int16_t code = 1; code <= 51; ++code) {
        // The same twelve gaps as in the list above; the other 39 codes must give a record. When a
        // code gains or loses its record, both places have to change.
        const bool none = code == 10 || code == 14 || code == 16 || code == 19 || code == 21 ||
                          code == 24 || code == 28 || (code >= 32 && code <= 34) || code == 43 ||
                          code == 44;
        if (!none) {
            EXPECT_NE(step->MakeRecord(code), nullptr) << code;
        }
    }
}

}  // namespace
