/*
 * Holds the state a document reads from its editors, and defines the maker pointers. MakeWindow
 * passes the request to the next handler and keeps the window it gets. LetGoOf drops the object
 * and surface pointers as things are freed.
 */
#include "app/document_editor.h"

#include "model/model_object.h"
#include "model/view_record.h"

DocumentEditorMaker gDocumentEditorMaker = nullptr;
DocumentEditorMaker gLightingEditorMaker = nullptr;
DocumentEditorMaker gTumbleEditorMaker = nullptr;
DocumentEditorMaker gSurfaceEditorMaker = nullptr;
WalkWindowMaker gWalkWindowMaker = nullptr;
DocumentObserverMaker gDocumentObserverMaker = nullptr;
ObjectPropertiesRunner gObjectPropertiesRunner = nullptr;

K_Window* K_DocumentEditor::MakeWindow(std::int32_t kind) {
    if (window_) return window_;
    K_Controller* document = NextHandler();
    // An editor that is its own next handler would call itself without end.
    if (!document || document == this) return nullptr;
    window_ = document->MakeWindow(kind);
    // A null answer is not kept, so a later call asks the document again.
    if (window_) AttachToWindow(window_);
    return window_;
}

void K_DocumentEditor::AttachToWindow(K_Window*) {}

void K_DocumentEditor::LetGoOf(const void* thing) {
    FreeingElsewhere(thing);
    const K_ModelObject* object = object_;
    // Freeing the object's owner counts as freeing the object, and clears the surface too; a freed
    // surface clears only itself.
    const bool treeGoes = object && (thing == object || thing == object->Owner());
    if (treeGoes) object_ = nullptr;
    if (treeGoes || thing == static_cast<const void*>(surface_)) surface_ = nullptr;
}

std::int32_t K_DocumentEditor::ShowsObject(K_Object* object) {
    return object && object_ && object == static_cast<K_Object*>(object_) ? 1 : 0;
}

void K_DocumentEditor::SetZoom(double zoom, std::int32_t) {
    zoom_ = zoom;
}

void K_DocumentEditor::TakeViewIdentity() {
    // The document hands the view record over in the controller record.
    if (ControllerRecord* record = Record(); record && record->view) {
        viewNumber_ = record->view->Number();
        viewKind_ = record->view->Kind();
    }
}
