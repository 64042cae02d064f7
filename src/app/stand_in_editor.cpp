#include "app/stand_in_editor.h"

#include "model/model_object.h"
#include "model/view_record.h"

std::int32_t K_StandInEditor::Init(K_Object* owner) {
    K_Controller::Init(owner);
    // The document hands the view record over in the controller record's first word.
    if (ControllerRecord* record = Record(); record && record->view) {
        viewNumber_ = record->view->Number();
        viewKind_ = record->view->Kind();
    }
    return 0;
}

K_Window* K_StandInEditor::MakeWindow(std::int32_t kind) {
    if (window_) return window_;
    K_Controller* document = NextHandler();
    if (!document || document == this) return nullptr;
    window_ = document->MakeWindow(kind);
    return window_;
}

std::int32_t K_StandInEditor::ShowsObject(K_Object* object) {
    return object && object_ && object == static_cast<K_Object*>(object_) ? 1 : 0;
}

void K_StandInEditor::Notice(K_Object*, std::int32_t type, std::int32_t code, std::int32_t) {
    lastNoticeType_ = type;
    lastNoticeCode_ = code;
}
