/*
 * Carries out the walk window's commands and notices once WalkCommandRouteOf and WalkNoticeActions
 * have classified them. Effects go three ways: to the window through its site interface, to the
 * owner as commands passed up, and to the camera directly. No state is kept here; the owner and
 * the camera may be null and their steps are then skipped, but the site must exist. Work meant for
 * a document or scene host finds it by casting the owner, so another kind of controller simply
 * ignores it. Starting a tour and stepping it both report the observer's move to the owner, but
 * only after the camera has really moved.
 */
#include "walk/window/walk_window_commands.h"

#include "app/controller.h"
#include "app/document.h"
#include "app/notice_codes.h"
#include "app/scene_host.h"
#include "model/model_object.h"
#include "walk/observer.h"
#include "walk/window/walk_window_rules.h"

namespace {

constexpr std::uint16_t kOpaque = 0xFFFF;

void PassUp(K_Controller* owner, K_Object* sender, std::int32_t kind, std::int32_t code,
            std::int32_t value) {
    if (owner) owner->ReceiveCommand(sender, kind, code, value);
}

// The views show the observer's new place, and the document keeps it.
void TellObserverMoved(K_Controller* owner) {
    PassUp(owner, nullptr, kNoticeChange, kCodeObserver, 0);
    if (owner) owner->SetModified(1);
}

}  // namespace

void CarryWalkCommand(WalkWindowSite* site, K_Controller* owner, K_Observer* camera,
                      K_ModelObject* object, K_Object* sender, std::int32_t kind, std::int32_t code,
                      std::int32_t value) {
    switch (WalkCommandRouteOf(kind, code)) {
        case WalkCommandRoute::kObserverMoved:
            TellObserverMoved(owner);
            return;
        case WalkCommandRoute::kPassCode:
            PassUp(owner, nullptr, kind, code, 0);
            return;
        case WalkCommandRoute::kRecolour:
            site->Recolour();
            return;
        case WalkCommandRoute::kSelectObject:
            // The window's own object is passed up as a null sender; a different sender goes
            // through unchanged. The cast makes both sides K_Object pointers for the comparison.
            PassUp(owner, sender == static_cast<K_Object*>(object) ? nullptr : sender, kind, code,
                   value);
            return;
        case WalkCommandRoute::kSurfaceToEdit:
            PassUp(owner, sender, kind, code, value);
            return;
        case WalkCommandRoute::kLightEditor:
            if (auto* document = dynamic_cast<K_Document*>(owner))
                document->ShowEditor(object, 0, nullptr, kLightingEditorKind);
            return;
        case WalkCommandRoute::kFollowAndPass:
            // The window follows the camera before the owner hears of the change, so its own view
            // is already up to date if the owner answers with further notices.
            site->FollowCamera();
            PassUp(owner, nullptr, kind, code, 0);
            return;
        case WalkCommandRoute::kFollow:
            site->FollowCamera();
            return;
        case WalkCommandRoute::kRecordMode:
            if (auto* host = dynamic_cast<K_SceneHost*>(owner))
                host->SetObserverOrientationMode(value);
            return;
        case WalkCommandRoute::kTour:
            BeginWalkTour(owner, camera);
            return;
    }
}

void CarryWalkNotice(WalkWindowSite* site, K_Controller* owner, K_Observer* camera,
                     std::int32_t kind, std::int32_t code) {
    // The actions are bits. Reattaching and applying settings each end the call, in that order of
    // precedence, while the texture refresh and the redraw can both happen, the refresh first so
    // that the redraw comes after it.
    const std::uint32_t actions = WalkNoticeActions(kind, code);
    if (actions & kWalkNoticeReattach) {
        if (camera) camera->AttachModel();
        site->RedrawView();
        return;
    }
    if (actions & kWalkNoticeApplySettings) {
        // A notice of kind kNoticeEvent forces the settings through even where they are not marked
        // as modified.
        if (owner) site->ApplySettings(owner->Settings(), kind == kNoticeEvent ? 1 : 0);
        return;
    }
    if (actions & kWalkNoticeRefreshTextureInfo)
        if (auto* document = dynamic_cast<K_Document*>(owner)) document->RefreshTextureInfo();
    if (actions & kWalkNoticeRedraw) site->RedrawView();
}

void ApplyWalkSettingsUse(const WalkSettingsUse& use, K_Observer* camera, WalkSettingsView* view) {
    bool relayout = false;
    if (use.navigation) {
        // The lens is set only when the focal length or film width differs, so reapplying the same
        // settings leaves it alone.
        if (camera && (camera->LensFocal() != use.lens || camera->LensFilm() != use.filmWidth))
            camera->SetLens(use.lens, use.filmWidth);
        if (view) {
            view->SetOptions(use.options);
            // A changed size is only remembered here; the layout waits until the camera has its
            // flags and model.
            relayout = view->SetViewSize(use.viewH, use.viewV) != 0;
        }
    }
    if (use.render && camera) camera->SetRenderFlags(use.renderFlags);
    if (camera) camera->AttachModel();
    // The camera's part above happens regardless of `counted`; without it the view is neither laid
    // out nor redrawn.
    if (!use.counted || !view) return;
    // Layout comes first because the viewport and the redraw depend on the pane's final size.
    if (relayout) view->RelayoutOwnerWindow();
    view->UpdateViewport();
    view->RedrawAll();
}

std::int32_t BeginWalkTour(K_Controller* owner, K_Observer* camera) {
    // A scene host is asked to leave record mode itself; with any other owner, or none, the camera
    // is switched directly. This happens even if the tour then fails to start.
    if (auto* host = dynamic_cast<K_SceneHost*>(owner))
        host->SetObserverOrientationMode(0);
    else if (camera)
        camera->SetRecordMode(0, 0);
    // A nonzero result from GoToViewpoint means the first viewpoint could not be reached: the tour
    // is refused with 0 and the owner is told nothing.
    if (!camera || camera->GoToViewpoint(0) != 0) return 0;
    TellObserverMoved(owner);
    return 1;
}

std::int32_t AdvanceWalkTour(K_Controller* owner, K_Observer* camera, std::int32_t steps) {
    // Returns 0 when StepTour moves no further, so the caller can tell that the tour is over.
    if (!camera || !camera->StepTour(steps)) return 0;
    TellObserverMoved(owner);
    return 1;
}

K_ModelObject* WalkWindowObject(K_Observer* camera, const ControllerRecord* record) {
    // The observer's current object wins over the record's world; the result is null when neither
    // is there.
    if (camera && camera->GetCurrentObject()) return camera->GetCurrentObject();
    return record ? dynamic_cast<K_ModelObject*>(record->world) : nullptr;
}

K_ModelObject* RecolourWalkObject(K_Observer* camera, K_ModelObject* object,
                                  const RgbColor* colour) {
    // The current object replaces the one passed in, and is returned even when no colour is given
    // and nothing is recoloured.
    if (camera && camera->GetCurrentObject()) object = camera->GetCurrentObject();
    if (object && colour) {
        // A non-geometric object gets full opacity; others keep their own, so only the colour
        // changes.
        const std::uint16_t opacity = object->IsNonGeometric() ? kOpaque : object->GetOpacity();
        object->SetColour(*colour, opacity, 1);
    }
    return object;
}
