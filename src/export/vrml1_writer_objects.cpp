// K_Vrml1Writer::WriteObject: one prism or mesh as a Separator with its points, its texture
// groups, Materials, face sets and anchors.
#include <cstdarg>
#include <cstdio>

#include "core/array.h"
#include "export/export_anchors.h"
#include "export/vrml1_writer.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "model/walk_face.h"
#include "textures/texture_record.h"

namespace {}  // namespace

// The working state of one object: the last Material, the open face set and face anchor.
struct K_Vrml1Writer::FaceState {
    TexCoordSet set;
    bool writesTexIndex = false;  // the group's TextureCoordinate2 node was written
    bool firstFace = true;
    bool setOpen = false;
    bool anchorOpen = false;
    // Starts with -1 in ambient, diffuse and opacity, which channels of 0 or more cannot give, so
    // the object's first face writes its Material. It lives as long as the object because the
    // object's Separator ends the Material's effect.
    Material last;
    Material beforeAnchor;
    bool hasAnchor = false;
    std::string anchor;
    // Kept in the order of the coordIndex lines, which CloseFaceSet follows when it writes the
    // matching texture indices.
    std::vector<std::int32_t> setFaces;  // the face records of the open face set
};

// With k = 1 the point (1, 2, 3) gives " 1.0000 3.0000 -2.0000". IsRepeatedPoint compares these
// texts, so the format also decides which points count as equal.
std::string K_Vrml1Writer::PointText(const ExportPoint& point) const {
    const double k = metersPerUnit_;
    return Vrml1Format(" %.4lf %.4lf %.4lf", point.x * k, point.z * k, -point.y * k);
}

// Compares the printed text and not the numbers: 0.00001 and 0.00002 both print as 0.0000 and
// count as one point. The record's indices start at 1 and must lie within points_, so callers pass
// only faces that IsWritableFace accepted.
bool K_Vrml1Writer::IsRepeatedPoint(const ExportFaceRecord& record, std::size_t point) const {
    const std::string text = PointText(points_[record.indices[point] - 1]);
    for (std::size_t q = point; q-- > 0;)
        if (PointText(points_[record.indices[q] - 1]) == text) return true;
    return false;
}

std::string K_Vrml1Writer::FaceAnchor(const ExportFaceRecord& record) const {
    return FaceAnchorText(record);
}

K_Vrml1Writer::Material K_Vrml1Writer::MaterialOf(const ExportFaceRecord& record) const {
    const ExportColour& c = record.colour;
    Material m;
    // The divisor is four times 65280, which makes the ambient colour a quarter of the diffuse
    // one: a channel of 32640 gives 0.125 here and 0.5 below.
    m.ambient[0] = c.red / 261120.0;
    m.ambient[1] = c.green / 261120.0;
    m.ambient[2] = c.blue / 261120.0;
    m.diffuse[0] = c.red / 65280.0;
    m.diffuse[1] = c.green / 65280.0;
    m.diffuse[2] = c.blue / 65280.0;
    m.opacity = c.opacity / 65280.0;
    return m;
}

void K_Vrml1Writer::WriteMaterial(const Material& m, FaceState* state) {
    OpenNode("Material {\n");
    Indented(Vrml1Format("ambientColor      %.4lf %.4lf %.4lf\n", m.ambient[0], m.ambient[1],
                         m.ambient[2]));
    Indented(Vrml1Format("diffuseColor      %.4lf %.4lf %.4lf\n", m.diffuse[0], m.diffuse[1],
                         m.diffuse[2]));
    Indented(Vrml1Format("transparency      %.4lf\n", 1.0 - m.opacity));
    level_ -= step_;
    Indented("}\n\n");
    // WriteFace compares the next face with this and writes a Material only when it differs.
    state->last = m;
}

// Leaves the node open; CloseFaceAnchor or CloseNode ends it. The USE line names the Coordinate3
// that WriteObject defined under the same objectCounter_, so the counter may not move before the
// object's faces are written.
void K_Vrml1Writer::WriteAnchor(const std::string& text, bool useCoordinates) {
    OpenNode("WWWAnchor {\n");
    Indented("name ");
    Put("\"" + Vrml1String(text) + "\"\n");
    Indented("map NONE\n");
    if (useCoordinates) Indented(Vrml1Format("USE COORD%ld\n", static_cast<long>(objectCounter_)));
}

void K_Vrml1Writer::CloseFaceSet(FaceState* state) {
    Indented("]\n");
    level_ -= step_;
    if (state->writesTexIndex) {
        // One pair index for each point the face's coordIndex line holds.
        level_ += step_;
        Indented("textureCoordIndex [\n");
        for (const std::int32_t f : state->setFaces) {
            const ExportFaceRecord& record = faces_[f];
            // Leaves out the same repeated points as WriteFace does; otherwise the texture indices
            // would no longer match the coordinate indices one for one.
            std::string line;
            for (std::size_t p = 0; p < record.indices.size(); ++p)
                if (!IsRepeatedPoint(record, p))
                    line += Vrml1Format(" %ld,", static_cast<long>(state->set.PairIndexOf(
                                                     f, static_cast<std::int32_t>(p))));
            Indented(line + "-1,\n");
        }
        Indented("]\n");
        level_ -= step_;
    }
    Indented("}\n");
    state->setOpen = false;
    // Emptied so that the next set's textureCoordIndex does not list these faces again.
    state->setFaces.clear();
}

void K_Vrml1Writer::CloseFaceAnchor(FaceState* state) {
    level_ -= step_;
    Indented("}\n");
    state->anchorOpen = false;
    // The anchor restores the traversal state, as a Separator does: the Material before it
    // is in effect again.
    state->last = state->beforeAnchor;
}

// Appends the face to the open set where it can. A changed anchor or Material ends that set first,
// since neither node can stand inside an IndexedFaceSet. The order is fixed: close the set, close
// the anchor, open the new anchor, write the Material, open a set, add the line.
void K_Vrml1Writer::WriteFace(std::int32_t f, FaceState* state) {
    const ExportFaceRecord& record = faces_[f];
    const std::string anchor = FaceAnchor(record);
    // 2 no change, 3 ended, 4 started, 1 changed.
    std::int32_t change = 2;
    if (anchor.empty()) {
        if (state->hasAnchor) change = 3;
        state->hasAnchor = false;
        state->anchor.clear();
    } else {
        if (!state->hasAnchor)
            change = 4;
        else if (state->anchor != anchor)
            change = 1;
        state->hasAnchor = true;
        state->anchor = anchor;
    }
    if (change != 2) {
        // The set lies inside the anchor, so it has to close first.
        if (state->setOpen) CloseFaceSet(state);
        if (state->anchorOpen) CloseFaceAnchor(state);
    }
    if (change == 4 || change == 1) {
        state->anchorOpen = true;
        // Saved before this face's Material is written. If red is in effect, an anchored blue face
        // follows and then a red one without an anchor, closing the anchor brings red back and the
        // third face needs no new Material.
        state->beforeAnchor = state->last;
        WriteAnchor(anchor, true);
    }
    const Material material = MaterialOf(record);
    const bool differs = !(material == state->last);
    if (differs) {
        if (state->setOpen) CloseFaceSet(state);
        WriteMaterial(material, state);
    }
    if (state->firstFace || differs || change != 2 || !state->setOpen) {
        state->firstFace = false;
        OpenNode("IndexedFaceSet {\n");
        Indented("coordIndex [ \n");
        state->setOpen = true;
    }
    state->setFaces.push_back(f);
    std::string line;
    // The file counts points from 0 and the record from 1: indices 1, 2, 3, 4 become " 0, 1, 2,
    // 3,-1,", where -1 ends the face.
    for (std::size_t p = 0; p < record.indices.size(); ++p)
        if (!IsRepeatedPoint(record, p))
            line += Vrml1Format(" %d,", static_cast<int>(record.indices[p] - 1));
    Indented(line + "-1,\n");
}

void K_Vrml1Writer::WriteTextures(const std::string& groupName, const TextureMapper& mapper,
                                  FaceState* state) {
    mapper.ComputeTexCoords(groupName, &state->set);
    state->writesTexIndex = false;
    std::int32_t first = -1;
    // The group's first writable face stands for the whole group when its image is looked up.
    for (std::size_t f = 0; f < faces_.size() && first < 0; ++f)
        if (IsWritableFace(faces_[f], points_.size()) && FaceTextureName(faces_[f]) == groupName)
            first = static_cast<std::int32_t>(f);
    if (first < 0) return;
    if (textureMode_ == kPublishedTextures) {
        if (state->set.HasPairs()) {
            WriteTextureCoordinates(state->set);
            state->writesTexIndex = true;
        }
        std::string name = groupName;
        // The result is not looked at: a leading quote shows that the texture name was replaced by
        // a quoted file name.
        SaveTextureFile(first, &name);
        // No file name was found: the group is written without its image.
        if (name.empty() || name[0] != '"') return;
        OpenNode("Texture2 {\n");
        Indented("filename " + name + "\n");
        Indented("wrapS REPEAT \n");
        Indented("wrapT REPEAT \n");
        level_ -= step_;
        Indented("}\n\n");
    } else if (textureMode_ == kEmbeddedTextures) {
        TextureRecord* texture = FaceTexture(faces_[first], nullptr);
        K_Offscreen* image = texture ? texture->GetImage(0) : nullptr;
        // Leaves before the coordinates are written, so writesTexIndex stays false and the face
        // sets get no textureCoordIndex.
        if (!image) return;
        if (state->set.HasPairs()) {
            WriteTextureCoordinates(state->set);
            state->writesTexIndex = true;
        }
        WriteEmbeddedTexture(groupName, image);
    }
}

void K_Vrml1Writer::WriteGroup(const std::string& groupName, FaceState* state) {
    // The set and anchor start afresh for each group, but state->last is kept: the groups share
    // one Separator, so the last Material still holds.
    state->firstFace = true;
    state->setOpen = false;
    state->anchorOpen = false;
    state->hasAnchor = false;
    state->anchor.clear();
    state->setFaces.clear();
    for (std::size_t f = 0; f < faces_.size(); ++f) {
        // A record without points (or with a point the object lacks) has no face to write.
        if (!IsWritableFace(faces_[f], points_.size()) || FaceTextureName(faces_[f]) != groupName)
            continue;
        WriteFace(static_cast<std::int32_t>(f), state);
    }
    if (state->setOpen) CloseFaceSet(state);
    if (state->anchorOpen) CloseFaceAnchor(state);
}

// Writes the points once, then the faces grouped by texture in order of first appearance. It
// answers 0 even after a refused write; WriteTrailer returns that failure.
std::int32_t K_Vrml1Writer::WriteObject() {
    std::vector<std::string> names;
    for (const ExportFaceRecord& record : faces_) {
        // Skipped here as in WriteGroup, so a texture found only on unwritable faces makes no
        // group.
        if (!IsWritableFace(record, points_.size())) continue;
        const std::string name = FaceTextureName(record);
        if (name.empty()) continue;
        bool known = false;
        for (const std::string& other : names)
            known = known || other == name;
        if (!known) names.push_back(name);
    }

    OpenNode("Separator {\n");
    OpenNode(Vrml1Format("DEF COORD%ld Coordinate3 {\n", static_cast<long>(objectCounter_)));
    Indented("point [");
    for (std::size_t i = 0; i < points_.size(); ++i) {
        Put("\n");
        Indented(PointText(points_[i]));
        if (i + 1 < points_.size()) Put(",");
    }
    Put("\n");
    Indented("]\n");
    CloseNode();

    const bool objectAnchor = currentObject_ && currentObject_->HasAnchor();
    // Opened after the points and around all groups. The coordinates are already in effect inside
    // it, so no USE line is needed.
    if (objectAnchor) WriteAnchor(AnchorTextOf(currentObject_->GetAnchorText()), false);

    FaceState state;
    const TextureMapper mapper(points_, faces_);
    // Group 0 holds the faces without a texture and must come first: a Texture2 node stays in
    // effect until the Separator ends and would cover them. Two names give three rounds, g from 0
    // to 2.
    for (std::size_t g = 0; g <= names.size(); ++g) {
        const std::string groupName = g == 0 ? "" : names[g - 1];
        state.writesTexIndex = false;
        if (g > 0) WriteTextures(groupName, mapper, &state);
        WriteGroup(groupName, &state);
    }

    if (objectAnchor) CloseNode();
    CloseNode();
    // Gives the next object a COORD number of its own.
    ++objectCounter_;
    return 0;
}
