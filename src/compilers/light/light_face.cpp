// Light maps of the faces.
#include "compilers/light/light_face.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "compilers/common/compiler_math.h"
#include "compilers/common/compiler_report.h"
#include "compilers/common/work_threads.h"
#include "compilers/light/light_entities.h"
#include "compilers/light/light_trace.h"

namespace {

// The lighting model's constants.
constexpr double kDistanceScale = 1.0;
// The share of the light that depends on its angle: the factor runs from 1 for light falling
// straight on the face down to 0.5 for light grazing it.
constexpr double kAngleScale = 0.5;
// Scales a sample to its byte: 300 is stored as 150, and from 510 upward the byte stays at 255.
constexpr double kRangeScale = 0.5;
constexpr double kSampleSpacing = 16;
// Used directly as the half angle, whereas an entity's own angle is the full cone and gets halved;
// the default thus equals an angle of 40.
constexpr double kDefaultConeDegrees = 20;
constexpr double kPi = 3.14159265358979323846;
// Texture coordinates beyond this are no face of a level (and keep the conversions defined).
constexpr double kMaxTextureCoordinate = 1.0e7;

// The next free byte of the lighting lump. Only the storing side moves it, on the caller's thread,
// so it needs no lock.
std::int32_t gLightWritePosition = 0;

// `value` moved `step` toward `goal`, not past it.
double MoveToward(double value, double goal, double step) {
    return value < goal ? std::min(value + step, goal) : std::max(value - step, goal);
}

// The point moved `step` units toward `goal`, not past it.
void MovePointToward(float* point, const float* goal, double step) {
    float delta[3];
    VectorSubtract(goal, point, delta);
    double length = VectorLength(delta);
    // Also covers a point already at the goal, where the division below would be by zero.
    if (length <= step) {
        VectorCopy(goal, point);
    } else {
        VectorAddScaled(point, step / length, delta, point);
    }
}

// The distance from `point` to the nearest point of the box.
double DistanceToBox(const float* point, const float* mins, const float* maxs) {
    double sum = 0;
    for (int k = 0; k < 3; ++k) {
        // Zero while the point lies within the box on this axis. Being 3 outside on one axis and 4
        // on another gives a distance of 5.
        double outside = std::max({static_cast<double>(mins[k]) - point[k], 0.0,
                                   static_cast<double>(point[k]) - maxs[k]});
        sum += outside * outside;
    }
    return std::sqrt(sum);
}

// The point of texture coordinates (s, t) on the record's face.
void TexturePoint(const FaceLightInfo& info, double s, double t, float* out) {
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<float>(info.texOrigin[k] + s * info.texToWorld[0][k] +
                                    t * info.texToWorld[1][k]);
}

// The vertex where surfedge `edge` of the face list starts.
const float* FaceVertex(std::int32_t surfEdge) {
    // A negative number means the edge is walked backwards, so its start is the second vertex.
    std::int32_t e = gBsp.surfEdges[surfEdge];
    const BspEdge& edge = gBsp.edges[e < 0 ? -e : e];
    return gBsp.vertexes[e < 0 ? edge.v[1] : edge.v[0]].point;
}

std::uint8_t SampleByte(float sample) {
    double value = sample * kRangeScale;
    if (value < 0) {
        CompilerError("light < 0");
        return 0;
    }
    // Written as a negated test so that NaN enters this branch too; casting NaN or a value past
    // the byte's range would be undefined.
    if (!(value < 255)) return value > 0 ? 255 : 0;  // NaN counts as no light
    return static_cast<std::uint8_t>(value);
}

// Stores the face's maps in the lighting lump and points the face at them.
void StoreFaceMaps(BspFace& face, const FaceLightResult& result) {
    const std::int32_t size = result.numPoints;
    // All four slots are copied; those past numStyles carry kNoLightStyle from ComputeFaceLight.
    for (std::int32_t i = 0; i < kMaxLightMaps; ++i)
        face.styles[i] = static_cast<std::uint8_t>(result.styles[i]);
    // On null the run has been stopped, and lightofs keeps the -1 set by StoreFaceLight.
    std::uint8_t* out = GetFileSpace(result.numStyles * size);
    if (!out) return;
    face.lightofs = static_cast<std::int32_t>(out - gBsp.lightData);
    const float* samples = result.maps.data();
    // The maps lie back to back: with 2 styles of 12 points, the second map starts at byte 12 of
    // the face's space.
    for (std::int32_t i = 0; i < result.numStyles; ++i) {
        if (result.styles[i] == kNoLightStyle) CompilerError("Wrote empty lightmap");
        CompilerProgress(i);
        for (std::int32_t k = 0; k < size; ++k)
            *out++ = SampleByte(*samples++);
    }
}

// The record's maps and styles, kept for StoreFaceLight.
void KeepFaceMaps(const FaceLightInfo& info, FaceLightResult* result) {
    result->numStyles = info.numStyles;
    for (std::int32_t i = 0; i < kMaxLightMaps; ++i)
        result->styles[i] = info.styles[i];
    result->numPoints = info.numPoints;
    const std::size_t size = static_cast<std::size_t>(info.numPoints);
    // Packs the maps: the scratch record spaces them kMaxLightSamples apart, the result only
    // numPoints apart.
    result->maps.resize(static_cast<std::size_t>(info.numStyles) * size);
    for (std::int32_t i = 0; i < info.numStyles; ++i)
        std::memcpy(result->maps.data() + static_cast<std::size_t>(i) * size, info.maps[i],
                    size * sizeof(float));
}

}  // namespace

// Computes the faces on several threads, each writing only its own scratch record and the result
// slot of its face. Lump space is handed out in the commit, which runs in face order, so offsets
// and bytes do not depend on the scheduling.
void LightAllFaces() {
    gLightWritePosition = 0;
    const std::size_t threads = static_cast<std::size_t>(WorkThreadCount());
    std::vector<std::unique_ptr<FaceLightInfo>> scratch(threads);
    // Sized before the threads start, since growing the vector would move slots they are writing.
    std::vector<FaceLightResult> results(static_cast<std::size_t>(gBsp.numFaces));
    RunOrderedWork(
        gBsp.numFaces,
        [&](std::int32_t face, std::int32_t thread) {
            std::unique_ptr<FaceLightInfo>& info = scratch[static_cast<std::size_t>(thread)];
            // Made on a thread's first face and reused for its later ones; the record takes tens
            // of kilobytes.
            if (!info) info = std::make_unique<FaceLightInfo>();
            ComputeFaceLight(face, info.get(), &results[static_cast<std::size_t>(face)]);
        },
        [&](std::int32_t face) {
            FaceLightResult& result = results[static_cast<std::size_t>(face)];
            StoreFaceLight(face, result);
            // Frees the samples once stored, so memory holds only the faces computed but not yet
            // committed.
            result = FaceLightResult();
        },
        {}, ItemThreads::kKeptWithCaller);
    gBsp.lightDataSize = gLightWritePosition;
    CompilerPrint("lightdatasize: %i\n", gBsp.lightDataSize);
}

// Takes lump space behind whatever was stored before; gBsp.lightDataSize is set only by
// LightAllFaces.
void LightFace(std::int32_t faceNumber) {
    auto info = std::make_unique<FaceLightInfo>();
    FaceLightResult result;
    ComputeFaceLight(faceNumber, info.get(), &result);
    StoreFaceLight(faceNumber, result);
}

void StoreFaceLight(std::int32_t faceNumber, const FaceLightResult& result) {
    BspFace& face = gBsp.faces[faceNumber];
    // The unlit state is set first, so a face without maps ends with offset -1 and four empty
    // styles.
    face.lightofs = -1;
    std::memset(face.styles, kNoLightStyle, sizeof face.styles);
    // The result is tested first because TakeTooManyStylesWarning uses up the single warning when
    // called.
    if (result.tooManyStyles && TakeTooManyStylesWarning())
        CompilerWarning("WARNING: Too many light styles on a face\n");
    if (result.numStyles > 0) StoreFaceMaps(face, result);
}

void ComputeFaceLight(std::int32_t faceNumber, FaceLightInfo* infoPointer,
                      FaceLightResult* result) {
    *result = FaceLightResult();
    BspFace& face = gBsp.faces[faceNumber];
    // Leaves the result at zero styles, which StoreFaceLight turns into a face without a light
    // map.
    if (gBsp.texInfo[face.texinfo].flags & kTexSpecial) return;

    FaceLightInfo& info = *infoPointer;
    info.faceNumber = faceNumber;
    info.face = &face;
    info.tooManyStyles = false;
    const BspPlane& plane = gBsp.planes[face.planenum];
    VectorCopy(plane.normal, info.normal);
    info.dist = plane.dist;
    // Normal and distance are negated together, so the plane stays the same while a positive
    // distance now means in front of the face.
    if (face.side) {
        VectorNegate(info.normal);
        info.dist = -info.dist;
    }
    if (!ComputeFaceTextureAxes(&info) || !MeasureFaceExtents(&info)) return;
    CalcPoints(&info);
    // CalcPoints has left the points unwritten in this case, so nothing after this may read them.
    if (info.numPoints > kMaxLightSamples) {
        CompilerError("Bad lightmap size");
        return;
    }

    info.numStyles = 0;
    for (std::int32_t& style : info.styles)
        style = kNoLightStyle;
    // Table order decides which styles get the four slots when more than four compete. Only the
    // level counts, not the classname.
    for (std::int32_t k = 0; k < gNumLightEntities; ++k) {
        if (gLightEntities[k].light != 0) AddLightToFace(&gLightEntities[k], &info);
    }
    ApplyMinimumLight(&info);
    result->tooManyStyles = info.tooManyStyles;
    if (info.numStyles > 0) KeepFaceMaps(info, result);
}

// Inverts the texture projection, so that texture coordinates can be turned into points along the
// face. `texNormal` is perpendicular to both texture axes, so sliding a point along it changes
// neither coordinate; the steps below use that to bring the axes and the origin to the face's
// plane.
bool ComputeFaceTextureAxes(FaceLightInfo* info) {
    const BspTexInfo& tex = gBsp.texInfo[info->face->texinfo];
    for (int i = 0; i < 2; ++i)
        VectorCopy(tex.vecs[i], info->worldToTex[i]);

    float texNormal[3];
    CrossProduct(info->worldToTex[1], info->worldToTex[0], texNormal);
    VectorNormalize(texNormal);
    double distScale = DotProduct(texNormal, info->normal);
    // Zero means the texture is projected edge-on to the face, and the reciprocal below would not
    // exist.
    if (distScale == 0 || !std::isfinite(distScale)) {
        CompilerError("Texture axis perpendicular to face");
        return false;
    }
    if (distScale < 0) {
        distScale = -distScale;
        VectorNegate(texNormal);
    }
    // Now the distance to travel along texNormal per unit of height above the face: at a cosine of
    // 0.5, 2 units.
    distScale = 1 / distScale;

    for (int i = 0; i < 2; ++i) {
        double length = VectorLength(info->worldToTex[i]);
        // The axis's height above the face's plane, as a distance along texNormal; taking it away
        // lays the axis in the plane.
        double d = DotProduct(info->worldToTex[i], info->normal) * distScale;
        VectorAddScaled(info->worldToTex[i], -d, texNormal, info->texToWorld[i]);
        // Dividing by the squared length gives the step for one texel: an axis of length 2 has 2
        // texels per unit, and 2 / 4 leaves 0.5 units.
        VectorScale(info->texToWorld[i], 1 / (length * length), info->texToWorld[i]);
    }

    // The origin of the texture coordinates, one unit in front of the face.
    for (int k = 0; k < 3; ++k)
        info->texOrigin[k] = static_cast<float>(-tex.vecs[0][3] * info->texToWorld[0][k] -
                                                tex.vecs[1][3] * info->texToWorld[1][k]);
    // The - 1 is what places the origin, and with it every sample point, one unit off the surface,
    // so rays end in front of the face and not on it.
    double d = (DotProduct(info->texOrigin, info->normal) - info->dist - 1) * distScale;
    VectorAddScaled(info->texOrigin, -d, texNormal, info->texOrigin);
    return true;
}

bool MeasureFaceExtents(FaceLightInfo* info) {
    const BspFace& face = *info->face;
    const BspTexInfo& tex = gBsp.texInfo[face.texinfo];
    double mins[2] = {999999, 999999};
    double maxs[2] = {-99999, -99999};
    for (std::int32_t k = 0; k < face.numedges; ++k) {
        const float* vertex = FaceVertex(face.firstedge + k);
        for (int i = 0; i < 2; ++i) {
            double value = DotProduct(vertex, tex.vecs[i]) + tex.vecs[i][3];
            // NaN fails both tests and is caught below.
            if (value < mins[i]) mins[i] = value;
            if (value > maxs[i]) maxs[i] = value;
            // Such a value outlasts the later vertices in at least one of the two bounds, so the
            // range test below still sees it.
            if (!std::isfinite(value)) mins[i] = maxs[i] = value;
        }
    }
    for (int i = 0; i < 2; ++i) {
        // Phrased as a negated pass so that NaN is refused. The bound also keeps the casts to int
        // below within range.
        if (!(mins[i] > -kMaxTextureCoordinate && maxs[i] < kMaxTextureCoordinate)) {
            CompilerError("Bad surface extents");
            return false;
        }
        info->exactMins[i] = static_cast<float>(mins[i]);
        info->exactMaxs[i] = static_cast<float>(maxs[i]);
        // Rounds outward to whole grid steps: extents 5 to 70 give 0 and 5, a size of 5 with
        // samples at 0, 16, ... 80.
        std::int32_t low = static_cast<std::int32_t>(std::floor(mins[i] / kSampleSpacing));
        std::int32_t high = static_cast<std::int32_t>(std::ceil(maxs[i] / kSampleSpacing));
        info->texMins[i] = low;
        info->texSize[i] = high - low;
        // At most 17 steps means 18 samples per axis, 324 points in all, well within
        // kMaxLightSamples.
        if (info->texSize[i] > kMaxFaceTextureSize) {
            CompilerError("Bad surface extents");
            return false;
        }
    }
    return true;
}

void CalcPoints(FaceLightInfo* info) {
    // Uses the exact extents, not the rounded ones, so the middle is that of the face's own
    // texture range.
    const double sm = (static_cast<double>(info->exactMins[0]) + info->exactMaxs[0]) / 2;
    const double tm = (static_cast<double>(info->exactMins[1]) + info->exactMaxs[1]) / 2;
    float middle[3];
    TexturePoint(*info, sm, tm, middle);

    // One more than the number of steps, because both ends of the grid get a sample.
    const std::int32_t width = info->texSize[0] + 1;
    const std::int32_t height = info->texSize[1] + 1;
    info->numPoints = width * height;
    if (info->numPoints > kMaxLightSamples) return;
    std::int32_t n = 0;
    for (std::int32_t t = 0; t < height; ++t) {
        for (std::int32_t s = 0; s < width; ++s) {
            double us = (info->texMins[0] + s) * kSampleSpacing;
            double ut = (info->texMins[1] + t) * kSampleSpacing;
            float* point = info->points[n++];
            // Rounding outward can put a sample beyond the face, perhaps inside a wall. Up to six
            // tries look for a place the middle can see, pulling t and s in turn 8 texels toward
            // it, t first.
            for (int i = 0; i < 6; ++i) {
                TexturePoint(*info, us, ut, point);
                if (MeasureClearRay(middle, point) != -1) break;
                if (i & 1) {
                    us = MoveToward(us, sm, 8);
                } else {
                    ut = MoveToward(ut, tm, 8);
                }
                // The next try recomputes the point from us and ut, so this move lasts only after
                // the sixth failure, when the point is kept without another trace.
                MovePointToward(point, middle, 8);
            }
        }
    }
    for (int k = 0; k < 3; ++k) {
        // Taken after the points have been moved, since AddLightToFace relies on this box to skip
        // lights out of reach.
        info->pointMins[k] = info->pointMaxs[k] = info->points[0][k];
        for (std::int32_t i = 1; i < info->numPoints; ++i) {
            info->pointMins[k] = std::min(info->pointMins[k], info->points[i][k]);
            info->pointMaxs[k] = std::max(info->pointMaxs[k], info->points[i][k]);
        }
    }
}

void AddLightToFace(const LightEntity* light, FaceLightInfo* info) {
    const double dist = (DotProduct(light->origin, info->normal) - info->dist) * kDistanceScale;
    // Light fades by one per unit, so a level of 300 ends 300 units away. Lights on or behind the
    // plane stop here, as do negative levels and a NaN distance.
    if (!(dist > 0) || dist > light->light) return;

    float spot[3] = {0, 0, 0};
    double falloff = 0;
    const bool spotlight = light->targetEntity != nullptr;
    if (spotlight) {
        VectorSubtract(light->targetEntity->origin, light->origin, spot);
        VectorNormalize(spot);
        double halfAngle = light->angle != 0 ? light->angle / 2.0 : kDefaultConeDegrees;
        // Negated because `spot` points away from the light and `incoming` toward it, giving -1 on
        // the cone's axis. A half angle of 20 gives -0.94: a sample 30 degrees off has -0.87,
        // which is greater, and is skipped.
        falloff = -std::cos(halfAngle * kPi / 180);
    }

    // Lights of one style add up in one map. The slot is looked up ahead of the distance shortcut,
    // so tooManyStyles does not depend on it.
    std::int32_t map = 0;
    while (map < info->numStyles && info->styles[map] != light->style)
        ++map;
    const bool newMap = map == info->numStyles;
    if (newMap) {
        if (info->numStyles == kMaxLightMaps) {
            info->tooManyStyles = true;
            return;
        }
        // The slot may hold samples of an earlier face, or of a light that reached this one too
        // weakly to claim it.
        std::memset(info->maps[map], 0, sizeof(float) * static_cast<std::size_t>(info->numPoints));
    }
    // Every point farther than the light reaches would get nothing: no line of sight is traced.
    if (DistanceToBox(light->origin, info->pointMins, info->pointMaxs) > light->light + 1) return;

    bool hit = false;
    float* samples = info->maps[map];
    for (std::int32_t k = 0; k < info->numPoints; ++k) {
        const float* point = info->points[k];
        double d = MeasureClearRay(light->origin, point) * kDistanceScale;
        // A negative distance means the line of sight is blocked.
        if (d < 0) continue;
        float incoming[3];
        VectorSubtract(light->origin, point, incoming);
        VectorNormalize(incoming);
        double angle = DotProduct(incoming, info->normal);
        if (spotlight && DotProduct(spot, incoming) > falloff) continue;
        angle = (1.0 - kAngleScale) + kAngleScale * angle;
        // Level 300 at 100 units adds 200 when falling straight on; at 60 degrees the factor is
        // 0.75 and it adds 150.
        double add = (light->light - d) * angle;
        if (add >= 0) {
            samples[k] = static_cast<float>(samples[k] + add);
            if (samples[k] > 1) hit = true;
        }
    }
    // The slot is claimed only now, so a light that brings no sample above 1 costs the face none
    // of its four styles; the next new style reuses the slot.
    if (newMap && hit) info->styles[info->numStyles++] = light->style;
}

void ApplyMinimumLight(FaceLightInfo*) {}

std::uint8_t* GetFileSpace(std::int32_t size) {
    // Rounds up to a multiple of 4: 13 becomes 16, and 16 stays.
    gLightWritePosition = (gLightWritePosition + 3) & ~3;
    // Compares with the room left instead of adding `size` to the position, so a large size cannot
    // overflow the sum.
    if (size > kMaxMapLighting - gLightWritePosition) {
        CompilerStop("GetFileSpace: overrun");
        return nullptr;
    }
    std::uint8_t* space = gBsp.lightData + gLightWritePosition;
    gLightWritePosition += size;
    return space;
}
