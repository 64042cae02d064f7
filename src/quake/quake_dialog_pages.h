// The rules of the Quake dialogs' pages, apart from their windows: the six switches of the
// Export Options page (how they load from the world's record, how a click links them, how OK
// stores them) and the values of the World Info page.  The pages of the dialog hold their
// controls' states in these records.
//
// Both pages keep their values in the world's Quake record, so they travel with the document;
// the Export Options page also hands its switches to the compile driver (QuakeExportOptions).
#pragma once

#include <cstdint>

#include "app/settings.h"
#include "model/attachment_records.h"

class K_ModelObject;

// The Export Options page's check boxes, in the page's order.
enum ExportOptionBox : std::int32_t {
    kBoxCreateBsp,
    kBoxCompileLight,
    kBoxCompileVis,
    kBoxLaunchGame,
    kBoxShowWarnings,
    kBoxRemoveTemporaryFiles,
    kExportOptionBoxCount,
};

// The check boxes' texts, in the same order.
extern const char* const kExportOptionBoxTexts[kExportOptionBoxCount];

struct ExportOptionStates {
    std::int32_t checked[kExportOptionBoxCount] = {};
    std::int32_t enabled[kExportOptionBoxCount] = {};
};

// The states the page opens with, from the world's record; a world without one takes the
// switches last chosen (`remembered`: the QuakeWorldFlags bits of the four switches, as the
// program's profile keeps them), or only "Create BSP File" when none were kept (-1).
ExportOptionStates LoadExportOptions(const K_ModelObject* world, std::int32_t remembered = -1);
// The four switches of the states as QuakeWorldFlags bits (what the profile keeps).
std::int32_t ExportSwitchFlags(const ExportOptionStates& states);
// A world read from a .MAP file starts with the switches last chosen (`remembered`, as for
// LoadExportOptions; only "Create BSP File" when none were kept): its record takes them in place
// of the four switch bits of its flag word.  1 stored; 0 when the world has no record.
std::int32_t GiveWorldRememberedSwitches(K_ModelObject* world, std::int32_t remembered);
// A click on a box: it toggles, then the boxes that depend on it follow.
void ClickExportOption(ExportOptionStates* states, std::int32_t box);
// What follows a click: the boxes after "Create BSP File" are enabled, then greyed (and the
// first three unchecked) without a BSP file.  Vis greys nothing: the compile waits for it, so the
// launch and the removal of the temporary files both come after it.
void LinkExportOptions(ExportOptionStates* states);
// OK: each switch into `options` (when given) and into its bit of the world's flag word; the
// world's record is created (all other fields 0) when it has none.  1 stored; 0 when the world
// has no attachment list or memory ran out.
std::int32_t StoreExportOptions(const ExportOptionStates& states, K_ModelObject* world,
                                QuakeExportOptions* options);

// The World Info page's values.
enum WorldType : std::int32_t {
    kWorldMedieval,
    kWorldRunic,
    kWorldPresent,
};

struct WorldInfoValues {
    std::int32_t worldType = kWorldMedieval;
    char title[kQuakeTextSize] = {};
    std::int32_t cdTrack = 0;  // 0 to 20
    std::int32_t light = 0;    // 0 to 1000
};

// 1 and the values; without a record "Untitled", CD track 1 and light 100.  0 (values untouched)
// when the world has no attachment list.
std::int32_t LoadWorldInfo(const K_ModelObject* world, WorldInfoValues* values);
// OK: the world type replaces the record's one world-type bit, the title (at most 255
// characters), CD track and light go into the record.  1 stored; 0 as StoreExportOptions.  The
// page marks the document as changed.
std::int32_t StoreWorldInfo(const WorldInfoValues& values, K_ModelObject* world);
