/*
 * Runs the frames that hold a scene: their menus, file, title, side-bar layout and the gallery
 * frames they own, with the document frame's own rules added at the end. A gallery is itself a
 * frame, loaded from a library file, attached to its parent and held in galleries_, one for each
 * of the 2-D and 3-D sides. ShowGalleries records what to load, and loads that the end of the
 * program holds back are tried again from a timer. Gallery frames outlive a document frame by
 * passing to the start-up frame, from which the next document frame takes them back.
 */
#include "app/document_frame.h"

#include <windows.h>
// The menu list's AppendMenu, not the system's.
#undef AppendMenu

#include <new>

#include "app/document.h"
#include "app/document_window_menu.h"
#include "app/frame_geometry.h"
#include "app/frame_window_menus.h"
#include "app/gallery_services.h"
#include "app/library_frame.h"
#include "app/scene_host.h"
#include "core/file.h"
#include "core/four_char_code.h"
#include "ui/window.h"

// Both handlers may stay null: ExportCommand and ImportQuakeMap then return 0 and do nothing.
short (*gDocumentExportHandler)(K_DocumentFrame& frame, short mode, short kind) = nullptr;
std::int32_t (*gDocumentImportHandler)(K_DocumentFrame& frame, K_File* file) = nullptr;

namespace {

HWND AsHwnd(NativeWindow window) {
    return static_cast<HWND>(window);
}

std::int32_t Width(const IntRect& rect) {
    return rect.right - rect.left;
}

const K_GalleryList& GalleryListOf(bool side3d) {
    return side3d ? Gallery3DList() : Gallery2DList();
}

// A file of kind 11 (no dialog) at the gallery's library; null without memory.
K_File* GalleryFile(const char* path) {
    K_File* file = NewFile(kFileDirect, FourCC("????"), FourCC("????"), "", "");
    K_Path record;
    // A non-zero SetText is a failure. The file is destroyed here because the caller gets only
    // null and could not free it.
    if (file && record.SetText(path) != 0) {
        file->Destroy();
        return nullptr;
    }
    if (file) {
        file->SetPath(record);
        file->Choose();
    }
    return file;
}

// The left edge of the frame's MDI client in the frame's client coordinates.
std::int32_t ClientLeftEdge(NativeWindow frame, NativeWindow client) {
    // GetWindowRect answers in screen coordinates, so the corner is converted to the frame's. With
    // the frame's client origin at screen x 100 and the MDI client at 340, the result is 240.
    RECT rect;
    if (!GetWindowRect(AsHwnd(client), &rect)) return 0;
    POINT corner{rect.left, rect.top};
    ScreenToClient(AsHwnd(frame), &corner);
    return corner.x;
}

// Moves the restored placement of every window in the MDI client by dh pixels.
void ShiftClientWindows(NativeWindow client, std::int32_t dh) {
    if (dh == 0) return;
    for (HWND child = GetWindow(AsHwnd(client), GW_CHILD); child;
         child = GetWindow(child, GW_HWNDNEXT)) {
        WINDOWPLACEMENT placement{};
        // Windows requires the length to be filled in before GetWindowPlacement is called. A
        // window whose placement can't be read is left where it is and the walk goes on.
        placement.length = sizeof placement;
        if (!GetWindowPlacement(child, &placement)) continue;
        // Shifting the restored rectangle instead of calling MoveWindow lets a minimized or
        // maximized window keep its state and still restore to the shifted place.
        OffsetRect(&placement.rcNormalPosition, dh, 0);
        SetWindowPlacement(child, &placement);
    }
}

void ShowWindowIf(K_Window* window, bool show) {
    if (!window) return;
    if (show)
        window->Show();
    else
        window->Hide();
}

}  // namespace

// ---- K_SceneFrame: operations by slot ----------------------------------------------------------

K_Window* K_SceneFrame::SideBarWindow() {
    K_SceneFrame* gallery = ActiveGalleryFrame();
    return gallery ? gallery->GalleryWindow() : nullptr;
}

void K_SceneFrame::LayoutBars(std::int32_t toggle) {
    K_SceneFrame* gallery = ActiveGalleryFrame();
    K_Window* galleryWindow = gallery ? gallery->GalleryWindow() : nullptr;
    K_Window* textures = TexturesBarWindow();
    if (!window_) return;
    RECT area;
    GetClientRect(AsHwnd(window_), &area);
    const IntRect side = SideBarRect();
    const std::int32_t sideWidth = Width(side);
    // The plan is made from the state before anything moves. The steps below only carry it out, so
    // the visibility passed in here must not be changed earlier.
    const SceneBarsPlan plan =
        PlanSceneBars(toggle, gallery != nullptr, gallery && gallery->SideBarShown(),
                      textures && textures->IsVisible());
    const bool besideGallery = plan.besideGallery;
    // The frame's flag and the window's visibility change together, since the next plan reads
    // SideBarShown rather than the window.
    if (plan.flipGallery) {
        gallery->SetSideBarShown(besideGallery ? 1 : 0);
        ShowWindowIf(galleryWindow, besideGallery);
    }
    if (plan.galleryToSide && galleryWindow) galleryWindow->MoveTo(side);
    if (plan.texturesToSide && textures) textures->MoveTo(side);
    const IntRect client =
        SceneClientRect(IntRect{area.left, area.top, area.right, area.bottom}, sideWidth,
                        besideGallery, Width(PaletteAreaRect()), layoutMode_);
    if (!client_) return;
    // The document's windows keep their place on the screen while the client's left edge
    // moves: however the client stood when they were placed (a new frame takes over a window
    // whose client stands beside the gallery already), they stay where they were put.
    ShiftClientWindows(client_, ClientLeftEdge(window_, client_) - client.left);
    // The client moves only after its windows were shifted, because the shift measures the old
    // left edge. If the edge goes from 0 to 200, the windows get 0 - 200 = -200 inside the client,
    // the client moves 200 right, and they stay put on the screen.
    MoveWindow(AsHwnd(client_), client.left, client.top, Width(client), client.bottom - client.top,
               TRUE);
    // The side bar moved over the palette area: the floating palettes go back above it.
    RestackBarsSoon();
}

void K_SceneFrame::Destroy() {
    // The parent drops its pointer first, or its galleries_ would still name a frame about to be
    // deleted.
    if (auto* parent = dynamic_cast<K_SceneFrame*>(parent_)) parent->ForgetGalleryFrame(this);
    for (const bool side3d : {true, false}) {
        // Each gallery is released from galleries_ before it is destroyed, because its own Destroy
        // calls back into this frame's ForgetGalleryFrame.
        if (K_SceneFrame* frame = galleries_.Release(side3d)) {
            frame->Destroy();
            delete frame;
        }
    }
    K_FrameWindow::Destroy();
}

void K_SceneFrame::SetTitle(const char* text) {
    // A new title also renames the file record and the scene. A null text leaves the file's name
    // alone but is still passed on to the other two.
    if (file_ && text) file_->SetName(text);
    if (scene_) scene_->SetTitle(text);
    K_FrameWindow::SetTitle(text);
}

std::int32_t K_SceneFrame::ReceiveCommand(std::int32_t code, std::int32_t parameter) {
    // The kToParent case uses parent_ without a check, so SceneFrameCommandOf may choose it only
    // when its second argument says there is a parent.
    switch (SceneFrameCommandOf(code, parent_ != nullptr)) {
        case SceneFrameCommand::kToParent:
            return parent_->ReceiveCommand(code, parameter);
        case SceneFrameCommand::kShowGallery2D:
            ShowGallery2D(gGallery2DIndex);
            return 1;
        case SceneFrameCommand::kShowGallery3D:
            ShowGallery3D(gGallery3DIndex);
            return 1;
        case SceneFrameCommand::kSelectTextureLibrary:
            SelectTextureLibrary(textureLibrary_);
            return 1;
        case SceneFrameCommand::kFrame:
            break;
    }
    return K_FrameWindow::ReceiveCommand(code, parameter);
}

std::int32_t K_SceneFrame::Open(std::int32_t mode) {
    // A mode that maps to 0 opens nothing. The result is 0 in either case, so callers can't tell
    // from it whether a frame was opened.
    if (const std::int32_t open = SceneFrameOpenMode(mode)) OpenDocumentFile(nullptr, open);
    return 0;
}

std::int32_t K_SceneFrame::IsModified() {
    return scene_ ? scene_->IsModified() : 0;
}

std::int32_t K_SceneFrame::InitContents(std::int32_t mode, K_File* file) {
    return BuildMenus(mode, file);
}

void K_SceneFrame::FreeContents() {
    FreeMenusAndFile();
}

void K_SceneFrame::WindowNotice(K_Window* window, std::int32_t notice) {
    if (!scene_) return;
    const std::int32_t kind = scene_->ChildWindowNotice(window, notice);
    // A kind of -1 means the notice leaves the front kind as it was.
    if (kind != -1) frontKind_ = kind;
}

void K_SceneFrame::ShowGallery3D(std::int32_t index) {
    // A 3-D gallery that fails to load falls back to the first one: index 4 failing tries 0, while
    // 0 failing is not tried again. An empty path counts as success and so causes no fallback.
    if (!ShowGallery(true, index) && index != 0) ShowGallery(true, 0);
}

void K_SceneFrame::ShowGallery2D(std::int32_t index) {
    ShowGallery(false, index);
}

bool K_SceneFrame::ShowGallery(bool side3d, std::int32_t index) {
    const std::string path = GalleryListOf(side3d).PathAt(index);
    if (path.empty()) return true;  // nothing to show is no failure
    K_File* file = GalleryFile(path.c_str());
    // Leaving here keeps the gallery now shown, as it has not been closed yet. Failures further
    // down leave this side without a gallery.
    if (!file) return false;
    // The gallery shown is loaded afresh: its frame goes first.
    if (K_SceneFrame* old = galleries_.At(side3d)) {
        // The pointer is dropped before Close, so nothing that runs during the closing finds the
        // old frame through galleries_.
        ForgetGalleryFrame(old);
        old->Close();
    }
    auto* gallery = new (std::nothrow) K_LibraryFrame;
    if (!gallery) {
        file->Destroy();
        return false;
    }
    // Only one side stands in the side bar: loading a 3-D gallery marks it as shown there, and
    // loading a 2-D one takes the mark from the 3-D frame.
    galleries_.shows3D = side3d ? 1 : 0;
    if (side3d)
        gallery->SetSideBarShown(1);
    else if (galleries_.three)
        galleries_.three->SetSideBarShown(0);
    // The frame owns the file from here on, and frees it with itself when it fails.  The
    // gallery's pictures go into its kind's strips.
    BeginGalleryStrips(side3d);
    gallery->SetThreeD(side3d);
    // The Gallery bar's chooser, made with the gallery's window, names the gallery shown: a new
    // frame's first gallery never stands under the title of the one chosen before.
    std::int32_t& chosen = side3d ? gGallery3DIndex : gGallery2DIndex;
    // The index is set before Init because the chooser reads it while the window is made. The
    // former value is kept so that a failed load can put it back.
    const std::int32_t formerChoice = chosen;
    chosen = index;
    BeginGalleryLoad();
    const std::int32_t made = gallery->Init(kOpenNamedFile, file, 1);
    // Both brackets are closed before the result is tested, so a failed load leaves neither of
    // them open.
    EndGalleryLoad();
    EndGalleryStrips(side3d);
    if (made == 0) {
        chosen = formerChoice;
        delete gallery;
        return false;
    }
    // The frame is adopted only once Init has succeeded, so galleries_ never receives one that
    // failed here.
    AdoptGalleryFrame(gallery, side3d);
    if (K_Window* window = gallery->GalleryWindow()) {
        window->MoveTo(SideBarRect());
        window->Show();
    }
    // The new gallery's strip made the Gallery tab current: the Textures bar leaves the side
    // bar to it, as choosing the tab would have it.
    if (K_Window* textures = TexturesBarWindow(); textures && textures->IsVisible())
        textures->Hide();
    return true;
}

// ---- K_SceneFrame: set-up ----------------------------------------------------------------------

std::int32_t K_SceneFrame::MakeFrameMenus(bool documentEdit) {
    // All the menus are made or none: the members for About, File and Edit are set only after
    // every Init and Build returned 0, and the window menu, stored earlier, is disposed of and
    // cleared on failure.
    if (documentEdit) {
        auto* window = new (std::nothrow) K_DocumentWindowMenu;
        if (!window) return 0;
        if (window->Init("Window", this) != 0 || K_DocumentWindowMenu::Build(window, this) != 0) {
            window->Dispose();
            return 0;
        }
        documentWindowMenu_ = window;
    }
    auto* about = new (std::nothrow) K_AboutMenu;
    auto* fileMenu = new (std::nothrow) K_FileMenu;
    K_EditMenu* edit =
        documentEdit ? new (std::nothrow) K_DocumentEditMenu : new (std::nothrow) K_EditMenu;
    // The chain stops at the first failure, so a menu may be allocated but not set up, or be null.
    // The clean-up below therefore checks each pointer and disposes of whatever exists.
    const bool made =
        about && about->Init("About", this) == 0 && BuildAboutMenu(about, this) == 0 && fileMenu &&
        fileMenu->Init("File", this) == 0 && BuildFileMenu(fileMenu, this) == 0 && edit &&
        edit->Init("Edit", this) == 0 &&
        (documentEdit ? K_DocumentEditMenu::Build(edit, this) : K_EditMenu::Build(edit, this)) == 0;
    if (!made) {
        for (K_Menu* menu : {static_cast<K_Menu*>(about), static_cast<K_Menu*>(fileMenu),
                             static_cast<K_Menu*>(edit)})
            if (menu) menu->Dispose();
        if (documentWindowMenu_) documentWindowMenu_->Dispose();
        documentWindowMenu_ = nullptr;
        return 0;
    }
    aboutMenu_ = about;
    fileMenu_ = fileMenu;
    editMenu_ = edit;
    for (K_Menu* menu :
         {aboutMenu_, static_cast<K_Menu*>(fileMenu_), static_cast<K_Menu*>(editMenu_)})
        TopMenus()->AppendMenu(menu);
    if (documentWindowMenu_) TopMenus()->AppendMenu(documentWindowMenu_);
    return 1;
}

std::int32_t K_SceneFrame::BuildMenus(std::int32_t, K_File* file) {
    opened_ = 0;
    if (!MakeFrameMenus(false)) return 0;
    // The file is taken only after the menus are made, so FreeMenusAndFile has no file to destroy
    // when they fail.
    file_ = file;
    SetAppTitle(kAppTitle);
    char title[kFrameTextSize];
    GetTitle(title);
    // The base class's SetTitle is called on purpose: this class's own would write the frame's
    // title into the name of the file just taken.
    K_FrameWindow::SetTitle(title);
    galleries_ = {};
    return 1;
}

void K_SceneFrame::FreeMenusAndFile() {
    // While the frame is destroyed its own menus went with its menu list already.
    for (K_Menu** menu : {&aboutMenu_, reinterpret_cast<K_Menu**>(&fileMenu_),
                          reinterpret_cast<K_Menu**>(&editMenu_),
                          reinterpret_cast<K_Menu**>(&documentWindowMenu_)}) {
        // An empty menus_ means the list has already gone and its menus with it, so a Dispose here
        // would free them twice. Clearing the pointers makes a second call harmless.
        if (*menu && menus_) (*menu)->Dispose();
        *menu = nullptr;
    }
    if (file_) file_->Destroy();
    file_ = nullptr;
}

// ---- K_SceneFrame: the scene and the file ------------------------------------------------------

std::int32_t K_SceneFrame::HostAllowsClose() {
    // A frame without a scene has nothing to lose and may close.
    return scene_ ? scene_->IsUntouched() : 1;
}

std::int32_t K_SceneFrame::SameFileAs(K_File* file) const {
    return SameDocumentFile(file_, file);
}

// ---- K_SceneFrame: galleries -------------------------------------------------------------------

void K_SceneFrame::ShowGalleries(std::int32_t index3d, std::int32_t index2d) {
    // The 2-D pair comes first here, the reverse of the parameters: ShowGalleries(3, 0) stores 2-D
    // index 0 and 3-D index 3.
    galleriesToLoad_ = {true, index2d, true, index3d};
    BeginGalleryLoad();
    TakeMainFramePostedMessages();
    LoadGalleriesToLoad();
    SelectTextureLibrary(0);
    EndGalleryLoad();
    if (galleriesToLoad_.Any())
        LoadGalleriesLater();
    else
        StartUpGalleriesLoaded();
}

// Each load that has not started when the program is asked to end waits: the end would only
// come after it.
void K_SceneFrame::LoadGalleriesToLoad() {
    GalleriesToLoad& loads = galleriesToLoad_;
    if (loads.twoD && !EndOfProgramAsked()) {
        // The flag is cleared before the load, so a load that fails or leads back here is not
        // started again.
        loads.twoD = false;
        ShowGallery2D(loads.index2d);
        if (galleries_.two && galleries_.two->GalleryWindow())
            galleries_.two->GalleryWindow()->Hide();
    }
    // The 3-D load waits until the 2-D one has been started, so the 3-D gallery comes last and is
    // the one left showing. The end request is asked about again because it may have arrived
    // during the first load.
    if (!loads.twoD && loads.threeD && !EndOfProgramAsked()) {
        loads.threeD = false;
        ShowGallery3D(loads.index3d);
    }
}

namespace {

constexpr UINT_PTR kGalleryLoadTimer = 0x4D47;
constexpr UINT kGalleryLoadTimerMs = 50;

// A timer's messages come only when the queue holds nothing else: after the end request and
// what it posts, and after the quit, which ends the loop first.  The frame that outlived the
// request loads its galleries then.
void CALLBACK LoadGalleriesOnTimer(HWND window, UINT, UINT_PTR timer, DWORD) {
    if (!GalleryLoadMayStart(window)) return;  // the next tick
    // The timer is stopped before loading, which may take longer than one interval.
    // LoadPutOffGalleries starts it again if a load is still waiting.
    KillTimer(window, timer);
    // The window's extra bytes at offset 0 hold its frame. A null pointer or another kind of frame
    // fails the cast and is passed over.
    auto* frame = reinterpret_cast<K_FrameWindow*>(GetWindowLongPtrA(window, 0));
    if (auto* scene = dynamic_cast<K_SceneFrame*>(frame)) scene->LoadPutOffGalleries();
}

}  // namespace

void K_SceneFrame::LoadGalleriesLater() {
    // Setting a timer with the same window and id replaces the earlier one, so repeated calls
    // leave a single timer running.
    if (window_)
        SetTimer(AsHwnd(window_), kGalleryLoadTimer, kGalleryLoadTimerMs, LoadGalleriesOnTimer);
}

void K_SceneFrame::LoadPutOffGalleries() {
    if (!galleriesToLoad_.Any()) return;
    BeginGalleryLoad();
    LoadGalleriesToLoad();
    EndGalleryLoad();
    // The caller that normally lays out the bars after ShowGalleries finished long ago, so the
    // late load does it itself.
    LayoutBars(0);
    if (galleriesToLoad_.Any())
        LoadGalleriesLater();
    else
        StartUpGalleriesLoaded();
}

void K_SceneFrame::SelectTextureLibrary(std::int32_t index) {
    // An index out of range keeps the former choice. With three libraries 0 to 2 are accepted, and
    // with none even 0 is ignored.
    if (index < 0 || index >= TextureLibraryList().Count()) return;
    textureLibrary_ = index;
}

void K_SceneFrame::SwitchGallerySide(std::int32_t side) {
    K_SceneFrame* from = nullptr;
    K_SceneFrame* to = nullptr;
    if (!galleries_.Switch(side, &from, &to)) return;
    K_Window* oldWindow = from->GalleryWindow();
    K_Window* newWindow = to->GalleryWindow();
    // Visibility is read before the old window is hidden and carried over, so switching sides
    // doesn't open a side bar the user had hidden.
    const bool wasVisible = oldWindow && oldWindow->IsVisible();
    if (newWindow) newWindow->MoveTo(SideBarRect());
    if (oldWindow) oldWindow->Hide();
    if (newWindow && wasVisible) newWindow->Show();
}

void K_SceneFrame::AdoptGalleryFrame(K_SceneFrame* gallery, bool side3d) {
    // Null is accepted because HandGalleriesTo passes both sides without checking whether each has
    // a gallery.
    if (!gallery) return;
    if (gallery->ParentFrame()) gallery->DetachFromParent();
    gallery->AttachToParent(this);
    galleries_.Hold(gallery, side3d);
}

void K_SceneFrame::ForgetGalleryFrame(const K_SceneFrame* gallery) {
    galleries_.Forget(gallery);
}

K_SceneFrame* K_SceneFrame::ReleaseGalleryFrame(bool side3d) {
    return galleries_.Release(side3d);
}

void K_SceneFrame::HandGalleriesTo(K_SceneFrame* other) {
    // Everything is taken out of this frame first, so destroying it afterwards can't destroy the
    // galleries handed on. The side shown is copied last, after both adoptions.
    const SceneGalleries<K_SceneFrame> all = galleries_.TakeAll();
    other->AdoptGalleryFrame(all.three, true);
    other->AdoptGalleryFrame(all.two, false);
    other->galleries_.shows3D = all.shows3D;
}

// ---- K_DocumentFrame ---------------------------------------------------------------------------

K_Document* K_DocumentFrame::Document() const {
    // The cast is unchecked: a document frame's scene_ must be null or a K_Document.
    return static_cast<K_Document*>(scene_);
}

K_Window* K_DocumentFrame::WalkWindow() {
    // A remembered window wins. Otherwise the document is asked each time and its answer is not
    // stored, so it can't go stale here.
    if (walkWindow_ || !Document()) return walkWindow_;
    return Document()->WindowOfChildKind(kWalkWindowKind);
}

K_Window* K_DocumentFrame::DesignWindow() {
    if (designWindow_ || !Document()) return designWindow_;
    return Document()->WindowOfChildKind(kDesignEditorKind);
}

void K_DocumentFrame::ReleaseWindow() {
    // The native window is passed on only to a start-up frame other than this one.
    if (gStartupFrame && gStartupFrame != this && window_) HandOverWindow(gStartupFrame);
}

void K_DocumentFrame::Destroy() {
    // The galleries must leave before K_SceneFrame::Destroy, which destroys those still held.
    if (galleries_.Any() && gStartupFrame && gStartupFrame != this) {
        if (!galleries_.shows3D) SwitchGallerySide(0);
        auto* startup = static_cast<K_SceneFrame*>(gStartupFrame);
        HandGalleriesTo(startup);
        PostCommand(kCommandRebuildMenus);
    }
    K_Document::NotifyTexturesOfClosingWindow();
    // Without a start-up frame the gallery frames go with this frame.
    K_SceneFrame::Destroy();
}

void K_DocumentFrame::TakeGalleryFrame(bool side3d) {
    auto* startup = static_cast<K_SceneFrame*>(gStartupFrame);
    // Without a start-up frame, or in that frame itself, there is nobody to take from. A side
    // already filled is kept.
    if (!startup || startup == this) return;
    if (galleries_.At(side3d)) return;
    K_SceneFrame* gallery = startup->ReleaseGalleryFrame(side3d);
    if (!gallery) return;
    AdoptGalleryFrame(gallery, side3d);
    galleries_.shows3D = 1;
}

void K_DocumentFrame::ShowGallery3D(std::int32_t index) {
    // The start-up frame's gallery is taken over first, so that ShowGallery finds it as the old
    // one and closes it instead of leaving a second copy there.
    TakeGalleryFrame(true);
    K_SceneFrame::ShowGallery3D(index);
}

void K_DocumentFrame::ShowGallery2D(std::int32_t index) {
    TakeGalleryFrame(false);
    K_SceneFrame::ShowGallery2D(index);
}

void K_DocumentFrame::FreeContents() {
    if (K_SceneHost* scene = scene_) {
        // The frame and its menus let go of the scene before it is freed, so nothing reached
        // during Free can use it through them.
        scene_ = nullptr;
        GiveMenusScene(nullptr);
        scene->Free();
    }
    FreeMenusAndFile();
}

void K_DocumentFrame::GiveMenusScene(K_Document* document) {
    if (fileMenu_) fileMenu_->SetScene(document);
    if (editMenu_) editMenu_->SetScene(document);
    if (documentWindowMenu_) documentWindowMenu_->SetScene(document);
}

void K_DocumentFrame::RemoveWindow(K_Window* window) {
    // The remembered pointers are cleared before the base class removes the window, so
    // DesignWindow and WalkWindow don't return a window that has gone.
    if (window == designWindow_) designWindow_ = nullptr;
    if (window == walkWindow_) walkWindow_ = nullptr;
    K_FrameWindow::RemoveWindow(window);
}

short K_DocumentFrame::ExportCommand(short mode, short kind) {
    return gDocumentExportHandler ? gDocumentExportHandler(*this, mode, kind) : 0;
}
