/*
 * Gives controllers their default behaviour as links in a chain of handlers. Changes, settings,
 * the selected texture and child window requests go up to the next handler, while the other
 * operations do nothing or return a neutral answer until a derived class overrides them. The parts
 * of a scene host are released here too: an entry's kind selects a release, which the installed
 * gPartReleaser carries out. A hit-test pass is run by sending the controller a draw command.
 */
#include "app/controller.h"

#include <cstring>

#include "core/stream.h"
#include "draw/hit_test.h"

K_PartReleaser* gPartReleaser = nullptr;

ControllerRecord* ControllerRecord::New() {
    return new (std::nothrow) ControllerRecord;
}

void ControllerRecord::Free() {
    delete this;
}

std::int32_t K_Controller::Init(K_Object* owner) {
    owner_ = owner;
    title_[0] = '\0';
    return 0;
}

void K_Controller::Free() {
    // The controller owns its record, and the record deletes itself, so it must come from New and
    // not be shared. The controller must not be used after this call either.
    if (record_) record_->Free();
    record_ = nullptr;
    delete this;
}

void K_Controller::SetModified(std::int32_t value) {
    // Upward is null at the end of the chain and for a controller that is its own next handler, so
    // the request stops there instead of calling itself without end.
    if (K_Controller* up = Upward()) up->SetModified(value);
}

void K_Controller::WindowEvent(std::int32_t code) {
    lastWindowEvent_ = code;
}

K_Object* K_Controller::CreatePane(K_Object*, std::int32_t) {
    return nullptr;
}

void K_Controller::TakeValue(std::int32_t) {}

void K_Controller::AdjustPaneFrame(void*, std::int32_t, std::int32_t) {}

K_Window* K_Controller::MakeWindow(std::int32_t) {
    return nullptr;
}

std::int32_t K_Controller::ObjectChanged(K_Object* object, std::int32_t what) {
    if (K_Controller* up = Upward()) up->ObjectChanged(object, what);
    // The answer of the handler above is dropped; the caller gets 0 either way.
    return 0;
}

K_Object* K_Controller::SelectedTexture() {
    // An editor window answers with its document's choice.
    K_Controller* up = Upward();
    return up ? up->SelectedTexture() : nullptr;
}

std::int32_t K_Controller::ShowsObject(K_Object*) {
    return 0;
}

void K_Controller::TakeSecondValue(std::int32_t) {}

void K_Controller::ToolChosen(std::int32_t, std::int32_t, std::int32_t) {}

void K_Controller::ReceiveCommand(K_Object*, std::int32_t, std::int32_t, std::int32_t) {}

void K_Controller::Notice(K_Object*, std::int32_t, std::int32_t, std::int32_t) {}

K_Object* K_Controller::Settings() {
    K_Controller* up = Upward();
    return up ? up->Settings() : nullptr;
}

std::int32_t K_Controller::RescaleWorld(std::int32_t) {
    return 0;
}

void K_Controller::ApplySettings(K_Object*, std::int32_t) {}

std::int32_t K_Controller::QueryState(K_Object*, std::int32_t) {
    return -1;
}

void K_Controller::SetTitle(const char* text) {
    if (text) {
        // strncpy writes no NUL when the text fills the room, so the last byte is set by hand: of
        // 300 characters, 255 are kept and the NUL goes to index 255.
        std::strncpy(title_, text, kControllerTitleSize - 1);
        title_[kControllerTitleSize - 1] = '\0';
    }
    // Runs for a null text too, which puts the stored title on the window again. The base
    // MakeWindow returns null, so without an override the title is just stored.
    if (K_Window* window = MakeWindow(Kind())) SetControllerWindowTitle(window, title_);
}

void K_Controller::OpenChildWindow(ChildWindowPlacement placement, std::int32_t kind) {
    if (K_Controller* up = Upward()) up->OpenChildWindow(placement, kind);
}

void K_Controller::PrepareSettingsForWrite(K_Object*) {}

void K_Controller::EditAnchorUrl() {}

std::int32_t K_Controller::CanEditAnchorUrl() {
    return 0;
}

void K_Controller::ViewCommand() {}

std::int32_t K_Controller::CanViewCommand() {
    return 0;
}

void K_Controller::ShowObjectProperties() {}

void K_Controller::TakePairA(std::int32_t, std::int32_t) {}

void K_Controller::TakePairB(std::int32_t, std::int32_t) {}

std::int32_t K_Controller::HasSelection() {
    return 0;
}

std::int32_t K_Controller::CanPaste(K_Stream* stream) {
    return stream && stream->Position() != 0 ? 1 : 0;
}

std::int32_t K_Controller::SelectionFlags() {
    return 0;
}

void K_Controller::GetTitle(char* buffer) const {
    // No length is checked here: the caller's buffer needs room for kControllerTitleSize bytes to
    // take the longest title.
    std::strcpy(buffer, title_);
}

PartRelease PartReleaseForKind(std::int32_t kind) {
    switch (kind) {
        case 2:
        case 3:
        case 5:
        case 6:
        case 83:
            return PartRelease::kDetachGroupAndDestroyPane;
        case 7:
        case 8:
        case 9:
        case 10:
        case 26:
        case 27:
        case 28:
        case 30:
        case 31:
        case 32:
        case 36:
        case 37:
            return PartRelease::kDestroyPane;
        case 12:
        case 14:
        case 15:
        case 16:
        case 18:
        case 19:
        case 21:
        case 22:
        case 29:
        case 65:
        case 66:
        case 67:
        case 68:
            return PartRelease::kDisposeButtonGroup;
        // A kind not listed above has its part left alone by Close, so a new kind of pane or
        // button group needs a case here.
        default:
            return PartRelease::kNone;
    }
}

void ChildControllerEntry::Init(void* part, std::int32_t kind) {
    part_ = part;
    // The kind is kept in 16 bits and must fit them; the largest kind in the release table is 83.
    kind_ = static_cast<std::int16_t>(kind);
    view_ = nullptr;
}

void ChildControllerEntry::Close() {
    // With no releaser installed, or no part, the entry alone is freed. The view is not released
    // here, and the entry must have been made with new, as it deletes itself.
    if (gPartReleaser && part_) {
        switch (PartReleaseForKind(kind_)) {
            case PartRelease::kDestroyPane:
                gPartReleaser->DestroyPane(part_);
                break;
            case PartRelease::kDisposeButtonGroup:
                gPartReleaser->DisposeButtonGroup(part_);
                break;
            case PartRelease::kDetachGroupAndDestroyPane:
                gPartReleaser->DetachGroupAndDestroyPane(part_);
                break;
            case PartRelease::kNone:
                break;
        }
    }
    delete this;
}

std::int32_t RunHitTestPass(K_Controller* controller, std::int32_t h, std::int32_t v,
                            HitRecord* result) {
    // The lambda as first argument selects the overload that takes a drawing function, so this is
    // not a recursion. That pass calls it to draw; a null controller draws nothing.
    return RunHitTestPass(
        [controller] {
            if (controller)
                controller->ReceiveCommand(nullptr, kDrawFrameCommandKind, kDrawFrameCommand, 0);
            return 0;
        },
        h, v, result);
}
