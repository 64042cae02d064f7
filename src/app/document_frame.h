// K_SceneFrame: a frame that shows a scene: it owns the scene host, its file, its About, File and
// Edit menus, and holds the two gallery frames of the Gallery bar (the start-up frame, a scene
// frame without a window, keeps them between documents).  It lays out its client area (palette
// column, side bar with the gallery or the Textures bar, MDI client), forwards window notices to
// the scene and passes commands of a gallery frame to its parent.  K_DocumentFrame: the scene
// frame of a main document, with its design and walk windows; it takes the gallery frames over
// from the start-up frame and hands them back, and gives its window to the start-up frame when
// it goes.  Its file commands are in document_frame_file*.cpp.  Win32 but for the rules at the
// end (document_frame.cpp).
#pragma once

#include <cstdint>

#include "app/document_file.h"
#include "app/frame_window.h"
#include "app/scene_galleries.h"
#include "ui/menu.h"

class K_Document;
class K_DocumentFrame;
class K_DocumentWindowMenu;
class K_EditMenu;
class K_File;
class K_FileMenu;
class K_SceneHost;

inline constexpr const char* kAppTitle = "Torvex Mazewright";
// The kind of the window in front before any child window was activated.
inline constexpr std::int32_t kSceneFrontKind = 73;
// The scene frame's own command codes: the 2-D gallery, the 3-D gallery, the texture library.
inline constexpr std::int32_t kShowGallery2DCommand = -142;
inline constexpr std::int32_t kShowGallery3DCommand = -141;
inline constexpr std::int32_t kSelectTextureLibraryCommand = -140;

class K_SceneFrame : public K_FrameWindow {
public:
    // ---- operations by slot ----
    // The gallery window of the current gallery frame (3-D or 2-D), or null.
    K_Window* SideBarWindow() override;
    // Lays out the palette column, the side bar and the MDI client; toggle 1 shows or hides the
    // current gallery.  Whenever the client comes to stand beside the gallery column or leaves
    // it, the design and walk windows keep their place on screen.
    void LayoutBars(std::int32_t toggle) override;
    // A gallery frame leaves its parent's side first; the gallery frames still held go too.
    void Destroy() override;
    // The file and the scene take the name too, then the frame's caption.
    void SetTitle(const char* text) override;
    // A gallery frame passes every code to its parent; -142, -141 and -140 show the galleries
    // and select the texture library; others go the frame's way.
    std::int32_t ReceiveCommand(std::int32_t code, std::int32_t parameter) override;
    // Modes 5, 6, 9 and 500 (as 6) open a document into a new frame; 0.
    std::int32_t Open(std::int32_t mode) override;
    // The scene's modified flag; 0 without a scene.
    std::int32_t IsModified() override;
    // BuildMenus.
    std::int32_t InitContents(std::int32_t mode, K_File* file) override;
    // FreeMenusAndFile.
    void FreeContents() override;
    // Passes the notice to the scene; an answer other than -1 is the kind in front.
    void WindowNotice(K_Window* window, std::int32_t notice) override;
    // Loads the gallery of that index of the 3-D (2-D) list into a new gallery frame; nothing
    // for an index the list does not hold.
    virtual void ShowGallery3D(std::int32_t index);
    virtual void ShowGallery2D(std::int32_t index);

    // ---- set-up ----
    // The About, File and Edit menus (the File and Edit menus without a scene yet), the file,
    // the dialog caption "Torvex Mazewright", no gallery frames, the 2-D side.  1, or 0 without
    // memory.
    std::int32_t BuildMenus(std::int32_t mode, K_File* file);
    // The About, File and Edit menus (for a document: its Edit menu and its Window menu) added
    // to the frame's menus; 1, or 0 without memory (none is kept then).
    std::int32_t MakeFrameMenus(bool document);
    // Disposes the three menus and destroys the file.
    void FreeMenusAndFile();

    // ---- the scene and the file ----
    K_SceneHost* SceneHost() const { return scene_; }
    // The frame owns the scene from now on.
    void SetSceneHost(K_SceneHost* scene) { scene_ = scene; }
    K_File* File() const { return file_; }
    // The frame owns the file from now on (the old one is not destroyed).
    void SetFile(K_File* file) { file_ = file; }
    K_FileMenu* FileMenu() const { return fileMenu_; }
    K_EditMenu* EditMenu() const { return editMenu_; }
    K_Menu* AboutMenu() const { return aboutMenu_; }
    K_DocumentWindowMenu* WindowMenuOfDocument() const { return documentWindowMenu_; }
    std::int32_t IsOpened() const { return opened_; }
    void SetOpened(std::int32_t value) { opened_ = value; }
    std::int32_t FrontKind() const { return frontKind_; }
    std::int32_t DialogChoice() const { return dialogChoice_; }
    void SetDialogChoice(std::int32_t choice) { dialogChoice_ = choice; }
    // The scene's IsUntouched; 1 without a scene.
    std::int32_t HostAllowsClose();
    // 1 when both files exist, remember the same dialog choice and have equal names with
    // extension.
    std::int32_t SameFileAs(K_File* file) const;
    // The Preferences dialog on the scene and its settings (scene_frame_preferences_win32.cpp).
    void ShowPreferences();

    // ---- galleries ----
    // ShowGallery2D(index2d), the 2-D gallery's window hidden, ShowGallery3D(index3d), then the
    // first texture library.  While the program is asked to end (a request held by a gallery
    // load or waiting in the queue) the loads not started yet are put off: the frame runs them
    // once the queue is free of the request, if it is still there then.
    void ShowGalleries(std::int32_t index3d, std::int32_t index2d);
    // The loads ShowGalleries put off, the bars laid out again after them.
    void LoadPutOffGalleries();
    // Remembers the index and makes that library current, when the list holds it.
    void SelectTextureLibrary(std::int32_t index);
    std::int32_t TextureLibraryIndex() const { return textureLibrary_; }
    // Side 1 switches from the 3-D to the 2-D gallery, side 0 back; nothing unless the side
    // shown is `side`.
    void SwitchGallerySide(std::int32_t side);
    K_SceneFrame* GalleryFrame3D() const { return galleries_.three; }
    K_SceneFrame* GalleryFrame2D() const { return galleries_.two; }
    // The gallery frame of the side shown, or null.
    K_SceneFrame* ActiveGalleryFrame() const { return galleries_.Active(); }
    std::int32_t Shows3D() const { return galleries_.shows3D; }
    // Forgets `gallery` when it is one of the two gallery frames.
    void ForgetGalleryFrame(const K_SceneFrame* gallery);
    // Gives up the gallery frame of that side (null when there is none).
    K_SceneFrame* ReleaseGalleryFrame(bool side3d);
    // Takes `gallery` as the frame of that side (3-D when `side3d`, which then is the side
    // shown), attached to this frame.
    void AdoptGalleryFrame(K_SceneFrame* gallery, bool side3d);
    // In a gallery frame: the window that shows the gallery, and whether it is in the side bar.
    K_Window* GalleryWindow() const { return galleryWindow_; }
    void SetGalleryWindow(K_Window* window) { galleryWindow_ = window; }
    std::int32_t SideBarShown() const { return sideBarShown_; }
    void SetSideBarShown(std::int32_t flag) { sideBarShown_ = flag; }

protected:
    // Loads the gallery of that index into a new gallery frame of that side (the old one
    // closed) and shows its window in the side bar; true also when the list holds no such
    // gallery, false when its library could not be opened.
    bool ShowGallery(bool side3d, std::int32_t index);
    // The gallery frames leave this frame for `other` (both sides and the side flag).
    void HandGalleriesTo(K_SceneFrame* other);
    // The loads of ShowGalleries still to do, in its order, each unless the end is asked.
    void LoadGalleriesToLoad();
    // A timer on the frame's window calls LoadPutOffGalleries when nothing holds it back.
    void LoadGalleriesLater();

    struct GalleriesToLoad {
        bool twoD = false;
        std::int32_t index2d = 0;
        bool threeD = false;
        std::int32_t index3d = 0;
        bool Any() const { return twoD || threeD; }
    };

    K_SceneHost* scene_ = nullptr;  // owned
    K_File* file_ = nullptr;        // owned
    std::int32_t opened_ = 0;
    K_Menu* aboutMenu_ = nullptr;
    K_FileMenu* fileMenu_ = nullptr;
    K_EditMenu* editMenu_ = nullptr;
    K_DocumentWindowMenu* documentWindowMenu_ = nullptr;
    std::int32_t frontKind_ = kSceneFrontKind;
    SceneGalleries<K_SceneFrame> galleries_;
    std::int32_t sideBarShown_ = 0;
    std::int32_t dialogChoice_ = 0;
    K_Window* galleryWindow_ = nullptr;
    std::int32_t textureLibrary_ = 0;
    GalleriesToLoad galleriesToLoad_;
};

class K_DocumentFrame : public K_SceneFrame, public K_DocumentFileHost {
public:
    // ---- operations by slot ----
    // The document's walk window and design window (as set, else its first of that kind).
    K_Window* WalkWindow() override;
    K_Window* DesignWindow() override;
    // The frame's window, client, placement, Window menu and information bar pass to the
    // start-up frame.
    void ReleaseWindow() override;
    // Hands the gallery frames back to the start-up frame (the 3-D side in front), then the
    // frame's windows, menus and window go.
    void Destroy() override;
    // Takes the gallery frame of that side over from the start-up frame first.
    void ShowGallery3D(std::int32_t index) override;
    void ShowGallery2D(std::int32_t index) override;
    // Frees the scene, then the menus and the file.
    void FreeContents() override;

    // ---- the document's windows ----
    K_Document* Document() const;
    // The File, Edit and Window menus act on the document from now on (null: on none).
    void GiveMenusScene(K_Document* document);
    void SetDesignWindow(K_Window* window) { designWindow_ = window; }
    void SetWalkWindow(K_Window* window) { walkWindow_ = window; }
    // A window of the frame is gone: the design and walk windows are forgotten.
    void RemoveWindow(K_Window* window) override;

    // ---- export ----
    // The export command (World Info 1/16, Quake Export 1/15): gDocumentExportHandler when one
    // is installed, else 0.
    short ExportCommand(short mode, short kind);

    // ---- import (document_frame_import_win32.cpp); nothing in the program calls these ----
    // Mode 0 only.  Without a document: a new, empty document frame, nothing asked.  Import
    // kind 1 (DXF 3-D): the "Import Options" dialog (gDocumentOptionSetMaker, code 1, sub-kind
    // 0), then the file; a chosen file goes through ReadDxfFile and, when the frame's document
    // is untitled and unchanged, gives it its name with the extension "MZW" and leaves it
    // untitled, so that its next Save asks for the file (a titled or changed document keeps
    // its name).  Other import kinds ask nothing.  Cancel anywhere ends the command.  0.
    std::int32_t ImportDxfCommand(std::int32_t mode, std::int32_t importKind);
    // The DXF reading step: there is no DXF reader, so it reads nothing.  0.
    std::int32_t ReadDxfFile(K_File* file);
    // The user chooses a model file; the document places its objects along the current design
    // view's axis (K_Document::PlaceImportedObjects) and objects it skipped are announced as
    // "<n> Object(s) Ignored".  A cancelled choice changes nothing.  The placing's result, 0
    // after a cancel, -4 without memory.
    std::int32_t ImportModelFile();
    // The export and import entries of a format without writer or reader: 0 and -1.
    std::int32_t ExportStub();
    std::int32_t ImportStub();

    // ---- file commands (document_frame_file*.cpp) ----
    // The menus, the file (its name as the title), the dialog caption, a new document, a file
    // made for the mode when none is given, then Open (mode).  1 on success.
    std::int32_t InitContents(std::int32_t mode, K_File* file) override;
    // OpenDocumentByMode (app/document_file.h): 0 on success, 1 on failure.
    std::int32_t Open(std::int32_t mode) override;
    // SaveAs.
    std::int32_t Save(std::int32_t mode) override;
    // Kind 73: a new document replaces the frame's (its windows and the old document go);
    // other kinds open a window of that kind.
    void NewDocument(std::int32_t kind);
    // SaveDocumentAs and TransferDocumentFile (app/document_file.h).
    std::int32_t SaveAs(std::int32_t mode);
    std::int32_t TransferFile(std::int32_t mode);
    // K_DocumentFileHost.
    K_Document* FileDocument() override { return Document(); }
    K_File* FrameFile() override { return file_; }
    void SetFrameFile(K_File* file) override { SetFile(file); }
    void GetFrameTitle(char* buffer) override { GetTitle(buffer); }
    void SetFrameTitle(const char* title) override { SetTitle(title); }
    std::int32_t FrameUntitled() override { return untitled_; }
    void SetFrameUntitled(std::int32_t untitled) override { untitled_ = untitled; }
    void ReplaceDocument() override { NewDocument(kSceneFrontKind); }
    void OpenInAnotherFrame(std::int32_t mode) override;
    std::int32_t ImportQuakeMap(K_File* file) override;
    // ---- end of the file commands ----

private:
    void TakeGalleryFrame(bool side3d);

    K_Window* designWindow_ = nullptr;
    K_Window* walkWindow_ = nullptr;
};

// The export command's handler, installed by the program's start-up (the Quake support lies
// above the shell).
extern short (*gDocumentExportHandler)(K_DocumentFrame& frame, short mode, short kind);
// The Quake import's handler (File > "Quake Import", the chosen .MAP file), installed the same
// way; without one the import leaves the document as it is.
extern std::int32_t (*gDocumentImportHandler)(K_DocumentFrame& frame, K_File* file);

// The option dialog of a format code and sub-kind (the option sets live above the shell), run on
// the scene's export settings: 1 when confirmed, 0 when cancelled or when the code has none.
// Installed by the program's start-up; null: every import is cancelled at its options.
extern std::int32_t (*gDocumentOptionSetMaker)(K_SceneHost* host, std::int32_t code,
                                               std::int32_t subKind);
// The import kind of the DXF 3-D import.
inline constexpr std::int32_t kDxf3DImportKind = 1;

// Opens `file` (null: a new untitled document, or the file the mode asks the user for) into a
// new document frame shown at once; the frame owns the file.
void OpenDocumentFile(K_File* file, std::int32_t mode);
// Opens the file named when the program starts, as OpenDocumentFile by name does, except that a
// library that is not one of the loaded galleries, which opens nothing there, gives a new empty
// document and the alert "Cannot load "<path>."  It is an object library that is not one of the
// loaded galleries.": the user is left with a window and told why.
void OpenStartFile(K_File* file);

// Cuts a trailing "-<digits>" off `text` and answers the number (0 for "-" alone); a text
// whose part after its last '-' is not all digits, or that has no '-', stays and gives 0.
std::int32_t ParseNumberSuffix(char* text);

// What a scene frame does with a command code: a gallery frame (one with a parent) passes every
// code to its parent; -142 and -141 show the 2-D and 3-D galleries, -140 selects the texture
// library; others go the frame's way.
enum class SceneFrameCommand {
    kToParent,
    kShowGallery2D,
    kShowGallery3D,
    kSelectTextureLibrary,
    kFrame
};
SceneFrameCommand SceneFrameCommandOf(std::int32_t code, bool hasParent);
// The mode in which a scene frame's Open opens a document into a new frame: 5, 6 and 9 as they
// are, 500 as 6; 0 (nothing opened) for another mode.
std::int32_t SceneFrameOpenMode(std::int32_t mode);
// 1 when both files are given, with the same dialog choice and the same name and extension.
std::int32_t SameDocumentFile(const K_File* mine, const K_File* theirs);

// What a scene frame's layout of its bars does.  Toggle 1 with a gallery flips whether the
// gallery is in the side bar; the client stands beside the gallery while it is shown.
// Beside the gallery, the gallery window and the Textures bar fill the side bar; without a
// gallery, a shown Textures bar keeps to it.
struct SceneBarsPlan {
    bool flipGallery = false;
    bool besideGallery = false;
    bool galleryToSide = false;
    bool texturesToSide = false;
};
SceneBarsPlan PlanSceneBars(std::int32_t toggle, bool hasGallery, bool galleryShown,
                            bool texturesVisible);
