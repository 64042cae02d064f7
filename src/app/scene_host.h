// K_SceneHost: the controller that owns one 3-D scene and everything that shows or edits it, the
// base of the main document and of the galleries' host.  It owns the scene's settings, the model
// holder with the world's root object, the observer, the child controllers of the scene's
// windows with their entries, and three texture lists; it is its own next handler, so requests
// its children pass up end here; it broadcasts the scene's notices and settings to its children.
//
// Portable but for the windows, which come through the services at the end of this file
// (scene_host_win32.cpp, and scene_host_headless.cpp where there are none).
#pragma once

#include <cstdint>
#include <vector>

#include "app/controller.h"
#include "core/chunk_framing_check.h"
#include "math/fixed_vector.h"
#include "math/int_types.h"

class K_Array;
class K_ModelHolder;
class K_ModelObject;
class K_Observer;
class K_Settings;
class K_TextureList;
struct ChunkTagBound;

// Kind codes of a scene and of its "Gallery" walk windows.
inline constexpr std::int32_t kSceneHostKind = 73;       // 'I'
inline constexpr std::int32_t kGalleryWalkKind = 78;     // 'N'
inline constexpr std::int32_t kGalleryPreviewKind = 81;  // 'Q'
inline constexpr std::int32_t kObserverPartKind = 60;    // '<'

// Said once when a document opens whose recorded tour could not be read.
inline constexpr const char* kTourLeftOutText =
    "The tour recorded in this document is damaged and was left out: saving the document will "
    "not keep it.";

class K_SceneHost : public K_Controller {
public:
    // ---- the controller's operations ----
    // The native document, in the stream's direction: the 'MZW ' chunk of form type 'KMDL'.
    // Writing: 0 or the first failure.  Reading: another outer tag is refused with "This is not
    // a Mazewright file" (-1); a body that fails resets the scene to the defaults of its
    // settings; 0 or the failure (1 for a version outside 0x01000000 to 0x02000000).
    std::int32_t ReadWrite(K_Stream* stream) override;
    // Settings (loaded from the preferences file), model holder and world, child lists, texture
    // lists, observer; then every section applied and the scene reset.  0, or -3 without memory
    // (the caller then frees the host).
    std::int32_t Init(K_Object* owner) override;
    void Free() override;
    void SetModified(std::int32_t value) override { modified_ = value; }
    K_Object* CreatePane(K_Object* requester, std::int32_t kind) override;
    K_Window* MakeWindow(std::int32_t kind) override;
    K_Object* SelectedTexture() override { return nullptr; }
    void ReceiveCommand(K_Object* sender, std::int32_t kind, std::int32_t code,
                        std::int32_t value) override;
    K_Object* Settings() override;
    // `ratio` (16.16) is what the model's coordinates are multiplied by: old units over new.
    std::int32_t RescaleWorld(std::int32_t ratio) override;
    void ApplySettings(K_Object* settings, std::int32_t forced) override;
    void SetTitle(const char* text) override;
    void OpenChildWindow(ChildWindowPlacement placement, std::int32_t kind) override;
    void PrepareSettingsForWrite(K_Object*) override {}

    // Returns a scene without windows to what Init made, without making the host again: every
    // object goes with the world root, which is made anew, the observer is made again, the
    // texture lists are emptied and the settings become a copy of `settings` (as a new scene
    // reads them from the preferences file); then the settings are applied and the scene reset.
    // 0, -1 while the scene has a child window, or the failure (-3 without memory).
    virtual std::int32_t EmptyScene(K_Settings* settings);

    // ---- the scene host's own operations ----
    // A child window's event (1 activated, 2, 4, 5 closed): the entry's kind, the host's own
    // kind for a window it does not know, -1 for kinds other than 78 and 81, 73 when the last
    // child closed.
    virtual std::int32_t ChildWindowNotice(K_Window* window, std::int32_t event);
    // True when the model holder exists and the world has no children.
    virtual std::int32_t IsUntouched();
    // The world root and the observer into the controller's record.
    virtual void FillControllerRecord(K_Controller* controller);
    virtual K_ModelHolder* NewModelHolder();
    virtual K_Observer* NewObserver();
    // The controller of a "Gallery" walk window (a plain controller until the walk window is
    // built).
    virtual K_Controller* NewWalkWindow();
    virtual void SetOwner(K_Object* owner) { frame_ = owner; }
    virtual std::int32_t ReadOtherChunk(K_Stream*, std::uint32_t) { return 0; }
    // Adds what the subclass's own chunks of the body (those ReadOtherChunk reads) can hold.
    virtual void AddOtherChunkBounds(std::vector<ChunkTagBound>*) const {}
    virtual std::int32_t WriteLeadingChunks(K_Stream*) { return 0; }
    virtual std::int32_t WriteTrailingChunks(K_Stream*) { return 0; }
    // Switches a child window between its document window and a full-screen one.
    virtual void SetFullScreen(K_Controller* controller, std::int32_t on);

    // ---- the native document ----
    // Everything inside 'MZW ': the form type, 'VERS', the compressed part when the stream has
    // a compression kind (its body in memory first), the scene's chunks, then 'TXTB'.  Reading
    // stops after a form type other than 'KMDL' with 0 (an empty world).
    std::int32_t TransferDocumentBody(K_Stream* stream);
    // Reads chunks in any order until one fails or none is left: 'CMPR' (its body read again
    // through here), 'PREF', 'CPRF' (only while `settingsRecordAllowed`, which a 'PREF' clears),
    // 'KPRF', 'ROOT', 'TXTB', 'VERS', and the subclass's chunks through ReadOtherChunk.  Only
    // the world, texture table, version and the subclass's results count; a damaged chunk
    // structure gives -1.
    std::int32_t ReadDocumentChunks(K_Stream* stream, std::int32_t settingsRecordAllowed);
    // The scene's texture table alone (the first texture list) as one 'TXTB' chunk, both
    // directions; "Untitled" as the title first when the stream asks for it.  Writing numbers
    // every texture of the list in order, so that the table holds them all.  0 or the failure.
    std::int32_t TransferTextureTable(K_Stream* stream);

    // ---- plain operations ----
    K_Controller* HostOf() const { return current_; }
    std::int32_t IsModified() const { return modified_; }
    // The last child controller of that kind, or null.
    K_Controller* FindChildController(std::int32_t kind) const;
    void SetObserverPlacement(const FixedVector3& position, const FixedVector3& orientation);
    void GetObserverPlacement(FixedVector3* position, FixedVector3* orientation) const;
    void SetObserverLens(std::int16_t focal, std::int16_t film);
    // Moves the observer, then every "Gallery" walk window, to the placement.
    void MoveObserverAndGalleries(const FixedVector3& position, const FixedVector3& orientation);
    void SetObserverOrientationMode(std::int32_t mode);
    // Plays the recorded viewpoints: record mode off, the first viewpoint (the alert sound when
    // there is none, and no tour), then the tour until a key or mouse press stops it.
    void TourViewpoints();
    // Texture > Add Textures...: the files AddTexturesCommand names added to the scene's
    // texture list (the first).  1 when files were named, else 0.
    std::int32_t AddTextures();
    // Counts the world's objects; the root and groups only with countGroups.
    std::int32_t CountObjects(std::int32_t countGroups) const;

    K_Settings* SceneSettings() const { return settings_; }
    K_ModelHolder* Holder() const { return holder_; }
    // The world root of the scene, or null before the holder is made.
    K_ModelObject* World() const { return world_; }
    K_Observer* Observer() const { return observer_; }
    K_TextureList* TextureList(std::int32_t index) const { return textures_[index]; }
    K_Object* OwnerFrame() const { return frame_; }
    std::int32_t ChildCount() const;
    K_Controller* ChildAt(std::int32_t index) const;
    ChildControllerEntry* EntryAt(std::int32_t index) const;
    std::int32_t EntryCount() const;
    std::int32_t IsFullScreen() const { return fullScreen_; }
    const IntRect& SavedWindowRect() const { return savedWindowRect_; }

protected:
    std::int32_t WriteDocumentBody(K_Stream* stream);
    std::int32_t ReadDocumentBody(K_Stream* stream);
    std::int32_t ReadCompressedPart(K_Stream* stream, std::int32_t allowed);
    // The body of one 'CMPD' chunk, inflated against the read's budget and read.
    std::int32_t ReadCompressedBody(K_Stream* stream, std::int32_t allowed);
    // What a compressed body may hold: the scene's chunks and the subclass's at the top level,
    // the world once, and inside it the containers the model reads.
    std::vector<ChunkContainerRule> BodyChunkRules() const;
    // The texture manager's embed flag and document around a transfer; "Untitled" as the title
    // when the stream asks for it.
    void BeginTextureTransfer(K_Stream* stream);
    void EndTextureTransfer(K_Stream* stream);
    // The settings, holder and world, child lists and texture lists; 0 or -3.
    std::int32_t MakeScene();
    // The entry whose window (or, with `byKind`, kind) matches, or -1.
    std::int32_t FindEntry(const void* window) const;
    std::int32_t FindEntryOfKind(std::int32_t kind) const;

    K_Array* entries_ = nullptr;      // owned ChildControllerEntry pointers
    K_Array* controllers_ = nullptr;  // owned K_Controller pointers
    K_Controller* current_ = nullptr;
    K_ModelHolder* holder_ = nullptr;                           // owned
    K_Observer* observer_ = nullptr;                            // owned
    K_ModelObject* world_ = nullptr;                            // the holder's
    K_Settings* settings_ = nullptr;                            // owned
    K_TextureList* textures_[3] = {nullptr, nullptr, nullptr};  // owned
    IntRect savedWindowRect_;
    std::int8_t fullScreen_ = 0;
    std::int32_t modified_ = 0;
    std::int32_t wasZoomed_ = 0;
    K_Object* frame_ = nullptr;  // the owning frame; not owned
};

// Records the host in an editor's controller and gives the editor the host's colour palette
// (new-object defaults) and its first colour as the default colour.
struct EditorDefaults {
    K_SceneHost* host = nullptr;
    K_Object* palette = nullptr;
    RgbColor colour;
};
void AttachSceneHostDefaults(EditorDefaults* editor, K_SceneHost* host);

// ---- the windows of a scene (Win32; nothing without windows) ----
// The window of a kind: central two thirds of the usable screen, added to the host's frame.
K_Window* MakeSceneHostWindow(K_SceneHost* host, std::int32_t kind);
// Moves a new child window to the placement's rectangle, tells the frame and shows it (not for
// kind 81).
void ShowSceneChildWindow(K_SceneHost* host, K_Window* window, const ChildWindowPlacement& place,
                          std::int32_t kind);
void BringSceneWindowToFront(K_Window* window);
// Replaces the entry's window with a full-screen one (on) or a document window (off), moving
// the panes over in order; the window to show afterwards.
void SwitchSceneWindow(K_SceneHost* host, ChildControllerEntry* entry, K_Controller* controller,
                       std::int32_t on, IntRect* savedRect, std::int32_t* wasZoomed);
