// What the publish dialogs' controls show (publish_options.h): the VRML dialogs' check boxes and
// picture format, the KMDL dialog's radios, and which of them leave the format pop-up enabled;
// read from the export settings and written back into them.  Portable.
#pragma once

#include <cstdint>

class K_ExportSettings;

struct PublishControlValues {
    bool publishTextures = false;  // VRML: "Publish Textures"
    bool embedTextures = false;    // KMDL: "Embed Textures"; "Publish Textures as" its opposite
    bool skipOpaque = false;
    bool gzip = false;
    bool optimiseSpaces = false;
    bool exportSounds = false;
    bool compress = false;
    std::int32_t formatItem = 0;  // the pop-up's item: 1 JPEG, 2 PNG, 0 none chosen
};

PublishControlValues ReadPublishControls(const K_ExportSettings& settings);
// The format pop-up is enabled exactly while textures are published as files: the VRML box
// checked, the KMDL "Embed Textures" not.
bool VrmlFormatEnabled(const PublishControlValues& values);
bool KmdlFormatEnabled(const PublishControlValues& values);
// The VRML dialogs: `publishTextures`, `skipOpaqueFeatures`, `publishGzip`, `optimiseSpaces`,
// `publishTexturesAs`, and `exportSounds` when the dialog shows it (VRML 2.0).
void WriteVrmlPublish(const PublishControlValues& values, bool withSounds,
                      K_ExportSettings* settings);
// The KMDL dialog: `embedTexturesSwitch`, `publishTexturesAs`, `publishGzip`, `exportSounds`,
// `compress`; `publishTextures` is not shown and stays.
void WriteKmdlPublish(const PublishControlValues& values, K_ExportSettings* settings);
