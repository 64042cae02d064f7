// TracingTemplate: a picture (BMP, TIF) or drawing (DXF) file that the design views trace over.
// The record ties together the template's placement object (a group in the document's template
// world whose local transform places the template), the file it refers to, its trace layer, the
// axis of the plane it lies in and the scale from the file's units to world units.  The document
// owns the records and stores each in a 'TRAC' chunk through Transfer.
//
// 'TRAC' data: the axis as a toolbox record of kind 107 (three big-endian 16.16 values, not a
// chunk); 'POSN', the placement object's local transform (48 bytes, K_Transform::ReadWrite);
// 'FILE', the file's 'FPTH' reference (core/file_reference.h), relative to the document's own
// file when the stream is that file.  Scale and layer are the document's, not stored here.
#pragma once

#include <cstdint>

#include "core/object.h"
#include "math/fixed.h"
#include "math/fixed_vector.h"

class K_File;
class K_Layer;
class K_ModelObject;
class K_Stream;

// The file kinds a template accepts, by their type codes (the extension's letters).
inline constexpr std::uint32_t kTemplateBmpType = 0x424D5000;  // 'BMP\0'
inline constexpr std::uint32_t kTemplateTifType = 0x54494600;  // 'TIF\0'
inline constexpr std::uint32_t kTemplateDxfType = 0x44584600;  // 'DXF\0'

// The alert that refuses a referenced file of another kind (%s: its name and extension).
inline constexpr char kTemplateFileTypeAlert[] =
    "\"%s\" does not have a valid filetype and cannot be loaded.";

// The one alert for several refused files (%s: the first few names in quotes and how many more).
inline constexpr char kTemplateFileTypesAlert[] =
    "%s do not have a valid filetype and cannot be loaded.";

// While one lives (a document is being read), the templates read note each refused file instead
// of alerting, and the outermost shows one alert for them all when it ends: a document that names
// many files of other kinds asks nothing many times.  Nests.
class TracingTemplateRefusals {
public:
    TracingTemplateRefusals();
    ~TracingTemplateRefusals();
    TracingTemplateRefusals(const TracingTemplateRefusals&) = delete;
    TracingTemplateRefusals& operator=(const TracingTemplateRefusals&) = delete;
};

// The name of a template's trace layer when the document is given none.
inline constexpr char kTemplateLayerName[] = "Template";

class TracingTemplate : public K_Object {
public:
    // No object, file or layer; axis (0, 0, 1.0); scale 1.0.
    void Init();
    // Destroys the file, then the record (not its object or layer, which the document owns).
    void Free();

    K_ModelObject* Object() const { return object_; }
    void SetObject(K_ModelObject* object) { object_ = object; }
    // The referenced file (owned), or null.
    K_File* File() const { return file_; }
    // Takes the file over; a file held before is destroyed.
    void SetFile(K_File* file);
    K_Layer* Layer() const { return layer_; }
    void SetLayer(K_Layer* layer) { layer_ = layer; }
    const FixedVector3& Axis() const { return axis_; }
    void SetAxis(const FixedVector3& axis) { axis_ = axis; }
    Fixed Scale() const { return scale_; }
    void SetScale(Fixed scale) { scale_ = scale; }

    // Writes or reads the 'TRAC' data (see above).  The record needs its placement object
    // before it is read: 'POSN' goes into that object's local transform and rebuilds it.
    // Writing needs a file and returns the first failure.  Reading stops at the first chunk that
    // fails; a file of a kind other than BMP, TIF or DXF is refused with the alert; data
    // without 'POSN' or 'FILE' is refused.  0, or a non-zero result (-1 for a refusal).
    std::int32_t Transfer(K_Stream* stream);

private:
    std::int32_t Write(K_Stream* stream);
    std::int32_t ReadPlacement(K_Stream* stream);
    std::int32_t ReadFile(K_Stream* stream);

    K_ModelObject* object_ = nullptr;
    K_File* file_ = nullptr;
    K_Layer* layer_ = nullptr;
    FixedVector3 axis_;
    Fixed scale_ = kFixedOne;
};

// The scale a document gives a template of the file: 1.0 for a drawing (DXF), 72.0 for a
// picture.
Fixed TracingTemplateScale(const K_File* file);

// A file object for a template's path: checked only for existence (kind 11), its type code from
// the extension.  Null when the path does not fit or memory runs out.
K_File* NewTracingTemplateFile(const char* path);
