// Edit targets: the working copy that a property dialog edits instead of the thing itself.  A
// target holds copies of the values and attachment lists of one object (K_ObjectEditTarget),
// surface (K_SurfaceEditTarget) or surface feature (K_FeatureEditTarget); the dialog's pages read
// and write the target, and only Apply hands the result back.  Whoever makes a target
// initialises it, loads it, runs the dialog and releases it (Free, which also releases the
// revert copy); a target released without Apply changes nothing.
//
// Portable: the targets touch only the model, and both the Quake dialogs and the editors use
// them.
#pragma once

#include <cstdint>

#include "core/object.h"
#include "math/fixed.h"
#include "math/int_types.h"
#include "walk/texture_projection.h"

class GrowthCheck;
class K_AttachmentList;
class K_ObjectNode;
class K_Surface;
class K_SurfaceFeature;
class K_Transform;

// The three Fixed components that the position, rotation, shear and scale operations move.
struct EditTargetTriple {
    Fixed x = 0;
    Fixed y = 0;
    Fixed z = 0;
};

class K_EditTarget : public K_Object {
public:
    // Side 2, no transform, both colours black, smooth flags 0, colour index 0xFFFF, offsets and
    // rotation 0, scales 1.0, not rigid, no lists, the empty box (32767 / -32767), one level,
    // profile and axis 0, no revert copy.
    virtual void Init();
    // Releases the transform, both lists and the revert copy, then the target.
    virtual void Free();
    // Gives `other` a copy of this target's transform, colours, smooth flags, colour index,
    // bounds, levels, profile and axis and a deep copy of each list (null for a list this one
    // lacks or that cannot be copied); releases `other`'s revert copy.  The side, the texture
    // alignment and the rigid flag are not copied.
    virtual void CopyTo(K_EditTarget* other) const;
    // Hands the target back to what it stands for; the base does nothing and answers 0.  The
    // targets of document things are held to the bound (model/document_growth.h): a change that
    // would take the document past what one read of it may take is put back, the alert naming
    // the bound is shown, and the answer is kResultPastReadBound.
    virtual std::int32_t Apply();
    // Makes the revert copy once: 1 when it was made now, 0 when one exists (or no memory).
    virtual std::int32_t SaveState();
    // Copies the revert copy back into this target: 1, or 0 without a copy.
    virtual std::int32_t Revert();
    // Whether the target stands for something with sides: the base answers 0.
    virtual std::int32_t HasSide() const;
    virtual std::int32_t GetSide() const;
    virtual void SetSide(std::int32_t side);
    // Copy out the transform's position, rotation angles, shear or scale: 1, or 0 (nothing
    // written) without a transform or a record.
    virtual std::int32_t GetPosition(EditTargetTriple* out) const;
    virtual std::int32_t GetRotation(EditTargetTriple* out) const;
    virtual std::int32_t GetShear(EditTargetTriple* out) const;
    virtual std::int32_t GetScale(EditTargetTriple* out) const;
    // Store into the transform: 1, or 0 without a transform or values.
    virtual std::int32_t SetPosition(const EditTargetTriple* values);
    virtual std::int32_t SetRotation(const EditTargetTriple* values);
    virtual std::int32_t SetShear(const EditTargetTriple* values);
    virtual std::int32_t SetScale(const EditTargetTriple* values);

    // ---- the values (owned lists and transform stay the target's) ----
    K_Transform* Transform() const { return transform_; }
    K_AttachmentList* Attachments() const { return attachments_; }
    K_AttachmentList* SecondAttachments() const { return secondAttachments_; }
    K_EditTarget* RevertCopy() const { return revertCopy_; }
    // The Quake texture alignment ("Offset (X Y)", rotation, "Scale (X Y)").
    QuakeAlignment GetTextureAlignment() const;
    void SetTextureAlignment(const QuakeAlignment& alignment);
    std::int32_t RigidFlag() const { return rigid_; }
    void SetRigidFlag(std::int32_t flag) { rigid_ = flag; }
    RgbColor BackColour() const { return backColour_; }
    RgbColor FrontColour() const { return frontColour_; }
    std::uint8_t BackSmooth() const { return backSmooth_; }
    std::uint8_t FrontSmooth() const { return frontSmooth_; }
    // The model objects keep no colour index: loading and Apply leave this one as set.
    std::uint16_t ColourIndex() const { return colourIndex_; }
    const std::int16_t* BoundsMinimum() const { return boundsMin_; }
    const std::int16_t* BoundsMaximum() const { return boundsMax_; }
    // An object's segment count, form and extrusion axis.
    std::int32_t Levels() const { return levels_; }
    std::int32_t Profile() const { return profile_; }
    std::int32_t Axis() const { return axis_; }

protected:
    // A new zero-filled target of this target's class, not initialised; null without memory.
    virtual K_EditTarget* NewSameKind() const;
    // After a change checked by `check`: 1 while the document holds; else `before` (a target
    // loaded before the change) is applied to put it back and the refusal is answered.  Frees
    // `before`.
    static std::int32_t KeepOrPutBack(const GrowthCheck& check, K_EditTarget* before);
    // Releases what the target owns, leaving it empty (the target itself stays).
    void ReleaseOwned();
    // Destroys the list and clears the pointer.
    static void DropList(K_AttachmentList** list);

    std::int32_t side_ = 0;
    K_Transform* transform_ = nullptr;
    RgbColor backColour_;
    RgbColor frontColour_;
    std::uint8_t backSmooth_ = 0;
    std::uint8_t frontSmooth_ = 0;
    std::uint16_t colourIndex_ = 0;
    std::int32_t offsetX_ = 0;
    std::int32_t offsetY_ = 0;
    std::int32_t rotation_ = 0;
    double scaleX_ = 0.0;
    double scaleY_ = 0.0;
    std::int32_t rigid_ = 0;
    K_AttachmentList* attachments_ = nullptr;
    K_AttachmentList* secondAttachments_ = nullptr;
    std::int16_t boundsMin_[3] = {};
    std::int16_t boundsMax_[3] = {};
    std::int32_t levels_ = 0;
    std::int32_t profile_ = 0;
    std::int32_t axis_ = 0;
    K_EditTarget* revertCopy_ = nullptr;
};

// The target of one design-view object, for the Quake Object Properties dialog.
class K_ObjectEditTarget : public K_EditTarget {
public:
    // Clears the object pointer only: the other fields stay as allocated (zero).
    void Init() override;
    void Free() override;
    std::int32_t SaveState() override;
    // The object takes the target's list (its own is destroyed; the target holds none after);
    // colours, smooth flags and, where they changed, the placement, levels, profile and axis go
    // back to the object.  No undo step; the rigid flag, bounds and side are not written.  1,
    // or 0 without an object.
    std::int32_t Apply() override;
    // Stores the position in the transform and moves the object there at once.
    std::int32_t SetPosition(const EditTargetTriple* values) override;

    // Copies the object's list (an empty one when it has none), world transform, colours,
    // smooth flags, bounds, level count, profile, axis and rigid flag.  Nothing for null.
    void LoadFromObject(K_ObjectNode* object);
    K_ObjectNode* Object() const { return object_; }

protected:
    K_EditTarget* NewSameKind() const override;

private:
    // What Apply hands to the object.
    void ApplyToObject();

    K_ObjectNode* object_ = nullptr;
};

// The target of one surface of the surface editor: both of its attachment lists.
class K_SurfaceEditTarget : public K_EditTarget {
public:
    void Init() override;
    void Free() override;
    std::int32_t SaveState() override;
    // The surface takes both lists (its own are destroyed); the target holds none after.  1, or
    // 0 without a surface.
    std::int32_t Apply() override;
    // A surface has sides: 1.
    std::int32_t HasSide() const override;

    // Copies the surface's two lists (empty ones for a list it lacks); no transform.  Nothing
    // for null.
    void LoadFromSurface(K_Surface* surface);
    K_Surface* Surface() const { return surface_; }

protected:
    K_EditTarget* NewSameKind() const override;

private:
    K_Surface* surface_ = nullptr;
};

// The target of one surface feature of the surface editor: its attachment list.
class K_FeatureEditTarget : public K_EditTarget {
public:
    void Init() override;
    void Free() override;
    std::int32_t SaveState() override;
    // The feature takes the list (its own is destroyed); the target holds none after.  1, or 0
    // without a feature.
    std::int32_t Apply() override;

    // Copies the feature's list (an empty one when it has none); no transform.  Nothing for
    // null.
    void LoadFromFeature(K_SurfaceFeature* feature);
    K_SurfaceFeature* Feature() const { return feature_; }

protected:
    K_EditTarget* NewSameKind() const override;

private:
    K_SurfaceFeature* feature_ = nullptr;
};
