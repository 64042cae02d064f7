// The publish dialogs' values: read from the export settings, the format pop-up's enabling, and
// the settings each dialog writes back.
#include "media/publish_options_rules.h"

#include <gtest/gtest.h>

#include "app/settings.h"

TEST(PublishOptionsRules, ReadSwitchesAndTheFormatPopupsEnabling) {
    K_ExportSettings settings;
    // The 3 here and the -1 below check that a switch counts as on for values other than 1.
    settings.publishTextures = 3;
    settings.skipOpaqueFeatures = 1;
    settings.publishGzip = 0;
    settings.optimiseSpaces = -1;
    settings.exportSounds = 1;
    settings.compress = 0;
    settings.publishTexturesAs = 2;
    PublishControlValues values = ReadPublishControls(settings);
    EXPECT_TRUE(values.publishTextures);
    EXPECT_TRUE(values.skipOpaque);
    EXPECT_FALSE(values.gzip);
    EXPECT_TRUE(values.optimiseSpaces);
    EXPECT_TRUE(values.exportSounds);
    EXPECT_FALSE(values.compress);
    EXPECT_EQ(values.formatItem, 2);
    EXPECT_TRUE(VrmlFormatEnabled(values));
    EXPECT_TRUE(KmdlFormatEnabled(values));

    // Two switches change before the second read: textures go off and embedding goes on. Together
    // they disable the format pop-up in both dialogs.
    settings.publishTextures = 0;
    settings.embedTexturesSwitch = 1;
    values = ReadPublishControls(settings);
    EXPECT_FALSE(VrmlFormatEnabled(values));
    EXPECT_FALSE(KmdlFormatEnabled(values));
}

TEST(PublishOptionsRules, EachDialogWritesOnlyWhatItShows) {
    // One set of values feeds all three writes. skipOpaque and optimiseSpaces are left at their
    // defaults and come back as 0 from the VRML write.
    PublishControlValues values;
    values.publishTextures = true;
    values.embedTextures = true;
    values.gzip = true;
    values.exportSounds = true;
    values.compress = true;
    values.formatItem = 1;

    K_ExportSettings vrml1;
    // The writers store a switch as 0 or 1, so a 7 that is still there afterwards proves that the
    // field was left alone.
    vrml1.exportSounds = 7;
    vrml1.compress = 7;
    WriteVrmlPublish(values, false, &vrml1);
    EXPECT_EQ(vrml1.publishTextures, 1);
    EXPECT_EQ(vrml1.skipOpaqueFeatures, 0);
    EXPECT_EQ(vrml1.publishGzip, 1);
    EXPECT_EQ(vrml1.optimiseSpaces, 0);
    EXPECT_EQ(vrml1.publishTexturesAs, 1);
    EXPECT_EQ(vrml1.exportSounds, 7);  // VRML 1.0 shows no "Export Sounds"
    EXPECT_EQ(vrml1.compress, 7);
    // The values ask for embedding, yet the field keeps its 0, because the VRML write does not
    // carry this switch.
    EXPECT_EQ(vrml1.embedTexturesSwitch, 0);

    K_ExportSettings vrml2;
    // With the flag true the same function also stores the sounds switch, which it skipped above.
    WriteVrmlPublish(values, true, &vrml2);
    EXPECT_EQ(vrml2.exportSounds, 1);

    K_ExportSettings kmdl;
    kmdl.publishTextures = 7;
    kmdl.skipOpaqueFeatures = 7;
    WriteKmdlPublish(values, &kmdl);
    EXPECT_EQ(kmdl.embedTexturesSwitch, 1);
    EXPECT_EQ(kmdl.publishTexturesAs, 1);
    EXPECT_EQ(kmdl.publishGzip, 1);
    EXPECT_EQ(kmdl.exportSounds, 1);
    EXPECT_EQ(kmdl.compress, 1);
    EXPECT_EQ(kmdl.publishTextures, 7);  // not shown: kept
    EXPECT_EQ(kmdl.skipOpaqueFeatures, 7);
}
