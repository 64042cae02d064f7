// The "Object Properties" dialog: five pages ("Geometry", "Appearance", "Text", "Sound", "URL")
// behind a tab strip, run on one edit target.  Each page is built afresh when its tab is chosen,
// loads its controls from the target and stores them back when it is left and on OK; OK then has
// the target apply itself.  The pages edit the target's label, text, sound and anchor
// attachments (object_property_values.h) and the origin of its transform; the other controls
// are shown without being filled or read.  Win32 (object_properties_dialog_win32.cpp); the header
// keeps <windows.h> out.
#pragma once

#include <cstdint>

#include "ui/dialog.h"
#include "ui/tab_control.h"

class K_DialogButton;
class K_EditTarget;
class K_ObjectPropertiesDialog;

enum ObjectPropertiesPageId : std::int32_t {
    kGeometryPage = 1,
    kAppearancePage = 2,
    kTextPage = 3,
    kSoundPage = 4,
    kUrlPage = 5,
};

enum ObjectPropertiesResult : std::int32_t {
    kObjectPropertiesCancel = 0,
    kObjectPropertiesOk = 1,
    kObjectPropertiesRevert = 2,
    kObjectPropertiesApply = 3,  // no control gives it
};

inline constexpr std::int32_t kObjectPropertiesWidth = 306;
inline constexpr std::int32_t kObjectPropertiesHeight = 265;
inline constexpr std::int32_t kRevertButtonId = 5012;

// Runs the dialog on the target starting on page `firstPage`; the result code of the button that
// closed it (1 OK, 0 Cancel; -1 when it could not be shown).  The caller keeps the target.
std::int32_t ShowObjectProperties(K_EditTarget* target, std::int32_t firstPage);

// The base of the pages.
class K_PropertyPage {
public:
    virtual ~K_PropertyPage() = default;
    virtual void Init() {}
    virtual void Free() { delete this; }
    // Builds the page's controls into the dialog; every page calls the base first.
    virtual void Build(K_ObjectPropertiesDialog* dialog) { dialog_ = dialog; }
    virtual void Load(K_EditTarget*) {}
    virtual void Store(K_EditTarget*) {}

protected:
    K_ObjectPropertiesDialog* dialog_ = nullptr;
};

// The tab strip: choosing a tab switches the dialog's page.
class K_ObjectPropertiesTabs : public K_TabControl {
public:
    // 0 past the tabs; 1 unchanged when current; else the tab becomes current and the dialog
    // shows its page at the next redraw; 1.
    std::int32_t SelectIndex(std::int32_t index) override;
    void SetDialog(K_ObjectPropertiesDialog* dialog) { dialog_ = dialog; }

private:
    K_ObjectPropertiesDialog* dialog_ = nullptr;
};

class K_ObjectPropertiesDialog : public K_Dialog {
public:
    using K_Dialog::Init;
    // The current id becomes the shown one, `id` current; the tab strip follows.
    void SelectPage(std::int32_t id);
    // Stores and frees the page, renews the control list around the shared controls, then makes,
    // builds and loads the page of the current id.
    void BuildPage();
    // 0: revert, end; 1: store, apply, end; 2: revert, stay (the controls keep what they show);
    // 3: store and load, save the target's state, apply, redraw, stay; others stay.  Non-zero
    // ends the dialog.
    std::int32_t HandleResult(std::int32_t code);
    // Builds the page when the tab changed, then draws.
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    // Frees the page, then the dialog.
    void Destroy() override;

    K_EditTarget* Target() const { return target_; }
    K_PropertyPage* Page() const { return page_; }
    std::int32_t CurrentPage() const { return currentPage_; }
    K_ObjectPropertiesTabs* Tabs() const { return tabs_; }

private:
    friend std::int32_t ShowObjectProperties(K_EditTarget* target, std::int32_t firstPage);
    std::int32_t Open(K_EditTarget* target, std::int32_t firstPage);

    K_EditTarget* target_ = nullptr;
    K_DialogButton* revert_ = nullptr;
    K_DialogButton* ok_ = nullptr;
    K_DialogButton* cancel_ = nullptr;
    K_PropertyPage* page_ = nullptr;  // owned
    std::int32_t currentPage_ = -1;
    std::int32_t shownPage_ = -1;
    K_ObjectPropertiesTabs* tabs_ = nullptr;
    std::int32_t busy_ = 0;
};

// The dialog shown now, or null.
K_ObjectPropertiesDialog* ActiveObjectPropertiesDialog();
