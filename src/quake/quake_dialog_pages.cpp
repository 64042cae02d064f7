/*
 * Moves the values of the export and world info pages to and from the Quake record attached to the
 * world. The load functions fill a page's values from the record, or from defaults when there is
 * none, and a click changes only those values. The store functions read the record first, change
 * the fields their page covers and write the whole record back, so the rest of it survives. A
 * world without an attachment list cannot be stored to.
 */
#include "quake/quake_dialog_pages.h"

#include <cstring>

#include "model/model_object.h"
#include "quake/writer/quake_entity.h"

namespace {

// The flag of each box in the world's flag word.
constexpr std::int32_t kBoxFlags[kExportOptionBoxCount] = {
    kQuakeCreateBsp,      kQuakeCompileLight, kQuakeCompileVis,
    kQuakeLaunchWhenDone, kQuakeShowWarnings, kQuakeRemoveTemporaryFiles,
};

// Greys a box; the caller decides whether its mark goes too.
void Disable(ExportOptionStates* states, std::int32_t box, bool uncheck) {
    states->enabled[box] = 0;
    if (uncheck) states->checked[box] = 0;
}

// The world's record, or a zero record; 0 when the world has no attachment list.
std::int32_t WorldRecord(const K_ModelObject* world, QuakeEntityRecord* record) {
    *record = QuakeEntityRecord{};
    if (!world || !world->GetAttachments()) return 0;
    // The answer is not looked at: a world with a list but no Quake record still gives 1, and the
    // store functions then go on to store one.
    FindQuakeRecord(world->GetAttachments(), record);
    return 1;
}

}  // namespace

const char* const kExportOptionBoxTexts[kExportOptionBoxCount] = {
    "Create BSP File",        "Compile lighting items",    "Compile visibility information",
    "Launch Quake when done", "Display Compiler Warnings", "Remove Temporary Files",
};

// Covers only the four switches that are remembered; the warnings and temporary files boxes have
// no part in it.
std::int32_t ExportSwitchFlags(const ExportOptionStates& states) {
    std::int32_t flags = 0;
    for (std::int32_t box : {kBoxCreateBsp, kBoxCompileLight, kBoxCompileVis, kBoxLaunchGame})
        if (states.checked[box]) flags |= kBoxFlags[box];
    return flags;
}

// The world's own record comes first, then the remembered switches, where a negative number means
// none, and last a default with only the BSP box marked. The warnings and temporary files boxes
// start marked whatever the flags say.
ExportOptionStates LoadExportOptions(const K_ModelObject* world, std::int32_t remembered) {
    ExportOptionStates states;
    for (std::int32_t& enabled : states.enabled)
        enabled = 1;
    states.checked[kBoxShowWarnings] = states.checked[kBoxRemoveTemporaryFiles] = 1;
    QuakeEntityRecord record{};
    const bool recorded = world && FindQuakeRecord(world->GetAttachments(), &record);
    if (recorded || remembered >= 0) {
        const std::int32_t flags = recorded ? record.flags : remembered;
        for (std::int32_t box : {kBoxCreateBsp, kBoxCompileLight, kBoxCompileVis, kBoxLaunchGame})
            states.checked[box] = (flags & kBoxFlags[box]) != 0;
    } else {
        states.checked[kBoxCreateBsp] = 1;
    }
    // Light, visibility and launching all need the BSP file, so without it their marks are dropped
    // even if the flags had them.
    if (!states.checked[kBoxCreateBsp]) {
        for (std::int32_t box : {kBoxCompileLight, kBoxCompileVis, kBoxLaunchGame})
            Disable(&states, box, true);
    }
    return states;
}

// Changes only a record that already exists; without one the result is 0 and none is made. A
// negative number stands for the BSP switch alone.
std::int32_t GiveWorldRememberedSwitches(K_ModelObject* world, std::int32_t remembered) {
    QuakeEntityRecord record{};
    if (!world || !world->GetAttachments() || !FindQuakeRecord(world->GetAttachments(), &record))
        return 0;
    const std::int32_t switches = remembered >= 0 ? remembered : kBoxFlags[kBoxCreateBsp];
    // Each bit is cleared and then copied from the switches, so one that is off there is turned
    // off in the record, and the other flags stay.
    for (std::int32_t box : {kBoxCreateBsp, kBoxCompileLight, kBoxCompileVis, kBoxLaunchGame})
        record.flags = (record.flags & ~kBoxFlags[box]) | (switches & kBoxFlags[box]);
    return StoreQuakeRecord(world->GetAttachmentsForEdit(), record) ? 1 : 0;
}

// A number outside the boxes is ignored. The mark is flipped first, because the linking reads the
// new state of the BSP box.
void ClickExportOption(ExportOptionStates* states, std::int32_t box) {
    if (box < 0 || box >= kExportOptionBoxCount) return;
    states->checked[box] = !states->checked[box];
    LinkExportOptions(states);
}

// Enables everything after the BSP box, then greys it again if that box is empty. Marking the BSP
// box again enables the others but does not bring back the marks that were cleared. Both loops
// rely on the order of the box numbers, with the launch box as the last to lose its mark.
void LinkExportOptions(ExportOptionStates* states) {
    for (std::int32_t other = kBoxCompileLight; other < kExportOptionBoxCount; ++other)
        states->enabled[other] = 1;
    if (!states->checked[kBoxCreateBsp]) {
        // Unlike loading, the last two are greyed but keep their marks.
        for (std::int32_t other = kBoxCompileLight; other < kExportOptionBoxCount; ++other)
            Disable(states, other, other <= kBoxLaunchGame);
    }
}

// The options are filled in even when the world has no attachment list; only the record is then
// not stored, and the result is 0.
std::int32_t StoreExportOptions(const ExportOptionStates& states, K_ModelObject* world,
                                QuakeExportOptions* options) {
    QuakeEntityRecord record{};
    const std::int32_t hasList = WorldRecord(world, &record);
    if (options) {
        options->createBsp = states.checked[kBoxCreateBsp] != 0;
        options->compileLight = states.checked[kBoxCompileLight] != 0;
        options->compileVis = states.checked[kBoxCompileVis] != 0;
        options->launchGame = states.checked[kBoxLaunchGame] != 0;
        options->showWarnings = states.checked[kBoxShowWarnings] != 0;
        options->removeTemporaryFiles = states.checked[kBoxRemoveTemporaryFiles] != 0;
    }
    for (std::int32_t box = 0; box < kExportOptionBoxCount; ++box) {
        if (states.checked[box])
            record.flags |= kBoxFlags[box];
        else
            record.flags &= ~kBoxFlags[box];
    }
    return hasList ? StoreQuakeRecord(world->GetAttachmentsForEdit(), record) : 0;
}

// Without a world or an attachment list the result is 0 and *values is left untouched. A list
// without a record gives the defaults and 1.
std::int32_t LoadWorldInfo(const K_ModelObject* world, WorldInfoValues* values) {
    if (!world || !world->GetAttachments()) return 0;
    QuakeEntityRecord record{};
    if (!FindQuakeRecord(world->GetAttachments(), &record)) {
        *values = WorldInfoValues{};
        std::strcpy(values->title, "Untitled");
        values->cdTrack = 1;
        values->light = 100;
        return 1;
    }
    values->worldType = (record.flags & kQuakeWorldRunic)     ? kWorldRunic
                        : (record.flags & kQuakeWorldPresent) ? kWorldPresent
                                                              : kWorldMedieval;
    // The whole field is copied, so the last byte is forced to zero in case the stored text fills
    // it.
    std::memcpy(values->title, record.message, kQuakeTextSize);
    values->title[kQuakeTextSize - 1] = '\0';
    values->cdTrack = record.sounds;
    values->light = record.light;
    return 1;
}

std::int32_t StoreWorldInfo(const WorldInfoValues& values, K_ModelObject* world) {
    QuakeEntityRecord record{};
    if (!WorldRecord(world, &record)) return 0;
    for (std::int32_t bit : {kQuakeWorldRunic, kQuakeWorldPresent, kQuakeWorldMedieval}) {
        if (record.flags & bit) {
            record.flags &= ~bit;
            break;
        }
    }
    record.flags |= values.worldType == kWorldRunic     ? kQuakeWorldRunic
                    : values.worldType == kWorldPresent ? kQuakeWorldPresent
                                                        : kQuakeWorldMedieval;
    // Clearing the field first removes the tail of a longer old title, and copying at most one
    // byte less than its size leaves room for the closing zero.
    std::memset(record.message, 0, kQuakeTextSize);
    std::memcpy(record.message, values.title, strnlen(values.title, kQuakeTextSize - 1));
    record.sounds = values.cdTrack;
    record.light = values.light;
    return StoreQuakeRecord(world->GetAttachmentsForEdit(), record);
}
