/*
 * Builds the DXF dialogs' controls and moves their choices to and from the export settings.
 * Building comes first, since it fills the control pointers that LoadControls checks and
 * StoreControls reads. The checks pass through a DxfControlValues, whose array positions match the
 * rows the controls were built from; the view direction goes straight between the pop-up and the
 * settings. The two export dialogs share the line termination and colour controls and add their
 * own, while the import dialog has only its switches.
 */
#include "media/dxf_options.h"

#include "app/settings.h"
#include "media/dxf_options_rules.h"
#include "media/export_popups.h"

void K_DxfOptions::BuildDxfPart(K_Dialog* dialog) {
    AddLabel(dialog, IntRect{137, 44, 239, 57}, "Line Termination:");
    K_Array* lines = NewGroup();
    for (std::int32_t i = 0; i < kLineTerminationCount; ++i)
        lineTermination_[i] =
            AddRadio(dialog, kLineTerminationRows[i].rect, kLineTerminationRows[i].text, lines);
    AddLabel(dialog, IntRect{11, 104, 65, 117}, "Color By:");
    // A second group keeps the colour radios apart from the line termination ones, so that one of
    // each can be checked.
    K_Array* colours = NewGroup();
    for (std::int32_t i = 0; i < 2; ++i)
        colourBy_[i] = AddRadio(dialog, kColourByRows[i].rect, kColourByRows[i].text, colours);
}

void K_DxfOptions::LoadControls(const K_ExportSettings& settings) {
    const DxfControlValues values = ReadDxfControls(settings);
    for (std::int32_t i = 0; i < kLineTerminationCount; ++i)
        Check(lineTermination_[i], values.lineTermination[i]);
    for (std::int32_t i = 0; i < 2; ++i)
        Check(colourBy_[i], values.colourBy[i]);
}

void K_DxfOptions::StoreControls(K_ExportSettings* settings) {
    DxfControlValues values;
    for (std::int32_t i = 0; i < kLineTerminationCount; ++i)
        values.lineTermination[i] = Checked(lineTermination_[i]);
    // "Layer" is not read, because WriteDxfPart takes the colour choice from "Object" alone.
    values.colourBy[0] = Checked(colourBy_[0]);
    WriteDxfPart(values, settings);
}

void K_Dxf2DExportOptions::BuildDialog(K_Dialog* dialog) {
    K_OptionSet::BuildDialog(dialog);
    WriteHeading();
    // The rectangle is 82 high (41 to 123) where a radio's is about 16, because the height of a
    // Win32 drop-down takes in its opened list.
    view_ = Add<K_ViewPopup>(dialog, IntRect{49, 41, 119, 123});
    BuildDxfPart(dialog);
    AddLabel(dialog, IntRect{11, 44, 44, 57}, "View:");
    focus_ = view_;
}

void K_Dxf2DExportOptions::LoadControls(const K_ExportSettings& settings) {
    K_DxfOptions::LoadControls(settings);
    const FixedVector3& axes = settings.viewDirection;
    if (view_) view_->SelectFromAxes(axes.x, axes.y, axes.z);
}

void K_Dxf2DExportOptions::StoreControls(K_ExportSettings* settings) {
    K_DxfOptions::StoreControls(settings);
    FixedVector3& axes = settings->viewDirection;
    // With no view chosen this writes (0, 0, 0), which the next load shows as "Bottom".
    if (view_) view_->GetViewAxes(&axes.x, &axes.y, &axes.z);
}

void K_Dxf3DExportOptions::BuildDialog(K_Dialog* dialog) {
    K_OptionSet::BuildDialog(dialog);
    WriteHeading();
    AddLabel(dialog, IntRect{11, 44, 93, 57}, "Surface Type:");
    K_Array* surfaces = NewGroup();
    for (std::int32_t i = 0; i < 2; ++i)
        surfaceType_[i] =
            AddRadio(dialog, kSurfaceTypeRows[i].rect, kSurfaceTypeRows[i].text, surfaces);
    BuildDxfPart(dialog);
    useExtrusions_ = Add<K_CheckBox>(dialog, IntRect{137, 130, 244, 146}, "Use Extrusions");
}

void K_Dxf3DExportOptions::LoadControls(const K_ExportSettings& settings) {
    K_DxfOptions::LoadControls(settings);
    const DxfControlValues values = ReadDxfControls(settings);
    Check(useExtrusions_, values.useExtrusions);
    for (std::int32_t i = 0; i < 2; ++i) {
        Check(surfaceType_[i], values.surfaceType[i]);
        // A stored 2 checks and focuses "POLYLINE", a 1 "3DFACE"; for other values focus_ stays as
        // it was.
        if (values.surfaceType[i]) focus_ = surfaceType_[i];
    }
}

void K_Dxf3DExportOptions::StoreControls(K_ExportSettings* settings) {
    K_DxfOptions::StoreControls(settings);
    // Only the two choices that WriteDxf3DExport reads are filled in here; the line termination
    // and colour were stored by the call above.
    DxfControlValues values;
    values.useExtrusions = Checked(useExtrusions_);
    values.surfaceType[0] = Checked(surfaceType_[0]);
    WriteDxf3DExport(values, settings);
}

void K_Dxf3DImportOptions::BuildDialog(K_Dialog* dialog) {
    K_OptionSet::BuildDialog(dialog);
    WriteHeading();
    for (std::int32_t i = 0; i < kImportSwitchCount; ++i)
        switches_[i] =
            Add<K_CheckBox>(dialog, kImportSwitchRows[i].rect, kImportSwitchRows[i].text);
}

void K_Dxf3DImportOptions::LoadControls(const K_ExportSettings& settings) {
    const DxfControlValues values = ReadDxfControls(settings);
    for (std::int32_t i = 0; i < kImportSwitchCount; ++i)
        Check(switches_[i], values.importSwitches[i]);
}

void K_Dxf3DImportOptions::StoreControls(K_ExportSettings* settings) {
    DxfControlValues values;
    // Box i stands for bit i: boxes 0 and 2 checked store 1 + 4 = 5.
    for (std::int32_t i = 0; i < kImportSwitchCount; ++i)
        values.importSwitches[i] = Checked(switches_[i]);
    WriteDxfImport(values, settings);
}
