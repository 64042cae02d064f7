// The windows of a document: opening editors by kind, the bars, the window notices, and the
// window layout recorded in the settings before saving and opened again after loading.
#include <algorithm>
#include <new>

#include "app/document.h"
#include "app/document_editor.h"
#include "app/settings.h"
#include "app/stand_in_editor.h"
#include "model/model_object.h"
#include "model/undo.h"
#include "model/view_record.h"

namespace {

// Opens, shares, hides and closes the windows of a document's editors and bars, and turns the
// recorded window layout into open windows and back. entries_ pairs windows with controllers (a
// bar has none), while controllers_ keeps the editors, latest active first. An editor may take
// over a window: the panes of a design view wait in savedPanesA_ with windowA_, those of a tumble
// editor in savedPanesB_ with windowB_. ShowEditor leads to OpenChildWindow, and closing leads
// through CloseEditorEntry to CloseChild, so that both arrays, current_ and the saved panes stay
// in step.
bool IsEditorKind(std::int32_t kind) {
    return (kind >= kDesignEditorKind && kind <= kLightingEditorKind) ||
           kind == kGalleryPreviewKind;
}

// kSmallBarKind counts as a bar here, though BarKindOfCode yields it for no placement code.
bool IsBarKind(std::int32_t kind) {
    return kind == kTexturesBarKind || kind == kToolBarKind || kind == kDesignBarKind ||
           kind == kInfoPaletteBarKind || kind == kSmallBarKind;
}

// Words 0 to 3 hold left, top, right and bottom; OpenPlacedWindow puts the origin in words 4 and 5
// and the scale in word 6.
IntRect RectOf(const ChildWindowPlacement& placement) {
    return {placement.words[0], placement.words[1], placement.words[2], placement.words[3]};
}

// The bar kind that a placement code records, 0 for none.
std::int32_t BarKindOfCode(std::int32_t code) {
    switch (code) {
        case kPlaceToolBar:
            return kToolBarKind;
        case kPlaceDesignBar:
            return kDesignBarKind;
        case kPlaceTexturesBar:
            return kTexturesBarKind;
        case kPlaceInfoPaletteBar:
            return kInfoPaletteBarKind;
        default:
            return 0;
    }
}

// The kind that OpenChildWindow takes for a placement code, 0 for codes it does not open.
std::int32_t KindOfCode(std::int32_t code) {
    // These codes become view kinds, not editor kinds. OpenChildWindow takes kinds 1 to 6 as
    // design views and replaces them with kDesignEditorKind itself.
    if (code >= 1 && code <= 6) return ViewKindOfPlacementCode(code);
    if (code == kPlaceWalk) return kWalkWindowKind;
    return BarKindOfCode(code);
}

// This is a range test, so the placement codes between the two ends must all belong to editors.
bool IsEditorCode(std::int32_t code) {
    return code >= kPlaceOuterSurface && code <= kPlaceLighting;
}

}  // namespace

K_Controller* K_Document::NewWalkWindow() {
    if (gWalkWindowMaker) {
        if (K_DocumentEditor* walk = gWalkWindowMaker()) return walk;
    }
    return new (std::nothrow) K_StandInEditor;
}

K_DocumentEditor* K_Document::NewEditor(std::int32_t kind) {
    // The editors of one kind each, asked before the design windows' maker.
    const struct {
        std::int32_t kind;
        DocumentEditorMaker maker;
    } kindMakers[] = {{kLightingEditorKind, gLightingEditorMaker},
                      {kTumbleEditorKind, gTumbleEditorMaker},
                      {kSurfaceEditorKind, gSurfaceEditorMaker}};
    for (const auto& entry : kindMakers) {
        if (kind != entry.kind || !entry.maker) continue;
        if (K_DocumentEditor* editor = entry.maker(kind)) return editor;
    }
    if (gDocumentEditorMaker) {
        if (K_DocumentEditor* editor = gDocumentEditorMaker(kind)) return editor;
    }
    return new (std::nothrow) K_StandInEditor;
}

// Bars return early and kinds unknown here go to the base class. An editor gets its record, kind,
// object and Init first, then its window, and only then enters entries_ and controllers_. Each
// failure on the way must undo what was made before it, since CloseChild works only on an editor
// with an entry.
void K_Document::OpenChildWindow(ChildWindowPlacement placement, std::int32_t kind) {
    std::int32_t side = 0;
    // Kinds 7 and 8 are two sides of one editor kind. Kind 7 becomes kSurfaceEditorKind with side
    // 7, which goes into the view record below; PrepareSettingsForWrite later tells the sides
    // apart by that 7.
    if (kind == 7 || kind == 8) {
        side = kind;
        kind = kSurfaceEditorKind;
    }
    // Set before any window is made, because MakeWindow and WindowForEditor take their rectangle
    // from here and not from the placement.
    lastChildRect_ = RectOf(placement);
    if (IsBarKind(kind)) {
        if (K_Window* bar = MakeBarWindow(kind)) PlaceDocumentBar(this, bar);
        if (kind == kTexturesBarKind) SelectTexturesTab();
        return;
    }
    ViewRecord* view = nullptr;
    std::int32_t viewKind = 0;
    // Kind 3, for example, leaves viewKind 3 in the view record while the editor itself is made as
    // kDesignEditorKind.
    if (kind >= 1 && kind <= 6) {
        viewKind = kind;
        kind = kDesignEditorKind;
        view = NewViewRecord(0, kind);
        if (!view) return;
        view->SetKind(static_cast<std::int16_t>(viewKind));
    } else if (kind == kSurfaceEditorKind) {
        view = NewViewRecord(0, kind);
        if (!view) return;
        view->SetKind(static_cast<std::int16_t>(side));
        BeginUndoStep(0);
    } else if (kind == kTumbleEditorKind || kind == kLightingEditorKind) {
        // These two kinds go on without a view record, so view stays null.
        BeginUndoStep(0);
    } else if (kind == 80) {
        // Kind 80 opens nothing and is kept from the base class, to which the next branch would
        // pass it.
        return;
    } else if (kind != kDesignEditorKind) {
        // A plain kDesignEditorKind passes this test and goes on without a view record; the kinds
        // still left belong to the base class.
        K_SceneHost::OpenChildWindow(placement, kind);
        return;
    }
    K_DocumentEditor* editor = NewEditor(kind);
    if (!editor) {
        delete view;
        return;
    }
    // The record has to exist before FillControllerRecord and the view assignment below write to
    // it.
    editor->SetRecord(ControllerRecord::New());
    if (!editor->Record()) {
        delete view;
        editor->Free();
        return;
    }
    editor->SetNextHandler(this);
    editor->SetKind(kind);
    FillControllerRecord(editor);
    // The view record is only lent for the length of Init. It is deleted right after, so the
    // pointer is cleared if it is still there, or the controller record would point to freed
    // memory.
    editor->Record()->view = view;
    auto* object = static_cast<K_ModelObject*>(placement.object);
    // A design view edits the whole world whatever object the placement names; the other editors
    // fall back to the world when it names none.
    editor->SetEditedObject(kind == kDesignEditorKind || !object ? world_ : object);
    editor->SetSurface(placement.surface);
    editor->Init(OwnerFrame());
    // An editor with a view of its own has put that view's record in its place.
    if (editor->Record()->view == view) editor->Record()->view = nullptr;
    delete view;
    if (kind == kDesignEditorKind || kind == kSurfaceEditorKind || kind == kTumbleEditorKind) {
        // A scale of zero means that none was given and counts as 1:1. Twice kFixedOne gives a
        // zoom of 2.0.
        const Fixed scale = placement.words[6] != 0 ? placement.words[6] : kFixedOne;
        editor->SetZoom(static_cast<double>(scale) / kFixedOne, 1);
    }
    editor->WindowEvent(kWindowCreated);
    auto* entry = new (std::nothrow) ChildControllerEntry;
    if (!entry) {
        // The editor has no entry yet, so CloseChild cannot run and the design view's number is
        // given back by hand.
        if (kind == kDesignEditorKind) FreeViewNumber(editor->ViewNumber());
        editor->Free();
        return;
    }
    entry->Init(editor, kind);
    // The editor is in neither array yet, so a search for a window to take over meets only the
    // editors opened before it.
    K_Window* window = editor->MakeWindow(kind);
    entry->SetView(window);
    // The order matters for the undoing: if the second append fails, the entry is already in
    // entries_ and must be taken out before it is closed. If the first fails, the second is not
    // tried and FindPointer finds nothing.
    if (entries_->AppendPointer(entry) < 0 || controllers_->AppendPointer(editor) < 0) {
        const std::int32_t at = entries_->FindPointer(entry);
        if (at >= 0) entries_->Delete(at);
        entry->Close();
        if (window) DestroyDocumentWindow(window);
        if (kind == kDesignEditorKind) FreeViewNumber(editor->ViewNumber());
        editor->Free();
        return;
    }
    editor->ApplySettings(settings_, 1);
    editor->Notice(nullptr, kNoticeEvent, kNoticeResetScene, 0);
    if (window) {
        // An editor's window stays where it is: it was taken over, or made at the rectangle.
        const IntRect rect = RectOf(placement);
        // Only a rectangle with a positive width is passed on; otherwise PlaceDocumentWindow gets
        // null.
        const bool moves =
            kind == kDesignEditorKind || kind == kWalkWindowKind || kind == kGalleryPreviewKind;
        PlaceDocumentWindow(this, window, moves && rect.right > rect.left ? &rect : nullptr);
    }
}

// The list only decides whether there is anything to tell: each design view gets one notice,
// however many items there are, and the items are not passed along.
void K_Document::DrawItemsInDesignViews(K_Array* items) {
    if (!items || items->Count() == 0) return;
    for (std::int32_t i = 0; i < ChildCount(); ++i)
        if (ChildAt(i)->Kind() == kDesignEditorKind)
            ChildAt(i)->Notice(this, kNoticeComing, kCodeObject, 0);
}

// The cast comes first because DrawSelectionHandles belongs to K_DocumentEditor, and a child need
// not be one.
void K_Document::RedrawSelectionInDesignViews(K_Object* object, const K_Array* list) {
    for (std::int32_t i = 0; i < ChildCount(); ++i)
        if (auto* editor = dynamic_cast<K_DocumentEditor*>(ChildAt(i));
            editor && editor->Kind() == kDesignEditorKind)
            editor->DrawSelectionHandles(object, list);
}

// Goes through the children from the latest active and takes the first window it can use from a
// surface, design or tumble editor. A surface editor is closed for good; a design or tumble editor
// stays open underneath with its panes set aside, until GiveBackPanes or PutBackSavedPanes returns
// them.
K_Window* K_Document::WindowForEditor(std::int32_t kind) {
    for (std::int32_t i = 0; i < ChildCount(); ++i) {
        K_Controller* child = ChildAt(i);
        const std::int32_t childKind = child->Kind();
        if (childKind != kSurfaceEditorKind && childKind != kDesignEditorKind &&
            childKind != kTumbleEditorKind)
            continue;
        const std::int32_t index = FindControllerEntry(child);
        auto* window = index >= 0 ? static_cast<K_Window*>(EntryAt(index)->GetView()) : nullptr;
        if (!window) continue;
        // Closing the entry changes both arrays, so index and the loop's position are void
        // afterwards and the method returns at once. Panes saved earlier from an editor further
        // down stay saved, and the next editor inherits the duty to give them back.
        if (childKind == kSurfaceEditorKind) {
            // Another surface editor gives way: it closes and its panes go.
            CloseEditorEntry(index);
            FreeDocumentWindowPanes(window);
            return window;
        }
        // One set of saved panes per kind: a window whose set is in use (also the window
        // already taken over) is passed by, or the panes saved first would be lost.
        K_Array** saved = childKind == kDesignEditorKind ? &savedPanesA_ : &savedPanesB_;
        K_Window** taken = childKind == kDesignEditorKind ? &windowA_ : &windowB_;
        if (*taken) continue;
        K_Array* panes = NewArray(0, kPointerSize, 4);
        // When taking the panes fails halfway, those already moved are put back and the caller
        // gets no window. Nothing is recorded in the saved set, so the editor underneath keeps its
        // window.
        if (!panes || TakeDocumentWindowPanes(window, panes) != 0) {
            if (panes) {
                PutDocumentWindowPanes(window, panes);
                panes->Destroy();
            }
            return nullptr;
        }
        *saved = panes;
        *taken = window;
        // Remembers which set was saved last, 0 for A and 1 for B, so that RestoreSavedPanes
        // undoes the latest takeover first.
        paneSwapMode_ = childKind == kDesignEditorKind ? 0 : 1;
        return window;
    }
    // No editor window to take over (editors are opened from one, so this is rare): a window
    // of its own at the first child window's content rectangle, one caption lower.
    IntRect rect = lastChildRect_;
    // An empty rectangle is no place to open at, so the first child's window supplies one if it
    // has any.
    if (rect.right <= rect.left && ChildCount() > 0) {
        const std::int32_t index = FindControllerEntry(ChildAt(0));
        if (index >= 0 && EntryAt(index)->GetView()) {
            rect = DocumentWindowRect(static_cast<K_Window*>(EntryAt(index)->GetView()));
            rect.top += DocumentCaptionHeight();
            rect.bottom += DocumentCaptionHeight();
        }
    }
    return MakeDocumentWindow(this, kind, rect);
}

// The controller must not be null: bar entries hold a null controller, so the first bar would
// match.
std::int32_t K_Document::FindControllerEntry(const K_Controller* controller) const {
    for (std::int32_t i = 0; i < EntryCount(); ++i) {
        if (EntryAt(i)->GetController() == controller) return i;
    }
    return -1;
}

// The window must not be null, and the editor that borrowed it must be closed already, because its
// panes are freed here. The array is destroyed after its panes have moved back into the window.
// Clearing both pointers lets WindowForEditor use this set again.
void K_Document::PutBackSavedPanes(K_Array** saved, K_Window** window) {
    FreeDocumentWindowPanes(*window);
    if (*saved) {
        PutDocumentWindowPanes(*window, *saved);
        (*saved)->Destroy();
    }
    *saved = nullptr;
    *window = nullptr;
}

// With asked null the set is given back whatever window it belongs to; a window other than the
// taken one leaves everything as it is.
void K_Document::GiveBackPanes(K_Array** saved, K_Window** taken, K_Window* asked) {
    K_Window* window = *taken;
    if (!window || (asked && asked != window)) return;
    // FindEditorEntry passes over the editor whose panes are set aside, so this closes the
    // borrower and not the owner. It must happen before the borrower's panes are freed.
    if (const std::int32_t index = FindEditorEntry(window); index >= 0) CloseEditorEntry(index);
    PutBackSavedPanes(saved, taken);
    char title[kControllerTitleSize];
    GetTitle(title);
    for (std::int32_t i = 0; i < ChildCount(); ++i) {
        K_Controller* child = ChildAt(i);
        const std::int32_t index = FindControllerEntry(child);
        if (index < 0 || EntryAt(index)->GetView() != window) continue;
        char own[kControllerTitleSize];
        child->GetTitle(own);
        // The document's title goes only to a controller whose own title is empty.
        child->SetTitle(own[0] ? nullptr : title);
    }
    ActivateDocumentWindow(window);
}

// Undoes takeovers from the top down. Say a tumble editor took a design window and a surface
// editor then took it from the tumble editor, leaving mode 1. The first call closes the surface
// editor, gives back set B and sets mode 0; the second closes the tumble editor and gives back set
// A.
void K_Document::RestoreSavedPanes(K_Window* window) {
    switch (paneSwapMode_) {
        case 1:
            GiveBackPanes(&savedPanesB_, &windowB_, window);
            paneSwapMode_ = 0;
            break;
        case 2:
            // Set B goes first: when both sets belong to one window, the tumble editor lies over
            // the design view.
            GiveBackPanes(&savedPanesB_, &windowB_, window);
            GiveBackPanes(&savedPanesA_, &windowA_, window);
            break;
        default:
            GiveBackPanes(&savedPanesA_, &windowA_, window);
            break;
    }
    // The 2-D gallery came with the surface editor; the design views take 3-D objects again.
    bool surfaceEditorLeft = false;
    // Looked up after the closing above, since another surface editor may still be open in a
    // different window.
    for (std::int32_t i = 0; i < ChildCount(); ++i)
        surfaceEditorLeft = surfaceEditorLeft || ChildAt(i)->Kind() == kSurfaceEditorKind;
    if (!surfaceEditorLeft) SwitchDocumentGallerySide(0);
}

std::int32_t K_Document::CloseWindowEditors(K_Window* window) {
    // The window is going away: the editor in front closes, then each one whose panes were set
    // aside when it gave the window up (its panes back in the window, which frees them with
    // its own), down to the editor the window was made for.
    std::int32_t result = -1;
    // Each pass closes an entry or clears one saved set, so the loop ends. With a tumble editor
    // over a design view it closes the tumble editor, puts set A back, closes the design view, and
    // returns on the fourth pass.
    for (;;) {
        if (const std::int32_t index = FindEditorEntry(window); index >= 0) {
            result = CloseEditorEntry(index);
        } else if (window == windowB_) {
            PutBackSavedPanes(&savedPanesB_, &windowB_);
        } else if (window == windowA_) {
            PutBackSavedPanes(&savedPanesA_, &windowA_);
        } else {
            return result;
        }
    }
}

// Surface, tumble and lighting editors ask for a window to take over, whereas design, walk and
// preview windows get a new one at lastChildRect_. OpenChildWindow has to set that rectangle
// beforehand.
K_Window* K_Document::MakeWindow(std::int32_t request) {
    switch (request) {
        case kRequestTexturesBar:
            return MakeBarWindow(kTexturesBarKind);
        case kRequestToolBar:
            return MakeBarWindow(kToolBarKind);
        case kRequestDesignBar:
            return MakeBarWindow(kDesignBarKind);
        case kRequestInfoPaletteBar:
            return MakeBarWindow(kInfoPaletteBarKind);
        case kSurfaceEditorKind:
        case kTumbleEditorKind:
        case kLightingEditorKind:
            return WindowForEditor(request);
        case kDesignEditorKind:
        case kWalkWindowKind:
        case kGalleryPreviewKind:
            return MakeDocumentWindow(this, request, lastChildRect_);
        default:
            return K_SceneHost::MakeWindow(request);
    }
}

// Keeps one entry per bar kind and returns its window if there is one, so repeated calls do not
// make a second bar.
K_Window* K_Document::MakeBarWindow(std::int32_t kind) {
    const std::int32_t index = FindEntryOfKind(kind);
    if (index >= 0 && EntryAt(index)->GetView())
        return static_cast<K_Window*>(EntryAt(index)->GetView());
    K_Window* window = MakeDocumentBarWindow(this, kind);
    if (!window) return nullptr;
    if (kind == kTexturesBarKind) FillTexturesBar(window);
    // A bar that was closed leaves its entry behind with a null window. The new window goes into
    // that entry, so the kind is not listed twice.
    if (index >= 0) {
        EntryAt(index)->SetView(window);
        return window;
    }
    auto* entry = new (std::nothrow) ChildControllerEntry;
    if (!entry) return window;
    entry->Init(nullptr, kind);
    entry->SetView(window);
    if (entries_->AppendPointer(entry) < 0) entry->Close();
    return window;
}

// Action 3 shows the bar and 4 hides it; any other value only makes sure that its window exists.
// The window is made even when it is to be hidden. The action comes back unchanged in every case,
// so the result does not tell whether anything happened.
std::int32_t K_Document::ShowOrHideBar(std::int32_t kind, std::int32_t action) {
    K_Window* window = MakeBarWindow(kind);
    if (!window) return action;
    const std::int32_t visible = DocumentWindowVisible(window);
    if (action == 3 && !visible) {
        ShowDocumentWindow(window, 1);
        // The tabs over the side bar name what it shows.
        if (kind == kTexturesBarKind) SelectTexturesTab();
    }
    if (action == 4 && visible) ShowDocumentWindow(window, 0);
    return action;
}

K_Window* K_Document::WindowOfChildKind(std::int32_t kind) const {
    for (std::int32_t i = 0; i < EntryCount(); ++i) {
        ChildControllerEntry* entry = EntryAt(i);
        // Asking for a controller leaves out the bars. The first match decides, even when its
        // window is null.
        if (entry->GetKind() == kind && entry->GetController())
            return static_cast<K_Window*>(entry->GetView());
    }
    return nullptr;
}

// Returns null when no design view is visible in a window that it holds itself.
K_Window* K_Document::LastDesignWindow() const {
    // The children stand in the order they were last active, the latest first.
    for (std::int32_t i = 0; i < ChildCount(); ++i) {
        const K_Controller* child = ChildAt(i);
        if (child->Kind() != kDesignEditorKind) continue;
        const std::int32_t index = FindControllerEntry(child);
        auto* window = index >= 0 ? static_cast<K_Window*>(EntryAt(index)->GetView()) : nullptr;
        // A window another editor took over shows that editor, not the design view.
        if (!window || window == windowA_ || window == windowB_) continue;
        if (DocumentWindowVisible(window)) return window;
    }
    return nullptr;
}

// Reads the bars' windows as they are now. In full screen these are hidden, and visibleBars_ then
// holds the mask from before.
std::uint16_t K_Document::VisibleBarsMask() const {
    std::uint16_t mask = 0;
    const auto visible = [&](std::int32_t kind) {
        const std::int32_t index = FindEntryOfKind(kind);
        return index >= 0 && EntryAt(index)->GetView() &&
               DocumentWindowVisible(static_cast<K_Window*>(EntryAt(index)->GetView()));
    };
    if (visible(kToolBarKind)) mask |= kVisibleToolBar;
    if (visible(kDesignBarKind)) mask |= kVisibleDesignBar;
    if (visible(kTexturesBarKind)) mask |= kVisibleTexturesBar;
    if (visible(kInfoPaletteBarKind)) mask |= kVisibleInfoPaletteBar;
    return mask;
}

// Does nothing when an editor of this kind already shows the object. Otherwise it opens one
// slightly below a window already there, with a rectangle that OpenChildWindow also keeps for
// later windows.
void K_Document::ShowEditor(K_ModelObject* object, Fixed zoom, K_Object* surface,
                            std::int32_t kind) {
    // Only the comparisons use childKind. The original 7 or 8 is passed to OpenChildWindow, which
    // needs it for the side.
    const std::int32_t childKind = kind == 7 || kind == 8 ? kSurfaceEditorKind : kind;
    if (!object) object = world_;
    for (std::int32_t i = 0; i < ChildCount(); ++i) {
        // For surface editors the surface must match too, so two surfaces of one object can be
        // open side by side.
        auto* child = dynamic_cast<K_DocumentEditor*>(ChildAt(i));
        if (child && child->Kind() == childKind && child->ShowsObject(object) &&
            (childKind != kSurfaceEditorKind || child->Surface() == surface))
            return;
    }
    // A window of the same kind is the first choice for the position; the loop below then tries
    // design, surface, tumble and lighting editors in that order and keeps the first one found.
    K_Window* source = nullptr;
    if (childKind != kWalkWindowKind && childKind != kSceneHostKind)
        source = WindowOfChildKind(childKind);
    for (std::int32_t k :
         {kDesignEditorKind, kSurfaceEditorKind, kTumbleEditorKind, kLightingEditorKind}) {
        if (!source) source = WindowOfChildKind(k);
    }
    if (!source && ChildCount() > 0) source = ChildAt(0)->MakeWindow(ChildAt(0)->Kind());
    ChildWindowPlacement placement;
    if (source) {
        const IntRect rect = DocumentWindowRect(source);
        placement.words[0] = rect.left;
        // Both top and bottom move by the caption height, so the size stays: with a caption of 20,
        // top 100 and bottom 500 become 120 and 520.
        const std::int32_t caption = DocumentCaptionHeight();
        placement.words[1] = rect.top + caption;
        placement.words[2] = rect.right;
        placement.words[3] = rect.bottom + caption;
    }
    placement.words[6] = zoom;
    placement.object = object;
    placement.surface = surface;
    OpenChildWindow(placement, kind);
    // A surface editor works with the 2-D gallery beside it.
    if (childKind == kSurfaceEditorKind) SwitchDocumentGallerySide(1);
}

// Finds the editor in front in a window that several editors may share, by passing over those
// whose panes are set aside. The same search finds bars. The window must not be null, or an entry
// that has lost its window would match.
std::int32_t K_Document::FindEditorEntry(const void* window) const {
    for (std::int32_t i = 0; i < EntryCount(); ++i) {
        ChildControllerEntry* entry = EntryAt(i);
        if (entry->GetView() != window) continue;
        if ((window == windowA_ && entry->GetKind() == kDesignEditorKind) ||
            (window == windowB_ && entry->GetKind() == kTumbleEditorKind))
            continue;
        return i;
    }
    return -1;
}

// The index refers to entries_ and is void afterwards, as are later indexes. Everything that
// points to the controller is cleared before it is freed, and the view number is read while it
// still exists.
void K_Document::CloseChild(std::int32_t index) {
    ChildControllerEntry* entry = EntryAt(index);
    auto* controller = static_cast<K_Controller*>(entry->GetController());
    if (controller) {
        if (controller->Kind() == kDesignEditorKind)
            FreeViewNumber(static_cast<K_DocumentEditor*>(controller)->ViewNumber());
        const std::int32_t at = controllers_->FindPointer(controller);
        if (at >= 0) controllers_->Delete(at);
        // current_ falls back to the document and never to null, since ChildWindowNotice calls
        // current_->Kind() without a test.
        if (current_ == controller) current_ = this;
        ReleaseTexturesBarTarget(controller);
        controller->Free();
    }
    entries_->Delete(index);
    entry->Close();
}

// Event 1 is activation, 2 deactivation and 5 closing. The result is the editor's kind on
// activation, the document's own kind for a null window or once closing leaves no editor, and
// otherwise -1.
std::int32_t K_Document::ChildWindowNotice(K_Window* window, std::int32_t event) {
    if (!window) return Kind();
    const std::int32_t index = FindEditorEntry(window);
    if (index < 0) return -1;
    ChildControllerEntry* entry = EntryAt(index);
    const std::int32_t kind = entry->GetKind();
    if (IsBarKind(kind)) {
        // The entry stays with a null window, which MakeBarWindow fills again when the bar is next
        // wanted.
        if (event == 5) {
            EmptyBarWindow(kind);
            entry->SetView(nullptr);
        }
        return -1;
    }
    if (!IsEditorKind(kind)) return -1;
    auto* controller = static_cast<K_Controller*>(entry->GetController());
    switch (event) {
        case 1: {
            // This compares with the editor that was active until now, so it must run before
            // current_ changes below.
            if (controller == current_)
                controller->WindowEvent(kWindowReactivated);
            else
                controller->WindowEvent(current_->Kind() == kind ? kWindowActivated
                                                                 : kWindowActivatedAfterOtherKind);
            const std::int32_t at = controllers_->FindPointer(controller);
            // Moving the controller to the front keeps controllers_ in order of last activity, on
            // which LastDesignWindow and WindowForEditor rely. At position 0 it is there already.
            if (at > 0) {
                controllers_->Delete(at);
                controllers_->Insert(0, &controller);
            }
            current_ = controller;
            return kind;
        }
        case 2:
            // current_ stays as it is, so the same editor coming back is told kWindowReactivated
            // and not that it is newly active.
            controller->WindowEvent(kWindowDeactivated);
            return -1;
        case 5:
            // The window closes.  An editor that took it over gives the saved panes back here,
            // as the window goes: nothing else would free them, and the editors under it would
            // keep a window that is gone.
            return CloseWindowEditors(window);
        default:
            return -1;
    }
}

// Returns the document's own kind when the last editor has gone and -1 while others remain. The
// kind is read first because CloseChild removes the entry. The editor forgets its window before it
// is freed, since the window may live on under another editor.
std::int32_t K_Document::CloseEditorEntry(std::int32_t index) {
    const std::int32_t kind = EntryAt(index)->GetKind();
    if (auto* editor = dynamic_cast<K_DocumentEditor*>(
            static_cast<K_Controller*>(EntryAt(index)->GetController())))
        editor->ForgetWindow();
    CloseChild(index);
    const auto hide = [&](std::int32_t bar) {
        if (K_Window* window = ExistingBarWindow(bar)) ShowDocumentWindow(window, 0);
    };
    if (ChildCount() == 0) {
        hide(kToolBarKind);
        return Kind();
    }
    // Another design view still needs the design bar, so it is hidden only with the last one.
    if (kind == kDesignEditorKind && !FindChildController(kDesignEditorKind)) hide(kDesignBarKind);
    return -1;
}

void K_Document::CloseEditorsShowing(K_Object* object) {
    // One editor at a time, looked up afresh: closing one window can end several editors.
    for (;;) {
        std::int32_t index = -1;
        for (std::int32_t i = 0; i < ChildCount() && index < 0; ++i) {
            K_Controller* child = ChildAt(i);
            const std::int32_t kind = child->Kind();
            // Design views, walk windows and gallery previews are passed over, so they stay open
            // even if they show the object.
            if (kind != kDesignEditorKind && kind != kWalkWindowKind &&
                kind != kGalleryPreviewKind && child->ShowsObject(object))
                index = FindControllerEntry(child);
        }
        if (index < 0) return;
        auto* window = static_cast<K_Window*>(EntryAt(index)->GetView());
        // Closing a window can remove this editor along the way. An unchanged count means that it
        // did not, and only then is index still good for CloseEditorEntry.
        const std::int32_t before = ChildCount();
        // The last test is true only when another editor is in front in this window. GiveBackPanes
        // would close that front editor instead of the tumble editor meant here.
        if (window && window == windowB_ && EntryAt(index)->GetKind() == kTumbleEditorKind &&
            FindEditorEntry(window) != index) {
            // A tumble editor under the editor that took its window over: its set-aside panes
            // go with it, and the window will give back the design editor's set next.
            if (savedPanesB_) {
                FreeDocumentPanes(savedPanesB_);
                savedPanesB_->Destroy();
            }
            savedPanesB_ = nullptr;
            windowB_ = nullptr;
            // Set B no longer exists, so the next RestoreSavedPanes has to go to set A.
            if (paneSwapMode_ == 1 || paneSwapMode_ == 2) paneSwapMode_ = 0;
            CloseEditorEntry(index);
        } else if (window && (window == windowA_ || window == windowB_)) {
            // The window goes back to the editor it was taken from.
            if (window == windowB_)
                GiveBackPanes(&savedPanesB_, &windowB_, window);
            else
                GiveBackPanes(&savedPanesA_, &windowA_, window);
        } else if (window) {
            CloseDocumentWindow(window);
        }
        // A window that only hid, or none: the editor ends all the same.
        if (ChildCount() == before) CloseEditorEntry(index);
    }
}

// Unlike MakeBarWindow this makes nothing, so hiding a bar that was never opened does not create
// it.
K_Window* K_Document::ExistingBarWindow(std::int32_t kind) const {
    const std::int32_t index = FindEntryOfKind(kind);
    return index >= 0 ? static_cast<K_Window*>(EntryAt(index)->GetView()) : nullptr;
}

void K_Document::SetFullScreen(K_Controller* controller, std::int32_t on) {
    const struct {
        std::int32_t kind;
        std::uint16_t bit;
    } bars[] = {{kToolBarKind, kVisibleToolBar},
                {kDesignBarKind, kVisibleDesignBar},
                {kTexturesBarKind, kVisibleTexturesBar},
                {kInfoPaletteBarKind, kVisibleInfoPaletteBar}};
    // The mask must be taken before the loop hides the bars, or it would be empty on return. If
    // only the tool bar and the textures bar were visible, leaving full screen shows those two and
    // keeps the others hidden.
    if (on) visibleBars_ = VisibleBarsMask();
    for (const auto& bar : bars) {
        if (on || !(visibleBars_ & bar.bit)) {
            if (K_Window* window = ExistingBarWindow(bar.kind)) ShowDocumentWindow(window, 0);
        } else {
            ShowOrHideBar(bar.kind, 3);
        }
    }
    K_SceneHost::SetFullScreen(controller, on);
    // The controller's panes moved to another window.
    const std::int32_t index = FindControllerEntry(controller);
    // Looked up after the base class has run, so the editor gets the window that its entry holds
    // now.
    if (auto* editor = dynamic_cast<K_DocumentEditor*>(controller); editor && index >= 0)
        editor->MoveToWindow(static_cast<K_Window*>(EntryAt(index)->GetView()));
}

void K_Document::WindowEvent(std::int32_t event) {
    if (event == kDocumentClosesWindows) {
        // Each pass removes at least the first child, so the loop ends. One window may take
        // several editors with it, which is why the child is fetched anew each time.
        while (ChildCount() > 0) {
            K_Controller* child = ChildAt(0);
            const std::int32_t index = FindControllerEntry(child);
            auto* window = index >= 0 ? static_cast<K_Window*>(EntryAt(index)->GetView()) : nullptr;
            if (window) {
                // Every editor of the window first, so that its closing notice finds none.
                CloseWindowEditors(window);
                DestroyDocumentWindow(window);
            } else if (index >= 0) {
                CloseEditorEntry(index);
            } else {
                // A controller without an entry cannot go through CloseEditorEntry, so it is taken
                // out, replaced as current_ and freed here.
                controllers_->Delete(0);
                if (current_ == child) current_ = this;
                child->Free();
            }
        }
        return;
    }
    if (event != kDocumentOpensWindows) {
        K_SceneHost::WindowEvent(event);
        return;
    }
    K_WindowPlacements* places = settings_->Windows();
    // The windows were recorded on the screen where the frame stood then: where the frame
    // stands now (a maximized frame stays so), they keep their place in it.
    IntPoint shift{};
    for (std::int32_t i = 0; i < places->Count(); ++i) {
        if (places->At(i)->kind == kPlaceFrame) {
            const IntRect recorded = places->At(i)->rect;
            SetDocumentFramePlacement(this, recorded);
            // The shift is where the frame landed less where it was recorded. A frame recorded at
            // left 100 but placed at 0 gives -100, so a window recorded at 300 opens at 200. If
            // the placement cannot be read, the shift stays zero.
            IntRect placed;
            if (GetDocumentFramePlacement(this, &placed) == 0)
                shift = {placed.left - recorded.left, placed.top - recorded.top};
            break;
        }
    }
    // A list of nothing but such editors has no view whose window they could take over, so a top
    // view is opened first at the last place's rectangle. An empty list opens nothing.
    bool allEditors = places->Count() > 0;
    for (std::int32_t i = 0; i < places->Count() && allEditors; ++i)
        allEditors = IsEditorCode(places->At(i)->kind);
    if (allEditors) {
        WindowPlacement top = *places->At(places->Count() - 1);
        top.kind = kPlaceTop;
        OpenPlacedWindow(top, shift);
    }
    // Editors are recorded front first, so opening them from the end makes the front one last. The
    // bars were recorded before the editors and therefore open after them.
    for (std::int32_t i = places->Count() - 1; i >= 0; --i)
        OpenPlacedWindow(*places->At(i), shift);
}

void K_Document::OpenPlacedWindow(const WindowPlacement& place, IntPoint shift) {
    const std::int32_t kind = KindOfCode(place.kind);
    // Codes that stand for no window to open, as well as unknown ones, are passed over without an
    // error.
    if (kind == 0) return;
    ChildWindowPlacement placement;
    placement.words[0] = place.rect.left + shift.h;
    placement.words[1] = place.rect.top + shift.v;
    placement.words[2] = place.rect.right + shift.h;
    placement.words[3] = place.rect.bottom + shift.v;
    placement.words[4] = place.origin.h;
    placement.words[5] = place.origin.v;
    placement.words[6] = place.scale;
    OpenChildWindow(placement, kind);
}

// Sorts by window depth, the smallest in front. Editors sharing a window have the same depth, and
// the stable sort then keeps the latest active first. An editor without a window counts as depth
// 0.
std::vector<K_DocumentEditor*> K_Document::EditorsFrontFirst() {
    std::vector<std::pair<std::int32_t, K_DocumentEditor*>> editors;
    for (std::int32_t i = 0; i < ChildCount(); ++i) {
        auto* child = dynamic_cast<K_DocumentEditor*>(ChildAt(i));
        if (!child) continue;
        K_Window* window = child->Window();
        editors.emplace_back(window ? DocumentWindowDepth(window) : 0, child);
    }
    std::stable_sort(editors.begin(), editors.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<K_DocumentEditor*> ordered;
    for (const auto& editor : editors)
        ordered.push_back(editor.second);
    return ordered;
}

// Writes the list that WindowEvent reads back: bars, then the frame, then the editors from the
// front. That order matters, because the list is opened from its end. With no editor open the
// default layout is recorded instead.
void K_Document::PrepareSettingsForWrite(K_Object* object) {
    auto* settings = static_cast<K_Settings*>(object);
    if (!settings) return;
    K_WindowPlacements* places = settings->Windows();
    places->Clear();
    if (ChildCount() == 0) {
        places->SetDefaults();
        return;
    }
    // In full screen the bars are hidden, so the mask saved on entering tells which ones belong to
    // the layout.
    const std::uint16_t mask = IsFullScreen() ? visibleBars_ : VisibleBarsMask();
    const struct {
        std::int32_t kind;
        std::uint16_t bit;
        std::int16_t code;
    } bars[] = {{kToolBarKind, kVisibleToolBar, kPlaceToolBar},
                {kDesignBarKind, kVisibleDesignBar, kPlaceDesignBar},
                {kInfoPaletteBarKind, kVisibleInfoPaletteBar, kPlaceInfoPaletteBar},
                {kTexturesBarKind, kVisibleTexturesBar, kPlaceTexturesBar}};
    for (const auto& bar : bars) {
        const std::int32_t index = FindEntryOfKind(bar.kind);
        if (!(mask & bar.bit) || index < 0 || !EntryAt(index)->GetView()) continue;
        places->Add(DocumentWindowRect(static_cast<K_Window*>(EntryAt(index)->GetView())),
                    kFixedOne, IntPoint{}, bar.code);
    }
    IntRect frame;
    // Without a frame place, reopening uses no shift and the windows go to their recorded
    // positions.
    if (GetDocumentFramePlacement(this, &frame) == 0)
        places->Add(frame, kFixedOne, IntPoint{}, kPlaceFrame);
    for (K_DocumentEditor* child : EditorsFrontFirst()) {
        K_Window* window = child->Window();
        IntRect rect = window ? DocumentWindowRect(window) : IntRect{};
        // OpenChildWindow divides by kFixedOne again: a zoom of 1.5 is stored as one and a half
        // times kFixedOne, and any finer fraction is cut off.
        const Fixed zoom = static_cast<Fixed>(child->ZoomFactor() * kFixedOne);
        switch (child->Kind()) {
            case kDesignEditorKind:
                places->Add(rect, zoom, IntPoint{},
                            static_cast<std::int16_t>(PlacementCodeOfViewKind(child->ViewKind())));
                break;
            case kSurfaceEditorKind:
                // Only view kind 7 is recorded as the inner surface; any other value becomes the
                // outer one.
                places->Add(rect, zoom, IntPoint{},
                            child->ViewKind() == 7 ? kPlaceInnerSurface : kPlaceOuterSurface);
                break;
            case kTumbleEditorKind:
                places->Add(rect, zoom, IntPoint{}, kPlaceTumble);
                break;
            case kWalkWindowKind:
                // In full screen the editor's window is not the one to come back to, so the
                // rectangle saved from before is recorded.
                if (IsFullScreen()) rect = SavedWindowRect();
                places->Add(rect, kFixedOne, IntPoint{}, kPlaceWalk);
                break;
            case kLightingEditorKind:
                // The scale is fixed here because OpenChildWindow sets no zoom on a lighting
                // editor.
                places->Add(rect, kFixedHalf, IntPoint{}, kPlaceLighting);
                break;
            default:
                break;
        }
    }
}
