// The gallery walk window on Windows: its parts, layout and events, the item opened into the
// preview, the item commands on the library file, and the notices of its panes and host.
#include "gallery/gallery_walk_window.h"

#include <windows.h>

#include <cstring>
#include <new>

#include "app/app_main.h"
#include "app/document_tab_strips.h"
#include "app/frame_window.h"
#include "app/settings.h"
#include "app/subsystems.h"
#include "core/alert.h"
#include "core/file.h"
#include "core/read_budget.h"
#include "core/stream.h"
#include "gallery/gallery_item_menu.h"
#include "gallery/gallery_item_pane.h"
#include "gallery/gallery_item_preview.h"
#include "gallery/gallery_popup_pane.h"
#include "gallery/gallery_rotate_buttons.h"
#include "gallery/library_file.h"
#include "model/model_object.h"
#include "ui/window.h"
#include "walk/camera.h"
#include "walk/observer.h"

K_Controller* K_Gallery::NewWalkWindow() {
    // The nothrow form gives null when memory runs out, so callers have to test the result.
    return new (std::nothrow) K_GalleryWalkWindow;
}

// ---- set-up ---------------------------------------------------------------------------------

K_Gallery* K_GalleryWalkWindow::Host() const {
    // Null when there is no controller above or it is not a gallery, which is why the callers test
    // the result.
    return dynamic_cast<K_Gallery*>(Upward());
}

bool K_GalleryWalkWindow::ShowsThreeD() const {
    K_Gallery* host = Host();
    // Without a gallery above, the window counts as three-dimensional.
    return !host || host->IsThreeD();
}

K_Object* K_GalleryWalkWindow::RequestPart(std::int32_t code) {
    K_Controller* host = Upward();
    // The controller above gets the first say in how a part is made, with this window passed as
    // the requester. Its answer is final here: a null from it is not retried with the window's own
    // CreatePane.
    return host ? host->CreatePane(this, code) : CreatePane(this, code);
}

std::int32_t K_GalleryWalkWindow::Init(K_Object* owner) {
    // The base takes the owner first, because RequestPart and Host below reach the gallery through
    // Upward().
    K_Controller::Init(owner);
    itemPane_ = dynamic_cast<K_GalleryItemPane*>(CreatePane(this, kGalleryItemPart));
    // The library must come before the grid, since CreatePane hands `library_` to the new grid
    // pane. A part of an unexpected type becomes null through the cast, and later uses test for
    // that.
    library_ = dynamic_cast<K_LibraryFile*>(RequestPart(kGalleryLibraryPart));
    grid_ = dynamic_cast<K_GalleryPane*>(RequestPart(kGalleryGridPart));
    popup_ = dynamic_cast<K_GalleryPopupPane*>(RequestPart(kGalleryPopupPart));
    namePane_ = dynamic_cast<K_GalleryNamePane*>(RequestPart(kGalleryNamePart));
    tabStrip_ = dynamic_cast<K_GalleryTabStrip*>(RequestPart(kGalleryTabStripPart));
    blank_ = dynamic_cast<K_GalleryBlankPane*>(RequestPart(kGalleryBlankPart));
    rotate_ = dynamic_cast<K_GalleryRotatePalette*>(RequestPart(kGalleryRotatePart));
    divider_ = kGalleryDividerStart;
    // -1 matches no item, so opening item 0 later is not taken for a repeat by OpenLibraryItem.
    openItem_ = -1;
    featureHolder_ = nullptr;
    if (K_Gallery* host = Host()) host->SetWalkWindow(this);
    return 0;
}

void K_GalleryWalkWindow::Free() {
    // The gallery's pointer is cleared only while it still names this window, so another window
    // registered since then keeps its place.
    if (K_Gallery* host = Host(); host && host->GalleryWalkWindow() == this)
        host->SetWalkWindow(nullptr);
    if (library_) library_->Destroy();
    library_ = nullptr;
    // Panes in a window go with it; the others are the window's to destroy.
    for (K_Pane* pane : {static_cast<K_Pane*>(itemPane_), static_cast<K_Pane*>(grid_),
                         static_cast<K_Pane*>(namePane_), static_cast<K_Pane*>(blank_),
                         static_cast<K_Pane*>(tabStrip_), PopupPaneAsPane(), RotateAsPane()})
        if (pane && !pane->OwnerWindow()) pane->Destroy();
    // The members are cleared before the base Free, so a call back into this window during the
    // rest of the teardown finds no pane to use.
    itemPane_ = nullptr;
    grid_ = nullptr;
    namePane_ = nullptr;
    blank_ = nullptr;
    tabStrip_ = nullptr;
    popup_ = nullptr;
    rotate_ = nullptr;
    K_DocumentEditor::Free();
}

K_Object* K_GalleryWalkWindow::CreatePane(K_Object*, std::int32_t kind) {
    switch (kind) {
        case kGalleryItemPart: {
            auto* pane = new (std::nothrow) K_GalleryItemPane;
            if (!pane) return nullptr;
            pane->Init(0);
            // The camera may still be missing when Init makes this pane; BindPanes passes it again
            // on later window events.
            pane->SetOwner(this, Camera());
            return pane;
        }
        case kGalleryGridPart: {
            auto* pane = new (std::nothrow) K_GalleryPane;
            if (!pane) return nullptr;
            pane->Init(0);
            pane->SetOwnerWindow(this);
            // Uses the library stored by Init just before. TransferLibrary hands it over again
            // once its contents have been transferred.
            pane->SetLibrary(library_);
            return pane;
        }
        case kGalleryLibraryPart:
            return K_LibraryFile::New();
        case kGalleryNamePart: {
            auto* pane = new (std::nothrow) K_GalleryNamePane;
            if (!pane) return nullptr;
            pane->Init(0);
            pane->SetOwnerWindow(this);
            return pane;
        }
        case kGalleryBlankPart: {
            auto* pane = new (std::nothrow) K_GalleryBlankPane;
            if (!pane) return nullptr;
            pane->Init(0);
            pane->SetOwnerWindow(this);
            return pane;
        }
        case kGalleryTabStripPart: {
            auto* strip = new (std::nothrow) K_GalleryTabStrip;
            if (!strip) return nullptr;
            strip->SetTarget(this);
            strip->Init(0);
            strip->SetTarget(this);
            return strip;
        }
        default:
            // The chooser and the rotate strip are made by a helper, which returns null for a code
            // it does not know either.
            return CreateChooserPart(kind);
    }
}

// ---- window events and layout ---------------------------------------------------------------

void K_GalleryWalkWindow::BindPanes() {
    // Repeats the links made when the panes were created, so panes built before there was a camera
    // receive it now. Each pane is tested because its creation may have failed.
    if (tabStrip_) tabStrip_->SetTarget(this);
    if (namePane_) namePane_->SetOwnerWindow(this);
    if (blank_) blank_->SetOwnerWindow(this);
    if (grid_) grid_->SetOwnerWindow(this);
    if (itemPane_) itemPane_->SetOwner(this, Camera());
    BindChooserParts();
}

void K_GalleryWalkWindow::TakeShownRoot() {
    // Without a record the last shown root is kept; with one whose world is not a model object it
    // becomes null.
    if (ControllerRecord* record = Record())
        shownRoot_ = dynamic_cast<K_ModelObject*>(record->world);
}

void K_GalleryWalkWindow::WindowEvent(std::int32_t event) {
    K_Controller::WindowEvent(event);
    // The camera is taken from the record before BindPanes runs, so the item pane and the rotate
    // strip are bound to it in the same event.
    if (!Camera() && Record()) SetCamera(dynamic_cast<K_Observer*>(Record()->observer));
    if (event != kWindowDeactivated) BindPanes();
    if (event == kWindowActivated || event == kWindowActivatedAfterOtherKind) TakeShownRoot();
    // The rest builds the window's contents and belongs to creation alone; activation stops after
    // binding the panes and taking the root.
    if (event != kWindowCreated) return;
    if (K_Window* window = MakeWindow(Kind())) {
        // Panes that already belong to this window are skipped, so none is added twice. The casts
        // give the list a single element type.
        for (K_Pane* pane :
             {static_cast<K_Pane*>(tabStrip_), PopupPaneAsPane(), static_cast<K_Pane*>(namePane_),
              static_cast<K_Pane*>(blank_), static_cast<K_Pane*>(grid_),
              static_cast<K_Pane*>(itemPane_), RotateAsPane()})
            if (pane && pane->OwnerWindow() != window) window->AddPane(pane);
    }
    // The text passed here is not shown: SetTitle ignores its argument and picks the 2-D or 3-D
    // title.
    SetTitle("Walk Window");
    if (library_ && library_->Count() > 0) {
        OpenLibraryItem(0);
        if (grid_) grid_->SelectIndex(0);
    }
    // Opening an item may have refilled the controller record, so the root is read from it once
    // more.
    TakeShownRoot();
}

K_Window* K_GalleryWalkWindow::MakeWindow(std::int32_t code) {
    // The window for this controller's own kind is made once and then reused; other kinds go to
    // the owner each time. A failed request leaves `window_` as it was, so a later call can try
    // again.
    if (code == Kind() && window_) return window_;
    K_Controller* owner = Upward();
    K_Window* window = owner ? owner->MakeWindow(code) : nullptr;
    if (code == Kind() && window) window_ = window;
    return window;
}

IntRect K_GalleryWalkWindow::PaneRect(std::int32_t code) {
    IntRect rect{};
    if (window_) window_->GetBounds(&rect);
    // Starts from the bounds of the whole window and cuts them down by the same layout rule that
    // AdjustPaneFrame uses for the tab strip.
    GalleryWalkPaneRect(&rect, code);
    return rect;
}

void K_GalleryWalkWindow::AdjustPaneFrame(void* rect, std::int32_t small, std::int32_t paneKind) {
    // Only the tab strip is placed by the gallery's layout here; frames of other kinds follow the
    // base walk window. For the strip, `rect` has to point to an IntRect.
    if (paneKind != kGalleryTabStripPart) {
        K_WalkWindow::AdjustPaneFrame(rect, small, paneKind);
        return;
    }
    // Without it the strip took the whole column and lay over the gallery's other panes.
    GalleryWalkPaneRect(static_cast<IntRect*>(rect), paneKind);
}

void K_GalleryWalkWindow::SetTitle(const char*) {
    // Before the window is made there is nothing to title: the controller would make it.
    if (window_) K_Controller::SetTitle(GalleryWalkTitle(ShowsThreeD()));
}

void K_GalleryWalkWindow::SetDividerPosition(std::int32_t position) {
    divider_ = static_cast<std::int16_t>(position);
    // Sent as a command and not as a notice: the route is kRelayoutPanes, so the grid, the item
    // pane and the chooser are laid out again. The same pair given to Notice would recolour the
    // world and apply the settings instead.
    ReceiveCommand(nullptr, kNoticeRefresh, kGalleryCodeReset, 0);
}

std::int32_t K_GalleryWalkWindow::HasItems() const {
    // A nonzero answer also proves that `grid_` is set, which CarryActions relies on.
    return grid_ && grid_->CellCount() > 0 ? 1 : 0;
}

// ---- the library ----------------------------------------------------------------------------

std::int32_t K_GalleryWalkWindow::TransferLibrary(K_Stream* stream) {
    if (!library_) return -1;
    const std::int32_t result = library_->Transfer(stream);
    // The grid is given the library again only after a transfer that succeeded, so that it works
    // from the new contents. After a failure the grid is left alone and the caller gets the error.
    if (result == 0 && grid_) grid_->SetLibrary(library_);
    return result;
}

std::int32_t K_GalleryWalkWindow::ItemCount() const {
    return grid_ ? grid_->CellCount() : 0;
}

K_Camera* K_GalleryWalkWindow::PreviewCamera() {
    return Camera();
}

K_File* K_GalleryWalkWindow::LibraryFileObject() {
    K_Gallery* host = Host();
    return host ? host->LibraryFile() : nullptr;
}

bool K_GalleryWalkWindow::LibraryReadOnly() {
    return GalleryLibraryReadOnly(LibraryFileObject(), library_);
}

void K_GalleryWalkWindow::OpenLibraryItem(std::int32_t index) {
    // Choosing the item already open does nothing, so its preview is not read again. ReopenItem
    // gets past this test by resetting `openItem_`.
    if (index == openItem_) return;
    // Recorded before the read, so an item that fails to read is not tried again on each repeated
    // choice. The previous root and feature holder stay in place in that case.
    openItem_ = index;
    K_Gallery* host = Host();
    ItemPreview preview;
    if (!host || !ReadGalleryItem(host, library_, LibraryFileObject(), index, &preview)) return;
    shownRoot_ = preview.root;
    featureHolder_ = preview.featureHolder;
    // This is a warning and not a failure: the item is still shown after the alert. An item
    // without a name is reported with an empty one.
    if (preview.pastBound) {
        const K_LibraryItem* item = library_ ? library_->ItemAt(index) : nullptr;
        char text[512];
        PastBoundText(item && item->Name() ? item->Name() : "", text, sizeof text);
        ShowAlert(text);
    }
    // The record is refilled for the new item before the settings are applied, and the stored view
    // is placed after them, so that it has the last word on the camera before the redraw.
    host->FillControllerRecord(this);
    ApplySettings(host->Settings(), 1);
    if (grid_)
        PlaceCameraAtStoredView(Camera(), grid_->SelectedCameraPosition(),
                                grid_->SelectedCameraAngles());
    Redraw(itemPane_);
}

// ---- item commands: the site of GalleryItemCommands --------------------------------------------

std::int32_t K_GalleryWalkWindow::DoEditCommand(std::uint32_t code, std::int32_t) {
    // The command object lives for this one call and works on the shared clipboard stream, so
    // nothing may keep a pointer to it afterwards.
    GalleryItemCommands commands(this, gClipboardStream);
    return RunGalleryEditCommand(&commands, code);
}

void K_GalleryWalkWindow::RefuseEdit() {
    MessageBeep(0);
}

void K_GalleryWalkWindow::ReopenItem(std::int32_t index) {
    // Forgetting the open index makes OpenLibraryItem read the item again even when `index` is the
    // one being shown.
    openItem_ = -1;
    OpenLibraryItem(index);
}

void K_GalleryWalkWindow::ResetPreview() {
    // Done even without a gallery, so the next choice of an item is always read.
    openItem_ = -1;
    K_Gallery* host = Host();
    if (!host) return;
    // The gallery fills in the new root and feature holder through the pointers. The record is
    // refilled after that and the model attached last, so the camera does not keep the old world.
    host->ResetPreviewWorld(false, &shownRoot_, &featureHolder_);
    host->FillControllerRecord(this);
    if (K_Camera* camera = Camera()) camera->AttachModel();
    // As an event, the reset recolours the world and applies the settings. The texture change sent
    // next as a command then redraws the item pane, which the event does not do.
    Notice(nullptr, kNoticeEvent, kGalleryCodeReset, 0);
    ReceiveCommand(nullptr, kNoticeChange, kGalleryCodeTexture, 0);
}

void K_GalleryWalkWindow::NoteItemAdded() {
    // Routed to kRelayoutGrid, so the grid lays itself out for the new item while the preview
    // stays as it is.
    ReceiveCommand(nullptr, kNoticeRefresh, kGalleryCodeItem, 0);
}

void K_GalleryWalkWindow::RedrawGridAndNames() {
    Redraw(grid_);
    RedrawNamePane();
}

// ---- commands and notices -------------------------------------------------------------------

void K_GalleryWalkWindow::Redraw(K_Pane* pane) {
    // A pane that is missing or not yet in a window is skipped, so callers need no test of their
    // own.
    if (pane && pane->OwnerWindow()) pane->Update(kUpdateFull);
}

void K_GalleryWalkWindow::RedrawNamePane() {
    Redraw(namePane_);
}

void K_GalleryWalkWindow::RelayoutGrid() {
    if (grid_ && grid_->OwnerWindow()) grid_->Relayout();
}

void K_GalleryWalkWindow::ReceiveCommand(K_Object*, std::int32_t kind, std::int32_t code,
                                         std::int32_t) {
    // Only the kind and code count; the sender and the last argument are ignored, here and in
    // Notice.
    CarryActions(GalleryRouteActions(GalleryCommandRouteOf(kind, code)));
}

void K_GalleryWalkWindow::Notice(K_Object*, std::int32_t kind, std::int32_t code, std::int32_t) {
    CarryActions(GalleryNoticeActions(kind, code));
}

// The order of these tests is the order of the work; the numeric values of the bits play no part.
// For 0x74 the settings are applied, the item pane redrawn, the model attached and the item pane
// redrawn again. Layout comes before the final redraws, so those draw panes in their new places.
void K_GalleryWalkWindow::CarryActions(std::uint32_t actions) {
    if (actions & kGalleryNoticeClear) DoEditCommand(kGalleryClear, 0);
    if (actions & kGalleryNoticeRename) DoEditCommand(kGalleryRename, 0);
    if ((actions & kGalleryNoticeOpenFirstItem) && HasItems()) {
        // The selection must come before OpenLibraryItem, which places the camera from the grid's
        // selected item.
        grid_->SelectIndex(0);
        RelayoutGrid();
        grid_->BuildIcons();
        OpenLibraryItem(0);
    }
    if (actions & kGalleryNoticeRecolour) ShowBackgroundColour();
    if (actions & kGalleryNoticeApplySettings) {
        K_Controller* host = Upward();
        ApplySettings(host ? host->Settings() : nullptr, 1);
    }
    if (actions & kGalleryNoticeRelayoutGrid) RelayoutGrid();
    if (actions & kGalleryNoticeRelayoutPanes)
        for (K_Pane* pane : {static_cast<K_Pane*>(itemPane_), PopupPaneAsPane()})
            if (pane && pane->OwnerWindow()) pane->Relayout();
    if (actions & kGalleryNoticeRedrawItemFirst) Redraw(itemPane_);
    if (actions & kGalleryNoticeAttachModel)
        if (K_Camera* camera = Camera()) camera->AttachModel();
    if (actions & kGalleryNoticeRedrawItem) Redraw(itemPane_);
    if (actions & kGalleryNoticeRedrawGrid) Redraw(grid_);
    if (actions & kGalleryNoticeRedrawNames) RedrawNamePane();
}

void K_GalleryWalkWindow::ShowBackgroundColour() {
    K_Gallery* gallery = Host();
    if (!gallery || !gallery->World()) return;
    // The gallery's world becomes the shown root even when there are no scene settings to take a
    // colour from.
    shownRoot_ = gallery->World();
    if (K_Settings* scene = gallery->SceneSettings())
        shownRoot_->SetColour(scene->Lighting()->background, 0xFFFF, 1);
}

void K_GalleryWalkWindow::ApplySettings(K_Object* settings, std::int32_t forced) {
    K_WalkWindow::ApplySettings(settings, forced);
    // Runs after the base has applied the settings, so the viewport is worked out from the new
    // values.
    if (itemPane_) itemPane_->UpdateViewport();
}

// ---- the chooser and the rotate strip -------------------------------------------------------

K_Object* K_GalleryWalkWindow::CreateChooserPart(std::int32_t code) {
    // Handles the two parts CreatePane does not build itself. Other codes end here with null,
    // which Init stores as a missing part.
    if (code == kGalleryPopupPart) {
        auto* pane = new (std::nothrow) K_GalleryPopupPane;
        if (!pane) return nullptr;
        pane->Init(0);
        pane->SetOwnerWindow(this);
        return pane;
    }
    if (code == kGalleryRotatePart) {
        auto* palette = new (std::nothrow) K_GalleryRotatePalette;
        if (!palette) return nullptr;
        palette->Init(0);
        // The button bar needs both the window and the camera; BindChooserParts renews the pair,
        // since the camera may appear only after Init.
        palette->CreateButtonBar(this, Camera());
        return palette;
    }
    return nullptr;
}

void K_GalleryWalkWindow::BindChooserParts() {
    if (popup_) popup_->SetOwnerWindow(this);
    if (rotate_) rotate_->SetTarget(this, Camera());
}

K_Pane* K_GalleryWalkWindow::PopupPaneAsPane() const {
    // Converts to the pane base, so the popup can stand in the same lists as the other panes; a
    // missing popup stays null and the loops skip it.
    return popup_;
}

K_Pane* K_GalleryWalkWindow::RotateAsPane() const {
    return rotate_;
}
