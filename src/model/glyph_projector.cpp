// The preview box's projector: six letter glyphs, one on each face, drawn after their face.
#include <initializer_list>

#include "core/result.h"
#include "draw/outline_canvas.h"
#include "math/fixed_vector.h"
#include "math/rotation.h"
#include "model/view_projector.h"
#include "model/view_record.h"

namespace {

// The stroke table indexes points 0 to 35, so AfterFace draws nothing while fewer than this many
// points exist.
constexpr std::int32_t kGlyphPointsPerBox = 36;

// One glyph point in thirds of the half sizes: the x, y and z multipliers (-3 .. 3).
struct GlyphThirds {
    std::int8_t x;
    std::int8_t y;
    std::int8_t z;
};

// Top (z = Z), front (y = -Y), back (y = Y), left (x = -X), right (x = X), bottom (z = -Z).
constexpr GlyphThirds kGlyphThirds[kGlyphPointsPerBox] = {
    {-2, 2, 3},  {0, 2, 3},    {2, 2, 3},    {0, -2, 3},                              // 0-3
    {-2, -3, 2}, {2, -3, 2},   {-2, -3, 0},  {1, -3, 0},  {-2, -3, -2},               // 4-8
    {2, 3, 2},   {-1, 3, 2},   {-2, 3, 1},   {2, 3, 0},   {-1, 3, 0},   {-2, 3, -1},  // 9-14
    {2, 3, -2},  {-1, 3, -2},                                                         // 15-16
    {-3, 2, 2},  {-3, 2, -2},  {-3, -2, -2},                                          // 17-19
    {3, -2, 2},  {3, 1, 2},    {3, 2, 1},    {3, -2, 0},  {3, 0, 0},    {3, 1, 0},    // 20-25
    {3, -2, -2}, {3, 2, -2},                                                          // 26-27
    {1, 2, -3},  {1, 1, -3},   {0, 1, -3},   {-1, 0, -3}, {1, -1, -3},  {0, -1, -3},  // 28-33
    {1, -2, -3}, {-1, -2, -3},                                                        // 34-35
};

// The strokes of the glyph of each face index; -1 lifts the pen (the next point starts a new
// stroke), -2 ends the glyph.
constexpr std::int8_t kGlyphStrokes[6][12] = {
    {12, 13, 14, 16, 15, 9, 10, 11, 13, -2},
    {17, 18, 19, -2},
    {28, 32, 33, 31, 30, 29, -1, 34, 35, -2},
    {26, 20, 21, 22, 25, 23, -1, 24, 27, -2},
    {0, 2, -1, 1, 3, -2},
    {5, 4, 8, -1, 6, 7, -2},
};

// Multiplies in 64 bits before dividing, so a large half size cannot overflow and a multiplier of
// 3 gives back exactly the half size, which puts the point in the plane of its face. Division
// truncates toward zero, so opposite points stay symmetric: a half of 65536 gives 43690 for 2 and
// -43690 for -2.
Fixed Thirds(Fixed half, std::int32_t thirds) {
    return static_cast<Fixed>(static_cast<std::int64_t>(half) * thirds / 3);
}

}  // namespace

// Returns 0 only when the base projector and all three lists are ready. After a failure, the lists
// that were made stay until the destructor releases them.
std::int32_t K_GlyphProjector::Init() {
    const std::int32_t base = K_ViewProjector::Init();
    glyphPoints_ = NewArray(0, sizeof(FixedVector3), 4);
    glyphViewPoints_ = NewArray(0, sizeof(ScaledPoint4), 4);
    glyphProjected_ = NewArray(0, sizeof(IntPoint), 4);
    return base == 0 && glyphPoints_ && glyphViewPoints_ && glyphProjected_ ? 0 : -3;
}

// The null tests cover an Init that made only some of the lists.
K_GlyphProjector::~K_GlyphProjector() {
    for (K_Array* list : {glyphPoints_, glyphViewPoints_, glyphProjected_})
        if (list) list->Destroy();
}

void K_GlyphProjector::Free() {
    K_ViewProjector::Free();
}

// Appends the 36 points for a box of these half sizes. ClearGlyphs has to run before a rebuild,
// because the strokes index from 0 and would otherwise still reach the points of the previous box.
std::int32_t K_GlyphProjector::BuildGlyphs(Fixed halfX, Fixed halfY, Fixed halfZ) {
    if (!glyphPoints_) return kResultNoMemory;
    for (const GlyphThirds& thirds : kGlyphThirds) {
        const FixedVector3 point{Thirds(halfX, thirds.x), Thirds(halfY, thirds.y),
                                 Thirds(halfZ, thirds.z)};
        if (glyphPoints_->Append(&point) < 0) return kResultNoMemory;
    }
    // The scaled and projected lists get the same length, because Transform and ApplyRotation
    // store their results by the index of the source point.
    const std::int32_t count = glyphPoints_->Count();
    return glyphViewPoints_->SetCount(count) == kArrayOk &&
                   glyphProjected_->SetCount(count) == kArrayOk
               ? 0
               : -3;
}

void K_GlyphProjector::ClearGlyphs() {
    for (K_Array* list : {glyphPoints_, glyphViewPoints_, glyphProjected_})
        if (list) list->SetCount(0);
}

// First half of the projection: each box point is scaled by the view and kept at the same index.
// The projected points stay as they were until ApplyRotation runs.
void K_GlyphProjector::Transform() {
    K_ViewProjector::Transform();
    if (!view_ || !glyphPoints_) return;
    for (std::int32_t i = 0; i < glyphPoints_->Count(); ++i) {
        FixedVector3 point;
        glyphPoints_->Get(i, &point);
        const ScaledPoint4 scaled = view_->ScaleToPixels(point.x, point.y, point.z);
        glyphViewPoints_->Set(i, &scaled);
    }
}

// Second half of the projection. It reads the scaled points without changing them, so turning the
// box again starts from the same points and rounding errors do not pile up. Without an object even
// the base step is skipped.
void K_GlyphProjector::ApplyRotation(const FixedRotation& rotation) {
    if (!object_) return;
    K_ViewProjector::ApplyRotation(rotation);
    if (!glyphViewPoints_) return;
    for (std::int32_t i = 0; i < glyphViewPoints_->Count(); ++i) {
        ScaledPoint4 scaled;
        glyphViewPoints_->Get(i, &scaled);
        const std::int32_t point[3] = {scaled.x, scaled.y, scaled.z};
        const IntPoint turned = RotatePoint(point, rotation);
        glyphProjected_->Set(i, &turned);
    }
}

IntPoint K_GlyphProjector::ProjectedGlyphPoint(std::int32_t index) const {
    IntPoint point;
    if (glyphProjected_) glyphProjected_->Get(index, &point);
    return point;
}

// Draws the glyph of one face by walking its row of strokes. For index 4 the row 0, 2, -1, 1, 3
// moves to point 0, draws to 2, lifts the pen, moves to 1 and draws to 3, which makes a T.
void K_GlyphProjector::AfterFace(std::int32_t index) {
    OutlineCanvas* canvas = gOutlineCanvas;
    if (!canvas || !view_ || index < 0 || index >= 6 || GlyphPointCount() < kGlyphPointsPerBox)
        return;
    bool startStroke = true;
    for (const std::int8_t entry : kGlyphStrokes[index]) {
        // The rows are shorter than 12 entries and the rest is filled with zeros. Zero is a valid
        // point index, so without this stop stray lines to point 0 would follow.
        if (entry == -2) break;
        if (entry == -1) {
            startStroke = true;
            continue;
        }
        const IntPoint p = ProjectedGlyphPoint(entry);
        // The scroll offset is taken off only for drawing; the stored projected points keep their
        // values.
        const std::int32_t h = p.h - view_->scrollH;
        const std::int32_t v = p.v - view_->scrollV;
        if (startStroke)
            canvas->MovePenTo(h, v);
        else
            canvas->DrawLineTo(h, v);
        startStroke = false;
    }
}
