/*
 * Builds the view, fill and frame controls of the 2-D export dialogs and carries their choices to
 * and from the export settings. Each class calls its parent's method first and then adds its own
 * part, so a leaf dialog is complete before its heading is written. Controls must be built before
 * they are loaded or stored.
 */
#include "media/view_option_set.h"

#include "app/settings.h"
#include "media/export_popups.h"

namespace {

constexpr IntRect kViewPopupRect{49, 41, 119, 123};
constexpr IntRect kViewLabelRect{11, 44, 44, 57};

}  // namespace

void K_ViewOptionSet::BuildDialog(K_Dialog* dialog) {
    K_OptionSet::BuildDialog(dialog);
    view_ = Add<K_ViewPopup>(dialog, kViewPopupRect);
    AddLabel(dialog, kViewLabelRect, "View:");
}

void K_ViewOptionSet::LoadControls(const K_ExportSettings& settings) {
    const FixedVector3& axes = settings.viewDirection;
    if (view_) view_->SelectFromAxes(axes.x, axes.y, axes.z);
}

void K_ViewOptionSet::StoreControls(K_ExportSettings* settings) {
    FixedVector3& axes = settings->viewDirection;
    // The axes are references into the settings, so the pop-up writes there directly; without a
    // pop-up the stored direction stays unchanged.
    if (view_) view_->GetViewAxes(&axes.x, &axes.y, &axes.z);
}

void K_Export2DOptions::BuildDialog(K_Dialog* dialog) {
    K_ViewOptionSet::BuildDialog(dialog);
    fill_ = Add<K_FillPopup>(dialog, IntRect{103, 64, 199, 159});
    AddLabel(dialog, IntRect{23, 64, 86, 76}, "Fill Color:");
    blackFrame_ = Add<K_CheckBox>(dialog, IntRect{29, 84, 250, 99}, "Black Frame");
}

void K_Export2DOptions::LoadControls(const K_ExportSettings& settings) {
    K_ViewOptionSet::LoadControls(settings);
    if (fill_) fill_->SelectFill(static_cast<std::int16_t>(settings.fillColour));
    Check(blackFrame_, settings.blackFrame != 0);
}

void K_Export2DOptions::StoreControls(K_ExportSettings* settings) {
    K_ViewOptionSet::StoreControls(settings);
    settings->blackFrame = static_cast<std::uint16_t>(OneOrZero(blackFrame_));
    // Unlike the view direction, a missing pop-up does overwrite the setting, with 0.
    settings->fillColour = static_cast<std::uint16_t>(fill_ ? fill_->Fill() : 0);
}

void K_MacDrawExportOptions::BuildDialog(K_Dialog* dialog) {
    K_Export2DOptions::BuildDialog(dialog);
    // Written last, once the inherited controls are in place.
    WriteHeading();
}

void K_ClarisCadExportOptions::BuildDialog(K_Dialog* dialog) {
    K_Export2DOptions::BuildDialog(dialog);
    WriteHeading();
}
