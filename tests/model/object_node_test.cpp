// Document objects: their own chunks (lock, rigid, layer number, light states, slice states),
// layers and flags, selection in the views, and deletion.
#include <gtest/gtest.h>

#include "model/layer.h"
#include "model/light.h"
#include "model/object_node.h"
#include "model/slice.h"
#include "model/view_record.h"
#include "transfer_support.h"

namespace {

using ObjectNodeTest = DocumentTest;

// The document's answers to changed objects, in order.
class RecordingDocument : public K_Document {
public:
    // Records the change and answers 0 without calling the base class. The cast holds because the
    // objects in these tests are K_ModelObject instances; it isn't checked at run time.
    std::int32_t ObjectChanged(K_Object* object, std::int32_t code) override {
        changes.emplace_back(static_cast<K_ModelObject*>(object), code);
        return 0;
    }
    // Kept in the order of the calls, since the deletion test compares whole sequences. An entry
    // may name an object that has since been deleted, so compare the pointers but don't follow
    // them.
    std::vector<std::pair<K_ModelObject*, std::int32_t>> changes;
};

TEST_F(ObjectNodeTest, OwnFlagsAndLayerTravelAheadOfTheCommonChunks) {
    K_ObjectNode* box = NewBoxNode(1, 0, 1);
    box->SetOwnFlags(kNodeLocked | kNodeHidden | kNodeRigid);
    box->SetLayer(Layer(3), 0);
    const Bytes bytes = WriteBytes([&](K_Stream* s) { return box->ReadWrite(s); });
    // Three chunks of ten bytes: a four-byte tag, a four-byte length and a two-byte value. The
    // rigid chunk carries 4, where the lock chunk carries 1.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 30),
              Join({Chunk("LOCK", Be16(1)), Chunk("RIGD", Be16(4)), Chunk("LNUM", Be16(3))}));
    EXPECT_EQ(TagsOf(bytes),
              (std::vector<std::string>{"LOCK", "RIGD", "LNUM", "COLR", "PLGR", "POLY", "POSN"}));

    K_ObjectNode* copy = NewNode();
    ASSERT_EQ(ReadBytes(bytes, [&](K_Stream* s) { return copy->ReadWrite(s); }), 0);
    EXPECT_EQ(copy->OwnFlags(), kNodeLocked | kNodeRigid);  // hidden is not stored
    EXPECT_EQ(copy->GetLayer(), Layer(3));
    copy->Dispose();
    box->Dispose();
}

TEST_F(ObjectNodeTest, WhoWritesWhichOwnChunks) {
    World()->SetLights(NewLightList());
    K_ObjectNode* box = NewBoxNode(1, 0, 1);
    // The box is never added to the world, so its chunks come from its own ReadWrite below and the
    // test disposes of it at the end.
    box->SetLights(NewLightList());
    box->AddSlice(NewSlice());
    K_ObjectNode* group = NewNode();
    group->MakeGroup();
    group->SetLayer(Layer(1), 0);
    // The group has a light list too, yet its chunk list below shows neither LGHT nor ELGT. The
    // world writes both, but no lock, rigid or layer chunk; the prism writes all of these.
    group->SetLights(NewLightList());
    World()->AddChild(group);
    const Bytes world = WriteBytes([&](K_Stream* s) { return World()->ReadWriteWorld(s); });
    EXPECT_EQ(TagsOf(world), (std::vector<std::string>{"LGHT", "COLR", "TDAT", "ELGT", "PGRP"}));
    EXPECT_EQ(TagsOf(PayloadOf(world, "PGRP")),
              (std::vector<std::string>{"LOCK", "RIGD", "LNUM", "TDAT", "POSN"}));
    const Bytes prism = WriteBytes([&](K_Stream* s) { return box->ReadWrite(s); });
    EXPECT_EQ(TagsOf(prism),
              (std::vector<std::string>{"LOCK", "RIGD", "LNUM", "LGHT", "COLR", "PLGR", "POLY",
                                        "SLIC", "POSN", "ELGT", "ESLC"}));
    box->Dispose();
}

TEST_F(ObjectNodeTest, LayerNumbersNameTheDocumentsLayers) {
    // Rendering is switched off for layer 2 before the objects are read, so that the object
    // landing there comes up with display word 1 while the others keep 0.
    Layer(2)->SetFlags(kLayerRender, 0);
    struct Case {
        std::int16_t number;
        std::int32_t layer;
        std::int16_t display;
    };
    // A number that names no layer gives the first layer.
    for (const Case& c : {Case{4, 4, 0}, Case{2, 2, 1}, Case{99, 0, 0}, Case{-1, 0, 0}}) {
        const Bytes bytes = Join({Chunk("LNUM", Be16(c.number)), Chunk("POLY", SquarePoly(4, 4)),
                                  Chunk("POSN", IdentityPosition())});
        K_ObjectNode* box = NewNode();
        ASSERT_EQ(ReadBytes(bytes, [&](K_Stream* s) { return box->ReadWrite(s); }), 0);
        EXPECT_EQ(box->GetLayer(), Layer(c.layer)) << c.number;
        // The qualified call reads the base class's display word alone. K_ObjectNode's own
        // GetDisplayFlags mixes in more, such as the lock of the object's layer.
        EXPECT_EQ(box->K_ModelObject::GetDisplayFlags(), c.display) << c.number;
        box->Dispose();
    }
}

TEST_F(ObjectNodeTest, SliceStatesFillTheSlicesThereAre) {
    // Ten 32-bit values in 16.16, where 0x10000 is 1.0. The fourth to sixth are the position (1,
    // 2, 3), and the last four are the point pairs (0.5, 0) and (-1, 2).
    const Bytes entry = Join({Be32(0), Be32(0), Be32(0), Be32(0x10000), Be32(0x20000),
                              Be32(0x30000), Be32(0x8000), Be32(0), Be32(-0x10000), Be32(0x20000)});
    Bytes slices = Be16(2);
    for (std::int32_t k = 0; k < 2; ++k)
        slices = Join({slices, Be32(0), Be32(0), Be32(0x10000), Be32(-k * 0x8000)});
    // ESLC holds three entries for two slices. It follows SLIC because its entries fill slices
    // that already exist; the third finds none and must not add one or fail the read.
    const Bytes bytes = Join({Chunk("POLY", SquarePoly(4, 4)), Chunk("SLIC", slices),
                              Chunk("ESLC", Join({Be16(3), entry, entry, entry}))});
    K_ObjectNode* box = NewNode();
    ASSERT_EQ(ReadBytes(bytes, [&](K_Stream* s) { return box->ReadWrite(s); }), 0);
    ASSERT_EQ(box->SliceCount(), 2);
    for (std::int32_t k = 0; k < 2; ++k) {
        // The array stores its planes as K_FixedPlane pointers, so the element goes back to that
        // type first. The dynamic_cast then yields null if the plane is not a slice.
        auto* slice =
            dynamic_cast<K_Slice*>(static_cast<K_FixedPlane*>(box->SlicePlanes()->PointerAt(k)));
        ASSERT_NE(slice, nullptr);
        FixedVector3 position;
        EXPECT_EQ(*slice->GetPosition(&position), (FixedVector3{Units(1), Units(2), Units(3)}));
        FixedPoint2 first;
        FixedPoint2 second;
        slice->GetPointPairs(&first, &second);
        EXPECT_EQ(first, (FixedPoint2{Units(0.5), 0}));
        EXPECT_EQ(second, (FixedPoint2{Units(-1), Units(2)}));
    }
    box->Dispose();
}

TEST_F(ObjectNodeTest, SelectedPointsAsTheViewsSeeThem) {
    K_ObjectNode* prism = NewNode();
    K_Array* outline = MakeOutline({{0, 0}, {0, 1}, {1, 2}, {2, 2}, {2, 1}, {1, 0}});
    prism->InitPrism(3, 1, outline, Units(1), 0);
    // The prism is used after the outline is gone, so the caller keeps ownership of the outline
    // and destroys it itself.
    outline->Destroy();
    struct Case {
        std::int16_t state;
        std::int16_t part;
        std::int32_t viewKind;
        std::int32_t expected;
    };
    // View kind 3 counts the six points the other way round. The edge rows fit (10 - part) % 6:
    // part 0 gives 4, part 4 gives 0 and part 5 wraps to 5.
    const Case cases[] = {{kPartVertex, 0, 3, 5}, {kPartEdge, 0, 3, 4},   {kPartEdge, 4, 3, 0},
                          {kPartEdge, 5, 3, 5},   {kPartVertex, 0, 1, 0}, {kPartEdge, 4, 6, 0}};
    for (const Case& c : cases) {
        prism->SetSelectionState(c.state);
        prism->SetSelectedPart(c.part);
        ViewRecord view;
        view.Init();
        view.SetKind(static_cast<std::int16_t>(c.viewKind));
        EXPECT_EQ(prism->GetSelectedPointForView(&view), c.expected)
            << c.state << " " << c.part << " in view " << c.viewKind;
    }
    prism->Dispose();
}

TEST_F(ObjectNodeTest, DisplayFlagsLayersAndOwnFlags) {
    K_ObjectNode* box = NewBoxNode(1, 0, 1);
    Layer(0)->SetFlags(kLayerLock, 1);
    EXPECT_EQ(box->GetDisplayFlags(), 1);
    box->SetOwnFlags(kNodeRigid);
    // The locked layer still contributes 1 and the rigid flag adds 4.
    EXPECT_EQ(box->GetDisplayFlags(), 5);
    EXPECT_GE(World()->GetDisplayFlags(), 3);
    World()->SetOwnFlags(kNodeHidden);
    // The world takes no flags of its own, so the hidden flag set above leaves no trace.
    EXPECT_EQ(World()->OwnFlags(), 0);

    K_ObjectNode* group = NewNode();
    group->MakeGroup();
    K_ObjectNode* inner = NewBoxNode(1, 0, 1);
    group->AddChild(inner);
    World()->AddChild(group);
    World()->AddChild(box);
    // With 2 as the second argument the layer also reaches the group's child, which the next line
    // checks.
    group->SetLayer(Layer(4), 2);
    EXPECT_EQ(inner->GetLayer(), Layer(4));
    box->SetLayer(Layer(4), 2);
    group->SetOwnFlags(kNodeLocked);
    EXPECT_EQ(inner->OwnFlags(), kNodeLocked);
    // Called on the world, this clears the flags down the tree: the lock that `inner` got through
    // its group and the rigid flag set on `box` earlier.
    World()->ClearOwnFlags(kNodeLocked | kNodeRigid, 0);
    EXPECT_EQ(inner->OwnFlags(), 0);
    EXPECT_EQ(box->OwnFlags(), 0);

    Layer(4)->SetFlags(kLayerRender, 0);
    World()->ApplyLayerVisibility(Layer(4));
    EXPECT_EQ(inner->K_ModelObject::GetDisplayFlags(), 1);
    Layer(4)->SetFlags(kLayerRender, 1);
    // The mask is 0, so no own flag is named here; the second argument is what differs from the
    // call above, and the display word then reads 0.
    World()->ClearOwnFlags(0, 1);
    EXPECT_EQ(inner->K_ModelObject::GetDisplayFlags(), 0);
}

TEST(ObjectNodeDeletion, TheDocumentHearsOfEveryObjectGoingAway) {
    ShadingTables tables;
    auto* document = new RecordingDocument;
    ASSERT_EQ(document->Init(), 0);
    const auto node = [document]() {
        auto* object = static_cast<K_ObjectNode*>(document->Holder()->NewModelObject());
        object->Init(document->Holder());
        return object;
    };
    K_ObjectNode* group = node();
    group->MakeGroup();
    K_ObjectNode* a = node();
    K_ObjectNode* b = node();
    for (K_ObjectNode* box : {a, b}) {
        K_Array* outline = MakeSquare(1);
        box->InitPrism(3, 1, outline, Units(1), 0);
        outline->Destroy();
        group->AddChild(box);
    }
    document->World()->AddChild(group);
    group->SetSelectionState(kPartObject);
    EXPECT_EQ(group->Detach(), 0);
    EXPECT_EQ(group->Parent(), nullptr);
    EXPECT_EQ(group->GetSelectionState(), kPartNone);
    using Change = std::pair<K_ModelObject*, std::int32_t>;
    // Children are reported in the order they were added, then the group. As the list is complete,
    // adding the children and selecting the group have reported nothing.
    EXPECT_EQ(document->changes, (std::vector<Change>{{a, 4}, {b, 4}, {group, 4}}));
    document->World()->AddChild(group);
    // Emptied so that the next comparison sees just what deleting `a` reports.
    document->changes.clear();
    a->DeleteFromParent();
    EXPECT_EQ(group->ChildCount(), 1);
    EXPECT_EQ(document->changes, (std::vector<Change>{{a, 4}}));
    document->Destroy();
}

}  // namespace
