// The menus every scene frame builds for itself: About, File and the two Edit menus (one for
// plain scene and library frames, one for document frames).  Their items are enabled by the kind
// of the scene's current controller (74 when the menu has no scene); the tables that decide it
// are portable (frame_window_menus.cpp) so that they can be checked case by case, the menus
// themselves are Win32 (frame_window_menus_win32.cpp).
#pragma once

#include <cstdint>

#include "ui/menu.h"

class K_FrameWindow;
class K_SceneHost;

// The kind the menus see without a scene.
inline constexpr std::int32_t kNoSceneKind = 74;
// The opened flag of a frame that holds an object library.
inline constexpr std::int32_t kLibraryOpened = 2;

// File menu positions.
enum FileMenuItem : std::int32_t {
    kFileItemNew = 1,
    kFileItemOpen = 2,
    kFileItemClose = 3,
    kFileItemSave = 5,
    kFileItemSaveAs = 6,
    kFileItemWorldInfo = 8,
    kFileItemQuakeImport = 9,
    kFileItemQuakeExport = 10,
    kFileItemExit = 12,
};
// Edit menu positions.
enum EditMenuItem : std::int32_t {
    kEditItemUndo = 1,
    kEditItemCut = 3,
    kEditItemCopy = 4,
    kEditItemDuplicate = 5,
    kEditItemPaste = 6,
    kEditItemDelete = 7,
    kEditItemSelectAll = 9,
    kEditItemUnselectAll = 10,
    kEditItemHideSelected = 11,
    kEditItemShowAll = 12,
    kEditItemLockSelected = 13,
    kEditItemUnlockAll = 14,
    kEditItemPreferences = 16,
};
// The open modes the File menu asks for.
inline constexpr std::int32_t kOpenNewDocument = 8;
inline constexpr std::int32_t kOpenChosenDocument = 6;
inline constexpr std::int32_t kOpenQuakeImport = 501;
// The export command's kinds for World Info and Quake Export.
inline constexpr std::int32_t kExportWorldInfo = 16;
inline constexpr std::int32_t kExportQuakeMap = 15;

// What an update does to a menu's items, one bit per position: which items it sets enabled or
// disabled, which it sets checked or unchecked, and to what.
struct MenuItemStates {
    std::uint32_t setsEnabled = 0;
    std::uint32_t enabled = 0;
    std::uint32_t setsChecked = 0;
    std::uint32_t checked = 0;

    void Enable(std::int32_t position, bool on);
    void Check(std::int32_t position, bool on);
    bool IsEnabled(std::int32_t position) const { return (enabled >> position) & 1u; }
    bool IsChecked(std::int32_t position) const { return (checked >> position) & 1u; }
    bool SetsEnabled(std::int32_t position) const { return (setsEnabled >> position) & 1u; }
    bool SetsChecked(std::int32_t position) const { return (setsChecked >> position) & 1u; }
};
void ApplyMenuItemStates(K_Menu* menu, const MenuItemStates& states);

struct FileMenuFacts {
    std::int32_t kind = kNoSceneKind;
    bool library = false;  // the owner frame and its top frame hold an object library
    bool modified = false;
    bool lowMemory = false;
};
// New, Open... and Quake Import while memory lasts; Exit is never touched.
MenuItemStates FileMenuStates(const FileMenuFacts& facts);

struct EditMenuFacts {
    std::int32_t kind = kNoSceneKind;
    bool hasScene = false;
    bool hasSelection = false;
    bool canPaste = false;
    std::int32_t undoKind = 0;  // the kind bits of the current undo step, 0 without one
    bool designView = false;    // the document shows a design view
};
// Plain scene and library frames: only the galleries' walk windows edit; positions 11 to 14
// (Hide Selected to Unlock All), which no plain frame answers, are greyed.
MenuItemStates EditMenuStates(const EditMenuFacts& facts);
// Document frames: by the kind of editor in front.
MenuItemStates DocumentEditMenuStates(const EditMenuFacts& facts);
// Whether Select All goes to the document's design view rather than to the window in front:
// the walk window, a bar or nothing of the document has the keys, but a design view is shown.
bool SelectAllReachesDesignView(const EditMenuFacts& facts);

// Fills a new File menu (title "File", order key 0); 0 or a negative array result.
std::int32_t BuildFileMenu(K_Menu* menu, K_FrameWindow* frame);
// Fills a new About menu (title "About", order key 6).
std::int32_t BuildAboutMenu(K_Menu* menu, K_FrameWindow* frame);
// Fills an Edit menu (title "Edit", order key 1); the document variant differs in some
// shortcuts and mnemonics.
std::int32_t BuildEditItems(K_Menu* menu, bool document);

// The framework's older default menus, which no frame builds: an About menu titled with
// character 20 whose chain ends in a hand-over, a File menu of "Exit" alone and an Edit menu of
// "Cut", "Copy" and "Paste".  Each fills a menu made with its title.
inline constexpr const char* kDefaultAboutTitle = "\x14";
std::int32_t BuildDefaultAboutMenu(K_Menu* menu);
std::int32_t BuildDefaultFileMenu(K_Menu* menu);
std::int32_t BuildDefaultEditMenu(K_Menu* menu);

// ---- the menus (Win32) ----

class K_AboutMenu : public K_Menu {
public:
    // Item 1 runs the About showing; others are passed on.
    void HandleChoice(std::int32_t item, std::int32_t modifiers) override;
};

// The default menus' choices: the about box (the tumbling one with Ctrl, modifier 8), the
// program's shutdown, and the codes 'CUTT', 'COPY' and 'PAST'.
class K_DefaultAboutMenu : public K_Menu {
public:
    void HandleChoice(std::int32_t item, std::int32_t modifiers) override;
};

class K_DefaultFileMenu : public K_Menu {
public:
    void HandleChoice(std::int32_t item, std::int32_t modifiers) override;
};

class K_DefaultEditMenu : public K_Menu {
public:
    void HandleChoice(std::int32_t item, std::int32_t modifiers) override;
};

class K_FileMenu : public K_Menu {
public:
    void HandleChoice(std::int32_t item, std::int32_t modifiers) override;
    void UpdateItems() override;
    void SetScene(K_SceneHost* scene) { scene_ = scene; }
    K_SceneHost* Scene() const { return scene_; }

private:
    K_SceneHost* scene_ = nullptr;
};

class K_EditMenu : public K_Menu {
public:
    static std::int32_t Build(K_Menu* menu, K_FrameWindow* frame);
    void HandleChoice(std::int32_t item, std::int32_t modifiers) override;
    void UpdateItems() override;
    void SetScene(K_SceneHost* scene) { scene_ = scene; }
    K_SceneHost* Scene() const { return scene_; }

protected:
    // The facts of the scene's current controller (74 without a scene).
    EditMenuFacts Facts() const;

    K_SceneHost* scene_ = nullptr;
};

class K_DocumentEditMenu : public K_EditMenu {
public:
    static std::int32_t Build(K_Menu* menu, K_FrameWindow* frame);
    void HandleChoice(std::int32_t item, std::int32_t modifiers) override;
    void UpdateItems() override;

private:
    EditMenuFacts DocumentFacts() const;
    // Activates the document's design view when Select All is to reach it.
    void BringDesignViewForSelectAll();
};
