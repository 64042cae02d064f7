// K_Exporter's outline cut: a convex polygon minus a convex cutter inside it, as convex pieces.
// The polygon is cut into bands at the heights of the cutter's lowest and highest corners and
// split at every cutter corner on either side; heights are measured in the face's plane (z on
// walls, y on floors and ceilings, negated for a negative axis).
#include <algorithm>
#include <cmath>
#include <utility>

#include "quake/writer/exporter.h"

namespace {

// The unnegated height coordinate of an axis: y for floors and ceilings, else z.
double RawHeight(std::int32_t axis, const ExportPoint& p) {
    return axis == 3 || axis == -3 ? p.y : p.z;
}

double Height(std::int32_t axis, const ExportPoint& p) {
    return axis < 0 ? -RawHeight(axis, p) : RawHeight(axis, p);
}

// Walking a polygon forward: along its order for a positive axis, against it otherwise.
struct Walker {
    std::int32_t count;
    std::int32_t step;  // +1 or -1
    std::int32_t Next(std::int32_t i) const { return (i + step + count) % count; }
    std::int32_t Prev(std::int32_t i) const { return (i - step + count) % count; }
};

}  // namespace

std::int32_t K_Exporter::CompareHeight(std::int32_t axis, const ExportPoint& a,
                                       const ExportPoint& b) {
    const double difference = Height(axis, a) - Height(axis, b);
    if (std::fabs(difference) < 0.001) return 0;
    return difference < 0 ? -1 : 1;
}

ExportPoint K_Exporter::PointAtHeight(std::int32_t axis, const ExportPoint& a, const ExportPoint& b,
                                      const ExportPoint& c) {
    if (axis == 0) return c;
    const double ha = RawHeight(axis, a), hb = RawHeight(axis, b);
    if (ha == hb) return a;
    const double t = (ha - RawHeight(axis, c)) / (ha - hb);
    ExportPoint p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    if (axis == 3 || axis == -3)
        p.y = c.y;
    else
        p.z = c.z;
    return p;
}

std::int32_t K_Exporter::CrossingAt(const ExportPoint& a, const ExportPoint& b,
                                    const ExportPoint& c) {
    return AddPoint(PointAtHeight(axis_, a, b, c));
}

void K_Exporter::FinishPiece(const ExportFaceRecord& record, std::vector<std::int32_t> corners,
                             std::vector<ExportFaceRecord>* pieces) {
    Simplify(&corners, 1e-8);
    if (corners.size() < 3 || !IsProperPolygon(corners)) return;
    ExportFaceRecord piece;
    piece.indices = std::move(corners);
    piece.colour = record.colour;
    std::copy(record.normal, record.normal + 3, piece.normal);
    piece.axis = record.axis;
    piece.face = record.face;
    piece.surface = record.surface;
    piece.feature = record.feature;
    piece.isFeature = record.isFeature;
    piece.side = record.side;
    pieces->push_back(std::move(piece));
}

void K_Exporter::CutOutline(ExportFaceRecord* record, const std::vector<std::int32_t>& cutter) {
    const std::vector<std::int32_t>& subject = record->indices;
    if (!record->hasIndices || !IsProperPolygon(subject) || !IsProperPolygon(cutter)) return;
    const std::int32_t axis = axis_;
    const auto n = static_cast<std::int32_t>(subject.size());
    const auto m = static_cast<std::int32_t>(cutter.size());
    const Walker sw{n, axis > 0 ? 1 : -1};
    const Walker cw{m, axis > 0 ? 1 : -1};
    auto S = [&](std::int32_t i) -> ExportPoint { return PointOf(subject[i]); };
    auto C = [&](std::int32_t i) -> ExportPoint { return PointOf(cutter[i]); };
    auto cmp = [&](const ExportPoint& a, const ExportPoint& b) {
        return CompareHeight(axis, a, b);
    };
    std::vector<ExportFaceRecord> pieces;

    // The extremes: the first of equal corners stays.
    std::int32_t sLow = 0, sHigh = 0, cLow = 0, cHigh = 0;
    for (std::int32_t i = 1; i < n; ++i) {
        if (cmp(S(i), S(sLow)) < 0) sLow = i;
        if (cmp(S(i), S(sHigh)) > 0) sHigh = i;
    }
    for (std::int32_t i = 1; i < m; ++i) {
        if (cmp(C(i), C(cLow)) < 0) cLow = i;
        if (cmp(C(i), C(cHigh)) > 0) cHigh = i;
    }

    // The piece beyond the cutter's extreme corner `limit` (below it when `below`), starting
    // the subject walk at `start` and stopping at `stop`.  False when the walk gives up.
    std::int32_t s = 0;
    std::int32_t carried = 0;
    auto beyond = [&](std::int32_t start, std::int32_t stop, std::int32_t limit, bool below) {
        const std::int32_t sign = below ? -1 : 1;
        const ExportPoint level = C(limit);
        s = start;
        for (std::int32_t k = 0; k < n && cmp(S(sw.Next(s)), S(s)) == 0; ++k)
            s = sw.Next(s);
        std::int32_t moves = 0;
        while (cmp(S(s), level) == sign && s != stop) {
            if (moves == n) return false;
            s = sw.Next(s);
            ++moves;
        }
        if (moves == n) return false;
        std::vector<std::int32_t> piece;
        std::int32_t r;
        if (cmp(S(s), level) == 0) {
            piece.push_back(subject[s]);
            r = sw.Prev(s);
            s = sw.Next(s);
        } else {
            piece.push_back(CrossingAt(S(sw.Prev(s)), S(s), level));
            r = sw.Prev(s);
        }
        const std::int32_t first = piece.front();
        std::int32_t walked = 0;
        while (cmp(S(r), level) == sign && r != stop && walked < n) {
            piece.push_back(subject[r]);
            r = sw.Prev(r);
            ++walked;
        }
        if (cmp(S(r), level) == 0 || walked == 0)
            piece.push_back(subject[r]);
        else
            piece.push_back(CrossingAt(S(r), S(sw.Next(r)), level));
        if (axis > 0) std::reverse(piece.begin(), piece.end());
        FinishPiece(*record, std::move(piece), &pieces);
        carried = first;
        return true;
    };
    // The pieces along one side of the cutter, from its corner `from` forward to `to`.
    auto side = [&](std::int32_t from, std::int32_t to, std::int32_t stop, bool rising) {
        const std::int32_t sign = rising ? -1 : 1;
        std::int32_t c = from;
        for (std::int32_t steps = 0; c != to && steps < m; ++steps) {
            std::vector<std::int32_t> piece{cutter[cw.Next(c)], cutter[c], carried};
            c = cw.Next(c);
            for (std::int32_t k = 0; k < n && cmp(S(s), C(c)) == sign && s != stop; ++k) {
                piece.push_back(subject[s]);
                s = sw.Next(s);
            }
            std::int32_t last;
            if (cmp(S(s), C(c)) == 0) {
                last = subject[s];
                if (s != stop) s = sw.Next(s);
            } else {
                last = CrossingAt(S(sw.Prev(s)), S(s), C(c));
            }
            piece.push_back(last);
            carried = last;
            if (axis < 0) std::reverse(piece.begin(), piece.end());
            FinishPiece(*record, std::move(piece), &pieces);
        }
    };

    if (!beyond(sLow, sHigh, cLow, true)) return;
    side(cLow, cHigh, sHigh, true);
    // A top walk that gives up leaves the polygon whole; its pieces are dropped.
    if (!beyond(sHigh, sLow, cHigh, false)) return;
    side(cHigh, cLow, sLow, false);

    record->indices.clear();
    record->hasIndices = 0;
    record->pieces = std::move(pieces);
}
