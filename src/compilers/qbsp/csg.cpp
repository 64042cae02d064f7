// CSG of an entity's brushes and merging of the faces on each plane.
#include "compilers/qbsp/csg.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "compilers/common/compiler_report.h"
#include "compilers/qbsp/plane_table.h"
#include "compilers/qbsp/winding.h"

// Each thread that builds a hull has its own.
thread_local CompileFace* gPlaneFaces[kMaxMapPlanes];
thread_local CsgCounts gCsgCounts;

namespace {

CompileFace* CopyFace(const CompileFace* face) {
    CompileFace* copy = CopyOfFace(face);
    copy->next = nullptr;
    return copy;
}

bool BoxesOverlap(const CompileBrush* a, const CompileBrush* b) {
    for (std::int32_t k = 0; k < 3; ++k) {
        if (a->mins[k] > b->maxs[k] || b->mins[k] > a->maxs[k]) return false;
    }
    return true;
}

bool FiniteBox(const float* mins, const float* maxs) {
    for (std::int32_t k = 0; k < 3; ++k) {
        if (!std::isfinite(mins[k]) || !std::isfinite(maxs[k]) || mins[k] > maxs[k]) return false;
    }
    return true;
}

// The brushes of a set by number (their order in the set), with a uniform grid over their boxes
// that finds the brushes whose boxes overlap one brush's without testing every pair.
class BrushOverlaps {
public:
    explicit BrushOverlaps(const BrushSet* set) {
        for (const CompileBrush* b = set->brushes; b; b = b->next)
            brushes_.push_back(b);
        seen_.assign(brushes_.size(), 0);
        ChooseCells();
        for (std::size_t number = 0; number < brushes_.size(); ++number) {
            std::int32_t range[2][3];
            if (!CellRange(brushes_[number], range)) {
                everywhere_.push_back(static_cast<std::int32_t>(number));
                continue;
            }
            ForEachCell(range, [&](std::size_t cell) {
                cells_[cell].push_back(static_cast<std::int32_t>(number));
            });
        }
    }

    std::size_t Count() const { return brushes_.size(); }
    const CompileBrush* Brush(std::int32_t number) const {
        return brushes_[static_cast<std::size_t>(number)];
    }

    // The numbers of the other brushes whose boxes overlap (or touch) brush `number`'s, in
    // ascending order.
    void Overlapping(std::int32_t number, std::vector<std::int32_t>* found) {
        found->clear();
        ++stamp_;
        std::int32_t range[2][3];
        if (!CellRange(Brush(number), range)) {
            for (std::size_t other = 0; other < brushes_.size(); ++other)
                Offer(number, static_cast<std::int32_t>(other), found);
            return;
        }
        for (std::int32_t other : everywhere_)
            Offer(number, other, found);
        ForEachCell(range, [&](std::size_t cell) {
            for (std::int32_t other : cells_[cell])
                Offer(number, other, found);
        });
        std::sort(found->begin(), found->end());
    }

private:
    // Brushes that would cover more cells than this are tested against every brush instead.
    static constexpr std::int64_t kMostCells = 64;

    void Offer(std::int32_t number, std::int32_t other, std::vector<std::int32_t>* found) {
        std::uint32_t& seen = seen_[static_cast<std::size_t>(other)];
        if (other == number || seen == stamp_) return;
        seen = stamp_;
        if (BoxesOverlap(Brush(number), Brush(other))) found->push_back(other);
    }

    // Cells about as large as the brushes are on average, at most a few per brush in all.
    void ChooseCells() {
        Vec3 mins, maxs, sizes = {0, 0, 0};
        ClearBounds(mins, maxs);
        std::int32_t bounded = 0;
        for (const CompileBrush* b : brushes_) {
            if (!FiniteBox(b->mins, b->maxs)) continue;
            ++bounded;
            AddPointToBounds(b->mins, mins, maxs);
            AddPointToBounds(b->maxs, mins, maxs);
            for (std::int32_t k = 0; k < 3; ++k)
                sizes[k] += b->maxs[k] - b->mins[k];
        }
        if (bounded == 0) return;
        const double mostCells = 4.0 * bounded + 8;
        for (;;) {
            double total = 1;
            for (std::int32_t k = 0; k < 3; ++k) {
                origin_[k] = mins[k];
                cell_[k] = std::max({1.0, static_cast<double>(sizes[k]) / bounded, cell_[k]});
                counts_[k] = static_cast<std::int32_t>(std::min(
                    1024.0, std::floor((maxs[k] - static_cast<double>(mins[k])) / cell_[k]) + 1));
                total *= counts_[k];
            }
            if (total <= mostCells) break;
            for (double& size : cell_)
                size *= 2;
        }
        cells_.resize(static_cast<std::size_t>(counts_[0]) * counts_[1] * counts_[2]);
    }

    std::int32_t CellOf(double value, std::int32_t axis) const {
        double cell = std::floor((value - origin_[axis]) / cell_[axis]);
        return static_cast<std::int32_t>(std::clamp(cell, 0.0, counts_[axis] - 1.0));
    }

    // The cells the brush's box covers; false when it has none (no grid, a box that is not
    // finite, or one that covers too many).
    bool CellRange(const CompileBrush* brush, std::int32_t range[2][3]) const {
        if (cells_.empty() || !FiniteBox(brush->mins, brush->maxs)) return false;
        std::int64_t covered = 1;
        for (std::int32_t k = 0; k < 3; ++k) {
            range[0][k] = CellOf(brush->mins[k], k);
            range[1][k] = CellOf(brush->maxs[k], k);
            covered *= range[1][k] - range[0][k] + 1;
        }
        return covered <= kMostCells;
    }

    template <typename Visit>
    void ForEachCell(const std::int32_t range[2][3], Visit visit) const {
        for (std::int32_t x = range[0][0]; x <= range[1][0]; ++x) {
            for (std::int32_t y = range[0][1]; y <= range[1][1]; ++y) {
                for (std::int32_t z = range[0][2]; z <= range[1][2]; ++z)
                    visit((static_cast<std::size_t>(x) * counts_[1] + y) * counts_[2] + z);
            }
        }
    }

    std::vector<const CompileBrush*> brushes_;
    double origin_[3] = {0, 0, 0};
    double cell_[3] = {0, 0, 0};
    std::int32_t counts_[3] = {0, 0, 0};
    std::vector<std::vector<std::int32_t>> cells_;
    std::vector<std::int32_t> everywhere_;
    std::vector<std::uint32_t> seen_;
    std::uint32_t stamp_ = 0;
};

// A piece of a brush face being carved, with the bounds of its points taken when it was made.
struct Fragment {
    CompileFace* face;
    PointBounds bounds;
};

// A list of fragments whose front is the vector's back: putting a fragment at the front of the
// list is push_back, and the list is read from the front by walking the vector backwards.
using FragmentList = std::vector<Fragment>;

Fragment MakeFragment(CompileFace* face) {
    return {face, FacePointBounds(face)};
}

// The axis of a plane whose normal is exactly 1 or -1 on it and 0 on the others, else -1.
std::int32_t ExactAxis(const BrushPlane& plane) {
    for (std::int32_t axis = 0; axis < 3; ++axis) {
        const float n = plane.normal[axis];
        if ((n == 1.0f || n == -1.0f) && plane.normal[(axis + 1) % 3] == 0.0f &&
            plane.normal[(axis + 2) % 3] == 0.0f)
            return axis;
    }
    return -1;
}

// What SplitFace would do with a fragment, told from its bounds: kSideFront when it would keep
// it whole in front (no point behind the plane's on band), kSideBack when whole behind (no point
// in front), or kSideCross when it must look at the points.  On an exact axis the distances of
// the points are the coordinate less the plane's distance (as DotProduct gives them: the zero
// terms add nothing), so the bounds tell exactly; on other planes only when they lie clear of
// the band by a margin that covers the rounding of the sums.
class BoundsSide {
public:
    explicit BoundsSide(const BrushPlane& plane) : plane_(plane), axis_(ExactAxis(plane)) {}

    std::int32_t Of(const Fragment& fragment) const {
        const PointBounds& bounds = fragment.bounds;
        if (!bounds.bounded) return kSideCross;
        const double dist = plane_.dist;
        if (axis_ >= 0) {
            const bool negative = plane_.normal[axis_] < 0;
            const double low = negative ? -static_cast<double>(bounds.maxs[axis_])
                                        : static_cast<double>(bounds.mins[axis_]);
            const double high = negative ? -static_cast<double>(bounds.mins[axis_])
                                         : static_cast<double>(bounds.maxs[axis_]);
            if (!(high - dist > kOnEpsilon)) return kSideBack;
            if (!(low - dist < -kOnEpsilon)) return kSideFront;
            return kSideCross;
        }
        double low;
        double high;
        PlaneDistanceRange(plane_, bounds.mins, bounds.maxs, &low, &high);
        if (high <= kOnEpsilon - kBoundsMargin) return kSideBack;
        if (low >= kOnEpsilon + kBoundsMargin) return kSideFront;
        return kSideCross;
    }

private:
    const BrushPlane& plane_;
    std::int32_t axis_;
};

// Cuts the inside fragments by one face of the brush they are tested against: the parts outside
// the face go to the front of `outside`, the rest make the new inside list.
void ClipByBrushFace(FragmentList& inside, FragmentList& outside, FragmentList& stillInside,
                     std::int32_t planenum, std::int32_t side, bool precedence) {
    stillInside.clear();
    const BrushPlane& plane = gBrushPlanes[planenum];
    const BoundsSide sideOf(plane);
    for (auto it = inside.rbegin(); it != inside.rend(); ++it) {
        Fragment& fragment = *it;
        CompileFace* face = fragment.face;
        if (face->planenum == planenum) {
            (face->planeside != side || precedence ? stillInside : outside).push_back(fragment);
            continue;
        }
        const std::int32_t where = sideOf.Of(fragment);
        if (where != kSideCross) {
            (where == (side == 0 ? kSideFront : kSideBack) ? outside : stillInside)
                .push_back(fragment);
            continue;
        }
        CompileFace* front[2];
        CompileFace* back[2];
        const PointBounds bounds = fragment.bounds;
        // A halved face was freed: its memory may hold one of the parts.
        const bool halved = SplitFaceToFit(face, plane, front, back);
        auto fragmentOf = [&](CompileFace* part) {
            return part == face && !halved ? Fragment{face, bounds} : MakeFragment(part);
        };
        for (std::int32_t k = 0; k < 2; ++k) {
            CompileFace* out = side == 0 ? front[k] : back[k];
            CompileFace* in = side == 0 ? back[k] : front[k];
            if (out) outside.push_back(fragmentOf(out));
            if (in) stillInside.push_back(fragmentOf(in));
        }
    }
    inside.swap(stillInside);
}

CompileFace* MirrorOf(const CompileFace* face) {
    CompileFace* mirror = CopyFaceShell(face);
    mirror->planeside = face->planeside ^ 1;
    mirror->contents[0] = face->contents[1];
    mirror->contents[1] = face->contents[0];
    mirror->numpoints = face->numpoints;
    for (std::int32_t i = 0; i < face->numpoints; ++i)
        VectorCopy(face->points[face->numpoints - 1 - i], mirror->points[i]);
    return mirror;
}

// The faces of each plane while CSG runs, merged as they come (created when a plane gets its
// first face).
using PlaneFaceLists = std::vector<std::unique_ptr<FaceMergeList>>;

// Merges the surviving faces into their planes' lists, with mirrored copies for non-solid
// brushes so that those are seen from both sides.
void StoreOutsideFaces(const FragmentList& outside, bool mirror, PlaneFaceLists& planeFaces) {
    for (auto it = outside.rbegin(); it != outside.rend(); ++it) {
        CompileFace* face = it->face;
        ++gCsgCounts.csgFaces;
        std::unique_ptr<FaceMergeList>& list = planeFaces[static_cast<std::size_t>(face->planenum)];
        if (!list) list = std::make_unique<FaceMergeList>();
        CompileFace* mirrored = mirror ? MirrorOf(face) : nullptr;
        list->MergeIn(face);
        if (mirrored) list->MergeIn(mirrored);
        list->Reverse();
    }
}

// The working state of one CSGFaces: the brushes with their overlaps, every plane's merge list,
// and the fragment lists reused from brush to brush.
struct Carving {
    explicit Carving(const BrushSet* set) : overlaps(set), planeFaces(kMaxMapPlanes) {}

    BrushOverlaps overlaps;
    PlaneFaceLists planeFaces;
    std::vector<std::int32_t> others;
    FragmentList outside;
    FragmentList inside;
    FragmentList scratch;
};

// One brush's faces against every other brush of the set whose box overlaps its own, in the
// set's order; the brushes after it take precedence on shared planes.
void CarveBrush(std::int32_t number, Carving& carving) {
    const CompileBrush* b1 = carving.overlaps.Brush(number);
    FragmentList& outside = carving.outside;
    FragmentList& inside = carving.inside;
    outside.clear();
    for (const CompileFace* face = b1->faces; face; face = face->next) {
        CompileFace* copy = CopyFace(face);
        copy->contents[0] = kContentsEmpty;
        copy->contents[1] = b1->contents;
        outside.push_back(MakeFragment(copy));
        ++gCsgCounts.brushFaces;
    }
    carving.overlaps.Overlapping(number, &carving.others);
    for (std::int32_t other : carving.others) {
        const CompileBrush* b2 = carving.overlaps.Brush(other);
        const bool precedence = other > number;
        inside.swap(outside);
        outside.clear();
        for (const CompileFace* face = b2->faces; face; face = face->next)
            ClipByBrushFace(inside, outside, carving.scratch, face->planenum, face->planeside,
                            precedence);
        const bool liquidKeepsIt = b1->contents == kContentsSolid && b2->contents < kContentsSolid;
        for (auto it = inside.rbegin(); it != inside.rend(); ++it) {
            if (liquidKeepsIt) {
                it->face->contents[0] = b2->contents;
                it->face->coverline = b2->faces ? b2->faces->brushline : 0;
                outside.push_back(*it);
            } else {
                FreeFace(it->face);
            }
        }
        inside.clear();
    }
    StoreOutsideFaces(outside, b1->contents != kContentsSolid, carving.planeFaces);
    outside.clear();
}

}  // namespace

CompileFace* CopyFaceShell(const CompileFace* face) {
    CompileFace* shell = AllocFace();
    shell->planenum = face->planenum;
    shell->planeside = face->planeside;
    shell->texturenum = face->texturenum;
    shell->brushline = face->brushline;
    shell->coverline = face->coverline;
    shell->unsplit = face->unsplit;
    shell->counterpart = face->counterpart;
    shell->contents[0] = face->contents[0];
    shell->contents[1] = face->contents[1];
    return shell;
}

namespace {

// The points of a face classified against a plane.
struct FaceSides {
    double dists[kMaxFacePoints + 1];
    std::int32_t sides[kMaxFacePoints + 1];
    std::int32_t counts[3];

    FaceSides(const CompileFace* face, const BrushPlane& plane) {
        ClassifyPoints(face->points, face->numpoints, plane, dists, sides, counts);
    }
    bool OnOneSide() const { return counts[kSideFront] == 0 || counts[kSideBack] == 0; }
};

// SplitFace with the face's points already classified.
void SplitClassifiedFace(CompileFace* face, const BrushPlane& plane, const FaceSides& classified,
                         CompileFace** front, CompileFace** back) {
    *front = *back = nullptr;
    if (classified.counts[kSideFront] == 0) {
        *back = face;
        return;
    }
    if (classified.counts[kSideBack] == 0) {
        *front = face;
        return;
    }
    const CompilerMessageBrush about(face->brushline);
    CompileFace* pieces[2] = {CopyFaceShell(face), CopyFaceShell(face)};
    bool overflow[2] = {false, false};
    auto add = [&](std::int32_t piece, const float* point) {
        CompileFace* f = pieces[piece];
        if (f->numpoints == kMaxFacePoints) {
            overflow[piece] = true;
            return;
        }
        VectorCopy(point, f->points[f->numpoints++]);
    };
    CutPointsByPlane(
        face->points, face->numpoints, classified.dists, classified.sides, plane,
        [&](const float* point) { add(0, point); }, [&](const float* point) { add(1, point); });
    FreeFace(face);
    for (std::int32_t piece = 0; piece < 2; ++piece) {
        if (!overflow[piece]) continue;
        CompilerError("SplitFace: numpoints > MAXEDGES");
        FreeFace(pieces[piece]);
        pieces[piece] = nullptr;
    }
    *front = pieces[0];
    *back = pieces[1];
}

}  // namespace

void SplitFace(CompileFace* face, const BrushPlane& plane, CompileFace** front,
               CompileFace** back) {
    *front = *back = nullptr;
    if (face->numpoints < 0) {
        const CompilerMessageBrush about(face->brushline);
        CompilerError("SplitFace: freed face");
        return;
    }
    SplitClassifiedFace(face, plane, FaceSides(face, plane), front, back);
}

namespace {

// Whether both parts of `face` cut by `plane` fit in a face.
bool SplitPartsFit(const CompileFace* face, const BrushPlane& plane, const FaceSides& classified) {
    std::int32_t sizes[2] = {0, 0};
    CutPointsByPlane(
        face->points, face->numpoints, classified.dists, classified.sides, plane,
        [&](const float*) { ++sizes[0]; }, [&](const float*) { ++sizes[1]; });
    return sizes[0] <= kMaxFacePoints && sizes[1] <= kMaxFacePoints;
}

// The face of `face`'s points `from` to `to` (inclusive, wrapping).
CompileFace* FacePart(const CompileFace* face, std::int32_t from, std::int32_t to) {
    CompileFace* part = CopyFaceShell(face);
    for (std::int32_t p = from;; p = (p + 1) % face->numpoints) {
        VectorCopy(face->points[p], part->points[part->numpoints++]);
        if (p == to) break;
    }
    return part;
}

}  // namespace

bool SplitFaceToFit(CompileFace* face, const BrushPlane& plane, CompileFace* front[2],
                    CompileFace* back[2]) {
    front[1] = back[1] = nullptr;
    if (face->numpoints < 0) {
        SplitFace(face, plane, &front[0], &back[0]);
        return false;
    }
    // A face on one side is kept whole; a cut one is classified once for the test and the cut.
    const FaceSides classified(face, plane);
    if (classified.OnOneSide() || SplitPartsFit(face, plane, classified)) {
        SplitClassifiedFace(face, plane, classified, &front[0], &back[0]);
        return false;
    }
    const std::int32_t half = face->numpoints / 2;
    CompileFace* halves[2] = {FacePart(face, 0, half), FacePart(face, half, 0)};
    FreeFace(face);
    for (std::int32_t k = 0; k < 2; ++k)
        SplitFace(halves[k], plane, &front[k], &back[k]);
    return true;
}

void CalcSurfaceInfo(CompileSurface* surface) {
    if (!surface->faces) CompilerError("CalcSurfaceInfo: surface without a face");
    ClearBounds(surface->mins, surface->maxs);
    for (const CompileFace* face = surface->faces; face; face = face->next) {
        if (face->contents[0] >= 0 || face->contents[1] >= 0) {
            const CompilerMessageBrush about(face->brushline);
            CompilerError("Bad contents");
        }
        for (std::int32_t i = 0; i < face->numpoints; ++i)
            AddPointToBounds(face->points[i], surface->mins, surface->maxs);
    }
}

CompileSurface* BuildSurfacesFromPlaneFaces() {
    CompileSurface* surfaces = nullptr;
    for (std::int32_t planenum = 0; planenum < gNumBrushPlanes; ++planenum) {
        if (!gPlaneFaces[planenum]) continue;
        CompileSurface* surface = AllocSurface();
        surface->planenum = planenum;
        surface->faces = gPlaneFaces[planenum];
        gPlaneFaces[planenum] = nullptr;
        surface->next = surfaces;
        surfaces = surface;
        CalcSurfaceInfo(surface);
    }
    return surfaces;
}

CompileSurface* CSGFaces(const BrushSet* brushes) {
    CompilerPrint("---- CSGFaces ----\n");
    std::memset(gPlaneFaces, 0, sizeof gPlaneFaces);
    gCsgCounts = {};
    Carving carving(brushes);
    const auto count = static_cast<std::int32_t>(carving.overlaps.Count());
    for (std::int32_t number = 0; number < count && !CompilerStopped(); ++number)
        CarveBrush(number, carving);
    for (std::int32_t planenum = 0; planenum < kMaxMapPlanes; ++planenum) {
        auto& list = carving.planeFaces[static_cast<std::size_t>(planenum)];
        if (list) gPlaneFaces[planenum] = list->TakeFaces();
    }
    CompileSurface* surfaces = BuildSurfacesFromPlaneFaces();
    for (const CompileSurface* surface = surfaces; surface; surface = surface->next)
        gCsgCounts.mergedFaces += CountFaces(surface->faces);
    CompilerPrint("%5i brushfaces\n", gCsgCounts.brushFaces);
    CompilerPrint("%5i csgfaces\n", gCsgCounts.csgFaces);
    CompilerPrint("%5i mergedfaces\n", gCsgCounts.mergedFaces);
    return surfaces;
}
