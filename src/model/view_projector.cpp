// The view projector: view space, rotation, the face loop and the front-face hit test.
#include "model/view_projector.h"

#include <algorithm>
#include <cmath>

#include "draw/clip_region.h"
#include "draw/device_points.h"
#include "draw/outline_canvas.h"
#include "math/fixed_vector.h"
#include "math/plane_geometry.h"
#include "math/rotation.h"
#include "math/transform.h"
#include "model/model_object.h"
#include "model/view_record.h"
#include "model/walk_face.h"
#include "walk/walk_node.h"

namespace {

constexpr RgbColor kBlack{0, 0, 0};
constexpr RgbColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};

// Colour index bands: below, the face is filled black; from kTranslucentBand below
// kOpaqueBand it is a translucent face, framed in the grey pattern.
constexpr std::uint16_t kTranslucentBand = 0x1000;
constexpr std::uint16_t kOpaqueBand = 0xF000;

// A whole 16.16 value rounded half up to a 16-bit integer.
std::int16_t RoundFixedToShort(Fixed a) {
    return static_cast<std::int16_t>((static_cast<std::int64_t>(a) + 0x8000) >> 16);
}

bool IsUnitScale(const FixedVector3& scale) {
    return scale.x == kFixedOne && scale.y == kFixedOne && scale.z == kFixedOne;
}

// The tint of a highlight: black over light fills and on shallow ports, else white.
RgbColor HighlightTint(const RgbColor& fill, std::int16_t portDepth) {
    if (portDepth < 4) return kBlack;
    const std::uint32_t sum = std::uint32_t{fill.red} + fill.green + fill.blue + 0x8000;
    return (sum >> 2) > 0x4000 ? kBlack : kWhite;
}

}  // namespace

K_ViewProjector::~K_ViewProjector() {
    // A list can still be null here, when Init was not run or could not make it.
    for (K_Array* list : {viewVertices_, projected_, faceNormals_, faceDepths_})
        if (list) list->Destroy();
}

// The element sizes fixed here must match what Transform and ApplyRotation store. After -3 the
// lists that were made stay with the projector, and the destructor frees them.
std::int32_t K_ViewProjector::Init() {
    viewVertices_ = NewArray(0, sizeof(ScaledPoint4), 4);
    projected_ = NewArray(0, sizeof(IntPoint), 4);
    faceNormals_ = NewArray(0, 3 * sizeof(std::int16_t), 4);
    faceDepths_ = NewArray(0, sizeof(std::int16_t), 4);
    object_ = nullptr;
    view_ = nullptr;
    SetDirection(0, 0, 0);
    drawFlags_ = kProjectorFill | kProjectorFrame;
    dirty_ = 1;
    return viewVertices_ && projected_ && faceNormals_ && faceDepths_ ? 0 : -3;
}

void K_ViewProjector::Free() {
    delete this;
}

void K_ViewProjector::AfterFace(std::int32_t) {}

void K_ViewProjector::SetDirection(Fixed x, Fixed y, Fixed z) {
    direction_[0] = x;
    direction_[1] = y;
    direction_[2] = z;
}

WalkNode* K_ViewProjector::Node() const {
    return object_ && object_->WalkNodeCount() > 0 ? object_->WalkNodeAt(0) : nullptr;
}

std::int32_t K_ViewProjector::FaceCount() const {
    const WalkNode* node = Node();
    return node ? node->FaceCount() : 0;
}

// Takes only the object's scale and shear, not its position or rotation, so the picture is turned
// by ApplyRotation alone. Without an object or view it returns early, and the dirty flag stays set
// for a later try.
void K_ViewProjector::Transform() {
    if (!object_ || !view_ || !viewVertices_) return;
    const Fixed scale = view_->Scale();
    const K_Transform* own = object_->LocalTransform();
    K_Transform shape;
    shape.Init();
    const FixedVector3 factors =
        own ? own->GetScale() : FixedVector3{kFixedOne, kFixedOne, kFixedOne};
    const FixedVector3 shear = own ? own->GetShear() : FixedVector3{};
    shape.SetScale(factors);
    shape.SetShear(shear);

    viewVertices_->SetCount(0);
    if (const K_Array* vertices = object_->LocalVertices()) {
        for (std::int32_t i = 0; i < vertices->Count(); ++i) {
            FixedVector3 vertex;
            vertices->Get(i, &vertex);
            const FixedVector3 placed = shape.LocalToWorld(vertex);
            const ScaledPoint4 point = view_->ScaleToPixels(placed.x, placed.y, placed.z);
            // Appended in vertex order, so the vertex indices of a face hold for this list and for
            // projected_.
            viewVertices_->Append(&point);
        }
    }

    const WalkNode* node = Node();
    radius_ =
        node ? static_cast<std::int32_t>((std::int64_t{node->radius} * scale + 0x8000) >> 16) : 0;

    faceNormals_->SetCount(0);
    for (std::int32_t i = 0; node && i < node->FaceCount(); ++i) {
        const std::int16_t* local = node->FaceAt(i)->LocalNormal();
        // Each 16-bit component becomes a 16.16 value; even -32768 fits.
        FixedVector3 n{Fixed{local[0]} * 65536, Fixed{local[1]} * 65536, Fixed{local[2]} * 65536};
        if (!IsUnitScale(factors))
            for (std::int32_t axis = 0; axis < 3; ++axis)
                n[axis] = FixedMul(n[axis], FixedDiv(kFixedOne, factors[axis]));
        if (!(shear == FixedVector3{})) {
            // The z line must come before the y line, because it needs y as it was before the
            // shear changed it.
            n.z -= FixedMul(shear.z, n.y) + FixedMul(shear.y - FixedMul(shear.z, shear.x), n.x);
            n.y -= FixedMul(shear.x, n.x);
        }
        n = shape.LocalToWorld(n);
        const std::int16_t rounded[3] = {RoundFixedToShort(n.x), RoundFixedToShort(n.y),
                                         RoundFixedToShort(n.z)};
        faceNormals_->Append(rounded);
    }
    // Only sizes the list, as ApplyRotation overwrites existing elements. The depths mean nothing
    // until it has run.
    faceDepths_->SetCount(faceNormals_->Count());
    dirty_ = 0;
}

// 8192 is one half in 2.14, and halves go up: 24576 (1.5) gives 2, while -24576 gives -1.
std::int32_t K_ViewProjector::RoundRotated(std::int64_t product) {
    return static_cast<std::int32_t>((product + 8192) >> 14);
}

// Column 0 of the matrix gives h and column 2 gives v; column 1, the depth, is used only for the
// normals in ApplyRotation. Each product is rounded by itself, so three terms of 0.5 add up to 3
// and not 2.
IntPoint K_ViewProjector::RotatePoint(const std::int32_t p[3], const FixedRotation& r) {
    const auto& m = r.m;
    IntPoint out;
    out.h = RoundRotated(std::int64_t{p[0]} * m[0][0]) +
            RoundRotated(std::int64_t{p[1]} * m[1][0]) + RoundRotated(std::int64_t{p[2]} * m[2][0]);
    // The sign changes before the rounding, which is not the same as negating afterwards: a
    // product of 1.5 contributes -1 here, not -2. The minus turns the upward axis into pixels that
    // count downward.
    out.v = RoundRotated(-std::int64_t{p[0]} * m[0][2]) +
            RoundRotated(-std::int64_t{p[1]} * m[1][2]) +
            RoundRotated(-std::int64_t{p[2]} * m[2][2]);
    return out;
}

void K_ViewProjector::ApplyRotation(const FixedRotation& rotation) {
    if (!object_) return;
    // Must come first, since the loops below read the lists that Transform fills.
    if (dirty_) Transform();
    if (!projected_) return;
    projected_->SetCount(0);
    for (std::int32_t i = 0; i < viewVertices_->Count(); ++i) {
        ScaledPoint4 vertex;
        viewVertices_->Get(i, &vertex);
        const std::int32_t point[3] = {vertex.x, vertex.y, vertex.z};
        const IntPoint turned = RotatePoint(point, rotation);
        projected_->Append(&turned);
    }
    const auto& m = rotation.m;
    for (std::int32_t i = 0; i < faceNormals_->Count(); ++i) {
        std::int16_t n[3];
        faceNormals_->Get(i, n);
        // The same term-by-term rounding as for points, with column 1. Only the sign of the result
        // matters to the face loop and the hit test.
        const std::int32_t depth = RoundRotated(std::int64_t{n[0]} * m[0][1]) +
                                   RoundRotated(std::int64_t{n[1]} * m[1][1]) +
                                   RoundRotated(std::int64_t{n[2]} * m[2][1]);
        const auto shortDepth = static_cast<std::int16_t>(depth);
        faceDepths_->Set(i, &shortDepth);
    }
}

IntPoint K_ViewProjector::ProjectedPoint(std::int32_t vertex) const {
    IntPoint point;
    if (projected_) projected_->Get(vertex, &point);
    return point;
}

// Without a depth list the answer is 0, which counts as turned away, so such a face is neither
// drawn nor hit.
std::int16_t K_ViewProjector::FaceDepth(std::int32_t face) const {
    std::int16_t depth = 0;
    if (faceDepths_) faceDepths_->Get(face, &depth);
    return depth;
}

void K_ViewProjector::FaceNormal(std::int32_t face, std::int16_t out[3]) const {
    out[0] = out[1] = out[2] = 0;
    if (faceNormals_) faceNormals_->Get(face, out);
}

void K_ViewProjector::Draw() {
    DrawFaces(-1, drawFlags_);
}

void K_ViewProjector::DrawFace(std::int32_t faceNumber, std::int32_t highlight) {
    // A highlight replaces the draw flags and leaves out the fill, so the colours already on the
    // pane show through.
    DrawFaces(faceNumber,
              highlight ? std::int16_t{kProjectorFrame | kProjectorHighlight} : drawFlags_);
}

void K_ViewProjector::HighlightAllFaces(FaceNumberCollector* collector) {
    for (std::int32_t i = 0; i < FaceCount(); ++i) {
        DrawFace(i, 1);
        // The collector is given faces that are turned away too, although DrawFace draws nothing
        // for them.
        if (collector) collector->CollectFace(i);
    }
}

// Draws in list order without sorting by depth, so a later face covers an earlier one. The depth
// count also bounds the loop, because the object may have gained faces since the last Transform.
void K_ViewProjector::DrawFaces(std::int32_t faceNumber, std::int16_t flags) {
    const WalkNode* node = Node();
    if (!node || !view_) return;
    for (std::int32_t i = 0; i < node->FaceCount() && i < faceDepths_->Count(); ++i) {
        // A face seen exactly edge-on has depth 0 and is skipped. A single requested face that is
        // turned away therefore draws nothing.
        if (FaceDepth(i) >= 0 || (faceNumber != -1 && faceNumber != i)) continue;
        DrawOneFace(node->FaceAt(i), flags);
        if (OutlineCanvas* canvas = gOutlineCanvas) {
            // DrawOneFace may leave the grey pattern set, so the pen goes back to solid black
            // before AfterFace draws with it.
            canvas->SetPenPattern(kCanvasSolid);
            canvas->SetForeColor(kBlack);
        }
        AfterFace(i);
        if (faceNumber != -1) break;
    }
}

void K_ViewProjector::DrawOneFace(const K_WalkFace* face, std::int16_t flags) {
    OutlineCanvas* canvas = gOutlineCanvas;
    if (!canvas) return;
    const std::uint16_t colourIndex = face->Opacity();
    const RgbColor fill = colourIndex < kTranslucentBand ? kBlack : face->Colour(0);
    // Index 0x0FFF gives solid black, 0x1000 to 0xEFFF the face's colour in grey pattern, and
    // 0xF000 upward the same colour solid.
    const std::int32_t pattern =
        colourIndex >= kTranslucentBand && colourIndex < kOpaqueBand ? kCanvasGrey : kCanvasSolid;

    // The clipper answers points centred on the drawing pane; the canvas takes pane pixels.
    const K_Array* clipped = ClipIndexedPolygonToRect(
        projected_, face->VertexIndices(), view_->screenRect, view_->scrollH, view_->scrollV);
    // Fewer than three points means that no area of the face is left inside the rectangle.
    if (!clipped || clipped->Count() < 3) return;
    // The growth step leaves room for the closing point appended later.
    K_Array* polygon = NewArray(0, sizeof(IntPoint), clipped->Count() + 1);
    if (!polygon) return;
    const IntPoint centre = gDeviceCentre;
    for (std::int32_t k = 0; k < clipped->Count(); ++k) {
        IntPoint p;
        clipped->Get(k, &p);
        // The clipper's v grows upward and the pane's downward: with the centre at (100, 80), the
        // point (10, 20) lands at (110, 60).
        const IntPoint pane{centre.h + p.h, centre.v - p.v};
        polygon->Append(&pane);
    }

    canvas->SetPenMode(kCanvasCopy);
    if (flags & kProjectorFill) {
        canvas->SetPenPattern(pattern);
        canvas->SetForeColor(fill);
        canvas->FillPolygon(polygon);
    }
    IntPoint first;
    polygon->Get(0, &first);
    // The first point is repeated so that the frame also draws the edge from the last point back
    // to the first.
    polygon->Append(&first);
    if (flags & kProjectorFrame) {
        canvas->SetPenPattern(pattern);
        canvas->SetForeColor(kBlack);
        canvas->FramePolygon(polygon);
    }
    if (flags & kProjectorHighlight) {
        canvas->SetPenMode(kCanvasNotXor);
        canvas->SetPenPattern(kCanvasOneDot);
        canvas->SetForeColor(HighlightTint(fill, view_->PixelDepth()));
        canvas->FillPolygon(polygon);
        // Back to copy mode before framing, or the outline would be combined with the pixels below
        // it instead of drawn black.
        canvas->SetPenMode(kCanvasCopy);
        canvas->SetPenPattern(kCanvasSolid);
        canvas->SetForeColor(kBlack);
        canvas->FramePolygon(polygon);
    }
    canvas->SetPenMode(kCanvasCopy);
    polygon->Destroy();
}

// Uses the points and depths of the last ApplyRotation. A hit does not end the loop: a later face
// is drawn over an earlier one, so the last hit is the one on top.
std::int32_t K_ViewProjector::FrontFaceAt(std::int32_t h, std::int32_t v) const {
    const WalkNode* node = Node();
    std::int32_t answer = -1;
    for (std::int32_t i = 0; node && i < node->FaceCount() && i < FaceCount(); ++i) {
        if (!faceDepths_ || i >= faceDepths_->Count() || FaceDepth(i) >= 0) continue;
        const K_Array* indices = node->FaceAt(i)->VertexIndices();
        const std::int32_t count = indices ? indices->Count() : 0;
        if (count < 3) continue;
        std::int32_t result = 0;
        // The point must not lie on the clockwise side of any edge, which is a test for convex
        // faces. The first clockwise answer rules the face out.
        for (std::int32_t k = 0; k < count && result != kTurnClockwise; ++k) {
            std::int16_t from = 0;
            std::int16_t to = 0;
            indices->Get(k, &from);
            // The remainder joins the last vertex to the first, closing the polygon.
            indices->Get((k + 1) % count, &to);
            if (from < 0 || to < 0 || from >= projected_->Count() || to >= projected_->Count()) {
                // An index outside the projected list rules out the whole face, as a clockwise
                // turn would.
                result = kTurnClockwise;
                break;
            }
            const IntPoint a = ProjectedPoint(from);
            const IntPoint b = ProjectedPoint(to);
            result = TurnSide(h, v, a.h, a.v, b.h, b.v);
        }
        if (result != kTurnClockwise) answer = i;
    }
    return answer;
}

// The diagonal is used because no turn can make the box look longer than that. Sides 3, 4 and 12
// give a diagonal of 13, and a rectangle of 200 by 130 then gives 130 / 13 = 10.
Fixed K_ViewProjector::ScaleToFit(const IntRect& rect) const {
    double diagonal = 0.0;
    if (object_) {
        const WalkBox& box = object_->LocalBounds();
        double sum = 0.0;
        for (std::int32_t axis = 0; axis < 3; ++axis) {
            // An empty box (an object with no faces) has no extent.
            const double side =
                std::max(0.0, static_cast<double>(box.maximum[axis]) - box.minimum[axis]);
            sum += side * side;
        }
        diagonal = std::sqrt(sum);
    }
    // Keeps the division below from dividing by zero when there is no object or its box has no
    // size.
    if (diagonal == 0.0) diagonal = 1.0;
    const double shorter = std::min(rect.right - rect.left, rect.bottom - rect.top);
    return DoubleToFixed(shorter / diagonal);
}
