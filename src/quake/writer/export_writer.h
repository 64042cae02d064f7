// K_ExportWriter: the root of every exporter, a passive sink into which the scene writes itself.
// The object nodes, their surfaces and the features call its operations in a fixed order (one
// export walk per pass over the world): per prism or mesh SetCurrentObject, BeginObject, per face
// SetCurrentFace, BeginFace, the surface's polygons and features, EndFace, then EndObject; a
// writer that needs a second pass also receives every group as a block of its own
// (K_Exporter::BeginGroup and EndGroup).  The root does nothing with the geometry; it records
// the current object, face and feature and advances the progress window per object.
//
// The writer is also the comparer of the sorted lists through which the walk hands over a
// group's children (compare mode 1), an object's faces (2) and a surface's features (3).
//
// K_Exporter, the base of the text exporters (the .MAP writer among them), is in exporter.h.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/sorted_list.h"
#include "math/fixed.h"
#include "math/fixed_vector.h"

class K_ModelObject;
class K_Stream;
class K_SurfaceFeature;
class K_WalkFace;

// A colour handed to a writer: red, green, blue and the opacity, 16 bits each.
struct ExportColour {
    std::uint16_t red = 0;
    std::uint16_t green = 0;
    std::uint16_t blue = 0;
    std::uint16_t opacity = 0;
    bool operator==(const ExportColour&) const = default;
};

// A point as the axis choice maps it: the chosen axis becomes the third value.
struct AxisMappedPoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    bool operator==(const AxisMappedPoint&) const = default;
};

class K_ExportWriter : public K_ListComparer {
public:
    // No output, no current object, face or feature, zero viewpoint, pass 0.  0.
    virtual std::int32_t Reset();
    // Keeps the output stream.  0.
    virtual std::int32_t Begin(K_Stream* output, std::int32_t option, double scale);
    // Forgets the output stream.  0.
    virtual std::int32_t End();
    // The layer table of the export; the root reads nothing.  0.
    virtual std::int32_t SetLayers(K_Array* table);
    // Records the object (prism, mesh or group) being written and returns it.
    virtual K_ModelObject* SetCurrentObject(K_ModelObject* object);
    // A prism or mesh: its world vertices (FixedVector3), front (inner) and back (outer) colour
    // and its layer number.  0.
    virtual std::int32_t BeginObject(K_Array* vertices, ExportColour front, ExportColour back,
                                     std::int32_t layer);
    // After the object's last face: advances the progress window by one.  -2 when the user
    // cancelled, else 0.
    virtual std::int32_t EndObject();
    virtual K_WalkFace* SetCurrentFace(K_WalkFace* face);
    // One face: its 16-bit vertex indices, front and back colour and its normal.  0.
    virtual std::int32_t BeginFace(K_Array* indices, ExportColour front, ExportColour back,
                                   const FixedVector3& normal);
    virtual std::int32_t EndFace();
    // One polygon of a surface: kind 1000 an opaque linked polygon, 1 a translucent one, a
    // feature's list index for a feature; side 1 or 2 the covering list, 3 the surface's own
    // features.  0.
    virtual std::int32_t AddPolygon(K_Array* points, ExportColour colour, std::int32_t kind,
                                    std::int32_t side);
    virtual std::int32_t EndPolygon();
    // Does nothing.
    virtual void TransformPoint(const FixedVector3& source, FixedVector3* destination);
    // Whether the scene is walked a second time, with group blocks: 0.
    virtual std::int32_t NeedsSecondPass();
    virtual std::int32_t CloseEntity();

    void SetCurrentFeature(K_SurfaceFeature* feature) { currentFeature_ = feature; }
    void SetViewpoint(const FixedVector3& position, const FixedVector3& orientation);
    // TransformPoint for each element of `source` into `destination` (FixedVector3 lists).
    void TransformPoints(const K_Array* source, K_Array* destination);
    // The points (FixedVector3) that the 16-bit indices select, in order, into `destination`.
    // 0; -2 for an index outside the points (the destination then holds the points before it);
    // -4 without memory.
    std::int32_t GatherByIndex(const K_Array* points, const K_Array* indices,
                               K_Array* destination) const;
    // Frees the writer (made with new).
    void Free() { delete this; }

    // The sort hooks: children are always handed over sorted, faces and features not.
    std::int32_t SortsChildren() const { return 1; }
    std::int32_t SortsSurfaces() const { return 0; }
    std::int32_t SortsFeatures() const { return 0; }
    // 1 when both objects carry a Quake entity record ('!qke'), else 0.
    std::int32_t CompareChildren(K_Object* first, K_Object* second) override;
    // Puts a list of children (object pointers) in the very order that K_Array::Sort gives them
    // by CompareChildren, in one pass and without recursion.  That comparison calls most pairs
    // equal, so the quicksort would peel one child per pass and per level of recursion.
    void OrderChildren(K_Array* children);

    // The axis choice of a direction: 6 for x > 0, 5 for x < 0, else 4 for y > 0, 3 for y < 0,
    // else 1 for z > 0, 2 for z < 0, and 1 for no direction.
    void SetAxisChoice(double x, double y, double z);
    std::int32_t AxisChoice() const { return axisChoice_; }
    // The point turned so that the chosen axis is the third value: (a, b, c) for choice 1,
    // (-a, b, -c) for 2, (a, c, -b) for 3, (-a, c, b) for 4, (-b, c, -a) for 5, (b, c, a) for 6;
    // (0, 0, 0) before any choice.
    AxisMappedPoint MapPoint(double a, double b, double c) const;
    // 1 when the mapped point lies more than 5.0 along the chosen axis, else 0.
    std::int32_t IsBeyond(double a, double b, double c) const;

    K_Stream* Output() const { return output_; }
    K_ModelObject* CurrentObject() const { return currentObject_; }
    K_WalkFace* CurrentFace() const { return currentFace_; }
    K_SurfaceFeature* CurrentFeature() const { return currentFeature_; }
    std::int32_t Pass() const { return pass_; }
    void SetPass(std::int32_t pass) { pass_ = pass; }

protected:
    K_Stream* output_ = nullptr;
    std::int32_t axisChoice_ = 0;
    FixedVector3 viewPosition_;
    FixedVector3 viewOrientation_;
    K_ModelObject* currentObject_ = nullptr;
    K_WalkFace* currentFace_ = nullptr;
    K_SurfaceFeature* currentFeature_ = nullptr;
    std::int32_t pass_ = 0;
};
