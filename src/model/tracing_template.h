// TracingTemplate: a picture or drawing file (BMP, TIF or DXF) that the design views trace over,
// with the axis it faces, its scale and position, an object of the document's template world
// that stands for it, and its trace layer.  A document keeps one per template and stores each in
// a 'TRAC' chunk.  So far the template travels and keeps its file; the design views do not yet
// show it.
#pragma once

#include <cstdint>

#include "core/object.h"
#include "core/path.h"
#include "math/fixed.h"
#include "math/fixed_vector.h"

class K_Layer;
class K_ModelObject;
class K_Stream;

class TracingTemplate : public K_Object {
public:
    // No object, file or layer; axis (0, 0, 1.0); scale 1.0; position 0.
    void Init();
    // Frees the template (not its object or layer, which the document owns).
    void Free() { delete this; }

    K_ModelObject* Object() const { return object_; }
    void SetObject(K_ModelObject* object) { object_ = object; }
    K_Layer* Layer() const { return layer_; }
    void SetLayer(K_Layer* layer) { layer_ = layer; }
    // The file's full path ("" for none); a longer path is cut to what a path may hold.
    const char* File() const { return path_; }
    void SetFile(const char* path);
    const FixedVector3& Axis() const { return axis_; }
    void SetAxis(const FixedVector3& axis) { axis_ = axis; }
    Fixed Scale() const { return scale_; }
    void SetScale(Fixed scale) { scale_ = scale; }
    const FixedVector3& Position() const { return position_; }
    void SetPosition(const FixedVector3& position) { position_ = position; }

    // The body of a 'TRAC' chunk: the axis (three 16.16 values), 'POSN' (position and scale,
    // 16.16) and 'FILE' (the path: a 16-bit length and its bytes).  Reading changes nothing
    // unless the whole body was read.  0 or the stream's failure.
    std::int32_t Transfer(K_Stream* stream);

private:
    K_ModelObject* object_ = nullptr;
    K_Layer* layer_ = nullptr;
    FixedVector3 axis_;
    Fixed scale_ = kFixedOne;
    FixedVector3 position_;
    char path_[kMaxPathLength] = {};
};
