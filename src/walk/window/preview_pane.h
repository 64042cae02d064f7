// K_PreviewPane: a pane that shows one model object turned by the mouse like a ball held in the
// hand.  The object is drawn through a glyph projector with a 2.14 rotation, fitted to the pane;
// a drag turns it (Shift locks the turn to one axis), a release can leave it spinning, and
// TurnToFace turns a chosen face towards the viewer in a short animation.  By default it shows
// a white box made for it.  The drag rules are preview_trackball.h's; this is their Win32 pane
// (preview_pane_win32.cpp).  The walk preview pane and the lighting-model editor's preview build
// on it.
#pragma once

#include <cstdint>

#include "math/fixed.h"
#include "math/int_types.h"
#include "math/rotation.h"
#include "model/free_notice.h"
#include "model/view_record.h"
#include "ui/pane.h"
#include "walk/window/preview_trackball.h"

class K_GlyphProjector;
class K_ModelHolder;
class K_ModelObject;
class K_Surface;

// The margin of the fit rectangle around the object.
inline constexpr std::int32_t kPreviewFitMargin = 10;

class K_PreviewPane : public K_Pane {
public:
    // The projector (made once) with its view record, the pane, an identity rotation with every
    // turn free; no spin, no damping.
    void Init(std::int32_t creationFlags) override;
    // Frees the rotation, projector and view record, and the default box with its holder.
    void Destroy() override;
    // The controls, then the object's facing faces and glyphs turned by the rotation, the
    // pane's centre being the origin.
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    // The fit scale for the rectangle (left + 10, 10, right - 10, bottom - 10).
    void FrameChanged() override;
    void MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    // With the left button the object turns with the drag and the pane redraws; without, while
    // spinning, it turns by the last drag once more.
    void MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                   std::int32_t inside) override;

    // The fit scale from the pane's rectangle and the object, taken again whenever the pane's
    // size changes.
    void ViewChanged();
    // Shows a white box of that half size (whole units) with a letter glyph on each face; the
    // box and its holder belong to the pane.  0; -1 for a half size outside 1 to 16383; -3
    // without memory.
    std::int32_t MakePreviewBox(std::int32_t halfSize);
    // Shows the object (not owned); its position gives the shading direction.
    void SetObject(K_ModelObject* object);
    K_ModelObject* Object() const { return object_; }

    void SetRotation(const FixedRotation& matrix) { rotation_.CopyFrom(matrix); }
    void GetRotation(FixedRotation* out) const { rotation_.CopyTo(out); }
    const FixedRotation& Rotation() const { return rotation_; }
    // Binary angles (0x4000 a full turn): turn, re-orthonormalise and redraw.
    void RotateX(std::int32_t angle);
    void RotateY(std::int32_t angle);
    void RotateZ(std::int32_t angle);
    // 1 x, 2 y, 4 z free.
    void SetAxisLocks(std::uint8_t flags) { rotation_.SetAxisLocks(flags); }
    void Orthonormalize() { rotation_.Orthonormalize(); }

    // The surface of the object's polygon, made on first use; none for a negative index.
    K_Surface* GetFaceSurface(std::int32_t index);
    // Turns the object in four blended, redrawn steps so that the polygon faces the viewer, then
    // redraws once more.  Nothing without a surface (a negative index has none).
    void TurnToFace(std::int32_t index);
    // One more turn by the last drag (shrunk to three quarters first with damping); redraws.
    void SpinStep();

    void SetSpin(bool on) { trackball_.SetSpin(on); }
    void SetDamping(bool on) { trackball_.SetDamping(on); }
    const PreviewTrackball& Trackball() const { return trackball_; }
    K_GlyphProjector* Projector() const { return projector_; }
    const ViewRecord& View() const { return view_; }
    Fixed FitScale() const { return fitScale_; }
    IntPoint ViewOrigin() const { return viewOrigin_; }
    // How many times the object was drawn (tests and the animation count redraws).
    std::int32_t DrawCount() const { return drawCount_; }

protected:
    // Draws the object alone (after any background a subclass paints).
    void DrawObject();
    // Redraws the whole pane, reason -1.
    void Redraw();

    ViewRecord view_;
    K_ModelHolder* boxHolder_ = nullptr;  // the default box's holder, owned
    FixedRotation rotation_;
    K_GlyphProjector* projector_ = nullptr;
    K_ModelObject* object_ = nullptr;
    // Lets go of the object shown when it, or its whole tree, is freed by another window.
    void LetGoOf(const void* thing);
    K_FreeRelay<K_PreviewPane, &K_PreviewPane::LetGoOf> keeper_{this};
    IntPoint viewOrigin_;
    Fixed fitScale_ = kFixedOne;
    PreviewTrackball trackball_;
    std::int32_t drawCount_ = 0;
};
