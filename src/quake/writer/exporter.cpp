/*
 * Gathers one object's points and one face's polygons at a time, works the feature polygons into
 * that face, and leaves the finished polygons in faces_ for WriteObject. BeginObject has to fill
 * points_ before BeginFace, which resolves its corners there and sets axis_, the projection plane
 * that TurnOf and the clipping built on it work in. AddPolygon then edits frontList_ and backList_
 * through CutList, and EndFace commits both lists and empties them. Points made along the way wait
 * in added_ under negative indices until CommitPolygon moves the used ones to points_. The two
 * text functions at the end are independent of this state.
 */
#include "quake/writer/exporter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "core/cursor.h"
#include "core/result.h"
#include "core/stream.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "model/walk_face.h"
#include "quake/writer/quake_entity.h"
#include "textures/texture_record.h"

namespace {

constexpr double kFixedScale = 65536.0;

// The division is done in double, so the fraction survives: 98304 becomes 1.5.
ExportPoint ToExportPoint(const FixedVector3& point) {
    return {point.x / kFixedScale, point.y / kFixedScale, point.z / kFixedScale};
}

// The two components of a vector in the plane of `axis`, oriented so that u1 v2 - u2 v1 is the
// cross product's component along the axis direction.
void PlaneComponents(std::int32_t axis, const ExportPoint& v, double* first, double* second) {
    switch (axis < 0 ? -axis : axis) {
        case 1:
            *first = v.y;
            *second = v.z;
            break;
        case 2:
            *first = v.x;
            *second = -v.z;
            break;
        default:
            *first = v.x;
            *second = v.y;
            break;
    }
    // Negating one component flips the sign of the cross product, so a face looking along the
    // negative axis gets the same clockwise test as one looking along the positive axis.
    if (axis < 0) *second = -*second;
}

ExportPoint Minus(const ExportPoint& a, const ExportPoint& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

}  // namespace

std::int32_t ExportTextureCounts(const TextureRecord* texture) {
    // A record's image is its item's loaded image.
    return texture && texture->GetImage(0) ? 1 : 0;
}

std::int32_t K_Exporter::Reset() {
    K_ExportWriter::Reset();
    points_.clear();
    faces_.clear();
    layer_ = 0;
    objectColour_ = {};
    skipOpaqueFeatures_ = 0;
    return 0;
}

std::int32_t K_Exporter::Begin(K_Stream* output, std::int32_t option, double scale) {
    // The root stores the stream first, so output_ is already set while WriteHeader runs.
    K_ExportWriter::Begin(output, option, scale);
    WriteHeader(output, option, scale);
    return 0;
}

std::int32_t K_Exporter::End() {
    // The trailer goes out before the root's End, which forgets the stream; its result is held
    // over that call.
    const std::int32_t result = WriteTrailer();
    K_ExportWriter::End();
    return result;
}

std::int32_t K_Exporter::SetLayers(K_Array*) {
    return 0;
}

std::int32_t K_Exporter::BeginGroup(std::int32_t, std::int32_t, std::int32_t) {
    return 0;
}

std::int32_t K_Exporter::SetSkipOpaqueFeatures(std::int32_t flag) {
    const std::int32_t previous = skipOpaqueFeatures_;
    // AddPolygon reads the flag on each call, so a change takes effect from the next polygon on.
    skipOpaqueFeatures_ = flag;
    return previous;
}

void K_Exporter::TransformPoint(const FixedVector3& source, FixedVector3* destination) {
    *destination = source;
}

std::int32_t K_Exporter::BeginObject(K_Array* vertices, ExportColour, ExportColour back,
                                     std::int32_t layer) {
    points_.clear();
    faces_.clear();
    // Without vertices, or without memory for the copy, the object starts with no points.
    if (vertices) {
        K_Array* copy = NewArray(0, sizeof(FixedVector3), 4);
        if (copy) {
            // The points pass through the virtual TransformPoint into a scratch array, so a
            // subclass can remap them and the caller's array stays as it was.
            TransformPoints(vertices, copy);
            points_.reserve(copy->Count());
            for (std::int32_t i = 0; i < copy->Count(); ++i)
                points_.push_back(ToExportPoint(*static_cast<FixedVector3*>(copy->ElementAt(i))));
            copy->Destroy();
        }
    }
    layer_ = layer;
    objectColour_ = back;
    return 0;
}

std::int32_t K_Exporter::EndObject() {
    WriteObject();
    faces_.clear();
    points_.clear();
    return 0;
}

ExportPoint K_Exporter::Normalize(double x, double y, double z) {
    const double length = std::sqrt(x * x + y * y + z * z);
    // A zero vector comes back as zero instead of being divided by zero; BeginFace recognises a
    // missing normal by this.
    if (length == 0.0) return {};
    return {x / length, y / length, z / length};
}

std::int32_t K_Exporter::BeginFace(K_Array* indices, ExportColour front, ExportColour back,
                                   const FixedVector3& normal) {
    const ExportPoint n =
        Normalize(normal.x / kFixedScale, normal.y / kFixedScale, normal.z / kFixedScale);
    normal_[0] = n.x;
    normal_[1] = n.y;
    normal_[2] = n.z;
    zeroNormal_ = n.x == 0.0 && n.y == 0.0 && n.z == 0.0;
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // The axis with the largest component is dropped in projection, which keeps the face from
    // collapsing to a line. Ties go to x, then y. A normal of (0.6, 0, -0.8) gives -3; a zero
    // normal ends up as -1.
    if (ay <= ax && az <= ax)
        axis_ = n.x > 0 ? 1 : -1;
    else if (ay >= ax && az <= ay)
        axis_ = n.y > 0 ? 2 : -2;
    else
        axis_ = n.z > 0 ? 3 : -3;

    ExportFaceRecord record;
    record.colour = front;
    std::copy(normal_, normal_ + 3, record.normal);
    record.axis = axis_;
    record.face = currentFace_;
    record.surface = currentFace_ ? currentFace_->Surface() : nullptr;
    record.side = 3;
    if (indices) {
        for (std::int32_t i = 0; i < indices->Count(); ++i) {
            std::int16_t index = 0;
            indices->Get(i, &index);
            // Stored indices are one-based because the sign tells object points from added ones:
            // vertex 0 becomes 1.
            record.indices.push_back(index + 1);
        }
    }
    // The back record has no corners of its own and is always dropped.
    backList_.clear();
    frontList_.clear();
    (void)back;
    // A face polygon without a clockwise corner is not listed, yet later feature polygons of the
    // face can still fill the lists.
    if (IsProperPolygon(record.indices)) frontList_.push_back(std::move(record));
    // Negative indices are numbered per face, so none may be kept past this point.
    added_.clear();
    return 0;
}

std::int32_t K_Exporter::EndFace() {
    // Sized only now, since every feature polygon and cut of the face may have added points. Both
    // lists share the map, so a point used on both sides is copied once.
    addedMap_.assign(added_.size(), 0);
    for (ExportFaceRecord& record : backList_)
        CommitPolygon(&record, 0);
    // Front polygons are committed with their corner order reversed, back polygons as they stand.
    for (ExportFaceRecord& record : frontList_)
        CommitPolygon(&record, 1);
    OnFaceEnd();
    backList_.clear();
    frontList_.clear();
    added_.clear();
    addedMap_.clear();
    return 0;
}

const ExportPoint& K_Exporter::PointOf(std::int32_t index) const {
    // Index 1 is points_[0] and index -1 is added_[0]. The reference into added_ can dangle after
    // the next AddPoint, so callers that add points copy the value first.
    if (index > 0) return points_[index - 1];
    return added_[-index - 1];
}

std::int32_t K_Exporter::AddPoint(const ExportPoint& point) {
    added_.push_back(point);
    // Taken after the push, so the first added point gets -1 and 0 stays unused.
    return -static_cast<std::int32_t>(added_.size());
}

std::int32_t K_Exporter::TurnOf(const ExportPoint& a, const ExportPoint& b, const ExportPoint& c,
                                double tolerance) const {
    double u1, u2, v1, v2;
    PlaneComponents(axis_, Minus(a, b), &u1, &u2);
    PlaneComponents(axis_, Minus(c, b), &v1, &v2);
    // An edge with no length in the projection has no direction, so the corner counts as
    // degenerate.
    if ((u1 == 0.0 && u2 == 0.0) || (v1 == 0.0 && v2 == 0.0)) return 3;
    const double p1 = u1 * v2;
    const double p2 = u2 * v1;
    // Twice the projected area of the triangle a, b, c, so the tolerance is an area and not a
    // distance. On axis 3 the corner (0,0), (0,1), (1,1) gives p1 = 0, p2 = -1 and d = 1, a
    // clockwise turn.
    const double d = p1 - p2;
    if (std::fabs(d) < tolerance) return 3;
    // Catches small products of opposite sign, which the test above lets through: 0.0008 and
    // -0.0008 differ by 0.0016, yet both are below 0.001.
    if (std::fabs(p1) < tolerance && std::fabs(p2) < tolerance) return 3;
    return d > 0 ? 1 : 0;
}

std::int32_t K_Exporter::IsProperPolygon(const std::vector<std::int32_t>& indices) const {
    const auto n = static_cast<std::int32_t>(indices.size());
    if (n < 3) return 0;
    // Starting with the last three corners lets the loop test every corner, the wrap-around ones
    // included, without a modulo. One clockwise corner is enough, so this does not prove the
    // polygon convex.
    std::int32_t a = indices[n - 3], b = indices[n - 2], c = indices[n - 1];
    for (std::int32_t k = 0; k < n; ++k) {
        if (TurnOf(PointOf(a), PointOf(b), PointOf(c), 0.001) == 1) return 1;
        a = b;
        b = c;
        c = indices[k];
    }
    return 0;
}

void K_Exporter::Simplify(std::vector<std::int32_t>* indices, double tolerance) {
    std::vector<std::int32_t>& list = *indices;
    if (list.size() <= 2) return;
    auto same = [&](std::int32_t i, std::int32_t j) {
        const ExportPoint &p = PointOf(i), &q = PointOf(j);
        return std::fabs(p.x - q.x) < tolerance && std::fabs(p.y - q.y) < tolerance &&
               std::fabs(p.z - q.z) < tolerance;
    };
    // Repeated corners.
    std::vector<std::int32_t> kept{list[0]};
    // Compares with the last kept corner, not the previous one, so tiny steps cannot add up
    // unseen: at tolerance 0.001 and x of 0, 0.0006 and 0.0012, the second is dropped and the
    // third kept.
    for (std::size_t i = 1; i < list.size(); ++i)
        if (!same(list[i], kept.back())) kept.push_back(list[i]);
    if (kept.size() > 2 && same(kept.back(), kept.front())) kept.pop_back();
    list = std::move(kept);

    // Corners that do not turn clockwise.
    auto n = static_cast<std::int32_t>(list.size());
    if (n < 3) return;
    std::int32_t a = list[n - 3], b = list[n - 2], c = list[n - 1];
    std::int32_t j = n - 2;
    // Stops at two corners; callers have to check the size afterwards.
    for (std::int32_t i = 0; i < n && list.size() > 2; ++i) {
        const auto count = static_cast<std::int32_t>(list.size());
        const std::int32_t next = list[i % count];
        // A degenerate turn (3) is treated like a wrong one, so corners in the middle of a
        // straight edge go as well.
        if (TurnOf(PointOf(a), PointOf(b), PointOf(c), tolerance) != 1) {
            b = c;
            c = next;
            list.erase(list.begin() + j);
            if (j >= static_cast<std::int32_t>(list.size())) j = 0;
        } else {
            a = b;
            b = c;
            c = next;
            j = (j + 1) % count;
        }
    }
}

double K_Exporter::IntersectParam(const ExportPoint& a, const ExportPoint& b, const ExportPoint& c,
                                  const ExportPoint& d) const {
    double r1, r2, e1, e2, w1, w2;
    PlaneComponents(axis_, Minus(a, b), &r1, &r2);
    PlaneComponents(axis_, Minus(d, b), &e1, &e2);
    PlaneComponents(axis_, Minus(d, c), &w1, &w2);
    const double denominator = w2 * r1 - w1 * r2;
    if (denominator == 0.0) return 0.0;
    // The parameter counts from b towards a: 0 is b and 1 is a. On axis 3, with a (4,0), b (0,0),
    // c (1,-1) and d (1,1), it is 2 / 8 = 0.25, the point (1,0).
    return (e1 * w2 - w1 * e2) / denominator;
}

void K_Exporter::ClipAgainstEdge(std::vector<std::int32_t>* indices, std::int32_t p,
                                 std::int32_t q) {
    std::vector<std::int32_t>& list = *indices;
    if (list.empty()) return;
    // Copies, because crossing adds points and may move the storage behind PointOf's references.
    const ExportPoint pp = PointOf(p), pq = PointOf(q);
    // Only a definite turn the other way is outside; a corner on the line counts as inside and is
    // kept.
    auto inside = [&](std::int32_t corner) { return TurnOf(PointOf(corner), pp, pq, 1e-8) != 0; };
    auto crossing = [&](std::int32_t from, std::int32_t to) {
        const ExportPoint s = PointOf(from), x = PointOf(to);
        // The ends are passed swapped, so the parameter runs from s to x as the interpolation
        // below expects.
        const double t = IntersectParam(x, s, pp, pq);
        return AddPoint({s.x + (x.x - s.x) * t, s.y + (x.y - s.y) * t, s.z + (x.z - s.z) * t});
    };
    // The first corner may be replaced or erased during the walk, so the closing edge needs its
    // original index and side.
    const std::int32_t first = list[0];
    const bool firstInside = inside(first);
    std::int32_t s = first;
    bool sInside = firstInside;
    std::size_t k = 1;
    // On each round list[k - 1] is s and list[k] is the corner after it. Clipping the square A
    // (0,0), B (0,4), C (4,4), D (4,0) to x <= 2 inserts (2,4) after B, erases C, and on the
    // closing edge replaces D by (2,0).
    for (;;) {
        const bool closing = k >= list.size();
        const std::int32_t nx = closing ? first : list[k];
        const bool nxInside = closing ? firstInside : inside(nx);
        if (!sInside && nxInside) {
            list[k - 1] = crossing(s, nx);
            ++k;
        } else if (sInside && !nxInside) {
            // The outside corner stays for now, moved one place on; the next round replaces or
            // erases it as s.
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(k), crossing(s, nx));
            k += 2;
        } else if (!sInside && !nxInside) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(k - 1));
        } else {
            ++k;
        }
        if (closing || list.empty()) break;
        s = nx;
        sInside = nxInside;
    }
}

bool K_Exporter::IntersectWithPolygon(std::vector<std::int32_t>* subject,
                                      const std::vector<std::int32_t>& cutter,
                                      std::vector<std::int32_t>* part) {
    // The subject's edges become the clip lines, so repeated and straight corners are removed from
    // the caller's list first. Clipping edge by edge gives the true overlap only when the subject
    // is convex and clockwise.
    Simplify(subject, 1e-8);
    const std::size_t n = subject->size();
    if (n < 3) return false;
    *part = cutter;
    for (std::size_t i = 0; i < n && !part->empty(); ++i)
        ClipAgainstEdge(part, (*subject)[i], (*subject)[(i + 1) % n]);
    // The coarser tolerance discards slivers left by the clipping. Their points stay in added_ but
    // reach points_ only if a committed polygon uses them.
    Simplify(part, 0.001);
    if (part->size() < 3) {
        part->clear();
        return false;
    }
    return true;
}

void K_Exporter::CutList(std::vector<ExportFaceRecord>* list, const ExportFaceRecord& cutter) {
    for (ExportFaceRecord& record : *list) {
        if (record.hasIndices) {
            std::vector<std::int32_t> part;
            if (IntersectWithPolygon(&record.indices, cutter.indices, &part)) {
                SetCursorById(kBusyCursorId);
                CutOutline(&record, part);
            }
        } else if (!record.pieces.empty()) {
            // A polygon that was cut earlier lives on in its pieces, so the cutter goes down to
            // those.
            CutList(&record.pieces, cutter);
        }
    }
}

void K_Exporter::CommitPolygon(ExportFaceRecord* record, std::int32_t reverse) {
    if (!record->hasIndices) {
        for (ExportFaceRecord& piece : record->pieces)
            CommitPolygon(&piece, reverse);
        record->pieces.clear();
        return;
    }
    if (record->indices.size() < 3) return;
    if (reverse == 1) std::reverse(record->indices.begin(), record->indices.end());
    for (std::int32_t& index : record->indices) {
        if (index >= 0) continue;
        const std::int32_t n = -index - 1;
        // 0 means not copied yet; otherwise the entry is the one-based index in points_. With 8
        // object points, the first use of -1 appends point 9 and later uses find 9 again.
        if (addedMap_[n] == 0) {
            points_.push_back(added_[n]);
            addedMap_[n] = static_cast<std::int32_t>(points_.size());
        }
        index = addedMap_[n];
    }
    // Moves the record out, leaving the list entry a shell that EndFace clears.
    faces_.push_back(std::move(*record));
}

std::int32_t K_Exporter::HasTexture(const ExportFaceRecord& record) const {
    // Record side 2 asks for texture side 0, and any other side for texture side 2.
    const std::int32_t side = record.side == 2 ? 0 : 2;
    // The most specific owner decides: the feature, then the surface, then the object. A feature
    // without a loaded image does not fall back to the surface's texture.
    if (record.isFeature && record.feature)
        return ExportTextureCounts(record.feature->GetTexture());
    if (record.surface) return ExportTextureCounts(record.surface->GetTexture(side));
    if (record.face && record.face->Object())
        return ExportTextureCounts(record.face->Object()->GetTexture(side));
    return 0;
}

void K_Exporter::NormaliseQuakeSettings() {
    if (!currentObject_) return;
    K_AttachmentList* list = currentObject_->GetAttachmentsForEdit();
    if (!list) return;
    QuakeEntityRecord record{};
    if (FindQuakeRecord(list, &record)) {
        // A record without the solid bit is left exactly as it is.
        if (!(record.flags & kQuakeSolidGeometry)) return;
        record.flags &= ~kQuakeSolidGeometry;
        record.flags |= kQuakeHollowExpandOut;
    } else {
        record = DialogDefaultQuakeRecord();
        record.flags = kQuakeHollowExpandOut;
    }
    StoreQuakeRecord(list, record);
}

std::int32_t K_Exporter::AddPolygon(K_Array* points, ExportColour colour, std::int32_t kind,
                                    std::int32_t side) {
    // With the flag set, an opaque feature whose working list is missing or empty is left out
    // altogether.
    if (skipOpaqueFeatures_ && colour.opacity >= kExportOpaque && kind != kExportOpaqueSideList &&
        currentFeature_) {
        // The feature's working list: its clipped walk polygon's coordinates.
        const K_Array* working = currentFeature_->GetWalkTextureCoords();
        if (!working || working->Count() == 0) return 0;
    }
    // From covering list 1, an opaque polygon of kind 0 is ignored and any other is treated as
    // fully clear, so it ends as a hole or, with a loaded texture, as a textured polygon.
    if (side == 1 && kind != kExportOpaqueSideList) {
        if (colour.opacity >= kExportOpaque && kind == 0) return 0;
        colour.opacity = 0;
    }
    if (side == 2 || kind == kExportOpaqueSideList) return 0;
    // Placed after the returns above, so polygons ignored there leave the object's settings
    // untouched.
    NormaliseQuakeSettings();
    if (!points || points->Count() < 3) return 0;
    // A face without a normal has no plane to cut in: its features are left out.
    if (zeroNormal_) return 0;

    ExportFaceRecord r;
    r.colour = colour;
    std::copy(normal_, normal_ + 3, r.normal);
    r.axis = 0;
    r.feature = currentFeature_;
    r.isFeature = 1;
    K_Array* copy = NewArray(0, sizeof(FixedVector3), 4);
    if (!copy) return 0;
    TransformPoints(points, copy);
    for (std::int32_t i = 0; i < copy->Count(); ++i)
        r.indices.push_back(
            AddPoint(ToExportPoint(*static_cast<FixedVector3*>(copy->ElementAt(i)))));
    copy->Destroy();
    // Polygons from list 1 are tried in reverse order first; if that has no clockwise corner, the
    // original order is restored.
    if (side == 1) {
        std::reverse(r.indices.begin(), r.indices.end());
        if (!IsProperPolygon(r.indices)) std::reverse(r.indices.begin(), r.indices.end());
    }

    const std::uint16_t opacity = colour.opacity;
    const bool bothSides = kind == 1 || opacity < kExportOpaque;
    ExportFaceRecord r2;
    if (bothSides) {
        r.side = 2;
        // The copy shares the same added points, so front and back polygon use identical corners.
        r2 = r;
        r2.side = 3;
    } else {
        r.side = kind == 0 ? 3 : 2;
    }

    // An opaque polygon is cut out of what already lies on its side and only then appended, so it
    // never cuts itself and later polygons win over earlier ones.
    if (opacity >= kExportOpaque) {
        if (kind == 0) {
            CutList(&frontList_, r);
            frontList_.push_back(std::move(r));
        } else if (kind == 1) {
            CutList(&frontList_, r2);
            CutList(&backList_, r);
            frontList_.push_back(std::move(r2));
            backList_.push_back(std::move(r));
        } else {
            CutList(&backList_, r);
            backList_.push_back(std::move(r));
        }
        return 0;
    }
    // A nearly clear but textured feature is laid on both sides at full opacity, with nothing cut
    // beneath it.
    if (opacity < kExportTranslucent && HasTexture(r)) {
        r.colour.opacity = r2.colour.opacity = kExportFullyOpaque;
        backList_.push_back(std::move(r));
        frontList_.push_back(std::move(r2));
        return 0;
    }
    // The first polygon of a list decides for the whole list: below 0x1000 nothing in it is cut.
    if (!backList_.empty() && backList_[0].colour.opacity >= kExportTranslucent)
        CutList(&backList_, r);
    if (!frontList_.empty() && frontList_[0].colour.opacity >= kExportTranslucent)
        CutList(&frontList_, r2);
    // An opacity of 0x8000 cuts both lists and fills the gap with its own polygons; an untextured
    // 0x0800 only cuts.
    if (opacity >= kExportTranslucent) {
        backList_.push_back(std::move(r));
        frontList_.push_back(std::move(r2));
    }
    // A clear, untextured feature leaves a hole.
    return 0;
}

std::string FormatExportText(const char* format, va_list arguments) {
    va_list copy;
    // Measuring consumes an argument list, so it works on a copy and the original is kept for the
    // real formatting.
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    // The extra byte is the string's own terminator slot. A negative length, which reports a
    // formatting error, yields an empty text.
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    return text;
}

void PutExportText(K_Stream* output, const std::string& text, std::int32_t* failure) {
    if (!output || *failure != 0 || text.empty()) return;
    // The stream call is given a writable pointer, so it gets a copy and not the caller's text.
    std::string bytes = text;
    std::int32_t result =
        output->ReadWriteBytes(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    // A write that reports success can still have left the stream in a failed state, so that is
    // asked for too.
    if (result == 0) result = output->Failure();
    // A cancelled write is recorded as a plain failure. Once `failure` is set, the test at the top
    // turns later calls into no-ops, so callers can check it once at the end.
    if (result != 0) *failure = result == kResultCancelled ? kResultFailed : result;
}
