// K_Vrml2Writer::WriteObject: one prism or mesh as a Transform with its Coordinate points and
// its Shapes, grouped by texture; sound runs in Groups, anchors in Anchor nodes.
#include "core/array.h"
#include "export/export_anchors.h"
#include "export/vrml1_writer.h"
#include "export/vrml2_writer.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "model/walk_face.h"

namespace {

// Answers of AnchorChange.
enum : std::int32_t { kAnchorChanged = 1, kAnchorSame = 2, kAnchorEnded = 3, kAnchorStarted = 4 };

}  // namespace

// The working state of one object.  The Group of the current sound run holds the face Anchor
// (if one is open), which holds the open Shape: each is closed only when it was opened.
struct K_Vrml2Writer::ObjectState {
    std::string anchor;  // the current anchor, "" for none
    // WriteObject seeds this from the first face that has points, so that face's own sound does
    // not count as a change when the walk reaches it.
    std::string soundName;
    double opacity = 0.0;
    // 0 when the face brings no change of sound, 1 when another sound replaces the current one, 2
    // when a sound is found after none. Any value but 0 lets a break close the Group as well as
    // the Shape.
    std::int32_t soundState = 1;
    bool groupOpen = false;
    bool anchorOpen = false;
    bool setOpen = false;
    // Indices into faces_ in the order their coordIndex lines were written. The colours and
    // texture coordinates follow later in the same order, because VRML matches them to the faces
    // by position.
    std::vector<std::int32_t> setFaces;
    // Kept after CloseFaceSet, since CloseGroup still needs it to find the sound of the run; -1
    // until a face is written.
    std::int32_t lastFace = -1;
    // The texture being walked now. It moves on before the last set of the previous texture is
    // closed, so that set needs its own copy below.
    std::string groupName;
    std::string setGroupName;  // the texture of the open face set's faces
};

// The model's z becomes the VRML height and its y, negated, the depth. With 0.01 metres per unit
// the point (100, 200, 300) gives " 1.00 3.00 -2.00".
std::string K_Vrml2Writer::PointText(const ExportPoint& point) const {
    const double k = metersPerUnit_;
    return Vrml2Format(" %.2lf %.2lf %.2lf", point.x * k, point.z * k, -point.y * k);
}

// Points are compared by their printed text, so two that differ only beyond the second decimal
// count as one, and the first of them stays. The record's indices start at 1, hence the
// subtraction.
bool K_Vrml2Writer::IsRepeatedPoint(const ExportFaceRecord& record, std::size_t point) const {
    const std::string text = PointText(points_[record.indices[point] - 1]);
    // Testing before the decrement keeps the unsigned counter from wrapping: for point 0 the body
    // never runs and the answer is false.
    for (std::size_t q = point; q-- > 0;)
        if (PointText(points_[record.indices[q] - 1]) == text) return true;
    return false;
}

std::string K_Vrml2Writer::FaceAnchor(const ExportFaceRecord& record) const {
    return FaceAnchorText(record);
}

// Compares and stores in one step, so it must run once for each written face: a second call with
// the same face would answer kAnchorSame. Going from "" to "a" gives 4, from "a" to "b" 1, and
// from "b" to "" 3.
std::int32_t K_Vrml2Writer::AnchorChange(const ExportFaceRecord& record, ObjectState* state) const {
    const std::string anchor = FaceAnchor(record);
    std::int32_t change = kAnchorSame;
    if (anchor.empty())
        change = state->anchor.empty() ? kAnchorSame : kAnchorEnded;
    else if (state->anchor.empty())
        change = kAnchorStarted;
    else if (state->anchor != anchor)
        change = kAnchorChanged;
    state->anchor = anchor;
    return change;
}

void K_Vrml2Writer::WriteCoordinates() {
    // The number ties the USE in OpenFaceSet to the points of this object; WriteObject raises it
    // only after its last Shape is written.
    Indented(Vrml2Format("DEF COORD%ld Coordinate { point [", static_cast<long>(coordinateSet_)));
    Up();
    for (std::size_t i = 0; i < points_.size(); ++i) {
        Put("\n");
        Indented(PointText(points_[i]));
        if (i + 1 < points_.size()) Put(",");
    }
    Put("\n");
    Indented("]\n");
    Down();
    Indented("}\n");
}

// `urlStart` must bring the opening bracket of the url list, which is closed here. The indentation
// stays two levels deeper until CloseChildren takes it back.
void K_Vrml2Writer::OpenAnchor(const std::string& text, const char* urlStart) {
    Indented("Anchor {\n");
    Up();
    Indented(urlStart);
    Put("\"" + Vrml1String(text) + "\"");
    Put("]\n");
    Indented("children [\n");
    Up();
}

// Ends any node that was opened with one Up for its body and one for its children list: Transform,
// Group or Anchor.
void K_Vrml2Writer::CloseChildren() {
    Down();
    Indented("]\n");
    Down();
    Indented("}\n");
}

// Opens only the levels that are missing, from the outside in. After a change of sound the Group
// and Anchor were both closed, and the anchor text still held in the state reopens the Anchor. It
// ends inside the coordIndex list, three levels deep, where WriteFaceLine adds its lines.
void K_Vrml2Writer::OpenFaceSet(ObjectState* state) {
    if (!state->groupOpen) {
        Indented("Group {\n");
        Up();
        Indented("children [\n");
        Up();
        state->groupOpen = true;
    }
    if (!state->anchorOpen && !state->anchor.empty()) {
        OpenAnchor(state->anchor, "url [ ");
        state->anchorOpen = true;
    }
    Indented("Shape {\n");
    Up();
    Indented("geometry IndexedFaceSet {\n");
    Up();
    // The points of a face run clockwise seen from its front. The axis change in PointText is a
    // pure rotation, so it does not turn that order round.
    Indented("ccw FALSE\n");
    Indented(Vrml2Format("coord USE COORD%ld\n", static_cast<long>(coordinateSet_)));
    Indented("coordIndex [\n");
    Up();
    state->setOpen = true;
    state->setGroupName = state->groupName;
}

// VRML counts points from 0 and ends a face with -1. Indices 5, 6, 6, 7 become " 4, 5, 6,-1,"
// because the repeated point is left out.
void K_Vrml2Writer::WriteFaceLine(std::int32_t f, ObjectState* state) {
    const ExportFaceRecord& record = faces_[f];
    std::string line;
    for (std::size_t p = 0; p < record.indices.size(); ++p)
        if (!IsRepeatedPoint(record, p))
            line += Vrml2Format(" %d,", static_cast<int>(record.indices[p] - 1));
    Indented(line);
    Put("-1,\n");
    state->setFaces.push_back(f);
    state->lastFace = f;
}

void K_Vrml2Writer::WriteTexCoords(ObjectState* state, TexCoordSet* set) {
    // The set's own faces, so that a face without a mapping ends the coordinates of this set.
    std::vector<ExportFaceRecord> faces;
    // Copied in set order, so a position in `faces` is also the face number that PairIndexOf
    // expects below, not an index into faces_.
    for (const std::int32_t f : state->setFaces)
        faces.push_back(faces_[f]);
    const TextureMapper mapper(points_, faces);
    mapper.ComputeTexCoords(state->setGroupName, set);
    if (!set->HasPairs()) return;
    Indented("texCoord TextureCoordinate {\n");
    Up();
    Indented("point [");
    for (std::size_t i = 0; i < set->pairs.size(); ++i) {
        Put("\n");
        // The pairs are 16.16 fixed point: 98304 / 65536 prints as 1.50.
        Indented(Vrml2Format("%.2lf %.2lf", set->pairs[i].u / 65536.0, set->pairs[i].v / 65536.0));
        if (i + 1 < set->pairs.size()) Put(",");
    }
    Put("\n");
    Indented("]\n");
    Down();
    Indented("}\n");
    // One pair index for each point the face's coordIndex line holds; pair 0 for a face that
    // got no coordinates.
    Indented("texCoordIndex [\n");
    Up();
    // The same repeated points are skipped as in WriteFaceLine; otherwise the two index lists
    // would no longer match point for point.
    for (std::size_t i = 0; i < faces.size(); ++i) {
        std::string line;
        for (std::size_t p = 0; p < faces[i].indices.size(); ++p)
            if (!IsRepeatedPoint(faces[i], p))
                line += Vrml2Format(
                    " %ld,", static_cast<long>(set->PairIndexOf(static_cast<std::int32_t>(i),
                                                                static_cast<std::int32_t>(p))));
        Indented(line);
        Put("-1,\n");
    }
    Down();
    Indented("]\n");
}

// Finishes the Shape in the order its nesting demands: index list, colours, texture coordinates,
// the end of the geometry, then the appearance beside it. Without an open set it does nothing, so
// the first break can call it too.
void K_Vrml2Writer::CloseFaceSet(ObjectState* state) {
    if (!state->setOpen) return;
    Down();
    Indented("]\n");
    // One colour for each face; with no colorIndex written, the first colour goes to the first
    // face, and so on.
    Indented("colorPerVertex FALSE\n");
    Indented("color Color { color [\n");
    Up();
    Up();
    for (const std::int32_t f : state->setFaces) {
        const ExportColour& c = faces_[f].colour;
        // 0xFF00 is full strength, so 32640 prints 0.50; 0xFFFF gives 1.004, which still prints as
        // 1.00.
        Indented(Vrml2Format("%.2lf %.2lf %.2lf,\n", c.red / 65280.0, c.green / 65280.0,
                             c.blue / 65280.0));
    }
    Down();
    Down();
    Indented("]}\n");
    TexCoordSet set;
    if (textureMode_ != kNoTextures) WriteTexCoords(state, &set);
    Down();
    Indented("}\n");
    WriteAppearance(state->lastFace, state->opacity, set);
    Down();
    Indented("}\n");
    state->setOpen = false;
    state->setFaces.clear();
}

// The face Anchor lies inside the Group and must end first. The sound is then written as the
// Group's last child, before its list is closed. An open face set must already have been closed by
// CloseFaceSet.
void K_Vrml2Writer::CloseGroup(ObjectState* state) {
    if (state->anchorOpen) CloseChildren();
    state->anchorOpen = false;
    if (!state->groupOpen) return;
    if (SoundsOn() && state->lastFace >= 0) WriteSound(state->lastFace);
    CloseChildren();
    state->groupOpen = false;
}

void K_Vrml2Writer::WriteAppearance(std::int32_t face, double opacity, const TexCoordSet& set) {
    Indented("appearance Appearance {\n");
    Up();
    Indented("material Material {\n");
    Up();
    std::string fileName;
    const std::int32_t published =
        textureMode_ != kNoTextures ? PublishFaceTexture(face, &fileName) : 0;
    Indented("ambientIntensity 0.2\n");
    // The colours of the set take the place of diffuseColor in VRML 2 as long as no colour texture
    // covers the face.
    const double diffuse = published == 0 ? 0.3 : 0.0;
    Indented(Vrml2Format("diffuseColor %.2lf %.2lf %.2lf\n", diffuse, diffuse, diffuse));
    // An opacity above 0xFF00 is fully opaque, not a negative transparency.
    const double transparency = opacity > 1.0 ? 0.0 : 1.0 - opacity;
    Indented(Vrml2Format("transparency %.2lf\n", transparency));
    Down();
    Indented("}\n");
    if (published > 0) {
        Indented("texture ImageTexture {\n");
        Up();
        Indented("url [");
        Put("\"" + Vrml1String(fileName) + "\"");
        Put("]\n");
        Indented("repeatS TRUE\n");
        Indented("repeatT TRUE\n");
        Down();
        Indented("}\n");
    }
    const TextureSource& source = set.source;
    // Left out when there is neither shift nor rotation, as the node would then change nothing.
    if (source.translationX != 0.0 || source.translationY != 0.0 || source.rotation != 0.0) {
        Indented("textureTransform TextureTransform { \n");
        Up();
        Indented(
            Vrml2Format("translation %.2lf %.2lf \n", source.translationX, source.translationY));
        Indented(Vrml2Format("rotation    %.2lf \n", source.rotation));
        Indented("scale 1 1 \n");
        Indented("center      0 0 \n");
        Down();
        Indented("}\n");
    }
    Down();
    Indented("}\n");
}

// Walks all the faces once for each texture, so faces sharing a texture can share a Shape even
// when they are apart in faces_. With textures "t", "", "t" face 1 is written first, then faces 0
// and 2 together. Within a texture, a change of anchor, opacity or sound starts a new Shape.
std::int32_t K_Vrml2Writer::WriteObject() {
    // Texture groups: the untextured faces, then each texture in order of first use.
    std::vector<std::string> groups{""};
    for (const ExportFaceRecord& record : faces_) {
        if (record.indices.empty()) continue;
        const std::string name = FaceTextureName(record);
        bool known = false;
        for (const std::string& other : groups)
            known = known || other == name;
        if (!known) groups.push_back(name);
    }

    Indented("Transform {\n");
    Up();
    Indented("children [\n");
    Up();
    WriteCoordinates();
    const bool objectAnchor = currentObject_ && currentObject_->HasAnchor();
    // The object's Anchor encloses all the Groups but not the coordinates, which stand before it
    // in the Transform.
    if (objectAnchor) OpenAnchor(AnchorTextOf(currentObject_->GetAnchorText()), "url [");

    ObjectState state;
    for (const ExportFaceRecord& record : faces_) {
        if (record.indices.empty()) continue;
        state.soundName = FindFaceSound(record).path;
        break;
    }
    for (const std::string& group : groups) {
        state.groupName = group;
        // Forces a new Shape at the first face of a texture even when all else matches, since a
        // Shape has only one texture.
        bool newGroup = true;
        for (std::size_t i = 0; i < faces_.size(); ++i) {
            const std::int32_t f = static_cast<std::int32_t>(i);
            const ExportFaceRecord& record = faces_[i];
            // A record without points has no face to write.
            if (record.indices.empty() || FaceTextureName(record) != group) continue;
            // Must run before any test that could skip it, because it also stores the anchor that
            // OpenFaceSet will use.
            const std::int32_t anchor = AnchorChange(record, &state);
            const double opacity = record.colour.opacity / 65280.0;
            bool breaks = anchor != kAnchorSame || opacity != state.opacity;
            if (!breaks) {
                const FaceSound sound = FindFaceSound(record);
                state.soundState = 0;
                // A first sound does not break the set by itself: the face joins the open Shape
                // unless it also begins a texture.
                if (sound.found && state.soundName.empty()) {
                    state.soundState = 2;
                    state.soundName = sound.path;
                } else if (sound.found && sound.path != state.soundName) {
                    state.soundState = 1;
                    state.soundName = sound.path;
                }
                breaks = state.soundState == 1 || newGroup;
            }
            if (breaks) {
                // The closed set keeps the opacity of its own faces.
                CloseFaceSet(&state);
                state.opacity = opacity;
                if (state.soundState != 0) CloseGroup(&state);
                // Needed when the Group goes on but the anchor differs; if CloseGroup ran, the
                // Anchor is closed already and this is passed over.
                if (anchor != kAnchorSame && state.anchorOpen) {
                    CloseChildren();
                    state.anchorOpen = false;
                }
                OpenFaceSet(&state);
                newGroup = false;
            }
            WriteFaceLine(f, &state);
        }
    }
    // Closed from the inside out: Shape, face Anchor and Group, object Anchor, Transform.
    CloseFaceSet(&state);
    CloseGroup(&state);
    if (objectAnchor) CloseChildren();
    CloseChildren();
    ++coordinateSet_;
    return 0;
}
