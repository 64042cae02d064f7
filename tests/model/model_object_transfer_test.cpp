// The chunk transfer of model objects: the chunks each form writes, the read gate, children left
// out with their links, damaged payloads and chunk structures, progress and cancelling.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/four_char_code.h"
#include "core/progress.h"
#include "model/chunk_io.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "model/walk_face.h"
#include "transfer_support.h"
#include "ui/progress_headless.h"
#include "walk/walk_node.h"

namespace {

using TransferTest = SceneTest;

// A child prism chunk made of the given chunks.
Bytes PrismChild(std::initializer_list<Bytes> chunks) {
    // Puts the chunks inside one PRSM chunk in the order given, which matters because the reader
    // acts on them in sequence.
    return Chunk("PRSM", Join(chunks));
}

// A square prism with six polygons and no surfaces, used as the sound neighbour of damaged ones
// and as the child in link tests.
Bytes GoodPrism() {
    return PrismChild({Chunk("POLY", SquarePoly(4, 4)), Chunk("POSN", IdentityPosition())});
}

// A CONN payload of records (A, a, B, b).
Bytes Links(std::initializer_list<std::array<std::int32_t, 4>> records) {
    // The count comes first, then four 16-bit numbers for each record, so one link takes 2 + 8 =
    // 10 bytes. A record joins polygon a of child A to polygon b of child B, where a child is
    // named by its position in the data and -1 names the object that holds the chunk.
    Bytes payload = Be16(static_cast<std::int32_t>(records.size()));
    for (const auto& r : records)
        payload = Join({payload, Be16(r[0]), Be16(r[1]), Be16(r[2]), Be16(r[3])});
    return payload;
}

// An object whose hooks record what they were offered.
class RecordingObject : public K_ModelObject {
public:
    // Receives the chunks that the reader does not take itself. Returning 0 lets the read go on to
    // the next chunk.
    std::int32_t ReadExtraChunk(K_Stream*, std::uint32_t tag) override {
        offered.push_back(FourCCText(tag));
        return 0;
    }
    // Counts the call and then does the real work; without the base call the object would never be
    // built.
    void Rebuild() override {
        ++rebuilds;
        K_ModelObject::Rebuild();
    }
    std::vector<std::string> offered;
    std::int32_t rebuilds = 0;
};

TEST_F(TransferTest, ABarePrismWritesExactlyItsFourChunks) {
    for (const std::int32_t points : {4, 3}) {
        K_ModelObject* prism = NewObject();
        K_Array* outline = points == 4 ? MakeSquare(1) : MakeOutline({{0, 0}, {0, 1}, {1, 0}});
        prism->InitPrism(3, 1, outline, Units(1), 0);
        outline->Destroy();
        prism->SetColour({0x1234, 0xFFFF, 0}, 0xFFFF, 1);
        const Bytes bytes = WriteBytes([&](K_Stream* s) { return prism->ReadWrite(s); });
        EXPECT_EQ(TagsOf(bytes), (std::vector<std::string>{"COLR", "PLGR", "POLY", "POSN"}));
        // A colour component is written as its high byte, so 0x1234 goes out as 0x12, and the
        // colour appears twice, once for each side.
        EXPECT_EQ(PayloadOf(bytes, "COLR"),
                  (Bytes{0x00, 0x12, 0xFF, 0x00, 0xFF, 0x12, 0xFF, 0x00}));
        // Eight bytes for each outline point follow a fixed part of 32: 64 bytes for the square
        // and 56 for the triangle.
        EXPECT_EQ(PayloadOf(bytes, "POLY").size(), 32u + 8u * points);
        EXPECT_EQ(PayloadOf(bytes, "POSN").size(), 48u);

        K_ModelObject* copy = NewObject();
        ASSERT_EQ(ReadBytes(bytes, [&](K_Stream* s) { return copy->ReadWrite(s); }), 0);
        // The low bytes were not written and come back as zero: 0x1234 reads as 0x1200, and the
        // opacity 0xFFFF as 0xFF00.
        EXPECT_EQ(copy->GetColour(0), (RgbColor{0x1200, 0xFF00, 0}));
        EXPECT_EQ(copy->GetColour(2), (RgbColor{0x1200, 0xFF00, 0}));
        EXPECT_EQ(copy->GetOpacity(), 0xFF00);
        EXPECT_EQ(copy->OutlinePointCount(), points);
        EXPECT_EQ(copy->FaceCount(), points + 2);
        copy->Dispose();
        prism->Dispose();
    }
}

TEST_F(TransferTest, TheGateTakesEachChunkOnceAndChildrenOnlyOfABuiltObject) {
    // The order is the point of this data: the name comes twice, and the child stands before the
    // POLY chunk that gives its parent a shape.
    const Bytes bytes = Join({Chunk("NAME", {'a'}), Chunk("NAME", {'b'}), GoodPrism(),
                              Chunk("POLY", SquarePoly(4, 4)), Chunk("POSN", IdentityPosition())});
    auto* object = new RecordingObject;
    object->Init(holder_);
    ASSERT_EQ(ReadBytes(bytes, [&](K_Stream* s) { return object->ReadWrite(s); }), 0);
    ASSERT_NE(object->GetNameBlock(), nullptr);
    EXPECT_EQ(object->GetNameBlock()->Count(), 1);
    EXPECT_EQ(*static_cast<const char*>(object->GetNameBlock()->Data()), 'a');
    // The second name, and the child before the outline, went to the hook.
    EXPECT_EQ(object->offered, (std::vector<std::string>{"NAME", "PRSM"}));
    EXPECT_EQ(object->ChildCount(), 0);
    EXPECT_EQ(object->rebuilds, 1);  // once, at the end
    object->Dispose();
}

TEST_F(TransferTest, AChildThatCannotBeBuiltIsLeftOutWithItsLinks) {
    // Child 0 has two outline points; it is linked with child 1, child 2 with child 3.
    K_ModelObject* children[4];
    for (std::int32_t i = 0; i < 4; ++i) {
        children[i] = NewObject();
        // Two points are too few for a prism, but the object is still added to the world and
        // written, so the reader is the one that has to leave it out.
        K_Array* outline = i == 0 ? MakeOutline({{0, 0}, {0, 1}}) : MakeSquare(1);
        children[i]->InitPrism(3, 1, outline, Units(1), 0);
        outline->Destroy();
        World()->AddChild(children[i]);
    }
    children[0]->ConnectSurfaces(0, children[1], 0);
    children[2]->ConnectSurfaces(0, children[3], 1);
    const Bytes bytes = WriteBytes([&](K_Stream* s) { return World()->ReadWriteWorld(s); });
    // The writer numbers all four children, the unbuildable one included, and keeps its link.
    EXPECT_EQ(PayloadOf(bytes, "CONN"), Links({{0, 0, 1, 0}, {2, 0, 3, 1}}));

    ResetScene();
    ASSERT_EQ(ReadBytes(bytes, [&](K_Stream* s) { return World()->ReadWriteWorld(s); }), 0);
    ASSERT_EQ(World()->ChildCount(), 3);
    // With child 0 gone, the former children 1, 2 and 3 are now 0, 1 and 2. The link of the
    // missing child is dropped, and its partner must not keep half of it.
    EXPECT_EQ(World()->ChildAt(0)->HasConnections(nullptr, -1), 0);
    EXPECT_EQ(World()->ChildAt(1)->FindSurface(0)->IsConnected(
                  World()->ChildAt(2), World()->ChildAt(2)->FindSurface(1), kRelationSibling),
              1);
    const Bytes again = WriteBytes([&](K_Stream* s) { return World()->ReadWriteWorld(s); });
    // The surviving link was written as 2 and 3 and is now written as 1 and 2, so the reader has
    // matched the numbers to positions in the data, not to places in the finished child list.
    EXPECT_EQ(PayloadOf(again, "CONN"), Links({{1, 0, 2, 1}}));
}

TEST_F(TransferTest, ADamagedPayloadDropsOnlyItsObject) {
    const Bytes box = Chunk("POLY", SquarePoly(4, 4));
    const Bytes position = Chunk("POSN", IdentityPosition());
    // Three vertices of 12 bytes fill these 36 bytes exactly, so the vertex part is sound and the
    // damage in the cases that use it lies in the polygons behind it.
    const Bytes meshVertices = Join({Be16(3), Zeros(36)});
    struct Case {
        const char* what;
        Bytes child;
    };
    const Case cases[] = {
        {"a negative outline count", PrismChild({Chunk("POLY", SquarePoly(4, -1)), position})},
        {"more outline points than the chunk holds",
         PrismChild({Chunk("POLY", SquarePoly(4, 5)), position})},
        {"more mesh vertices than the chunk holds",
         PrismChild({Chunk("MESH", Join({Be16(200), Zeros(36), Be16(0)})), position})},
        {"a negative polygon count", PrismChild({Chunk("MESH", Join({meshVertices, Be16(-3)}))})},
        {"more indices than the chunk holds",
         PrismChild({Chunk("MESH", Join({meshVertices, Be16(1), Be16(30), Be16(0), Be16(1)}))})},
        {"more slices than the chunk holds",
         PrismChild({box, Chunk("SLIC", Join({Be16(2), Zeros(16)})), position})},
        {"a short colour chunk", PrismChild({Chunk("COLR", Zeros(5)), box, position})},
        {"a short placement", PrismChild({box, Chunk("POSN", Zeros(20))})},
        {"more links than the chunk holds",
         PrismChild({box, position, GoodPrism(), Chunk("CONN", Join({Be16(4), Zeros(8)}))})},
        {"damaged attachments", PrismChild({box, position, Chunk("TDAT", Join({Be16(-1)}))})},
    };
    for (const Case& c : cases) {
        ResetScene();
        // Two good prisms around the damaged one, linked across it.
        const Bytes world =
            Join({GoodPrism(), c.child, GoodPrism(), Chunk("CONN", Links({{0, 0, 2, 1}}))});
        // The read as a whole succeeds, because the chunk around the damaged payload still has a
        // correct length and the reader can step over it.
        EXPECT_EQ(ReadBytes(world, [&](K_Stream* s) { return World()->ReadWriteWorld(s); }), 0)
            << c.what;
        ASSERT_EQ(World()->ChildCount(), 2) << c.what;
        // The link names children 0 and 2 of the data. After the middle one is left out they are
        // children 0 and 1, and the link has to join those two.
        EXPECT_EQ(World()->ChildAt(0)->HasConnections(World()->ChildAt(1), kRelationSibling), 1)
            << c.what;
    }
}

// A wrong payload costs one object, but a chunk whose length does not fit its surroundings makes
// the whole read fail, since the reader can no longer tell where the next chunk starts.
TEST_F(TransferTest, ADamagedChunkStructureIsRefused) {
    K_ModelObject* hall = NewBox(4, 0, 3);
    hall->SetNameBlock("hall", 4);
    hall->GetSurface(2)->SetColour({0xFFFF, 0, 0}, 0xFFFF, 1);
    World()->AddChild(hall);
    K_ModelObject* pillar = NewBox(1, 0, 2);
    hall->AddChild(pillar);
    hall->ConnectSurfaces(5, pillar, 5);
    World()->AddChild(NewBox(1, 5, 6));
    const Bytes bytes = WriteBytes([&](K_Stream* s) { return World()->ReadWriteWorld(s); });

    // Collects the offsets at which a top-level chunk ends: 8 bytes of header, the payload, and
    // one more byte if the payload's length is odd. A payload of 5 bytes thus moves the offset by
    // 8 + 5 + 1 = 14.
    std::vector<std::size_t> boundaries{0};
    for (const ChunkView& chunk : ChunksOf(bytes))
        boundaries.push_back(boundaries.back() + 8 + chunk.payload.size() +
                             (chunk.payload.size() & 1));
    ASSERT_EQ(boundaries.back(), bytes.size());
    // Tries every possible cut. A cut between two top-level chunks leaves a shorter but
    // well-formed world, and so does an empty one, as 0 is a boundary too; a cut anywhere else
    // falls inside a chunk and must give -1.
    for (std::size_t length = 0; length <= bytes.size(); ++length) {
        ResetScene();
        const Bytes cut(bytes.begin(), bytes.begin() + length);
        const std::int32_t result =
            ReadBytes(cut, [&](K_Stream* s) { return World()->ReadWriteWorld(s); });
        const bool whole =
            std::find(boundaries.begin(), boundaries.end(), length) != boundaries.end();
        EXPECT_EQ(result, whole ? 0 : -1) << "cut at " << length;
    }
    // A length that runs past the enclosing chunk: the first chunk inside the first child.
    std::size_t child = 0;
    for (std::size_t k = 0; k + 1 < boundaries.size(); ++k) {
        if (ChunksOf(bytes)[k].tag == "PRSM") {
            child = boundaries[k];
            break;
        }
    }
    Bytes damaged = bytes;
    // The 8 skips the header of the PRSM chunk and the 4 the tag of the first chunk inside it.
    // That reaches the high byte of the inner length, which becomes at least 0x7F000000, far
    // beyond the enclosing chunk.
    damaged[child + 8 + 4] = 0x7F;
    ResetScene();
    EXPECT_EQ(ReadBytes(damaged, [&](K_Stream* s) { return World()->ReadWriteWorld(s); }), -1);
}

TEST_F(TransferTest, ProgressStepsPerObjectAndCancelling) {
    for (std::int32_t i = 0; i < 3; ++i)
        World()->AddChild(NewBox(1, i * 2, i * 2 + 1));
    ASSERT_EQ(OpenProgress(), 0);
    // The argument is the step at which the scripted cancel press comes, and 0 means that none
    // comes, so this write runs to its end.
    ScriptHeadlessProgressPress(0);
    std::int32_t result = -1;
    const Bytes bytes =
        WriteBytes([&](K_Stream* s) { return World()->ReadWriteWorld(s); }, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(GetProgressValue(), 4);  // one step per object, the world root included

    // Cancelling at the second of four steps stops the write with -2, which keeps it distinct from
    // the -1 of a failure.
    ScriptHeadlessProgressPress(2);
    WriteBytes([&](K_Stream* s) { return World()->ReadWriteWorld(s); }, &result);
    EXPECT_EQ(result, -2);
    CloseProgress();

    for (const std::int32_t suppressed : {0, 1}) {
        ResetScene();
        ASSERT_EQ(OpenProgress(), 0);
        // With progress shown, the press at step 3 cancels the read. With progress suppressed it
        // is set for the very first step, so a single step taken by mistake would turn the result
        // into -2.
        ScriptHeadlessProgressPress(suppressed ? 1 : 3);
        gSuppressReadProgress = suppressed;
        result = ReadBytes(bytes, [&](K_Stream* s) { return World()->ReadWriteWorld(s); });
        // The flag is global, so it is put back before the checks and cannot affect later reads.
        gSuppressReadProgress = 0;
        EXPECT_EQ(result, suppressed ? 0 : -2);
        if (suppressed) {
            EXPECT_EQ(HeadlessProgressSteps(), 0);
        }
        ScriptHeadlessProgressPress(0);
        CloseProgress();
    }
}

// The data holds the box's own chunks with no PRSM chunk around them, outline included. Read as an
// item, they still have to produce a group, not a prism.
TEST_F(TransferTest, AnItemIsReadAsAGroup) {
    K_ModelObject* box = NewBox(1, 0, 1);
    const Bytes bytes = WriteBytes([&](K_Stream* s) { return box->ReadWrite(s); });
    box->Dispose();
    K_ModelObject* item = NewObject();
    ASSERT_EQ(ReadBytes(bytes, [&](K_Stream* s) { return item->ReadWriteItem(s); }), 0);
    EXPECT_TRUE(item->IsGroup());
    item->Dispose();
}

TEST_F(TransferTest, SurfacesOfPolygonsTheObjectLacksAreSkipped) {
    const Bytes surface = Join({Chunk("COLR", Join({Be16(1), Be32(0x00FF0000)})),
                                Chunk("MZWD", Join({Zeros(6), Zeros(16)}))});
    // A SURF chunk starts with the polygon it belongs to. The object has polygons 0 to 5, so 7 is
    // out of range, while 2 exists and is given twice, which must not fail the read.
    const Bytes bytes =
        Join({Chunk("POLY", SquarePoly(4, 4)), Chunk("SURF", Join({Be16(7), surface})),
              Chunk("SURF", Join({Be16(2), surface})), Chunk("SURF", Join({Be16(2), surface})),
              Chunk("POSN", IdentityPosition())});
    K_ModelObject* object = NewObject();
    ASSERT_EQ(ReadBytes(bytes, [&](K_Stream* s) { return object->ReadWrite(s); }), 0);
    EXPECT_EQ(object->PolygonCount(), 6);
    // The slot list keeps one entry for each polygon; the surface for polygon 7 must not have made
    // it longer.
    EXPECT_EQ(object->SurfaceSlots()->Count(), 6);
    ASSERT_NE(object->FindSurface(2), nullptr);
    EXPECT_EQ(object->FindSurface(2)->GetColour(0), (RgbColor{0xFF00, 0, 0}));
    // The slot and the face have to refer to the same surface, or the colour read here would not
    // be the one the face uses.
    EXPECT_EQ(object->GetFace(2)->Surface(), object->FindSurface(2));
    object->Dispose();
}

TEST_F(TransferTest, LinksWithTheParentButNotWithTheWorld) {
    // The -1 stands for the object that holds the chunk: its polygon 5 is linked with polygon 2 of
    // its first child.
    const Bytes parentLink = Chunk("CONN", Links({{-1, 5, 0, 2}}));
    K_ModelObject* parent = NewObject();
    const Bytes bytes = Join({Chunk("POLY", SquarePoly(4, 4)), Chunk("POSN", IdentityPosition()),
                              GoodPrism(), parentLink});
    ASSERT_EQ(ReadBytes(bytes, [&](K_Stream* s) { return parent->ReadWrite(s); }), 0);
    ASSERT_EQ(parent->ChildCount(), 1);
    K_ModelObject* child = parent->ChildAt(0);
    EXPECT_EQ(parent->FindSurface(5)->IsConnected(child, child->FindSurface(2), kRelationChild), 1);
    parent->Dispose();

    ASSERT_EQ(ReadBytes(Join({GoodPrism(), parentLink}),
                        [&](K_Stream* s) { return World()->ReadWriteWorld(s); }),
              0);
    // The same record directly in a world is passed over: the read succeeds, and the child ends up
    // without a link of any kind.
    EXPECT_EQ(World()->ChildAt(0)->HasConnections(nullptr, -1), 0);
}

// Worlds whose reading must stay bounded in time and memory, read into a document as the
// program reads them.
class WorldReadTest : public DocumentTest {
protected:
    // The texture numbering lives exactly as long as one read, so numbers from one world cannot
    // carry over to the next.
    std::int32_t ReadWorld(const Bytes& bytes) {
        TextureTransfer numbering;
        return ReadBytes(bytes, [&](K_Stream* s) { return World()->ReadWriteWorld(s); });
    }
};

// EXPECT_TRUE is used because ASSERT_TRUE cannot stand in a function that returns a value. A
// missing file therefore gives empty data, and the caller has to check the size before using it.
Bytes DataFile(const char* name) {
    std::ifstream file(std::string(MW_MODEL_DATA_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST_F(WorldReadTest, ADomeNearTheVertexLimitIsBuiltAndItsDamagedWorldRefused) {
    // 332 bytes: a sliced dome near the vertex limit, in a world whose chunks run past its end.
    const Bytes bytes = DataFile("dome_near_vertex_limit.bin");
    ASSERT_EQ(bytes.size(), 332u);
    // The refusal must also leave the world without children, although a dome comes before the
    // point where the data goes wrong.
    EXPECT_EQ(ReadWorld(bytes), -1);
    EXPECT_EQ(World()->ChildCount(), 0);
}

// What lighting gave each face of an object and of those below it: the lit colours, the shade
// rows and the per-vertex shade levels of both sides.
std::vector<std::vector<std::int64_t>> FaceLighting(K_ModelObject* object) {
    // One inner list is made for each face, in the order of walk nodes, then faces, then children.
    // Two results can be compared only if the tree has the same shape both times.
    std::vector<std::vector<std::int64_t>> lighting;
    for (std::int32_t n = 0; n < object->WalkNodeCount(); ++n) {
        const WalkNode* node = object->WalkNodeAt(n);
        for (std::int32_t i = 0; i < node->FaceCount(); ++i) {
            K_WalkFace* face = node->FaceAt(i);
            std::vector<std::int64_t> values;
            for (const std::int32_t side : {0, 2}) {
                EXPECT_NE(face->ShadeEntry(side), nullptr) << "a face left unlit";
                const RgbColor lit = face->LitColour(side);
                // The shade row is compared by its address, so the lists are meaningful only
                // within one run and while the shading tables stay in place.
                values.insert(values.end(),
                              {lit.red, lit.green, lit.blue,
                               reinterpret_cast<std::intptr_t>(face->ShadeEntry(side))});
                const K_Array* levels = face->GetVertexLights(side);
                for (std::int32_t k = 0; levels && k < levels->Count(); ++k)
                    values.push_back(*static_cast<const Fixed*>(levels->ElementAt(k)));
                // Marks the end of a side, so that a level missing on one side cannot be made up
                // for by an extra one on the other.
                values.push_back(-1);
            }
            lighting.push_back(values);
        }
    }
    for (std::int32_t i = 0; i < object->ChildCount(); ++i) {
        const auto below = FaceLighting(object->ChildAt(i));
        lighting.insert(lighting.end(), below.begin(), below.end());
    }
    return lighting;
}

// A lit world's children are lit once they join it, not while they are read: what they show must
// be what lighting them afresh gives, a smooth-shaded dome with lights of its own directly in the
// world and inside a group.
TEST_F(WorldReadTest, ReadObjectsAreLitAsLightingThemAfreshLightsThem) {
    const Bytes light = Join(
        {Be16(1), Be16(1), Zeros(4), Be32(0x19020000), Zeros(4), Be32(0x00808080), Be32(0x10000)});
    const Bytes dome = Join({Be16(1),
                             {3, 4},
                             Be16(3),
                             Be32(0x10000),
                             Be32(0),
                             Zeros(16),
                             Be16(4),
                             Be32(-0x10000),
                             Be32(-0x10000),
                             Be32(-0x10000),
                             Be32(0x10000),
                             Be32(0x10000),
                             Be32(0x10000),
                             Be32(0x10000),
                             Be32(-0x10000)});
    const Bytes prism =
        Chunk("PRSM", Join({Chunk("LGHT", light), Chunk("PLGR", {1, 1}), Chunk("POLY", dome),
                            Chunk("POSN", IdentityPosition())}));
    const Bytes group = Chunk("PGRP", Join({Chunk("POSN", IdentityPosition()), prism}));
    // The world's light comes before the children in the data, so they are read into a world that
    // is already lit. The same dome stands once directly in the world and once inside the group,
    // one level further down.
    ASSERT_EQ(ReadWorld(Join({Chunk("LGHT", light), prism, group})), 0);
    ASSERT_EQ(World()->ChildCount(), 2);
    // The lighting has to be recorded here, because UpdateSurfaces below replaces what the read
    // left behind.
    const auto read = FaceLighting(World());
    // Without per-vertex levels the comparison would say nothing about smooth shading, so their
    // presence is made certain first.
    ASSERT_GT(World()->ChildAt(0)->WalkNodeAt(0)->FaceAt(0)->GetVertexLights(0)->Count(), 0);
    World()->UpdateSurfaces();
    EXPECT_EQ(read, FaceLighting(World()));
}

// Every box touches every other: each keeps contacts up to the bound, not 2,999.
TEST_F(WorldReadTest, ThreeThousandCoincidentBoxesLoadLinkedUpToTheBound) {
    // All the boxes lie in the same place, so without a bound each would keep 2,999 contacts,
    // about nine million entries altogether.
    constexpr std::int32_t kBoxes = 3000;
    const Bytes box =
        Chunk("PRSM", Join({Chunk("POLY", SquarePoly(4, 4)), Chunk("POSN", IdentityPosition())}));
    Bytes world;
    world.reserve(box.size() * kBoxes);
    for (std::int32_t i = 0; i < kBoxes; ++i)
        world.insert(world.end(), box.begin(), box.end());
    ASSERT_EQ(ReadWorld(world), 0);
    ASSERT_EQ(World()->ChildCount(), kBoxes);
    // The first, the middle and the last box stand for the rest. A box may have fewer contacts
    // than the bound, but none may be left without any.
    for (const std::int32_t i : {0, kBoxes / 2, kBoxes - 1}) {
        const WalkNode* node = World()->ChildAt(i)->WalkNodeAt(0);
        EXPECT_GT(node->ContactCount(), 0) << i;
        EXPECT_LE(node->ContactCount(), WalkNode::kMostContacts) << i;
    }
    const WalkNode* first = World()->ChildAt(0)->WalkNodeAt(0);
    EXPECT_EQ(first->ContactCount(), WalkNode::kMostContacts);
    EXPECT_EQ(first->IsLinkedWith(World()->ChildAt(1)->WalkNodeAt(0)), 1);
}

// A mesh with a surface of its own on every polygon (a colour, or a feature) reads in steps
// linear in its polygons: each surface finds its face, and each feature its surface's polygon,
// by index, never through the faces or slots before it.  Twice the triangles take at most twice
// the steps (array elements visited), where a search for each made it four times.
TEST_F(TransferTest, AMeshWithASurfaceOnEachPolygonReadsInStepsLinearInItsPolygons) {
    ShadingTables tables;
    // Builds a mesh, writes it and returns the array visits that reading it back takes. Building
    // and writing are not counted.
    const auto steps = [&](std::int32_t triangles, bool features) {
        K_Array* vertices = NewArray(0, sizeof(FixedVector3), 64);
        K_Array* polygons = NewArray(0, kPointerSize, 64);
        for (std::int32_t i = 0; i < triangles + 2; ++i) {
            // The points zigzag between y = 0 and y = 1, so three neighbours never lie on a line
            // and none of the triangles is refused for want of a plane.
            const FixedVector3 vertex{Units(i), Units(i % 2), 0};
            vertices->Append(&vertex);
        }
        for (std::int32_t t = 0; t < triangles; ++t) {
            K_Array* indices = NewArray(0, 2, 4);
            // Triangle t uses points t, t + 1 and t + 2, so neighbours share two points and n
            // triangles need n + 2 vertices: 602 for 600.
            for (const std::int32_t k : {t, t + 1, t + 2}) {
                const auto index = static_cast<std::int16_t>(k);
                indices->Append(&index);
            }
            polygons->AppendPointer(indices);
        }
        K_ModelObject* mesh = NewObject();
        EXPECT_EQ(mesh->InitMesh(vertices, polygons), 0);
        for (std::int32_t t = 0; t < triangles; ++t) {
            K_Surface* surface = mesh->GetSurface(t);
            if (!features) {
                surface->SetColour({0xFFFF, 0, 0}, 0xFFFF, 0);
                continue;
            }
            auto* feature = new K_SurfaceFeature;
            feature->Init();
            K_Array* points = MakeOutline({{0, 0}, {0, 0.25}, {0.25, 0}});
            feature->InitFromPoints(points, 0, 0);
            points->Destroy();
            EXPECT_EQ(surface->AddFeature(feature, 1), 0);
        }
        Bytes bytes;
        {
            // The numbering belongs to the write alone and ends with this block, before the copy
            // is read.
            TextureTransfer numbering;
            bytes = WriteBytes([&](K_Stream* s) { return mesh->ReadWrite(s); });
        }
        mesh->Dispose();
        K_ModelObject* copy = NewObject();
        // The counter is a running total, so the cost of the read is the difference between two
        // readings.
        const std::int64_t before = ArrayElementVisits();
        EXPECT_EQ(ReadBytes(bytes, [&](K_Stream* s) { return copy->ReadWrite(s); }), 0);
        const std::int64_t taken = ArrayElementVisits() - before;
        const K_Surface* last = copy->FindSurface(triangles - 1);
        EXPECT_NE(last, nullptr);
        if (last) {
            EXPECT_EQ(last->FeatureCount(), features ? 1 : 0);
            // The last polygon is the one a search from the front would reach last, and a shift in
            // the numbering would show up here as well.
            EXPECT_EQ(last->FaceAt(0), copy->GetFace(triangles - 1));
        }
        copy->Dispose();
        return taken;
    };
    for (const bool features : {false, true}) {
        SCOPED_TRACE(features ? "a feature on each" : "a colour on each");
        const std::int64_t some = steps(300, features);
        const std::int64_t twice = steps(600, features);
        // A counter that stood still would give 0 both times and pass the upper limit, so at least
        // one visit for each of the 300 triangles is required.
        EXPECT_GE(some, 300);
        // Allows 2.25 times the smaller count, a quarter of it as slack for costs that do not
        // double evenly: 4,000 steps for 300 triangles would permit 9,000 for 600, while a search
        // for each surface would approach 16,000.
        EXPECT_LE(twice, 2 * some + some / 4);
    }
}

}  // namespace
