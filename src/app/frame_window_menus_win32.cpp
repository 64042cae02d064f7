// The About, File and Edit menus of the scene frames.
#include <windows.h>

#include "app/app_main.h"
#include "app/document.h"
#include "app/document_frame.h"
#include "app/frame_window_menus.h"
#include "app/memory_guard.h"
#include "app/scene_host.h"
#include "app/splash.h"
#include "app/subsystems.h"
#include "core/cursor.h"
#include "core/four_char_code.h"
#include "model/undo.h"
#include "ui/window.h"

namespace {

constexpr std::int32_t kShiftFlag = 4;  // MK_SHIFT in the modifier flags
constexpr std::int32_t kCtrlFlag = 8;   // MK_CONTROL

// The controller in front decides the kind; the scene's own kind stands in when it has none, and
// 74 when there is no scene, so callers need no null check of their own.
std::int32_t KindOf(const K_SceneHost* scene) {
    if (!scene) return kNoSceneKind;
    const K_Controller* current = scene->HostOf();
    return current ? current->Kind() : scene->Kind();
}

// The array reference admits only literals of four characters plus the terminator; a code of
// another length does not compile.
void Post(const char (&code)[5]) {
    PostCommand(static_cast<std::int32_t>(FourCC(code)));
}

}  // namespace

// ---- About -------------------------------------------------------------------------------------

void K_AboutMenu::HandleChoice(std::int32_t item, std::int32_t) {
    if (item == 1)
        ShowAbout();
    else
        PassChoice(item);
}

// ---- the default menus
// ---------------------------------------------------------------------------

void K_DefaultAboutMenu::HandleChoice(std::int32_t item, std::int32_t modifiers) {
    // Only the Ctrl bit is tested, so Ctrl with Shift (8 + 4 = 12) gives -1 just as Ctrl alone
    // does.
    if (item == 1)
        ShowAboutCard((modifiers & kCtrlFlag) != 0 ? -1 : 1);
    else
        PassChoice(item);
}

void K_DefaultFileMenu::HandleChoice(std::int32_t item, std::int32_t) {
    if (item == 1) AppShutdown();
}

void K_DefaultEditMenu::HandleChoice(std::int32_t item, std::int32_t) {
    if (item == 1) Post("CUTT");
    if (item == 2) Post("COPY");
    if (item == 3) Post("PAST");
}

// ---- File --------------------------------------------------------------------------------------

void K_FileMenu::UpdateItems() {
    // An owner that is no K_SceneFrame leaves library and modified false, so Save is greyed; the
    // kind and the memory check still count.
    auto* frame = dynamic_cast<K_SceneFrame*>(Owner());
    FileMenuFacts facts;
    facts.kind = KindOf(scene_);
    facts.lowMemory = CheckLowMemory() != 0;
    if (frame) {
        auto* top = dynamic_cast<K_SceneFrame*>(frame->TopFrame());
        // Both frames must hold a library. A null top frame, or one of another class, makes this
        // false and the kind decides instead.
        facts.library =
            frame->IsOpened() == kLibraryOpened && top && top->IsOpened() == kLibraryOpened;
        facts.modified = frame->IsModified() != 0;
    }
    ApplyMenuItemStates(this, FileMenuStates(facts));
}

void K_FileMenu::HandleChoice(std::int32_t item, std::int32_t) {
    // May be null: New, Open and Quake Import work without a frame, while the other choices then
    // do nothing.
    auto* frame = dynamic_cast<K_FrameWindow*>(Owner());
    // Choices may free the frame and this menu: nothing of either is touched afterwards.
    switch (item) {
        case kFileItemNew:
            OpenDocumentFile(nullptr, kOpenNewDocument);
            break;
        case kFileItemOpen:
            OpenDocumentFile(nullptr, kOpenChosenDocument);
            break;
        case kFileItemClose:
            if (frame) frame->Close();
            break;
        case kFileItemSave:
            if (frame) frame->Save(1);
            break;
        case kFileItemSaveAs:
            if (frame) frame->Save(2);
            break;
        case kFileItemWorldInfo:
        case kFileItemQuakeExport:
            // FileMenuStates enables these two by kind, not by the frame's class, so the cast is
            // what makes the choice do nothing outside a document frame.
            if (auto* document = dynamic_cast<K_DocumentFrame*>(frame))
                document->ExportCommand(
                    1, item == kFileItemWorldInfo ? kExportWorldInfo : kExportQuakeMap);
            break;
        case kFileItemQuakeImport:
            OpenDocumentFile(nullptr, kOpenQuakeImport);
            break;
        case kFileItemExit:
            if (frame) frame->QuitAll();
            break;
        default:
            break;
    }
}

// ---- Edit --------------------------------------------------------------------------------------

std::int32_t K_EditMenu::Build(K_Menu* menu, K_FrameWindow*) {
    return BuildEditItems(menu, false);
}

// Leaves undoKind and designView at their defaults, since EditMenuStates reads neither;
// DocumentFacts fills them for the document table.
EditMenuFacts K_EditMenu::Facts() const {
    EditMenuFacts facts;
    facts.kind = KindOf(scene_);
    facts.hasScene = scene_ != nullptr;
    if (facts.kind != kNoSceneKind && scene_) {
        SetCursorById(0);
        K_Controller* current = scene_->HostOf();
        // Without a current controller, selection and paste stay false even though KindOf has
        // returned the scene's own kind.
        if (current) {
            facts.hasSelection = current->HasSelection() != 0;
            facts.canPaste = current->CanPaste(gClipboardStream) != 0;
        }
    }
    return facts;
}

void K_EditMenu::UpdateItems() {
    ApplyMenuItemStates(this, EditMenuStates(Facts()));
}

// Editing choices are only posted as command codes, and nothing here checks again whether the item
// is enabled. Hide Selected to Unlock All fall to the default and do nothing; K_DocumentEditMenu
// handles them before it comes here.
void K_EditMenu::HandleChoice(std::int32_t item, std::int32_t modifiers) {
    const bool shift = (modifiers & kShiftFlag) != 0;
    switch (item) {
        case kEditItemUndo:
            Post("UNDO");
            break;
        case kEditItemCut:
            Post("CUTT");
            break;
        case kEditItemCopy:
            Post("COPY");
            break;
        case kEditItemDuplicate:
            Post("DUPL");
            break;
        case kEditItemPaste:
            Post("PAST");
            break;
        case kEditItemDelete:
            Post("CLER");
            break;
        case kEditItemSelectAll:
            // Shift turns Select All into the command of Unselect All.
            if (shift)
                Post("DEAL");
            else
                Post("SEAL");
            break;
        case kEditItemUnselectAll:
            Post("DEAL");
            break;
        case kEditItemPreferences:
            if (auto* frame = dynamic_cast<K_SceneFrame*>(Owner())) frame->ShowPreferences();
            break;
        default:
            break;
    }
}

std::int32_t K_DocumentEditMenu::Build(K_Menu* menu, K_FrameWindow*) {
    return BuildEditItems(menu, true);
}

EditMenuFacts K_DocumentEditMenu::DocumentFacts() const {
    EditMenuFacts facts;
    facts.kind = KindOf(scene_);
    facts.hasScene = scene_ != nullptr;
    // Asked even when there is no scene. With no step undoKind stays 0, which matches no editor's
    // mask, so Undo is greyed.
    if (K_UndoStep* step = GetUndoStep()) facts.undoKind = step->GetKind();
    SetCursorById(0);
    if (K_Controller* current = scene_ ? scene_->HostOf() : nullptr) {
        facts.hasSelection = current->HasSelection() != 0;
        facts.canPaste = current->CanPaste(gClipboardStream) != 0;
    }
    // A null scene or one that is no K_Document gives null here, so designView is true only for a
    // document that has a design window.
    auto* document = dynamic_cast<K_Document*>(scene_);
    facts.designView = document && document->LastDesignWindow();
    return facts;
}

void K_DocumentEditMenu::UpdateItems() {
    ApplyMenuItemStates(this, DocumentEditMenuStates(DocumentFacts()));
}

void K_DocumentEditMenu::BringDesignViewForSelectAll() {
    // The facts are gathered afresh, so the choice follows the window in front now, not the one at
    // the last menu update. Passing this test also proves that scene_ is a K_Document with a
    // design window, which the unchecked cast and the call on window below rely on.
    if (!SelectAllReachesDesignView(DocumentFacts())) return;
    K_Window* window = static_cast<K_Document*>(scene_)->LastDesignWindow();
    // Active, the design view is the one the posted command reaches first, and the keys and
    // the Textures bar go to it afterwards as after a click on it.
    window->BringToFront();
    if (auto* frame = dynamic_cast<K_FrameWindow*>(Owner())) frame->TakeActivation();
}

void K_DocumentEditMenu::HandleChoice(std::int32_t item, std::int32_t modifiers) {
    const bool shift = (modifiers & kShiftFlag) != 0;
    switch (item) {
        case kEditItemHideSelected:
            // With Shift the item does the opposite and posts the code of Show All; Lock Selected
            // likewise posts that of Unlock All.
            if (shift)
                Post("SHAL");
            else
                Post("HIAL");
            break;
        case kEditItemShowAll:
            Post("SHAL");
            break;
        case kEditItemLockSelected:
            if (shift)
                Post("UNLK");
            else
                Post("LOCK");
            break;
        case kEditItemUnlockAll:
            Post("UNLK");
            break;
        case kEditItemSelectAll:
            // Must come before the base class posts the command, or the window in front would
            // still be the old one. It runs with Shift too: from the walk window, the design view
            // comes forward and then gets DEAL instead of SEAL.
            BringDesignViewForSelectAll();
            K_EditMenu::HandleChoice(item, modifiers);
            break;
        default:
            K_EditMenu::HandleChoice(item, modifiers);
            break;
    }
}
