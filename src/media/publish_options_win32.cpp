/*
 * Builds the controls of the VRML and KMDL publish dialogs and moves their state to and from the
 * export settings. BuildDialog has to run first, since it creates the controls that loading and
 * storing use through member pointers. Loading passes from the settings through
 * PublishControlValues into the controls, and storing takes the same path back. The two VRML
 * dialogs share one builder and one loader, told apart by a flag, and the links set while building
 * tie the format pop-up to the texture buttons.
 */
#include "media/publish_options.h"

#include "app/settings.h"
#include "media/export_popups.h"
#include "media/linked_buttons.h"
#include "media/publish_options_rules.h"

namespace {

std::int32_t FormatItem(K_ImageFormatPopup* popup) {
    // A missing pop-up stores the same item as one with nothing chosen, 0.
    return popup ? popup->GetCurrent() : 0;
}

}  // namespace

void K_Vrml1PublishOptions::BuildDialog(K_Dialog* dialog) {
    BuildPublishDialog(dialog, false);
}

void K_Vrml1PublishOptions::BuildPublishDialog(K_Dialog* dialog, bool withSounds) {
    K_OptionSet::BuildDialog(dialog);
    // Kept for StoreControls, which runs later and must know whether the sound choice belongs to
    // this dialog.
    withSounds_ = withSounds;
    publish_ = Add<K_LinkedCheckBox>(dialog, IntRect{23, 34, 240, 50}, "Publish Textures");
    AddLabel(dialog, IntRect{35, 55, 135, 70}, "Publish Textures as");
    format_ = Add<K_ImageFormatPopup>(dialog, IntRect{145, 53, 220, 130});
    // The pop-up has to exist before it can be linked, so the link is made here and not where the
    // check box is added.
    if (publish_) publish_->SetLink1(format_);
    if (withSounds)
        exportSounds_ = Add<K_CheckBox>(dialog, IntRect{23, 75, 260, 91}, "Export Sounds");
    // The box starts at 94 in both VRML dialogs, below the row from 75 to 91 that "Export Sounds"
    // takes in VRML 2.0; VRML 1.0 leaves that row empty.
    group_ = Add<K_GroupBox>(dialog, IntRect{5, 94, 265, 180}, "File Size Reduction");
    skipOpaque_ =
        Add<K_CheckBox>(dialog, IntRect{23, 115, 240, 131}, "Skip Opaque Surface Features");
    gzip_ = Add<K_CheckBox>(dialog, IntRect{23, 136, 240, 152}, "Publish as GZIP file");
    optimise_ = Add<K_CheckBox>(dialog, IntRect{23, 157, 240, 173}, "Optimize tabs and spaces");
}

void K_Vrml1PublishOptions::LoadControls(const K_ExportSettings& settings) {
    LoadVrmlControls(ReadPublishControls(settings), true);
}

void K_Vrml1PublishOptions::LoadVrmlControls(const PublishControlValues& values,
                                             bool enableFormat) {
    Check(publish_, values.publishTextures);
    const bool enabled = VrmlFormatEnabled(values);
    // With textures off the pop-up is disabled in either dialog. With textures on it is enabled
    // only when enableFormat is true; otherwise its present state is left alone.
    if (format_ && (enableFormat || !enabled)) format_->SetEnabled(enabled ? 1 : 0);
    Check(skipOpaque_, values.skipOpaque);
    Check(gzip_, values.gzip);
    Check(optimise_, values.optimiseSpaces);
    // In the VRML 1.0 dialog exportSounds_ is still null, so Check has to accept a missing
    // control.
    Check(exportSounds_, values.exportSounds);
    if (format_) format_->SelectFormat(values.formatItem);
}

void K_Vrml1PublishOptions::StoreControls(K_ExportSettings* settings) {
    // Fields without a VRML control, embedTextures and compress, keep their false defaults;
    // WriteVrmlPublish does not write them.
    PublishControlValues values;
    values.publishTextures = Checked(publish_);
    values.skipOpaque = Checked(skipOpaque_);
    values.gzip = Checked(gzip_);
    values.optimiseSpaces = Checked(optimise_);
    // For VRML 1.0 this value is dropped, because withSounds_ is false.
    values.exportSounds = Checked(exportSounds_);
    values.formatItem = FormatItem(format_);
    WriteVrmlPublish(values, withSounds_, settings);
}

void K_Vrml2PublishOptions::BuildDialog(K_Dialog* dialog) {
    BuildPublishDialog(dialog, true);
}

void K_Vrml2PublishOptions::LoadControls(const K_ExportSettings& settings) {
    // The pop-up is only disabled here, never enabled.
    LoadVrmlControls(ReadPublishControls(settings), false);
}

void K_KmdlPublishOptions::BuildDialog(K_Dialog* dialog) {
    K_OptionSet::BuildDialog(dialog);
    publishLabel_ = AddLabel(dialog, IntRect{23, 34, 240, 50}, "Publish Textures");
    // Both radios go into this one array, which makes them alternatives of each other.
    K_Array* textures = NewGroup();
    publishAs_ = AddRadio<K_LinkedRadioButton>(dialog, IntRect{35, 55, 135, 70},
                                               "Publish Textures as", textures);
    format_ = Add<K_ImageFormatPopup>(dialog, IntRect{155, 53, 220, 130});
    embed_ =
        AddRadio<K_LinkedRadioButton>(dialog, IntRect{35, 75, 145, 91}, "Embed Textures", textures);
    // Both radios name the pop-up with the group's first member: that one enables it, the
    // other disables it.
    for (K_LinkedRadioButton* radio : {publishAs_, embed_}) {
        if (!radio) continue;
        radio->SetLink(format_);
        // Index 0 stands for publishAs_, so its AddRadio call must stay ahead of the one for
        // embed_.
        radio->SetGroupIndex(textures, 0);
    }
    exportSounds_ = Add<K_CheckBox>(dialog, IntRect{23, 100, 240, 116}, "Export Sounds");
    group_ = Add<K_GroupBox>(dialog, IntRect{5, 128, 265, 188}, "File Size Reduction");
    gzip_ = Add<K_CheckBox>(dialog, IntRect{23, 146, 240, 162}, "Publish as GZIP file");
    compress_ = Add<K_CheckBox>(dialog, IntRect{23, 167, 240, 183}, "Compress");
}

void K_KmdlPublishOptions::LoadControls(const K_ExportSettings& settings) {
    const PublishControlValues values = ReadPublishControls(settings);
    Check(embed_, values.embedTextures);
    // The two radios are set from one value and its negation, so exactly one of them is asked to
    // be on.
    Check(publishAs_, !values.embedTextures);
    // Loading only ever disables the pop-up; with "Embed Textures" off its state is left as it is.
    if (format_ && !KmdlFormatEnabled(values)) format_->SetEnabled(0);
    Check(gzip_, values.gzip);
    Check(exportSounds_, values.exportSounds);
    Check(compress_, values.compress);
    if (format_) format_->SelectFormat(values.formatItem);
}

void K_KmdlPublishOptions::StoreControls(K_ExportSettings* settings) {
    PublishControlValues values;
    // Reading one radio is enough, since publishAs_ is its opposite. The VRML-only fields stay
    // false and are not written.
    values.embedTextures = Checked(embed_);
    values.formatItem = FormatItem(format_);
    values.gzip = Checked(gzip_);
    values.exportSounds = Checked(exportSounds_);
    values.compress = Checked(compress_);
    WriteKmdlPublish(values, settings);
}
