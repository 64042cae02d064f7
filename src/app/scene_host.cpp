/*
 * Holds one 3-D scene together: it makes the settings, model and observer, keeps the child
 * windows, and passes settings and notices on to them. Set-up order matters, because the world
 * takes its background from the settings and the observer is tied to the model holder. Two lists
 * track the children: controllers_ receives the broadcasts, while entries_ ties a window, kind and
 * controller together and also holds parts made for a requester. Notices change the world before
 * they reach the children, so a view finds the new state. Whenever the world or observer is
 * replaced, the controller record must be filled again.
 */
#include "app/scene_host.h"

#include <new>

#include "app/settings.h"
#include "core/array.h"
#include "core/path.h"
#include "core/result.h"
#include "math/scale_plane.h"
#include "model/light.h"
#include "model/model_object.h"
#include "textures/texture_import.h"
#include "textures/texture_list.h"
#include "ui/color_palette_pane.h"
#include "walk/model_holder.h"
#include "walk/observer.h"

namespace {

constexpr std::uint16_t kOpaque = 0xFFFF;
constexpr std::int32_t kBothSides = 1;

bool IsGalleryWalkKind(std::int32_t kind) {
    return kind == kGalleryWalkKind || kind == kGalleryPreviewKind;
}

// Units compare equal within one part in 10000, as the model's own units do.
bool SameFactor(double a, double b) {
    // Inches against feet give 0.0254 / 0.3048, about 0.083, so they differ. A zero divisor gives
    // infinity or NaN, which fails the range test and also counts as different.
    const double ratio = a / b;
    return ratio >= 0.9999 && ratio <= 1.0001;
}

// Groups are always descended into; countGroups decides only whether the world and the groups add
// themselves. A world holding one object and a group of two gives 3 without countGroups and 5 with
// it.
std::int32_t CountTree(const K_ModelObject* object, std::int32_t countGroups) {
    std::int32_t count = 0;
    if (countGroups || !(object->IsWorld() || object->IsGroup())) ++count;
    for (std::int32_t i = 0; i < object->ChildCount(); ++i) {
        count +=
            CountTree(static_cast<K_ModelObject*>(object->Children()->PointerAt(i)), countGroups);
    }
    return count;
}

}  // namespace

// ---- set-up and release ---------------------------------------------------------------------

std::int32_t K_SceneHost::MakeScene() {
    settings_ = NewSettings();
    // A failure here or below returns at once and keeps what was already made; Free checks each
    // pointer and so can clear up a half-made scene.
    if (!settings_) return kResultNoMemory;
    settings_->LoadOrSave(kSettingsLoad);

    holder_ = NewModelHolder();
    if (!holder_ || holder_->Init(this) != 0) return kResultNoMemory;
    // Borrowed from the holder, so it must be fetched again after RemakeModel and dropped when the
    // holder is disposed of.
    world_ = holder_->Model();
    if (world_) world_->SetColour(settings_->Lighting()->background, kOpaque, kBothSides);

    controllers_ = NewArray(0, kPointerSize, 4);
    entries_ = NewArray(0, kPointerSize, 4);
    if (!controllers_ || !entries_) return kResultNoMemory;
    for (K_TextureList*& list : textures_) {
        list = new (std::nothrow) K_TextureList;
        if (!list || list->Init() != 0) return kResultNoMemory;
        list->SetOwner(this);
    }
    return 0;
}

std::int32_t K_SceneHost::Init(K_Object* owner) {
    K_Controller::Init(owner);
    frame_ = owner;
    modified_ = 0;
    // A record set before Init is kept; one is made only when there is none.
    if (!Record()) SetRecord(ControllerRecord::New());
    if (!Record() || MakeScene() != 0) return kResultNoMemory;
    // Never left null after this point, since ChildWindowNotice asks current_ for its kind without
    // a check. The host itself stands in when no child is active.
    current_ = this;
    fullScreen_ = 0;
    SetKind(kSceneHostKind);
    // CreatePane hands holder_ to the new observer, so this has to follow MakeScene. The observer
    // gets no entry; observer_ alone owns it.
    observer_ = static_cast<K_Observer*>(CreatePane(this, kObserverPartKind));
    if (!observer_) return kResultNoMemory;
    FillControllerRecord(this);
    SetNextHandler(this);
    // Forced, so the lens and units are compared and taken over even when a section reports no
    // change.
    ApplySettings(settings_, 1);
    ReceiveCommand(nullptr, kNoticeEvent, kNoticeResetScene, 0);
    return 0;
}

// Children and entries go first, while the world and observer they refer to still exist, and the
// textures go after the model that uses them. Pointers are cleared on the way, and the counts read
// 0 for a missing list, so this also works after a failed Init.
void K_SceneHost::Free() {
    for (std::int32_t i = 0; i < ChildCount(); ++i)
        ChildAt(i)->Free();
    for (std::int32_t i = 0; i < EntryCount(); ++i)
        EntryAt(i)->Close();
    if (controllers_) controllers_->Destroy();
    if (entries_) entries_->Destroy();
    controllers_ = entries_ = nullptr;
    if (holder_) holder_->Dispose();
    holder_ = nullptr;
    world_ = nullptr;
    if (observer_) observer_->Dispose();
    observer_ = nullptr;
    if (settings_) settings_->Free();
    settings_ = nullptr;
    if (textures_[0]) textures_[0]->ReleaseAll(1);
    for (K_TextureList*& list : textures_) {
        if (list) list->Dispose();  // frees the list itself
        list = nullptr;
    }
    K_Controller::Free();
}

std::int32_t K_SceneHost::EmptyScene(K_Settings* settings) {
    // An open child would keep pointers to the world and observer that are about to be replaced.
    // With no entries left, CreatePane below also cannot find an older part and has to make a new
    // observer.
    if (ChildCount() > 0 || EntryCount() > 0) return kResultFailed;
    // The objects go before the texture records they use.
    if (holder_->RemakeModel() != 0) return kResultNoMemory;
    world_ = holder_->Model();
    for (K_TextureList* list : textures_)
        list->DisposeAll();
    // Copied before the observer and the reset, which read their values from settings_, not from
    // the argument.
    if (const std::int32_t result = settings_->CopyFrom(settings); result != 0) return result;
    world_->SetColour(settings_->Lighting()->background, kOpaque, kBothSides);
    observer_->Dispose();
    observer_ = static_cast<K_Observer*>(CreatePane(this, kObserverPartKind));
    if (!observer_) return kResultNoMemory;
    // The record still names the old world and observer until this runs.
    FillControllerRecord(this);
    modified_ = 0;
    ApplySettings(settings_, 1);
    ReceiveCommand(nullptr, kNoticeEvent, kNoticeResetScene, 0);
    return 0;
}

K_ModelHolder* K_SceneHost::NewModelHolder() {
    return new (std::nothrow) K_ModelHolder;
}

K_Observer* K_SceneHost::NewObserver() {
    return new (std::nothrow) K_Observer;
}

K_Controller* K_SceneHost::NewWalkWindow() {
    return new (std::nothrow) K_Controller;
}

void K_SceneHost::FillControllerRecord(K_Controller* controller) {
    if (ControllerRecord* record = controller->Record()) {
        record->world = world_;
        record->observer = observer_;
    }
}

// A scene whose holder or world is not made yet answers 0, not 1.
std::int32_t K_SceneHost::IsUntouched() {
    return holder_ && world_ && world_->ChildCount() == 0 ? 1 : 0;
}

// ---- children -------------------------------------------------------------------------------

std::int32_t K_SceneHost::ChildCount() const {
    return controllers_ ? controllers_->Count() : 0;
}

K_Controller* K_SceneHost::ChildAt(std::int32_t index) const {
    return static_cast<K_Controller*>(controllers_->PointerAt(index));
}

std::int32_t K_SceneHost::EntryCount() const {
    return entries_ ? entries_->Count() : 0;
}

ChildControllerEntry* K_SceneHost::EntryAt(std::int32_t index) const {
    return static_cast<ChildControllerEntry*>(entries_->PointerAt(index));
}

K_Controller* K_SceneHost::FindChildController(std::int32_t kind) const {
    for (std::int32_t i = ChildCount() - 1; i >= 0; --i) {
        if (ChildAt(i)->Kind() == kind) return ChildAt(i);
    }
    return nullptr;
}

// A null window matches the first entry that has no window, such as a part made by CreatePane, so
// a caller that may pass null must check the entry it gets.
std::int32_t K_SceneHost::FindEntry(const void* window) const {
    for (std::int32_t i = 0; i < EntryCount(); ++i) {
        if (EntryAt(i)->GetView() == window) return i;
    }
    return -1;
}

// Searches from the end, like FindChildController, so both pick the newest of several with the
// same kind.
std::int32_t K_SceneHost::FindEntryOfKind(std::int32_t kind) const {
    for (std::int32_t i = EntryCount() - 1; i >= 0; --i) {
        if (EntryAt(i)->GetKind() == kind) return i;
    }
    return -1;
}

// One part of a kind serves all requesters: an existing entry's part is returned first. The
// observer is made here; any other part is made by the requesting controller and then entered, so
// the next request finds it.
K_Object* K_SceneHost::CreatePane(K_Object* requester, std::int32_t kind) {
    const std::int32_t existing = FindEntryOfKind(kind);
    if (existing >= 0) return static_cast<K_Object*>(EntryAt(existing)->GetController());
    if (kind == kObserverPartKind) {
        K_Observer* observer = NewObserver();
        if (!observer) return nullptr;
        observer->Init(holder_);
        observer->SetOwner(this);
        return observer;
    }
    auto* maker = dynamic_cast<K_Controller*>(requester);
    // The host must not be its own maker, because the call below would come straight back here
    // without end.
    if (!maker || maker == this) return nullptr;
    K_Object* part = maker->CreatePane(maker, kind);
    if (!part) return nullptr;
    auto* entry = new (std::nothrow) ChildControllerEntry;
    if (entry) {
        entry->Init(part, kind);
        // Without an entry the part still goes to its requester, but a later request cannot find
        // it and makes another.
        if (entries_->AppendPointer(entry) < 0) delete entry;
    }
    return part;
}

K_Window* K_SceneHost::MakeWindow(std::int32_t kind) {
    if (kind == kSceneHostKind) return nullptr;
    // Calls the base directly, because this class's own SetTitle would rename every child as well.
    if (IsGalleryWalkKind(kind)) K_Controller::SetTitle("Gallery");
    return MakeSceneHostWindow(this, kind);
}

void K_SceneHost::SetTitle(const char* text) {
    K_Controller::SetTitle(text);
    // Read back from the base, so the children get the title as it was stored rather than the raw
    // text.
    char title[kControllerTitleSize];
    GetTitle(title);
    for (std::int32_t i = 0; i < ChildCount(); ++i)
        ChildAt(i)->SetTitle(title);
}

void K_SceneHost::OpenChildWindow(ChildWindowPlacement placement, std::int32_t kind) {
    if (!IsGalleryWalkKind(kind)) return;  // the scene host opens only its walk windows
    // At most one window of each kind is opened: a second request brings the first to the front
    // and refreshes its record, in case the world or observer has changed.
    if (K_Controller* open = FindChildController(kind)) {
        const std::int32_t index = FindEntryOfKind(kind);
        if (index >= 0) BringSceneWindowToFront(static_cast<K_Window*>(EntryAt(index)->GetView()));
        FillControllerRecord(open);
        return;
    }
    K_Controller* controller = NewWalkWindow();
    if (!controller) return;
    // The record must exist before FillControllerRecord, which does nothing for a controller
    // without one.
    controller->SetRecord(ControllerRecord::New());
    controller->SetNextHandler(this);
    controller->SetKind(kind);
    controller->Init(OwnerFrame());
    FillControllerRecord(controller);
    controller->WindowEvent(kWindowCreated);

    auto* entry = new (std::nothrow) ChildControllerEntry;
    if (!entry) {
        controller->Free();
        return;
    }
    entry->Init(controller, kind);
    K_Window* window = controller->MakeWindow(kind);
    entry->SetView(window);
    // The entry is appended first, so when the second append fails it is already listed and has to
    // be taken out again before it is deleted.
    if (entries_->AppendPointer(entry) < 0 || controllers_->AppendPointer(controller) < 0) {
        const std::int32_t index = FindEntry(window);
        // Compared with the entry itself, because a null window could have found some other entry.
        if (index >= 0 && EntryAt(index) == entry) entries_->Delete(index);
        delete entry;
        controller->Free();
        return;
    }
    // Sent to the new child alone. Going through ReceiveCommand would also reset the units, lights
    // and observer of a scene that is already in use.
    controller->Notice(nullptr, kNoticeEvent, kNoticeResetScene, 0);
    if (window) ShowSceneChildWindow(this, window, placement, kind);
}

std::int32_t K_SceneHost::ChildWindowNotice(K_Window* window, std::int32_t event) {
    const std::int32_t index = FindEntry(window);
    if (index < 0) return Kind();
    ChildControllerEntry* entry = EntryAt(index);
    // Read now, because a close event ends with the entry closed, and the kind is still the
    // result.
    const std::int32_t kind = entry->GetKind();
    if (!IsGalleryWalkKind(kind)) return -1;
    auto* controller = static_cast<K_Controller*>(entry->GetController());
    std::int32_t result = kind;
    if (event == 1 || event == 4) {
        if (controller != current_) {
            // Compares with the controller active until now, so current_ may change only after the
            // event is sent.
            controller->WindowEvent(current_->Kind() == controller->Kind()
                                        ? kWindowActivated
                                        : kWindowActivatedAfterOtherKind);
            current_ = controller;
        }
    } else if (event == 5) {
        // Leaves the loop after the deletion, since the later indices have moved down by one.
        for (std::int32_t i = 0; i < ChildCount(); ++i) {
            if (ChildAt(i) == controller) {
                controllers_->Delete(i);
                break;
            }
        }
        controller->Free();
        // The freed controller may have been the current one; the next activation would otherwise
        // ask a dead object for its kind.
        current_ = this;
        // Taken off the list before it is closed, so no lookup can return a closed entry.
        entries_->Delete(index);
        entry->Close();
        if (ChildCount() == 0) result = kSceneHostKind;
    }
    return result;
}

// ---- notices and settings -------------------------------------------------------------------

void K_SceneHost::ReceiveCommand(K_Object* sender, std::int32_t kind, std::int32_t code,
                                 std::int32_t value) {
    // A document read comes as a pair of notices. The removal clears lights and units beforehand,
    // so that the event afterwards can tell whether the document brought units of its own and fall
    // back to inches, 0.0254 metres, if not.
    if (world_ && code == kNoticeDocumentRead && kind == kNoticeRemoval) {
        world_->SetLights(nullptr);
        world_->ClearUnits();
    } else if (world_ && code == kNoticeDocumentRead && kind == kNoticeEvent) {
        if (!world_->GetUnits()) {
            K_Scale inches;
            inches.Set(0.0254);
            world_->SetUnits(&inches);
        }
    } else if (world_ && code == kNoticeResetScene && kind == kNoticeEvent) {
        world_->ClearUnits();
        K_Scale units;
        units.Set(settings_->Units()->metersPerUnit);
        world_->SetUnits(&units);
        SetObserverPlacement(settings_->Defaults()->home, FixedVector3{});
        SetObserverLens(static_cast<std::int16_t>(settings_->Navigation()->lens),
                        static_cast<std::int16_t>(settings_->Navigation()->filmWidth));
        // Removed first, so that if no new list can be made the world has no lights instead of the
        // old ones. The world gets a list of its own, filled from the settings, not the settings'
        // list itself.
        world_->SetLights(nullptr);
        if (K_LightList* lights = NewLightList()) {
            settings_->Lighting()->lights->CopyInto(lights);
            world_->SetLights(lights);
        }
    }
    // Children hear every notice, including those the host does nothing with, and only after the
    // world has changed.
    for (std::int32_t i = 0; i < ChildCount(); ++i)
        ChildAt(i)->Notice(sender, kind, code, value);
}

K_Object* K_SceneHost::Settings() {
    return settings_;
}

// Each section is looked at only when forced or when its Modified is not -1, and even then applied
// only if its values differ from those in use. The children receive the settings in every case and
// decide for themselves.
void K_SceneHost::ApplySettings(K_Object* object, std::int32_t forced) {
    auto* settings = static_cast<K_Settings*>(object);
    if (!settings) return;
    K_NavigationSettings* navigation = settings->Navigation();
    if ((forced || navigation->Modified() != -1) && observer_ &&
        (observer_->LensFocal() != navigation->lens ||
         observer_->LensFilm() != navigation->filmWidth)) {
        SetObserverLens(static_cast<std::int16_t>(navigation->lens),
                        static_cast<std::int16_t>(navigation->filmWidth));
    }
    K_UnitSettings* units = settings->Units();
    if ((forced || units->Modified() != -1) && world_) {
        const K_Scale* current = world_->GetUnits();
        if (!current || !SameFactor(current->Value(), units->metersPerUnit)) {
            K_Scale scale;
            scale.Set(units->metersPerUnit);
            // Going from inches to feet gives 0.0254 / 0.3048, about 0.0833, or 5461 in 16.16, so
            // a coordinate of 12 becomes 1. A world without units has nothing to convert and keeps
            // result 0.
            std::int32_t result = 0;
            // The ratio by which the model's coordinates change, old units over new, as the
            // world's own rescaling takes it: the observer and the views follow the geometry.
            if (current)
                result = RescaleWorld(DoubleToFixed(current->Value() / units->metersPerUnit));
            // The new units take effect only if every child accepted the ratio; after a failure
            // the world keeps its old ones.
            if (result == 0) world_->SetUnits(&scale);
        }
    }
    for (std::int32_t i = 0; i < ChildCount(); ++i)
        ChildAt(i)->ApplySettings(settings, forced);
}

// The first child that fails ends the work with its result, before the observer is moved. Only the
// observer's position is scaled, since angles do not depend on the unit.
std::int32_t K_SceneHost::RescaleWorld(std::int32_t ratio) {
    for (std::int32_t i = 0; i < ChildCount(); ++i) {
        if (const std::int32_t result = ChildAt(i)->RescaleWorld(ratio)) return result;
    }
    if (!observer_) return 0;
    FixedVector3 position;
    FixedVector3 angles;
    observer_->GetPlacementRaw(&position, &angles);
    for (std::int32_t i = 0; i < 3; ++i)
        position[i] = FixedMul(position[i], ratio);
    // Uses the move that bypasses recording, because a change of units is not a step of the user's
    // walk.
    observer_->MoveToNoRecord(position, angles);
    return 0;
}

// ---- the observer ---------------------------------------------------------------------------

void K_SceneHost::SetObserverPlacement(const FixedVector3& position,
                                       const FixedVector3& orientation) {
    if (observer_) observer_->MoveTo(position, orientation);
}

void K_SceneHost::GetObserverPlacement(FixedVector3* position, FixedVector3* orientation) const {
    if (observer_) observer_->GetPlacement(position, orientation);
}

void K_SceneHost::SetObserverLens(std::int16_t focal, std::int16_t film) {
    if (observer_) observer_->SetLens(focal, film);
}

void K_SceneHost::MoveObserverAndGalleries(const FixedVector3& position,
                                           const FixedVector3& orientation) {
    SetObserverPlacement(position, orientation);
    // The "Gallery" walk windows share the observer until they have cameras of their own.
}

void K_SceneHost::SetObserverOrientationMode(std::int32_t mode) {
    if (observer_) observer_->SetRecordMode(mode, mode != 0 ? 1 : 0);
}

void K_SceneHost::TourViewpoints() {
    if (!observer_) return;
    observer_->SetRecordMode(0, 0);
    // A failed jump ends the tour only when there are no viewpoints at all; with some present, the
    // tour still runs.
    if (observer_->GoToViewpoint(0) != 0 && observer_->ViewpointCount() == 0) return;
    observer_->CycleViewpoints();
}

std::int32_t K_SceneHost::AddTextures() {
    K_Array* paths = NewArray(0, sizeof(K_Path), 8);
    if (!paths) return 0;
    std::int32_t added = 0;
    // Reaches the list only when the command returns 0; the paths are destroyed on either outcome.
    if (AddTexturesCommand(paths) == 0 && textures_[0]) {
        textures_[0]->AddTextureFiles(*paths);
        added = 1;
    }
    paths->Destroy();
    return added;
}

std::int32_t K_SceneHost::CountObjects(std::int32_t countGroups) const {
    return world_ ? CountTree(world_, countGroups) : 0;
}

void K_SceneHost::SetFullScreen(K_Controller* controller, std::int32_t on) {
    // Set before the lookup, so the flag changes even when the controller's kind has no entry.
    fullScreen_ = static_cast<std::int8_t>(on != 0);
    const std::int32_t index = FindEntryOfKind(controller->Kind());
    if (index < 0) return;
    // The saved rectangle and zoom state live in the host so that they outlast the window being
    // replaced: the call that leaves full screen gets the same two variables as the one that
    // entered it.
    SwitchSceneWindow(this, EntryAt(index), controller, on, &savedWindowRect_, &wasZoomed_);
}

// The palette still belongs to the settings and the editor only borrows it. Without a palette the
// editor's colour stays as it was.
void AttachSceneHostDefaults(EditorDefaults* editor, K_SceneHost* host) {
    editor->host = host;
    K_ColorPalettePane* palette = host->SceneSettings()->Defaults()->customColours;
    editor->palette = palette;
    if (palette) editor->colour = palette->GetFirstColor();
}
