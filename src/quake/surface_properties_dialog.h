// The "Surface Properties" dialog: the Quake texture alignment of the surfaces or features the
// surface editor has selected (x and y offset, rotation, x and y scale: the five values a .MAP
// face line carries after the texture name), edited in an edit target on one page behind one
// tab.  The caller copies its alignment into the target, runs the dialog and copies the values
// back.  Win32 (surface_properties_dialog_win32.cpp); the header keeps <windows.h> out.
#pragma once

#include <cstdint>

#include "ui/dialog.h"
#include "ui/tab_control.h"

class K_DialogButton;
class K_EditTarget;
class K_NumberField;
class K_SceneHost;
class K_SurfacePropertiesDialog;

enum SurfacePropertiesResult : std::int32_t {
    kSurfacePropertiesCancel = 0,
    kSurfacePropertiesOk = 1,
    kSurfacePropertiesRevert = 2,
    kSurfacePropertiesApply = 3,  // no control gives it
};

// The largest scale either way the dialog takes: no texel wider than a whole map, as the .MAP
// import holds too.
inline constexpr std::int32_t kLargestSurfaceScale = 65536;

inline constexpr std::int32_t kSurfacePropertiesWidth = 550;
inline constexpr std::int32_t kSurfacePropertiesHeight = 256;

// The base of the dialog's pages.
class K_SurfacePageBase {
public:
    virtual ~K_SurfacePageBase() = default;
    virtual void Init() {}
    virtual void Free() { delete this; }
    virtual void SetDialog(K_SurfacePropertiesDialog* dialog) { dialog_ = dialog; }
    virtual void LoadControls(K_EditTarget*) {}
    virtual void StoreControls(K_EditTarget*) {}
    // Whether the fields hold values the target may take; a refused field has shown its alert
    // and has the focus.
    virtual bool CheckValues() { return true; }

protected:
    K_SurfacePropertiesDialog* dialog_ = nullptr;
};

// The one page: five fields for the alignment ("Offset (X Y)", "Rotataion", "Scale (X Y)").
class K_SurfaceTexturePage : public K_SurfacePageBase {
public:
    // Builds the labels and fields into the dialog (the page's SetDialog slot).
    void SetDialog(K_SurfacePropertiesDialog* dialog) override;
    // The fields from the target's alignment; nothing without a target.
    void LoadControls(K_EditTarget* target) override;
    // The fields (as typed: atoi, atof) into the target's alignment; nothing without a target.
    void StoreControls(K_EditTarget* target) override;
    // Each scale finite, not 0 and within kLargestSurfaceScale either way, or its range alert.
    bool CheckValues() override;

private:
    K_NumberField* offsetX_ = nullptr;
    K_NumberField* offsetY_ = nullptr;
    K_NumberField* rotation_ = nullptr;
    K_NumberField* scaleX_ = nullptr;
    K_NumberField* scaleY_ = nullptr;
};

// The tab row of one tab, "Surface Properties" (id 1).
class K_SurfacePropertiesTabs : public K_TabControl {
public:
    // The tab clicked: 0 past the tabs, 1 unchanged when current, else the dialog selects it.
    std::int32_t SelectIndex(std::int32_t index) override;
    void SetDialog(K_SurfacePropertiesDialog* dialog) { dialog_ = dialog; }

private:
    K_SurfacePropertiesDialog* dialog_ = nullptr;
};

class K_SurfacePropertiesDialog : public K_Dialog {
public:
    using K_Dialog::Init;
    // Builds and runs the dialog on the target with tab `tabId` current; the result code of the
    // button that ended it (1 OK, 0 Cancel; -1 when it could not be shown).  OK marks `host`
    // changed, or the front frame's document when none is given.
    static std::int32_t Run(K_EditTarget* target, std::int32_t tabId, K_SceneHost* host = nullptr);

    // The previous tab id becomes the current one, `id` current; the tab row follows.
    std::int32_t SelectTab(std::int32_t id);
    // Builds the page when the tab changed, then draws.
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    // Stores and releases the page, then makes the new page, built and loaded.
    void BuildPage();
    // 0 Cancel: revert, end; 1 OK: store, apply, mark changed, end; 2 Revert: revert, stay;
    // 3: store and load the page, save the target's state, apply, redraw, stay.  OK and 3 first
    // check the page's values: a refused value stays in its field, nothing stored.  Non-zero
    // ends.
    std::int32_t HandleResult(std::int32_t code);
    // Releases the page, then the dialog.
    void Destroy() override;

    K_EditTarget* Target() const { return target_; }
    K_SurfacePageBase* Page() const { return page_; }

private:
    std::int32_t Open(K_EditTarget* target, std::int32_t tabId, K_SceneHost* host);

    K_EditTarget* target_ = nullptr;
    K_DialogButton* revert_ = nullptr;
    K_DialogButton* ok_ = nullptr;
    K_DialogButton* cancel_ = nullptr;
    K_SurfacePageBase* page_ = nullptr;  // owned
    std::int32_t currentTab_ = -1;
    std::int32_t previousTab_ = -1;
    K_SurfacePropertiesTabs* tabs_ = nullptr;
    K_SceneHost* host_ = nullptr;
    std::int32_t busy_ = 0;
};

// The dialog shown now, or null.
K_SurfacePropertiesDialog* ActiveSurfacePropertiesDialog();
