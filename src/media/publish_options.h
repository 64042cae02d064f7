// The publish option sets: K_Vrml1PublishOptions (code 11, "Publish VRML 1.0"),
// K_Vrml2PublishOptions (code 12, "Publish VRML 2.0", with "Export Sounds") and
// K_KmdlPublishOptions (code 13, "Publish KMDL"), each 270 x 250 with an empty heading.  The
// VRML dialogs' "Publish Textures" check box enables and disables the picture format pop-up;
// the KMDL dialog's "Publish Textures as" and "Embed Textures" radios do.  The VRML writers and
// the KMDL writer read the stored choices.  The controls' values are portable
// (media/publish_options_rules.h); the bodies are Win32 (publish_options_win32.cpp); the header
// keeps <windows.h> out.
#pragma once

#include "media/option_set_base.h"
#include "media/publish_options_rules.h"

class K_CheckBox;
class K_GroupBox;
class K_ImageFormatPopup;
class K_LinkedCheckBox;
class K_LinkedRadioButton;

class K_Vrml1PublishOptions : public K_OptionSet {
public:
    // The common part, "Publish Textures" linked to the format pop-up, "Publish Textures as",
    // the "File Size Reduction" box with its three check boxes.
    void BuildDialog(K_Dialog* dialog) override;
    // The five switches and the format; the pop-up enabled exactly while textures are published.
    void LoadControls(const K_ExportSettings& settings) override;
    // `publishTextures`, `skipOpaqueFeatures`, `publishGzip`, `optimiseSpaces` 1 or 0,
    // `publishTexturesAs` the pop-up's item (0 when none is chosen); `exportSounds` too when the
    // dialog shows it.
    void StoreControls(K_ExportSettings* settings) override;

protected:
    // The controls up to the pop-up (and "Export Sounds" when asked), then the group box.
    void BuildPublishDialog(K_Dialog* dialog, bool withSounds);
    // The controls from the values; the pop-up enabled or disabled with the box when
    // `enableFormat`, else only disabled.
    void LoadVrmlControls(const PublishControlValues& values, bool enableFormat);

    bool withSounds_ = false;

    K_CheckBox* skipOpaque_ = nullptr;
    K_CheckBox* gzip_ = nullptr;
    K_CheckBox* optimise_ = nullptr;
    K_ImageFormatPopup* format_ = nullptr;
    K_LinkedCheckBox* publish_ = nullptr;
    K_GroupBox* group_ = nullptr;
    K_CheckBox* exportSounds_ = nullptr;
};

// The VRML 1.0 dialog with "Export Sounds" between the pop-up and the group box.
class K_Vrml2PublishOptions : public K_Vrml1PublishOptions {
public:
    void BuildDialog(K_Dialog* dialog) override;
    // As for VRML 1.0, but the pop-up is only disabled (while textures are not published), and
    // "Export Sounds" from `exportSounds`.
    void LoadControls(const K_ExportSettings& settings) override;
};

class K_KmdlPublishOptions : public K_OptionSet {
public:
    // The common part, the "Publish Textures" label, the radios "Publish Textures as" and
    // "Embed Textures" linked to the format pop-up with index 0, "Export Sounds", the "File Size
    // Reduction" box with "Publish as GZIP file" and "Compress".
    void BuildDialog(K_Dialog* dialog) override;
    // "Embed Textures" from `embedTexturesSwitch` (the pop-up disabled when set), the other
    // radio from its negation, the check boxes and the format.
    void LoadControls(const K_ExportSettings& settings) override;
    // `embedTexturesSwitch` 1 for "Embed Textures", else 0; the format; `publishGzip`,
    // `exportSounds`, `compress` 1 or 0.  `publishTextures` is not shown.
    void StoreControls(K_ExportSettings* settings) override;

private:
    K_CheckBox* gzip_ = nullptr;
    K_CheckBox* exportSounds_ = nullptr;
    K_CheckBox* compress_ = nullptr;
    K_LinkedRadioButton* embed_ = nullptr;
    K_LinkedRadioButton* publishAs_ = nullptr;
    K_ImageFormatPopup* format_ = nullptr;
    K_TextLabel* publishLabel_ = nullptr;
    K_GroupBox* group_ = nullptr;
};
