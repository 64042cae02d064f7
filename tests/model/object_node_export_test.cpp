// The export walk: what an export writer receives, in which order, for a scene of groups and
// prisms, their faces, colours, normals and the polygons linked with their surfaces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/progress.h"
#include "model/editable_surface.h"
#include "model/object_node.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "model/walk_face.h"
#include "quake/writer/exporter.h"
#include "transfer_support.h"

namespace {

// Writes down every call; a second pass brings group blocks.
class RecordingWriter : public K_Exporter {
public:
    // Adds a note and otherwise leaves the work to the base class, whose answer is passed on.
    K_ModelObject* SetCurrentObject(K_ModelObject* object) override {
        Note("SetCurrentObject " + Name(object));
        return K_ExportWriter::SetCurrentObject(object);
    }
    // Keeps the layer alone, since the calls are compared as plain text. The 0 returned here and
    // by the other callbacks lets the walk go on to its end.
    std::int32_t BeginObject(K_Array*, ExportColour, ExportColour, std::int32_t layer) override {
        Note("BeginObject " + std::to_string(layer));
        return 0;
    }
    std::int32_t EndObject() override {
        Note("EndObject");
        return 0;
    }
    // Hands back the face it was given, without the base class taking part.
    K_WalkFace* SetCurrentFace(K_WalkFace* face) override {
        Note("SetCurrentFace");
        return face;
    }
    // Colours and normal go into `faces` and the note stays a bare word, so the order of calls can
    // be compared without the values.
    std::int32_t BeginFace(K_Array*, ExportColour inner, ExportColour outer,
                           const FixedVector3& normal) override {
        faces.push_back({inner, outer, normal});
        Note("BeginFace");
        return 0;
    }
    std::int32_t EndFace() override {
        Note("EndFace");
        return 0;
    }
    // Copies the number of points instead of keeping the array, so the record does not depend on
    // the array after the call.
    std::int32_t AddPolygon(K_Array* points, ExportColour colour, std::int32_t kind,
                            std::int32_t side) override {
        polygons.push_back({points->Count(), colour, kind, side});
        Note("AddPolygon");
        return 0;
    }
    // Answers whatever the test put into secondPass, so one writer type serves both kinds of
    // export.
    std::int32_t NeedsSecondPass() override { return secondPass; }
    std::int32_t BeginGroup(std::int32_t layer, std::int32_t a, std::int32_t b) override {
        Note("BeginGroup " + std::to_string(layer) + " " + std::to_string(a) + " " +
             std::to_string(b));
        return 0;
    }
    std::int32_t EndGroup() override {
        Note("EndGroup");
        return 0;
    }

    struct Face {
        ExportColour inner;
        ExportColour outer;
        FixedVector3 normal;
    };
    struct Polygon {
        std::int32_t points;
        ExportColour colour;
        std::int32_t kind;
        std::int32_t side;
    };
    // Objects have to be entered in `names` before the export; one that is missing is written as
    // "?", which makes a comparison of calls fail visibly.
    std::string Name(K_ModelObject* object) const {
        for (const auto& [known, name] : names)
            if (known == object) return name;
        return "?";
    }
    void Note(const std::string& call) { calls.push_back(call); }

    std::int32_t secondPass = 0;
    std::vector<std::pair<K_ModelObject*, std::string>> names;
    std::vector<std::string> calls;
    std::vector<Face> faces;
    std::vector<Polygon> polygons;
};

class ExportTest : public DocumentTest {
protected:
    // The walk advances the progress value, so a progress display has to be open before the export
    // starts. TearDown closes it before the scene goes.
    void SetUp() override {
        DocumentTest::SetUp();
        ASSERT_EQ(OpenProgress(), 0);
        SetProgressValue(0);
    }
    void TearDown() override {
        CloseProgress();
        DocumentTest::TearDown();
    }
    // The box is 2 wide, so boxes placed 2 apart share a face: x -1 to 1 and 1 to 3 meet at x = 1.
    K_ObjectNode* Box(K_ModelObject* parent, double x) {
        K_ObjectNode* box = NewBoxNode(1, 0, 2);
        box->SetPosition(Units(x), 0, 0);
        parent->AddChild(box);
        return box;
    }
    // The polygon of the face whose world normal is n, or -1.
    static std::int32_t FaceWithNormal(const K_ModelObject* object, std::int16_t x, std::int16_t y,
                                       std::int16_t z) {
        for (std::int32_t i = 0; i < object->PolygonCount(); ++i) {
            const std::int16_t* n = object->GetFace(i)->WorldNormal();
            if (n[0] == x && n[1] == y && n[2] == z) return i;
        }
        return -1;
    }
};

// The calls of one prism of six faces without features.
std::vector<std::string> PrismCalls(const std::string& name) {
    // A prism gives 21 calls: two to open it, three for each of its six faces and one to close it.
    // The 2 is the number of the layer the test assigns.
    std::vector<std::string> calls{"SetCurrentObject " + name, "BeginObject 2"};
    for (std::int32_t f = 0; f < 6; ++f)
        calls.insert(calls.end(), {"SetCurrentFace", "BeginFace", "EndFace"});
    calls.push_back("EndObject");
    return calls;
}

TEST_F(ExportTest, PrismsAnnounceThemselvesAndGroupsBecomeBlocksOnlyInASecondPass) {
    K_ObjectNode* group = NewNode();
    group->MakeGroup();
    World()->AddChild(group);
    K_ObjectNode* p1 = Box(group, 0);
    K_ObjectNode* p2 = Box(group, 5);
    // The layer is set on the group after the boxes have joined it, and their BeginObject calls
    // are expected to report layer 2 as well: the group passes it down.
    group->SetLayer(Layer(2), 0);
    for (const std::int32_t secondPass : {0, 1}) {
        RecordingWriter writer;
        writer.Reset();
        writer.secondPass = secondPass;
        writer.names = {{group, "g"}, {p1, "p1"}, {p2, "p2"}};
        // The progress value keeps counting across both rounds of the loop, so the check takes the
        // difference.
        const std::int32_t before = GetProgressValue();
        EXPECT_EQ(World()->ExportTo(&writer), 0);
        EXPECT_EQ(GetProgressValue() - before, 3);  // two prisms, then the group

        std::vector<std::string> expected;
        // Without a second pass the group leaves no trace, just 2 * 21 = 42 calls. With one, two
        // calls before and two after make 46.
        if (secondPass) expected = {"SetCurrentObject g", "BeginGroup 2 0 0"};
        for (const char* name : {"p1", "p2"}) {
            const std::vector<std::string> prism = PrismCalls(name);
            expected.insert(expected.end(), prism.begin(), prism.end());
        }
        // The children have become the current object in the meantime, so the group is announced
        // again before it is closed.
        if (secondPass) expected.insert(expected.end(), {"SetCurrentObject g", "EndGroup"});
        EXPECT_EQ(writer.calls, expected) << secondPass;
    }
}

TEST_F(ExportTest, FacesCarryTheirColoursAndNormals) {
    K_ObjectNode* box = Box(World(), 0);
    box->SetColour({0x1111, 0x2222, 0x3333}, 0xFFFF, 1);
    const std::int32_t front = FaceWithNormal(box, 0, -256, 0);
    ASSERT_GE(front, 0);
    // Side 0 is set on one surface and side 1 on the whole box. The face must combine them: the
    // inner colour from the surface, the outer one from the object.
    box->GetSurface(front)->SetColour({0xAAAA, 0, 0}, 0xFFFF, 0);

    RecordingWriter writer;
    box->ExportFace(&writer, box->GetFace(front));
    ASSERT_EQ(writer.faces.size(), 1u);
    EXPECT_EQ(writer.faces[0].inner, (ExportColour{0xAAAA, 0, 0, 0xFFFF}));
    EXPECT_EQ(writer.faces[0].outer, (ExportColour{0x1111, 0x2222, 0x3333, 0xFFFF}));
    EXPECT_EQ(writer.faces[0].normal, (FixedVector3{0, Units(-256), 0}));
}

TEST_F(ExportTest, LinkedPolygonsComeAsTranslucentOrOpaqueAndFeaturesFollow) {
    K_ObjectNode* a = Box(World(), 0);
    K_ObjectNode* b = Box(World(), 2);
    const std::int32_t right = FaceWithNormal(a, 256, 0, 0);
    const std::int32_t left = FaceWithNormal(b, -256, 0, 0);
    // Links a's face at x = 1 with b's face on the same plane, so b's colour can show up when a's
    // surface is exported.
    a->ConnectSurfaces(right, b, left);
    auto* surface = static_cast<K_EditableSurface*>(a->GetSurface(right));
    ASSERT_NE(surface->Covering(0), nullptr);  // a sibling seen beyond the inner side
    K_Array* square = MakeSquare(0.5);
    K_SurfaceFeature* feature = surface->NewFeature();
    // The feature keeps its own copy of the points, as the square is destroyed before the feature
    // joins the surface's list 2.
    feature->Init();
    feature->InitFromPoints(square, Units(1), Units(1));
    square->Destroy();
    ASSERT_EQ(surface->AddFeature(feature, 2), 0);

    struct Case {
        std::uint16_t opacity;
        std::int32_t kind;
        std::uint16_t handed;
    };
    // The two opacities lie on either side of the limit. 0xF000 still counts as translucent, kind
    // 1, and is handed on as it is; 0xF001 counts as opaque, kind 1000, and is raised to 0xFFFF.
    for (const Case c : {Case{0xF000, 1, 0xF000}, Case{0xF001, 1000, 0xFFFF}}) {
        // The colour is changed on b's surface although a's surface is the one emitted, which
        // shows that the linked polygon takes its colour from the far side of the link.
        b->GetSurface(left)->SetColour({0, 0x4444, 0}, c.opacity, 1);
        RecordingWriter writer;
        surface->EmitFeatures(&writer);
        // The order matters: the linked polygon comes first and the surface's own feature lies on
        // top of it.
        ASSERT_EQ(writer.polygons.size(), 2u) << c.opacity;
        EXPECT_EQ(writer.polygons[0].kind, c.kind) << c.opacity;
        EXPECT_EQ(writer.polygons[0].side, 1) << c.opacity;
        EXPECT_EQ(writer.polygons[0].points, 4) << c.opacity;
        EXPECT_EQ(writer.polygons[0].colour, (ExportColour{0, 0x4444, 0, c.handed}));
        EXPECT_EQ(writer.polygons[1].kind, 2);  // the feature: its list, on the surface's side
        EXPECT_EQ(writer.polygons[1].side, 3);
        // The writer still names the feature after the walk, since it was the last one emitted.
        EXPECT_EQ(writer.CurrentFeature(), feature);
    }
}

}  // namespace
