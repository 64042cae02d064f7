// The undo records of step kinds 2 and 4.  Kind 2: edits of one surface and of its features made
// by the surface editor (and by the tumble view for its selected faces); they act on a
// K_EditableSurface and one of its K_EditableFeatures, most of them needing the feature, some
// falling back to the surface without one.  Kind 4: moves of a ruler's origin and its guides.
//
// SurfaceUndoFamily and RulerUndoFamily are what RegisterUndoRecordFamily installs.
#pragma once

#include <cstdint>

#include "math/fixed.h"
#include "math/fixed_vector.h"
#include "math/int_types.h"
#include "model/byte_block.h"
#include "model/undo.h"

class K_Array;
class K_EditableFeature;
class K_EditableSurface;
class TextureRecord;
struct RulerRecord;

const UndoRecordFamily& SurfaceUndoFamily();
const UndoRecordFamily& RulerUndoFamily();
// A ruler record is about to be freed: when the current step is a ruler step (kind 4) that
// targets it, the step goes (an empty step takes its place), so that UNDO never runs into the
// freed record.  Nothing otherwise.

class K_SurfaceUndoRecord : public K_UndoRecord {
public:
    K_UndoRecord* Init() override;
    K_UndoRecord* Clone() override;
    // The surface, the feature, and the object (and model holder) that owns the surface.
    void NameEach(UndoNames* names) const override;
    void SetTargets(K_EditableSurface* surface, K_EditableFeature* feature);
    K_EditableSurface* Surface() const { return surface_; }
    K_EditableFeature* Feature() const { return feature_; }

protected:
    // Copies the code, the sub-index and the step kind, and the targets when asked.
    K_UndoRecord* FinishClone(K_SurfaceUndoRecord* copy, bool withTargets) const;

    K_EditableSurface* surface_ = nullptr;
    K_EditableFeature* feature_ = nullptr;
};

// Codes 1, 6, 7, 8, 9, 17 on the feature.
class K_SurfacePointUndoRecord : public K_SurfaceUndoRecord {
public:
    std::int32_t Apply() override;
    // 6 and 7 exchange (sub-index +1 and -1); others exchange the from and to points.
    std::int32_t Invert() override;
    K_UndoRecord* Clone() override;
    void SetPoints(Fixed fromX, Fixed fromY, Fixed toX, Fixed toY);

protected:
    K_UndoRecord* FinishPointClone(K_SurfacePointUndoRecord* copy) const;
    FixedPoint2 from_;
    FixedPoint2 to_;
};

// Codes 2 (rotate about the from point by the second angle) and 20 (set the rotation).
class K_SurfaceTransformUndoRecord : public K_SurfacePointUndoRecord {
public:
    std::int32_t Apply() override;
    std::int32_t Invert() override;
    K_UndoRecord* Clone() override;
    void SetValues(Fixed first, Fixed second);

private:
    void RotateRigidly();
    Fixed first_ = 0;
    Fixed second_ = 0;
};

// Codes 30 (scale about a centre) and 31 (set the scale and shear).
class K_SurfaceAxisUndoRecord : public K_SurfacePointUndoRecord {
public:
    std::int32_t Apply() override;
    K_UndoRecord* Clone() override;
    // Also sets the shear to 0.
    void SetValues(Fixed xFactor, Fixed yFactor, Fixed centreX, Fixed centreY);

private:
    Fixed xFactor_ = 0;
    Fixed yFactor_ = 0;
    Fixed centreX_ = 0;
    Fixed centreY_ = 0;
    Fixed shear_ = 0;
};

// Code 3: the feature's colour, or the surface's colour of a side.
class K_SurfaceColourUndoRecord : public K_SurfaceUndoRecord {
public:
    std::int32_t Apply() override;
    K_UndoRecord* Clone() override;
    void SetColour(const RgbColor& colour, std::int16_t side);

private:
    RgbColor colour_;
    std::int16_t side_ = 0;
};

// Code 34: the feature moved to the list of another side.
class K_FeatureListUndoRecord : public K_SurfaceUndoRecord {
public:
    std::int32_t Apply() override;
    K_UndoRecord* Clone() override;
    void SetListIndex(std::int32_t side) { side_ = side; }

protected:
    std::int32_t side_ = 0;
};

// Codes 4 and 5: the feature added to or taken out of its surface.
class K_FeatureInsertUndoRecord : public K_FeatureListUndoRecord {
public:
    // Disposes a feature that is out of its surface.
    void Destroy() override;
    std::int32_t Apply() override;
    std::int32_t Invert() override;
    K_UndoRecord* Clone() override;
};

// Codes 15, 26, 41, 42, 45, 46: the feature's lock and hide state and its walk-view flag.
class K_FeatureFlagsUndoRecord : public K_SurfaceUndoRecord {
public:
    std::int32_t Apply() override;
    std::int32_t Invert() override;
    K_UndoRecord* Clone() override;
};

// Code 22: the feature's kind.
class K_FeatureKindUndoRecord : public K_SurfaceUndoRecord {
public:
    std::int32_t Apply() override;
    K_UndoRecord* Clone() override;
    void SetKind(std::int16_t kind) { kind_ = kind; }

private:
    std::int16_t kind_ = 0;
};

// Code 32: the feature's opacity, or the surface's.
class K_FeatureColourUndoRecord : public K_SurfaceUndoRecord {
public:
    std::int32_t Apply() override;
    K_UndoRecord* Clone() override;
    void SetOpacity(std::uint32_t opacity) { opacity_ = opacity; }

private:
    std::uint32_t opacity_ = 0;
};

// Code 33: the feature moved within its list by an offset; UNDO puts it back at its index.
class K_FeatureOrderUndoRecord : public K_SurfaceUndoRecord {
public:
    std::int32_t Apply() override;
    std::int32_t Invert() override;
    K_UndoRecord* Clone() override;
    void SetOffset(std::int32_t offset) { offset_ = offset; }

private:
    std::int32_t offset_ = 0;
    std::int32_t savedIndex_ = -1;  // where the feature was before the move
    std::uint8_t restoring_ = 0;    // after Invert: move back to savedIndex_
};

// Codes 35 and 36: the feature's name or data bytes exchanged with saved ones.
class K_FeatureBlockUndoRecord : public K_SurfaceUndoRecord {
public:
    void Destroy() override;
    std::int32_t Apply() override;
    K_UndoRecord* Clone() override;
    void SetBlock(const void* bytes, std::int32_t count);

private:
    SavedBytes saved_;  // owned
};

// Code 47: the number of points of a regular outline.
class K_FeatureSidesUndoRecord : public K_SurfaceUndoRecord {
public:
    std::int32_t Apply() override;
    K_UndoRecord* Clone() override;
    void SetCount(std::int32_t count) { count_ = count; }

private:
    std::int32_t count_ = 0;
};

// Code 49: the feature's texture, or the surface's texture of a side.
class K_SurfaceTextureUndoRecord : public K_SurfaceUndoRecord {
public:
    std::int32_t Apply() override;
    K_UndoRecord* Clone() override;
    void NameEach(UndoNames* names) const override;
    void SetTexture(TextureRecord* texture, std::int16_t side);

private:
    TextureRecord* texture_ = nullptr;  // not owned
    std::int16_t side_ = 0;
};

// Code 50: the surface's smooth-shading flag of a side (a feature has none).
class K_SurfaceValueUndoRecord : public K_SurfaceUndoRecord {
public:
    std::int32_t Apply() override;
    K_UndoRecord* Clone() override;
    void SetValues(std::uint16_t flag, std::int16_t side);

private:
    std::uint16_t flag_ = 0;
    std::int16_t side_ = 0;
};

// Kind 4: code 21 moves a ruler origin; 43 and 44 put a guide into and out of its list.
class K_RulerUndoRecord : public K_UndoRecord {
public:
    // Frees a guide that is out of its list (code 44 applied).
    void Destroy() override;
    std::int32_t Apply() override;
    std::int32_t Invert() override;
    K_UndoRecord* Clone() override;
    // The ruler record and the guide list.
    void NameEach(UndoNames* names) const override;

    void SetGuideList(K_Array* list) { guideList_ = list; }
    void SetPosition(Fixed offset) { offset_ = offset; }
    void SetGuide(std::uint8_t axis, std::uint8_t orientation, std::int32_t value);
    void SetTarget(RulerRecord* record) { target_ = record; }
    RulerRecord* GetTarget() const { return target_; }
    std::int32_t GetValue() const { return value_; }

private:
    K_Array* guideList_ = nullptr;  // not owned
    RulerRecord* target_ = nullptr;
    Fixed offset_ = 0;
    std::int32_t value_ = 0;
    std::uint8_t axis_ = 0;  // 1 horizontal origin, 2 vertical, 3 both
    std::uint8_t orientation_ = 0;
};
