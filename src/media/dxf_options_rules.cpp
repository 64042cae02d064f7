/*
 * Turns the export settings into the on or off state of the DXF dialogs' controls and back: the
 * read fills every state at once, while each writer changes only the fields of its own part and
 * leaves the rest of the settings alone.
 */
#include "media/dxf_options_rules.h"

#include "app/settings.h"

namespace {

// A stored 65535 is read as -1, so it counts as outside the codes.
std::int32_t Signed16(std::uint16_t value) {
    return static_cast<std::int16_t>(value);
}

}  // namespace

DxfControlValues ReadDxfControls(const K_ExportSettings& settings) {
    DxfControlValues values;
    const std::int32_t line = LineTerminationRadio(Signed16(settings.lineTermination));
    for (std::int32_t i = 0; i < kLineTerminationCount; ++i)
        values.lineTermination[i] = i == line;
    values.colourBy[0] = settings.colourBy != 0;
    values.colourBy[1] = settings.colourBy == 0;
    const std::int32_t surface = SurfaceTypeRadio(Signed16(settings.surfaceType));
    values.surfaceType[0] = surface == 0;
    values.surfaceType[1] = surface == 1;
    values.useExtrusions = settings.useExtrusions != 0;
    for (std::int32_t i = 0; i < kImportSwitchCount; ++i)
        values.importSwitches[i] = ImportSwitchOn(settings.importSwitches, i);
    return values;
}

void WriteDxfPart(const DxfControlValues& values, K_ExportSettings* settings) {
    // The present value goes in as the one to keep when no radio is checked.
    settings->lineTermination = static_cast<std::uint16_t>(
        StoredLineTermination(values.lineTermination, Signed16(settings->lineTermination)));
    settings->colourBy = values.colourBy[0] ? 1 : 0;
}

void WriteDxf3DExport(const DxfControlValues& values, K_ExportSettings* settings) {
    settings->useExtrusions = values.useExtrusions ? 1 : 0;
    // Only "POLYLINE" is looked at, so with neither radio checked the stored type becomes 1.
    settings->surfaceType = static_cast<std::uint16_t>(StoredSurfaceType(values.surfaceType[0]));
}

void WriteDxfImport(const DxfControlValues& values, K_ExportSettings* settings) {
    settings->importSwitches =
        static_cast<std::uint16_t>(StoredImportSwitches(values.importSwitches));
}
