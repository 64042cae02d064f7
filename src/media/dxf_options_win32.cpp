#include "media/dxf_options.h"

#include "app/settings.h"
#include "media/export_popups.h"

namespace {

std::int32_t Signed16(std::uint16_t value) {
    return static_cast<std::int16_t>(value);
}

}  // namespace

void K_DxfOptions::BuildDxfPart(K_Dialog* dialog) {
    AddLabel(dialog, IntRect{137, 44, 239, 57}, "Line Termination:");
    K_Array* lines = NewGroup();
    lineTermination_[0] = AddRadio(dialog, IntRect{144, 61, 340, 76}, "Macintosh", lines);
    lineTermination_[1] = AddRadio(dialog, IntRect{144, 76, 183, 92}, "PC", lines);
    lineTermination_[2] = AddRadio(dialog, IntRect{144, 93, 191, 109}, "Unix", lines);
    AddLabel(dialog, IntRect{11, 104, 65, 117}, "Color By:");
    K_Array* colours = NewGroup();
    object_ = AddRadio(dialog, IntRect{18, 120, 78, 136}, "Object", colours);
    layer_ = AddRadio(dialog, IntRect{18, 137, 72, 153}, "Layer", colours);
}

void K_DxfOptions::LoadControls(const K_ExportSettings& settings) {
    const std::int32_t radio = LineTerminationRadio(Signed16(settings.lineTermination));
    for (std::int32_t i = 0; i < 3; ++i)
        Check(lineTermination_[i], i == radio);
    Check(object_, settings.colourBy != 0);
    Check(layer_, settings.colourBy == 0);
}

void K_DxfOptions::StoreControls(K_ExportSettings* settings) {
    bool checked[3];
    for (std::int32_t i = 0; i < 3; ++i)
        checked[i] = Checked(lineTermination_[i]);
    settings->lineTermination = static_cast<std::uint16_t>(
        StoredLineTermination(checked, Signed16(settings->lineTermination)));
    settings->colourBy = static_cast<std::uint16_t>(OneOrZero(object_));
}

void K_Dxf2DExportOptions::BuildDialog(K_Dialog* dialog) {
    K_OptionSet::BuildDialog(dialog);
    WriteHeading();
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
    if (view_) view_->GetViewAxes(&axes.x, &axes.y, &axes.z);
}

void K_Dxf3DExportOptions::BuildDialog(K_Dialog* dialog) {
    K_OptionSet::BuildDialog(dialog);
    WriteHeading();
    AddLabel(dialog, IntRect{11, 44, 93, 57}, "Surface Type:");
    K_Array* surfaces = NewGroup();
    polyline_ = AddRadio(dialog, IntRect{18, 60, 100, 76}, "POLYLINE", surfaces);
    face3D_ = AddRadio(dialog, IntRect{18, 76, 88, 92}, "3DFACE", surfaces);
    BuildDxfPart(dialog);
    useExtrusions_ = Add<K_CheckBox>(dialog, IntRect{137, 130, 244, 146}, "Use Extrusions");
}

void K_Dxf3DExportOptions::LoadControls(const K_ExportSettings& settings) {
    K_DxfOptions::LoadControls(settings);
    Check(useExtrusions_, settings.useExtrusions != 0);
    const std::int32_t radio = SurfaceTypeRadio(Signed16(settings.surfaceType));
    Check(polyline_, radio == 0);
    Check(face3D_, radio == 1);
    if (radio == 0) focus_ = polyline_;
    if (radio == 1) focus_ = face3D_;
}

void K_Dxf3DExportOptions::StoreControls(K_ExportSettings* settings) {
    K_DxfOptions::StoreControls(settings);
    settings->useExtrusions = static_cast<std::uint16_t>(OneOrZero(useExtrusions_));
    settings->surfaceType = static_cast<std::uint16_t>(StoredSurfaceType(Checked(polyline_)));
}

void K_Dxf3DImportOptions::BuildDialog(K_Dialog* dialog) {
    K_OptionSet::BuildDialog(dialog);
    WriteHeading();
    constexpr const char* kTexts[kImportSwitchCount] = {
        "Patch Non-planar Holes", "Discard Non-convex Objects", "Discard Degenerate Objects",
        "Discard Orphan Surfaces"};
    constexpr IntRect kRects[kImportSwitchCount] = {
        {18, 34, 176, 50}, {18, 50, 204, 66}, {18, 67, 200, 83}, {18, 83, 183, 99}};
    for (std::int32_t i = 0; i < kImportSwitchCount; ++i)
        switches_[i] = Add<K_CheckBox>(dialog, kRects[i], kTexts[i]);
}

void K_Dxf3DImportOptions::LoadControls(const K_ExportSettings& settings) {
    for (std::int32_t i = 0; i < kImportSwitchCount; ++i)
        Check(switches_[i], ImportSwitchOn(settings.importSwitches, i));
}

void K_Dxf3DImportOptions::StoreControls(K_ExportSettings* settings) {
    bool checked[kImportSwitchCount];
    for (std::int32_t i = 0; i < kImportSwitchCount; ++i)
        checked[i] = Checked(switches_[i]);
    settings->importSwitches = static_cast<std::uint16_t>(StoredImportSwitches(checked));
}
