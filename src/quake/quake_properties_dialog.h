// The "Quake Object Properties" dialog: the Quake entity record of one object, edited on five
// pages behind folder tabs ("Object", "Attributes", "Interaction", "Help", "Advanced", pages 1 to
// 5) in an object edit target's copy of the object's attachment list.  Leaving a tab stores its
// page into the target's record (created on the first store); OK stores the page on screen,
// applies the target to the object and marks the document changed; Cancel leaves the object as
// it was.  The pages' rules are in quake_property_rules.h.  Win32
// (quake_properties_dialog_win32.cpp, quake_property_pages_win32.cpp); the header keeps
// <windows.h> out.
#pragma once

#include <cstdint>

#include "ui/dialog.h"
#include "ui/tab_control.h"

class K_DialogButton;
class K_EditTarget;
class K_ObjectEditTarget;
class K_QuakePropertiesDialog;
class K_QuakePropertyPage;
class K_SceneHost;

enum QuakePropertyPageNumber : std::int32_t {
    kQuakeObjectPage = 1,
    kQuakeAttributesPage = 2,
    kQuakeInteractionPage = 3,
    kQuakeHelpPage = 4,
    kQuakeAdvancedPage = 5,
};

enum QuakePropertiesResult : std::int32_t {
    kQuakePropertiesCancel = 0,
    kQuakePropertiesOk = 1,
    kQuakePropertiesRevert = 2,  // no control gives it: the "&Revert" button is not placed
};

inline constexpr std::int32_t kQuakePropertiesWidth = 550;
inline constexpr std::int32_t kQuakePropertiesHeight = 265;

// Runs the dialog on the target, opening on `page` (any number outside 1 to 5 opens the Object
// page); the result code that ended it (0 Cancel, 1 OK; -1 when it could not be shown).  OK marks
// `host` changed, or the front frame's document when none is given.  The caller keeps and frees
// the target.
std::int32_t RunQuakeObjectProperties(K_ObjectEditTarget* target, std::int32_t page,
                                      K_SceneHost* host = nullptr);

// The dialog's tab row: a press makes the tab's page the dialog's current page.
class K_QuakePropertiesTabs : public K_TabControl {
public:
    std::int32_t SelectIndex(std::int32_t index) override;
    void SetDialog(K_QuakePropertiesDialog* dialog) { dialog_ = dialog; }

private:
    K_QuakePropertiesDialog* dialog_ = nullptr;
};

class K_QuakePropertiesDialog : public K_Dialog {
public:
    using K_Dialog::Init;
    // The window centred on the screen, the tabs, OK and Cancel, `page` current.  0, or -1 when
    // the window cannot be made (the dialog is then destroyed).
    std::int32_t Open(K_EditTarget* target, std::int32_t page, K_SceneHost* host);
    // Runs the modal loop until HandleResult closes; the last result code.  Closes the dialog.
    std::int32_t Run();
    // Frees the page (without storing it) and the unplaced Revert button, then the dialog.
    void Destroy() override;
    // Swaps the page when the current number differs from the one drawn last, then draws.
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;

    // 1 when the dialog is to close: Cancel reverts the target, OK stores the page, applies the
    // target and marks the document changed; Revert reverts and stays open; others stay open.
    std::int32_t HandleResult(std::int32_t code);
    // The current number becomes the previous one, `page` current; the tab row follows.
    void SetPage(std::int32_t page);
    // Stores and frees the page shown, then builds and loads the current number's page.
    void SwapPage();

    K_EditTarget* Target() const { return target_; }
    K_QuakePropertyPage* Page() const { return page_; }
    std::int32_t PageNumber() const { return current_; }
    K_QuakePropertiesTabs* Tabs() const { return tabs_; }

private:
    K_EditTarget* target_ = nullptr;
    K_SceneHost* host_ = nullptr;
    K_QuakePropertyPage* page_ = nullptr;  // owned
    std::int32_t current_ = 0;
    std::int32_t previous_ = -1;
    K_QuakePropertiesTabs* tabs_ = nullptr;
    K_DialogButton* ok_ = nullptr;
    K_DialogButton* cancel_ = nullptr;
    K_DialogButton* revert_ = nullptr;  // made, never placed
    std::int32_t busy_ = 0;
};

// The dialog shown now, or null (tests reach its pages through it).
K_QuakePropertiesDialog* ActiveQuakePropertiesDialog();

// ---- pages ----

// The base of the five pages: it keeps its dialog and answers the record of the target.
class K_QuakePropertyPage {
public:
    virtual ~K_QuakePropertyPage() = default;
    virtual void Init() {}
    virtual void Free() { delete this; }
    // Records the dialog; each page then creates its controls and adds them.
    virtual void Build(K_QuakePropertiesDialog* dialog) { dialog_ = dialog; }
    virtual void Load(K_EditTarget*) {}
    virtual void Store(K_EditTarget*) {}
    // Applies what waits for the controls to be free to change (a new class choice).
    virtual void Settle() {}

    // The page object of a number (the Object page for a number outside 2 to 5); null without
    // memory.
    static K_QuakePropertyPage* New(std::int32_t number);

protected:
    K_QuakePropertiesDialog* dialog_ = nullptr;
};
