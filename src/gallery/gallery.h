// K_Gallery: the scene host of one shown object library.  Its world is the preview of the
// chosen item, replaced (never edited) each time an item is opened; it keeps the library's
// K_File (owned by the library frame) and the gallery's walk window.  Portable.
#pragma once

#include <cstdint>

#include "app/scene_host.h"

class K_File;
class K_ModelObject;

class K_Gallery : public K_SceneHost {
public:
    // The walk window's view of its items that the host asks: whether it shows any, and the
    // transfer of the library index into its pane.
    class WalkWindow {
    public:
        virtual ~WalkWindow() = default;
        virtual std::int32_t TransferLibrary(K_Stream* stream) = 0;
        virtual std::int32_t ItemCount() const = 0;
    };

    // The scene host's Init; then the observer's whole y becomes -120 (its fraction kept).
    // Library file and walk window start null.  0, or the scene host's failure.
    std::int32_t Init(K_Object* owner) override;
    // Hands the stream to the walk window, which reads the library index and fills its pane;
    // -1 without a walk window.
    std::int32_t ReadWrite(K_Stream* stream) override;
    // 1 without a walk window or without items shown; 0 otherwise.
    std::int32_t IsUntouched() override;

    // Stores the file (not owned) and takes its name with extension as the title.
    void SetLibraryFile(K_File* file);
    K_File* LibraryFile() const { return libraryFile_; }
    void SetWalkWindow(WalkWindow* window) { walkWindow_ = window; }
    WalkWindow* GalleryWalkWindow() const { return walkWindow_; }
    // Whether the gallery is a 3-D one (objects) or a 2-D one (surface features).
    void SetThreeD(bool threeD) { threeD_ = threeD; }
    bool IsThreeD() const { return threeD_; }
    // The controller of the gallery's window of kind 81: the gallery walk window.
    K_Controller* NewWalkWindow() override;

    // A new world coloured like the lighting model, with (`addPrism`) a white prism for a
    // surface feature to lie on; the old world and the preview's texture list go.  The observer
    // is attached to the new world and the scene reset (notice 1030).  The root and the prism
    // (null without one) into the out arguments when given.  0, or -3 without memory.
    std::int32_t ResetPreviewWorld(bool addPrism, K_ModelObject** root, K_ModelObject** prism);

private:
    K_File* libraryFile_ = nullptr;
    WalkWindow* walkWindow_ = nullptr;
    bool threeD_ = true;
};

// The observer's y after Init, in whole units.
inline constexpr std::int32_t kGalleryObserverY = -120;

// A gallery for a library frame: Init with the frame, the frame its owner, the 3-D flag and the
// library file (not owned) set.  Null when it cannot be made.
K_Gallery* NewLibraryGallery(K_Object* frame, K_File* file, bool threeD);
