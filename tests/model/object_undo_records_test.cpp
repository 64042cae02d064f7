// The design views' undo records: each edit is made as the commands make it and run; UNDO
// (invert, then run) brings back the world's bytes and the state the bytes do not hold, and a
// second UNDO the edited ones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/document.h"
#include "math/transform.h"
#include "model/object_node.h"
#include "model/object_undo_records.h"
#include "model/slice.h"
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
    K_Slice* slice = nullptr;
};

constexpr Fixed kQuarterTurn = 0x1921F;  // pi / 2

class ObjectUndoTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        RegisterUndoRecordFamily(kUndoKindObjects, &ObjectUndoFamily());
        ASSERT_EQ(StartUndoStack(), 0);
        BuildScene();
    }
    void TearDown() override {
        ShutdownUndoStack();
        RegisterUndoRecordFamily(kUndoKindObjects, nullptr);
        DocumentTest::TearDown();
    }

    K_ObjectNode* Box(double half, double low, double high, double x, double y,
                      K_ObjectNode* parent) {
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
        s_.member->SetRotation(0, 0, Units(0.25));
        s_.member->LocalTransform()->StoreShear({Units(0.125), 0, 0});
        s_.member->SetScale(Units(1.5), Units(1), Units(1));
        s_.group->Translate(Units(-60), 0, 0);
        s_.group->SetRotation(0, 0, kQuarterTurn);
        s_.group->SetScale(Units(2), Units(2), Units(2));
        s_.slice = NewSlice();
        s_.slice->Init(Units(1), 0, 0, Units(-41));
        s_.slice->SetPosition({Units(1), Units(2), Units(3)});
        s_.loose->AddSlice(s_.slice);
        for (K_ObjectNode* node : {s_.outer, s_.inner, s_.loose, s_.neighbour, s_.member})
            node->UpdateContainer();
        ASSERT_EQ(s_.inner->Parent(), s_.outer);
        ASSERT_EQ(s_.member->Parent(), s_.group);
    }

    Bytes WorldBytes() { return ::WorldBytes(World()); }

    // What the bytes do not hold: flags, display word and outline kind.
    std::vector<std::int64_t> NodeStates() const {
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
        ASSERT_EQ(a.size(), b.size()) << name;
        for (std::size_t i = 0; i < a.size(); ++i)
            EXPECT_LE(std::abs(a[i] - b[i]), 0x400) << name << " value " << i;
    }

    Scene s_;
};

struct Case {
    const char* name;
    // Brings the scene into the state before the edit (optional).
    std::function<void(Scene&)> prepare;
    // Makes the records and attaches the targets, as the command does.
    std::function<void(K_UndoStep*, Scene&)> make;
    bool approximate = false;  // the inverse goes through 16.16 rounding
};

FixedVector3 U3(double x, double y, double z) {
    return {Units(x), Units(y), Units(z)};
}

// One record of `code` set up by `set`, attached to the target that `target` picks.
template <typename Record>
std::function<void(K_UndoStep*, Scene&)> One(std::int16_t code,
                                             std::function<void(Record*, Scene&)> set,
                                             std::function<K_ObjectNode*(Scene&)> target) {
    return [=](K_UndoStep* step, Scene& s) {
        auto* record = static_cast<Record*>(step->MakeRecord(code));
        ASSERT_NE(record, nullptr);
        if (set) set(record, s);
        step->AttachTargetToAll(target(s), nullptr, kUndoKindObjects);
    };
}

K_ObjectNode* Loose(Scene& s) {
    return s.loose;
}
K_ObjectNode* Outer(Scene& s) {
    return s.outer;
}
K_ObjectNode* Member(Scene& s) {
    return s.member;
}

void Points(K_PointEditUndoRecord* r, const FixedVector3& from, const FixedVector3& to) {
    r->SetPoints(from.x, from.y, from.z, to.x, to.y, to.z);
}

std::vector<Case> Cases(TextureRecord* texture) {
    using PE = K_PointEditUndoRecord;
    auto move = [](double x, double y, double z) {
        return [=](PE* r, Scene&) { Points(r, U3(0, 0, 0), U3(x, y, z)); };
    };
    auto indexed = [](std::int16_t index, FixedVector3 to) {
        return [=](PE* r, Scene&) {
            Points(r, U3(0, 0, 0), to);
            r->SetIndex(index);
        };
    };
    auto flags = [](std::int16_t code) { return One<K_NodeFlagsUndoRecord>(code, nullptr, Loose); };
    return {
        {"move", nullptr, One<PE>(ActMove, move(3, 4, 5), Loose)},
        {"insert point", nullptr, One<PE>(ActInsertPoint, indexed(1, U3(38, 5, 5)), Loose)},
        {"delete point", nullptr, One<PE>(ActDeletePoint, indexed(1, {}), Loose)},
        {"move edge", nullptr, One<PE>(ActMoveEdge, indexed(0, U3(-1, 0, 0)), Loose)},
        {"move point", nullptr, One<PE>(ActMovePoint, indexed(2, U3(1, 1, 0)), Loose)},
        {"low corner", nullptr, One<PE>(ActMoveLowCorner, move(0, 0, -1), Loose)},
        {"reference", nullptr, One<PE>(ActMoveReference, move(1, 1, 0), Loose)},
        {"high corner", nullptr, One<PE>(ActMoveHighCorner, move(0, 0, 2), Loose)},
        {"extents", nullptr,
         One<PE>(
             ActExchangeExtents, [](PE* r, Scene&) { Points(r, U3(40, 0, 2), U3(40, 0, 12)); },
             Loose)},
        {"rotate about", nullptr,
         One<K_TransformUndoRecord>(
             ActRotateAbout,
             [](K_TransformUndoRecord* r, Scene&) {
                 Points(r, U3(40, 0, 0), U3(40, 0, 0));
                 r->SetTransformValues({}, U3(0, 0, 0.5));
             },
             Loose),
         true},
        {"rotate about in a group", nullptr,
         One<K_TransformUndoRecord>(
             ActRotateAbout,
             [](K_TransformUndoRecord* r, Scene&) { r->SetTransformValues({}, U3(0, 0, 0.5)); },
             Member),
         true},
        {"set rotation in a group", nullptr,
         One<K_TransformUndoRecord>(ActSetRotation, nullptr, Member)},
        {"scale about", nullptr,
         One<K_TransformAxisUndoRecord>(
             ActScaleAbout,
             [](K_TransformAxisUndoRecord* r, Scene&) {
                 r->SetTransformValues(U3(3, 3, 3), U3(40, 0, 5));
             },
             Loose),
         true},
        {"scale about in a group", nullptr,
         One<K_TransformAxisUndoRecord>(
             ActScaleAbout,
             [](K_TransformAxisUndoRecord* r, Scene&) {
                 r->SetTransformValues(U3(3, 3, 3), U3(-60, 0, 0));
             },
             Member),
         true},
        {"set scale in a group", nullptr,
         One<K_TransformAxisUndoRecord>(
             ActSetScale,
             [](K_TransformAxisUndoRecord* r, Scene&) { r->SetTransformValues(U3(1, 1, 1), {}); },
             Member)},
        {"move in a group", nullptr, One<PE>(ActMove, move(1, 0, 0), Member), true},
        {"offsets", nullptr,
         One<K_OffsetsUndoRecord>(
             ActSetOffsets,
             [](K_OffsetsUndoRecord* r, Scene&) {
                 r->SetOffsets(Units(1), Units(2), Units(-1), 0);
             },
             Loose)},
        {"colour", nullptr,
         One<K_ColourUndoRecord>(
             ActColour,
             [](K_ColourUndoRecord* r, Scene&) {
                 r->SetColour(RgbColor{0xFFFF, 0, 0x1234}, 0x8000, 1);
             },
             Loose)},
        {"insert", [](Scene& s) { s.loose->Detach(); },
         One<K_InsertRemoveUndoRecord>(
             ActInsert,
             [](K_InsertRemoveUndoRecord* r, Scene& s) {
                 r->SetMode(0);
                 r->SetContainer(s.world);
             },
             Loose)},
        {"remove", nullptr, One<K_InsertRemoveUndoRecord>(ActRemove, nullptr, Loose)},
        {"remove with the children staying", nullptr,
         One<K_InsertRemoveUndoRecord>(
             ActRemove, [](K_InsertRemoveUndoRecord* r, Scene&) { r->SetMode(0); }, Outer)},
        {"connect",
         [](Scene& s) {
             for (std::int32_t i = 0; i < s.outer->PolygonCount(); ++i)
                 s.outer->DisconnectSurfaces(i, s.neighbour, -1, -1);
         },
         [](K_UndoStep* step, Scene& s) {
             std::int32_t mine = -1;
             std::int32_t theirs = -1;
             for (std::int32_t i = 0; mine < 0 && i < s.outer->FaceCount(); ++i) {
                 for (std::int32_t j = 0; mine < 0 && j < s.neighbour->FaceCount(); ++j) {
                     if (s.outer->FacesTouch(s.neighbour, j, i)) {
                         mine = i;
                         theirs = j;
                     }
                 }
             }
             ASSERT_GE(mine, 0);
             auto* record = static_cast<K_ConnectUndoRecord*>(step->MakeRecord(ActConnect));
             record->SetOther(s.neighbour, theirs);
             record->SetIndex(static_cast<std::int16_t>(mine));
             step->AttachTargetToAll(s.outer, nullptr, kUndoKindObjects);
         }},
        {"prism form", nullptr,
         One<K_PrismFormUndoRecord>(
             ActPrismForm, [](K_PrismFormUndoRecord* r, Scene&) { r->SetValues(4, 3, 3); }, Loose)},
        {"hide", nullptr, flags(ActHide)},
        {"show", [](Scene& s) { s.loose->SetOwnFlags(kNodeHidden); }, flags(ActShow)},
        {"lock", nullptr, flags(ActLock)},
        {"unlock", [](Scene& s) { s.loose->SetOwnFlags(kNodeLocked); }, flags(ActUnlock)},
        {"no render", nullptr, flags(ActNoRender)},
        {"render", [](Scene& s) { s.loose->SetDisplayFlags(1); }, flags(ActRender)},
        {"rigid", nullptr, flags(ActRigid)},
        {"outline kind", nullptr,
         One<K_OutlineKindUndoRecord>(
             ActOutlineKind, [](K_OutlineKindUndoRecord* r, Scene&) { r->SetOutlineKind(3); },
             Loose)},
        {"refile after a move", nullptr,
         [](K_UndoStep* step, Scene& s) {
             Points(static_cast<PE*>(step->MakeRecord(ActMove)), U3(0, 0, 0), U3(-35, 5, 0));
             static_cast<K_RefileUndoRecord*>(step->MakeRecord(ActRefile))->SetContainer(s.outer);
             step->AttachTargetToAll(s.loose, nullptr, kUndoKindObjects);
         }},
        {"flip apex", [](Scene& s) { s.loose->SetPrismForm(2, 1); },
         One<K_IndexUndoRecord>(ActFlipApex, nullptr, Loose)},
        {"name block", nullptr,
         One<K_BlockUndoRecord>(
             ActNameBlock, [](K_BlockUndoRecord* r, Scene&) { r->SetBlock("door", 4); }, Loose)},
        {"data block", [](Scene& s) { s.loose->SetDataBlock("ab", 2); },
         One<K_BlockUndoRecord>(
             ActDataBlock, [](K_BlockUndoRecord* r, Scene&) { r->SetBlock("xyz", 3); }, Loose)},
        {"change slice", nullptr,
         One<K_SliceUndoRecord>(
             ActChangeSlice,
             [](K_SliceUndoRecord* r, Scene& s) {
                 r->SetSlice(s.slice);
                 r->SetPlane(Units(1), 0, 0, Units(-3));
                 r->SetPosition(Units(4), 0, 0);
                 r->SetPointPairs(Units(1), Units(2), Units(3), Units(4));
             },
             Loose)},
        {"flip slice", nullptr,
         One<K_SliceUndoRecord>(
             ActFlipSlice,
             [](K_SliceUndoRecord* r, Scene& s) {
                 r->SetSlice(s.slice);
                 r->SetPlane(s.slice->a, s.slice->b, s.slice->c, s.slice->d);
             },
             Loose)},
        {"add slice", nullptr,
         One<K_SliceUndoRecord>(
             ActAddSlice,
             [](K_SliceUndoRecord* r, Scene&) {
                 r->SetPlane(Units(1), 0, 0, Units(-1));
                 r->SetPosition(Units(1), 0, 0);
             },
             Loose)},
        {"remove slice", nullptr,
         One<K_SliceUndoRecord>(
             ActRemoveSlice, [](K_SliceUndoRecord* r, Scene& s) { r->SetSlice(s.slice); }, Loose)},
        {"sides", nullptr,
         One<K_CountUndoRecord>(
             ActSides, [](K_CountUndoRecord* r, Scene&) { r->SetCount(6); }, Loose),
         true},
        {"segments", [](Scene& s) { s.loose->SetPrismForm(4, 3); },
         One<K_CountUndoRecord>(
             ActSegments, [](K_CountUndoRecord* r, Scene&) { r->SetCount(5); }, Loose)},
        {"texture", nullptr,
         One<K_TextureUndoRecord>(
             ActTexture, [=](K_TextureUndoRecord* r, Scene&) { r->SetTexture(texture, 1); },
             Loose)},
        {"shading", nullptr,
         One<K_ShadingUndoRecord>(
             ActShading, [](K_ShadingUndoRecord* r, Scene&) { r->SetShading(1, 1); }, Loose)},
    };
}

TEST_F(ObjectUndoTest, EveryRecordAppliesUndoesAndRedoes) {
    TestTexture texture("brick", true);
    for (const Case& c : Cases(texture.record)) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.prepare) c.prepare(s_);
        const Bytes before = WorldBytes();
        const auto statesBefore = NodeStates();
        const auto verticesBefore = Vertices();

        K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
        c.make(step, s_);
        ASSERT_EQ(step->Run(), 0);
        const Bytes edited = WorldBytes();
        const auto statesEdited = NodeStates();
        const auto verticesEdited = Vertices();
        EXPECT_TRUE(edited != before || statesEdited != statesBefore) << "nothing changed";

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
        EXPECT_EQ(NodeStates(), statesEdited);
        if (c.approximate) {
            ExpectNear(Vertices(), verticesEdited, c.name);
        } else {
            EXPECT_TRUE(WorldBytes() == edited) << "redo";
        }
    }
}

// Runs, inverts and runs the step `times` times, reading `value` after each run.
template <typename Read>
std::vector<std::int64_t> RunUndoRedo(K_UndoStep* step, const Read& read) {
    std::vector<std::int64_t> values;
    for (std::int32_t pass = 0; pass < 3; ++pass) {
        if (pass > 0) step->Invert();
        EXPECT_EQ(step->Run(), 0);
        values.push_back(read());
    }
    return values;
}

TEST_F(ObjectUndoTest, ANewObjectIsTakenOutByUndoAndFreedWithItsStep) {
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
    step->MakeRecord(ActTexture);
    step->MakeRecord(ActShading);
    step->AttachTargetToAll(box, nullptr, kUndoKindObjects);
    ASSERT_EQ(step->Run(), 0);
    EXPECT_EQ(box->Parent(), World());

    step->Invert();
    std::vector<std::int16_t> codes;
    for (std::int32_t i = 0; i < step->ListAt(0)->Count(); ++i)
        codes.push_back(static_cast<K_UndoRecord*>(step->ListAt(0)->PointerAt(i))->GetActionCode());
    EXPECT_EQ(codes, (std::vector<std::int16_t>{50, 49, 5, 3, 20, 1}));
    ASSERT_EQ(step->Run(), 0);
    EXPECT_EQ(box->Parent(), nullptr);
    EXPECT_LT(World()->Children()->FindPointer(box), 0);
    BeginUndoStep(kUndoKindNone);  // disposing the step frees the box (the leak checker watches)
}

TEST_F(ObjectUndoTest, UndoOfADeletedPointPutsItBackAtItsWorldPosition) {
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

TEST_F(ObjectUndoTest, ModeZeroLeavesTheChildrenInPlace) {
    FixedVector3 before;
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
    step = GetUndoStep();
    static_cast<K_ObjectUndoRecord*>(step->MakeRecord(ActRemove))->SetMode(0);
    step->AttachTargetToAll(s_.outer, nullptr, kUndoKindObjects);
    ASSERT_EQ(step->Run(), 0);
    EXPECT_EQ(s_.inner->Parent(), World());
    step->Invert();
    ASSERT_EQ(step->Run(), 0);
    EXPECT_EQ(s_.outer->Parent(), World());
    EXPECT_EQ(World()->Children()->FindPointer(s_.outer), 0);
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
        SCOPED_TRACE(c.forms[0] * 10 + c.startForm);
        s_.loose->SetPrismForm(c.startForm, 1);
        K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
        static_cast<K_PrismFormUndoRecord*>(step->MakeRecord(ActPrismForm))
            ->SetValues(c.form, 3, c.request);
        step->AttachTargetToAll(s_.loose, nullptr, kUndoKindObjects);
        EXPECT_EQ(RunUndoRedo(step, [&] { return s_.loose->Form(); }), c.forms);
    }
}

TEST_F(ObjectUndoTest, UndoOfRigidRestoresTheFlagsAndSelects) {
    s_.loose->SetOwnFlags(kNodeLocked);
    K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
    step->MakeRecord(ActRigid);
    step->AttachTargetToAll(s_.loose, nullptr, kUndoKindObjects);
    EXPECT_EQ(RunUndoRedo(step, [&] { return s_.loose->OwnFlags(); }),
              (std::vector<std::int64_t>{kNodeLocked | kNodeRigid, kNodeLocked,
                                         kNodeLocked | kNodeRigid}));
    step->Invert();
    ASSERT_EQ(step->Run(), 0);
    EXPECT_EQ(s_.loose->GetSelectionState(), kPartObject);
}

TEST_F(ObjectUndoTest, TheKindHasNoRecordForTheListedCodes) {
    K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
    for (std::int16_t code : {0, 10, 14, 16, 19, 21, 24, 28, 32, 33, 34, 43, 44, 52, -1})
        EXPECT_EQ(step->MakeRecord(code), nullptr) << code;
    for (std::int16_t code = 1; code <= 51; ++code) {
        const bool none = code == 10 || code == 14 || code == 16 || code == 19 || code == 21 ||
                          code == 24 || code == 28 || (code >= 32 && code <= 34) || code == 43 ||
                          code == 44;
        if (!none) {
            EXPECT_NE(step->MakeRecord(code), nullptr) << code;
        }
    }
}

}  // namespace
