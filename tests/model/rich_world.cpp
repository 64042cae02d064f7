/*
 * Builds a small keep scene in a document's world, varied enough to give a transfer test many
 * kinds of data to preserve. The helpers in the unnamed namespace each make or attach one piece,
 * and BuildRichWorld puts the pieces together. It fills in the world itself first, then adds the
 * hall, the dome, the pillar inside the hall, and a group of a mesh and a crate. Nodes come from
 * the document's holder, get a shape and a layer, and are then hung under a parent. Surfaces are
 * linked only once both nodes are in the tree.
 */
#include "rich_world.h"

#include <cstring>

#include "app/document.h"
#include "math/scale_plane.h"
#include "model/attachment.h"
#include "model/attachment_records.h"
#include "model/layer.h"
#include "model/light.h"
#include "model/slice.h"
#include "model/surface.h"
#include "model/surface_feature.h"

namespace {

// The node has no shape yet and no parent: the caller must still pick InitPrism, InitMesh or
// MakeGroup and then pass it to AddChild.
K_ObjectNode* NewNode(K_Document* document) {
    K_ModelObject* object = document->Holder()->NewModelObject();
    object->Init(document->Holder());
    return static_cast<K_ObjectNode*>(object);
}

// Takes over `outline` and destroys it once the prism is built, so callers pass a fresh array
// inline and must not use it again. InitPrism wants the high end before the low one, the reverse
// of this helper's own order.
K_ObjectNode* NewPrism(K_Document* document, K_Array* outline, double low, double high,
                       std::int32_t layer) {
    K_ObjectNode* prism = NewNode(document);
    prism->InitPrism(3, 1, outline, Units(high), Units(low));
    outline->Destroy();
    prism->SetLayer(document->LayerAt(layer), 0);
    return prism;
}

K_SurfaceFeature* NewFeature(std::initializer_list<std::pair<double, double>> points, double x,
                             double y) {
    auto* feature = new K_SurfaceFeature;
    feature->Init();
    K_Array* outline = MakeOutline(points);
    feature->InitFromPoints(outline, Units(x), Units(y));
    outline->Destroy();
    feature->SetColour(RgbColor{}, 0);
    return feature;
}

void AddSound(K_AttachmentList* list, std::uint32_t tag, const char* name, const char* path) {
    SoundAttachmentValue value = DefaultSoundValue();
    value.loop = 1;
    // The encoded bytes live in this local vector and vanish on return, so nothing may hold on to
    // their address.
    const std::vector<std::uint8_t> bytes = EncodeSoundValue(value, path);
    list->Add(tag, name, static_cast<std::uint32_t>(std::strlen(name)), bytes.data(),
              static_cast<std::uint32_t>(bytes.size()));
}

void AddQuakeRecord(K_AttachmentList* list, std::int32_t kind, const char* name) {
    QuakeEntityRecord record{};
    record.entityKind = kind;
    record.skillEasy = record.skillHard = 1;
    record.angle = -90;
    record.light = 300;
    record.flags = kQuakeLightStartsOn | 3;
    // strncpy adds no terminator when the text fills the limit; stopping one short of the field
    // leaves the last byte zero from the `record{}` initialisation.
    std::strncpy(record.name, name, kQuakeTextSize - 1);
    std::strncpy(record.message, "The Keep", kQuakeTextSize - 1);
    // The encoder gets a bare pointer without a size, so the buffer must already have its full
    // length.
    std::vector<std::uint8_t> bytes(kQuakeRecordSize);
    EncodeQuakeEntityRecord(record, bytes.data());
    list->Add(kTagQuake, kQuakeAttachmentKey, sizeof kQuakeAttachmentKey - 1, bytes.data(),
              kQuakeRecordSize);
}

void AddLabel(K_AttachmentList* list, const char* text) {
    // The label's text travels as the attachment's name, with its length counted without the
    // terminator; the payload is a single byte.
    list->Add(kTagText, text, static_cast<std::uint32_t>(std::strlen(text)), "", 1);
}

// Only the sun is adjusted here, through the pointer NewAmbientAndSun hands back. The world passes
// false and the hall true, so the scene holds a sun in both states.
K_LightList* NewLights(bool secondOn) {
    K_Light* sun = nullptr;
    K_LightList* lights = NewAmbientAndSun(&sun);
    sun->SetColour({0xFFFF, 0xE000, 0xC000});
    sun->SetIntensity(200);
    sun->SetOn(secondOn ? 1 : 0);
    return lights;
}

// A slice across the prism with its edit state.
void AddSlice(K_ObjectNode* object, Fixed a, Fixed b, Fixed c, Fixed d) {
    K_Slice* slice = NewSlice();
    slice->Init(a, b, c, d);
    slice->SetPosition({Units(1), Units(-2), Units(3.5)});
    slice->SetPointPairs({Units(0.5), 0}, {Units(-1), Units(2)});
    object->AddSlice(slice);
}

}  // namespace

void BuildRichWorld(K_Document* document, RichWorldTextures* textures) {
    K_ModelObject* world = document->World();
    world->SetNameBlock("Keep", 4);
    world->SetLights(NewLights(false));
    K_Scale units;
    units.Init();
    units.Set(0.03);
    world->SetUnits(&units);
    AddQuakeRecord(world->GetAttachments(), 0, "worldspawn");

    // A hall with everything a prism can carry.
    K_ObjectNode* hall =
        NewPrism(document, MakeOutline({{-8, -6}, {-8, 6}, {0, 9}, {8, 6}, {8, -6}}), 0, 6, 1);
    hall->SetNameBlock("hall", 4);
    // Raw bytes rather than text, so the length is given explicitly.
    hall->SetDataBlock("\x01\x02\x03", 3);
    hall->SetColour({0x1234, 0xFFFF, 0}, 0xFFFF, 0);
    hall->SetColour({0x8000, 0x4000, 0x2000}, 0xFFFF, 2);
    hall->SetSmoothShading(1, 0);
    hall->SetTexture(textures->stone.record, 0);
    hall->SetTexture(textures->wood.record, 2);
    hall->SetAnchor("http://example.org/hall");
    AddLabel(hall->GetAttachments(), "Great hall");
    AddSound(hall->GetAttachments(), kTagWave, "Drip", "C:\\sounds\\drip.wav");
    hall->SetLights(NewLights(true));
    hall->SetPosition(Units(10), Units(-4.5), Units(0.25));
    hall->SetOwnFlags(kNodeLocked);
    // The first three values form a unit vector: 0.6 x 0.6 + 0.8 x 0.8 = 1.
    AddSlice(hall, 0, Units(0.6), Units(0.8), Units(2));
    world->AddChild(hall);

    // Its surfaces: colours, textures, shading, anchors, attachments, Quake alignment, features.
    K_Surface* floor = hall->GetSurface(hall->CapFaceIndex(-1));
    floor->SetColour({0xFFFF, 0, 0}, 0xFFFF, 0);
    floor->SetTexture(textures->water.record, 2);
    floor->SetSmoothShading(1, 2);
    floor->SetAnchor("http://example.org/floor");
    AddLabel(floor->GetExtraAttachments(), "floor");
    floor->SetQuakeAlignment({-16, 40000, -45, 0.5, 2.0});
    floor->AddFeature(NewFeature({{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1, 1), 0);
    K_SurfaceFeature* door = NewFeature({{0, 0}, {0, 3}, {2, 3}, {2, 0}}, 2, 0);
    door->SetName("door", 4);
    door->SetData("\x07", 1);
    door->SetTexture(textures->wood.record);
    door->SetAnchor("http://example.org/door");
    AddQuakeRecord(door->GetAttachments(), 12, "door1");
    door->SetQuakeAlignment({-8, 3, 90, 1.0, 1.0});
    // The last argument differs for each of the three features (0, 1, 2), so that they land on
    // different lists.
    floor->AddFeature(door, 1);
    floor->AddFeature(NewFeature({{0, 0}, {0, 2}, {2, 0}}, 4, 2), 2);
    K_Surface* wall = hall->GetSurface(hall->SideFaceIndex(2, 0));
    wall->SetColour({0, 0x8000, 0xFFFF}, 0x8000, 1);
    wall->SetTexture(textures->water.record, 0);
    AddSound(wall->GetAttachments(), kTagSound, "Wind", "\\\\server\\share\\wind.wav");

    // A dome beside it, rigid, on another layer, and linked with the hall.
    K_ObjectNode* dome = NewPrism(document, MakeSquare(3), 6, 10, 2);
    dome->SetPrismForm(kFormSegmentedDome, 3);
    dome->SetColour({0x2000, 0x2000, 0x2000}, 0x9000, 1);
    dome->SetOwnFlags(kNodeRigid);
    dome->SetPosition(Units(-12), 0, 0);
    world->AddChild(dome);
    // The hall's top cap meets the dome's bottom cap, both at height 6 in their own coordinates.
    // The next call links a second pair by plain face numbers.
    hall->ConnectSurfaces(hall->CapFaceIndex(1), dome, dome->CapFaceIndex(-1));
    hall->ConnectSurfaces(1, dome, 3);

    // A pillar filed inside the hall, linked with the hall's floor.
    K_ObjectNode* pillar = NewPrism(document, MakeSquare(0.5), 0, 5, 1);
    pillar->SetPosition(Units(2), Units(1), 0);
    AddSlice(pillar, Units(1), 0, 0, Units(0.25));
    hall->AddChild(pillar);
    hall->ConnectSurfaces(hall->CapFaceIndex(-1), pillar, pillar->CapFaceIndex(-1));

    // A group of a mesh and a prism, linked with each other.
    K_ObjectNode* group = NewNode(document);
    group->MakeGroup();
    group->SetLayer(document->LayerAt(2), 0);
    group->SetNameBlock("props", 5);
    AddQuakeRecord(group->GetAttachments(), 40, "props");
    K_ObjectNode* mesh = NewNode(document);
    // A tetrahedron whose triangles all wind counter-clockwise seen from outside: {0, 2, 1} has
    // its normal along -z and {1, 2, 3} has it along (1, 1, 1). Each edge is therefore walked once
    // in each direction, which an edited face list should keep.
    mesh->InitMesh(
        MakeMeshVertices({{0, 0, 0}, {Units(2), 0, 0}, {0, Units(2), 0}, {0, 0, Units(2)}}),
        MakeMeshPolygons({{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}}));
    mesh->SetLayer(document->LayerAt(2), 0);
    mesh->SetPosition(Units(20), Units(20), 0);
    mesh->GetSurface(3)->SetColour({0xFFFF, 0xFFFF, 0}, 0xFFFF, 1);
    K_ObjectNode* crate = NewPrism(document, MakeSquare(1), 0, 2, 2);
    crate->SetPosition(Units(24), Units(20), 0);
    group->AddChild(mesh);
    group->AddChild(crate);
    world->AddChild(group);
    mesh->ConnectSurfaces(1, crate, 4);
}
