/*
 * Translates between the integer switches of the export settings and the plain values behind the
 * publish dialogs' controls, without touching a window. One reader fills the values for both kinds
 * of dialog, while each kind has its own writer that changes just the settings its dialog shows.
 * Two small predicates derive the format pop-up's state from the values.
 */
#include "media/publish_options_rules.h"

#include "app/settings.h"

PublishControlValues ReadPublishControls(const K_ExportSettings& settings) {
    PublishControlValues values;
    // Any value other than 0 counts as on, while the writers store 1 or 0: a switch of 2 comes
    // back as 1 after a load and a store.
    values.publishTextures = settings.publishTextures != 0;
    values.embedTextures = settings.embedTexturesSwitch != 0;
    values.skipOpaque = settings.skipOpaqueFeatures != 0;
    values.gzip = settings.publishGzip != 0;
    values.optimiseSpaces = settings.optimiseSpaces != 0;
    values.exportSounds = settings.exportSounds != 0;
    values.compress = settings.compress != 0;
    values.formatItem = settings.publishTexturesAs;
    return values;
}

bool VrmlFormatEnabled(const PublishControlValues& values) {
    return values.publishTextures;
}

bool KmdlFormatEnabled(const PublishControlValues& values) {
    return !values.embedTextures;
}

void WriteVrmlPublish(const PublishControlValues& values, bool withSounds,
                      K_ExportSettings* settings) {
    settings->publishTextures = values.publishTextures ? 1 : 0;
    settings->skipOpaqueFeatures = values.skipOpaque ? 1 : 0;
    settings->publishGzip = values.gzip ? 1 : 0;
    settings->optimiseSpaces = values.optimiseSpaces ? 1 : 0;
    settings->publishTexturesAs = values.formatItem;
    // A dialog without this check box must leave the stored sound choice as it was.
    if (withSounds) settings->exportSounds = values.exportSounds ? 1 : 0;
}

void WriteKmdlPublish(const PublishControlValues& values, K_ExportSettings* settings) {
    settings->embedTexturesSwitch = values.embedTextures ? 1 : 0;
    settings->publishTexturesAs = values.formatItem;
    settings->publishGzip = values.gzip ? 1 : 0;
    settings->exportSounds = values.exportSounds ? 1 : 0;
    settings->compress = values.compress ? 1 : 0;
}
