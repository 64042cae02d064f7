// K_DocumentEditor: what a document keeps of each of its editor windows, whichever class drives
// it: the edited object and surface, the view number and kind handed over at Init, the zoom and
// the framework window the document gave it.  The stand-in editor and the editor windows of the
// design views derive from it, so the document reads them alike.
//
// The document makes its editors through one maker that the program installs at start-up
// (the editor windows live above this floor); without one, or for kinds it does not make, the
// document makes a stand-in.  Portable.
#pragma once

#include <cstdint>

#include "app/controller.h"
#include "model/free_notice.h"

class K_Array;
class K_ModelObject;
class K_Window;

class K_DocumentEditor : public K_Controller {
public:
    // The window the document gives for the controller's kind, asked for once; AttachToWindow
    // then puts the editor's panes into it.
    K_Window* MakeWindow(std::int32_t kind) override;
    // 1 when the object is the edited object.
    std::int32_t ShowsObject(K_Object* object) override;

    void SetEditedObject(K_ModelObject* object) { object_ = object; }
    K_ModelObject* EditedObject() const { return object_; }
    void SetSurface(K_Object* surface) { surface_ = surface; }
    K_Object* Surface() const { return surface_; }
    // The zoom factor (1.0: one pixel per world unit); the second argument keeps the visible
    // part in place.
    virtual void SetZoom(double zoom, std::int32_t keepVisible);
    double ZoomFactor() const { return zoom_; }
    // The view number and view kind handed over at Init (-1 and 0 without a view record).
    std::int32_t ViewNumber() const { return viewNumber_; }
    std::int32_t ViewKind() const { return viewKind_; }
    // Forgets the window (it was destroyed or taken over), or takes another one (its panes
    // moved there, as full screen does).
    void ForgetWindow() { window_ = nullptr; }
    void MoveToWindow(K_Window* window) { window_ = window; }
    K_Window* Window() const { return window_; }
    // Draws the selection marks of the object and of the list's objects (exclusive-or) in the
    // editor's view; nothing here (the design windows draw them).
    virtual void DrawSelectionHandles(K_Object* /*object*/, const K_Array* /*list*/) {}

protected:
    // Reads the view number and kind of the view record the document put in the controller
    // record (Init calls it).
    void TakeViewIdentity();
    // Puts the editor's own panes into the window it was just given; nothing here.
    virtual void AttachToWindow(K_Window* window);
    void SetZoomFactor(double zoom) { zoom_ = zoom; }
    // Told of every free before the editor lets go of its own object and surface (which it
    // then does), so that an editor keeping more still sees what it shows; nothing here.
    virtual void FreeingElsewhere(const void* /*thing*/) {}

private:
    K_ModelObject* object_ = nullptr;
    K_Object* surface_ = nullptr;
    // The document closes the editors of an object that leaves the world; what is freed while
    // an editor stays (a surface its object no longer has, the whole tree) is let go here.
    void LetGoOf(const void* thing);
    K_FreeRelay<K_DocumentEditor, &K_DocumentEditor::LetGoOf> keeper_{this};
    K_Window* window_ = nullptr;
    double zoom_ = 1.0;
    std::int32_t viewNumber_ = -1;
    std::int32_t viewKind_ = 0;
};

// Makes the controller of an editor of `kind` (75 design, 76 surface, 77 tumble, 79 lighting
// model), not yet initialised; null for the kinds it leaves to the stand-in.
using DocumentEditorMaker = K_DocumentEditor* (*)(std::int32_t kind);
// The program's maker; null until start-up installs one.
extern DocumentEditorMaker gDocumentEditorMaker;
// The maker of the lighting-model editors (kind 79), asked before gDocumentEditorMaker for that
// kind; null until start-up installs one.
extern DocumentEditorMaker gLightingEditorMaker;
// The maker of the tumble editors (kind 77), asked before gDocumentEditorMaker for that kind;
// null until start-up installs one.
extern DocumentEditorMaker gTumbleEditorMaker;
// The maker of the surface editors (kind 76), asked before gDocumentEditorMaker for that kind;
// null until start-up installs one.
extern DocumentEditorMaker gSurfaceEditorMaker;

// Makes the controller of a document's walk window (kinds 78 and 81), not yet initialised.
using WalkWindowMaker = K_DocumentEditor* (*)();
// The program's maker; null until start-up installs one (the document then makes a stand-in).
extern WalkWindowMaker gWalkWindowMaker;

// Makes the observer of a new document (the design views' kind); null until start-up installs
// one, and the scene host's observer is made instead.
class K_Observer;
using DocumentObserverMaker = K_Observer* (*)();
extern DocumentObserverMaker gDocumentObserverMaker;

// Runs the Quake Object Properties dialog on an object's target, opening on `page` ('OBJP' of
// the design views): 0 Cancel, 1 OK, -1 not shown.  OK marks `host` changed.  Null until the
// Quake level support installs it at start-up; the views then show nothing.
class K_ObjectEditTarget;
class K_SceneHost;
using ObjectPropertiesRunner = std::int32_t (*)(K_ObjectEditTarget* target, std::int32_t page,
                                                K_SceneHost* host);
extern ObjectPropertiesRunner gObjectPropertiesRunner;
