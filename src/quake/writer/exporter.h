// K_Exporter: the base of the writers that turn the scene into polygon text (the .MAP writer).
// It takes the calls of the export walk and keeps, per object, its points in double precision
// and its finished polygons (ExportFaceRecord): each face's own polygon with the surface
// features cut out of it or laid on it.  When the object is complete WriteObject hands both to
// the subclass, which sees only convex polygons of at least three corners, each turning
// clockwise (TurnOf) as seen from the side its record names.
//
// Corner indices: n > 0 is point n - 1 of the object's points; -(n + 1) is point n of the face's
// added points (made by feature polygons and cuts); 0 is never used.  When a face ends every
// added point that a polygon uses is appended to the object's points, so committed polygons
// hold positive indices only.  Indices are 32-bit: an object of many points never wraps.
//
// A feature polygon normalises the object's Quake settings as it passes: an object without a
// record gets the default one (kind 1, hollow geometry expanded out) and "Solid Geometry"
// becomes "Hollow Geometry: Expand Out".  Both stay in the document, on purpose: a face with a
// hole can only be written as slabs.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

#include "quake/writer/export_writer.h"

class K_Stream;

class K_Surface;
class TextureRecord;

// A point in model units.
struct ExportPoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// One polygon of the current object.
struct ExportFaceRecord {
    // The corners; unused (hasIndices 0) once the polygon was cut into pieces.
    std::vector<std::int32_t> indices;
    std::int32_t hasIndices = 1;
    std::vector<ExportFaceRecord> pieces;  // the convex pieces that replaced a cut polygon
    ExportColour colour;
    double normal[3] = {};
    std::int32_t axis = 0;
    K_WalkFace* face = nullptr;    // null for a feature polygon
    K_Surface* surface = nullptr;  // null for a feature polygon
    K_SurfaceFeature* feature = nullptr;
    std::int32_t isFeature = 0;
    std::int32_t side = 3;  // 3 front, 2 back (1 counts as front)
};

// The opacities the writers test.
inline constexpr std::uint16_t kExportTranslucent = 0x1000;
inline constexpr std::uint16_t kExportOpaque = 0xF000;
inline constexpr std::uint16_t kExportFullyOpaque = 0xFF00;
// The kind of an opaque polygon of a surface's side lists.
inline constexpr std::int32_t kExportOpaqueSideList = 1000;

class K_Exporter : public K_ExportWriter {
public:
    // ---- the walk's calls ----
    std::int32_t Reset() override;
    // The root's Begin, then WriteHeader.
    std::int32_t Begin(K_Stream* output, std::int32_t option, double scale) override;
    // WriteTrailer, then the root's End; the trailer's result.
    std::int32_t End() override;
    std::int32_t SetLayers(K_Array* table) override;
    std::int32_t BeginObject(K_Array* vertices, ExportColour front, ExportColour back,
                             std::int32_t layer) override;
    // WriteObject, then the object's geometry is dropped.  0.
    std::int32_t EndObject() override;
    std::int32_t BeginFace(K_Array* indices, ExportColour front, ExportColour back,
                           const FixedVector3& normal) override;
    std::int32_t EndFace() override;
    std::int32_t AddPolygon(K_Array* points, ExportColour colour, std::int32_t kind,
                            std::int32_t side) override;
    std::int32_t EndPolygon() override { return OnPolygonEnd(); }
    // Copies the point unchanged.
    void TransformPoint(const FixedVector3& source, FixedVector3* destination) override;

    // ---- the exporter's own operations ----
    virtual void Dispose() { Free(); }
    virtual std::int32_t Idle() { return 0; }
    virtual std::int32_t Signal() { return OnSignal(); }
    // A group's block: its layer number and two values the walk passes as 0.
    virtual std::int32_t BeginGroup(std::int32_t layer, std::int32_t a, std::int32_t b);
    virtual std::int32_t EndGroup() { return OnGroupEnd(); }
    // Hooks of the subclasses.
    virtual std::int32_t WriteHeader(K_Stream*, std::int32_t, double) { return 0; }
    virtual std::int32_t WriteTrailer() { return 0; }
    virtual std::int32_t OnSignal() { return 0; }
    virtual std::int32_t OnGroupEnd() { return 0; }
    // Called at the end of every prism and mesh while its points and faces exist.
    virtual std::int32_t WriteObject() { return 0; }
    // Called when a face's polygons are in the faces.
    virtual std::int32_t OnFaceEnd() { return 0; }
    virtual std::int32_t OnPolygonEnd() { return 0; }

    // The previous value.
    std::int32_t SetSkipOpaqueFeatures(std::int32_t flag);

    // ---- geometry (in the plane of the current face's axis) ----
    static ExportPoint Normalize(double x, double y, double z);
    // 1 when the corner a, b, c turns clockwise seen from the side the normal points to, 0 when
    // it turns the other way, 3 when it is degenerate within the tolerance.
    std::int32_t TurnOf(const ExportPoint& a, const ExportPoint& b, const ExportPoint& c,
                        double tolerance) const;
    // More than two corners and at least one clockwise corner.
    std::int32_t IsProperPolygon(const std::vector<std::int32_t>& indices) const;
    // Removes repeated corners and corners that do not turn clockwise.
    void Simplify(std::vector<std::int32_t>* indices, double tolerance);
    // Keeps the part of the polygon on the inner side of the line through p and q.
    void ClipAgainstEdge(std::vector<std::int32_t>* indices, std::int32_t p, std::int32_t q);
    // Where the segment a b crosses the line c d, as the parameter along a b (0 when parallel).
    double IntersectParam(const ExportPoint& a, const ExportPoint& b, const ExportPoint& c,
                          const ExportPoint& d) const;
    // The part of the cutter inside the subject (the subject is simplified first); false when
    // fewer than three corners remain.
    bool IntersectWithPolygon(std::vector<std::int32_t>* subject,
                              const std::vector<std::int32_t>& cutter,
                              std::vector<std::int32_t>* part);
    // Cuts the part of `cutter` that lies inside each polygon of the list out of it.
    void CutList(std::vector<ExportFaceRecord>* list, const ExportFaceRecord& cutter);
    // Moves the record (or its pieces) into the faces, reversing it when `reverse` is 1 and
    // resolving its added points.
    void CommitPolygon(ExportFaceRecord* record, std::int32_t reverse);
    // Whether the texture the record shows holds a loaded image.
    std::int32_t HasTexture(const ExportFaceRecord& record) const;

    // ---- the outline cut ----
    // Replaces the record's polygon by convex pieces covering it minus the cutter (which lies
    // inside it); the record keeps its polygon when either is not proper or the cut gives up.
    void CutOutline(ExportFaceRecord* record, const std::vector<std::int32_t>& cutter);
    // -1, 0 or 1 as a is lower, level with (within 0.001) or higher than b in the face's plane.
    static std::int32_t CompareHeight(std::int32_t axis, const ExportPoint& a,
                                      const ExportPoint& b);
    // The point of the segment a b at the height of c.
    static ExportPoint PointAtHeight(std::int32_t axis, const ExportPoint& a, const ExportPoint& b,
                                     const ExportPoint& c);

    // ---- what the subclasses and tests read ----
    const ExportPoint& PointOf(std::int32_t index) const;
    const std::vector<ExportPoint>& Points() const { return points_; }
    const std::vector<ExportFaceRecord>& Faces() const { return faces_; }
    const std::vector<ExportPoint>& AddedPoints() const { return added_; }
    std::int32_t Axis() const { return axis_; }
    void SetAxis(std::int32_t axis) { axis_ = axis; }
    // Appends an added point; its index (negative).
    std::int32_t AddPoint(const ExportPoint& point);

protected:
    // A cut piece: a copy of `record`'s attributes with `corners`, kept when it is still a proper
    // polygon after simplification.
    void FinishPiece(const ExportFaceRecord& record, std::vector<std::int32_t> corners,
                     std::vector<ExportFaceRecord>* pieces);
    std::int32_t CrossingAt(const ExportPoint& a, const ExportPoint& b, const ExportPoint& c);
    void NormaliseQuakeSettings();

    std::vector<ExportPoint> points_;
    std::vector<ExportPoint> added_;
    std::vector<std::int32_t> addedMap_;
    std::vector<ExportFaceRecord> faces_;
    std::vector<ExportFaceRecord> backList_;
    std::vector<ExportFaceRecord> frontList_;
    double normal_[3] = {};
    std::int32_t axis_ = 0;
    std::int32_t zeroNormal_ = 0;
    std::int32_t layer_ = 0;
    ExportColour objectColour_;
    std::int32_t objectCounter_ = 0;
    std::int32_t skipOpaqueFeatures_ = 0;
};

// Whether a texture record holds a loaded image, the only textures that count for an export.
std::int32_t ExportTextureCounts(const TextureRecord* texture);

// The writers' text output.  The text of `format` with its arguments (printf's rules), of any
// length.
std::string FormatExportText(const char* format, va_list arguments);
// Writes `text` to `output` unless an earlier write failed: the first failure stays in `failure`
// (-1 for a write the stream cut short).
void PutExportText(K_Stream* output, const std::string& text, std::int32_t* failure);
