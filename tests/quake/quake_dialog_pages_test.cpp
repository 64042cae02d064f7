// The rules of the Export Options and World Info pages.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/model_object.h"
#include "quake/quake_dialog_pages.h"
#include "quake/writer/quake_entity.h"
#include "walk/model_holder.h"

namespace {

// Each test gets a fresh model as its world, with no Quake record until the test stores one. The
// page functions take that world directly, so loading, clicking and storing are checked without a
// dialog window.
class QuakeDialogPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        holder_ = new K_ModelHolder;
        ASSERT_EQ(holder_->Init(nullptr), 0);
    }
    // Runs even when the assertion in SetUp fails, since gtest still calls TearDown then; holder_
    // is already set by that point.
    void TearDown() override { holder_->Dispose(); }
    K_ModelObject* World() const { return holder_->Model(); }
    // Uses EXPECT because gtest's ASSERT macros need a function returning void. A missing record
    // therefore fails the test but still returns, starting from zeroed fields.
    QuakeEntityRecord Record() const {
        QuakeEntityRecord record{};
        EXPECT_EQ(FindQuakeRecord(World()->GetAttachments(), &record), 1);
        return record;
    }
    // Copies the array into a vector so that EXPECT_EQ compares the boxes one by one and prints
    // them on a mismatch.
    static std::vector<std::int32_t> Checked(const ExportOptionStates& states) {
        return {std::begin(states.checked), std::end(states.checked)};
    }
    static std::vector<std::int32_t> Enabled(const ExportOptionStates& states) {
        return {std::begin(states.enabled), std::end(states.enabled)};
    }

    K_ModelHolder* holder_ = nullptr;
};

// Boxes in the page's order: create, light, vis, launch, warnings, temporary files.
TEST_F(QuakeDialogPagesTest, ExportOptionsLoadAndLinkTheirSwitches) {
    ExportOptionStates states = LoadExportOptions(World());
    EXPECT_EQ(Checked(states), (std::vector<std::int32_t>{1, 0, 0, 0, 1, 1}));
    EXPECT_EQ(Enabled(states), (std::vector<std::int32_t>{1, 1, 1, 1, 1, 1}));

    // Vis greys nothing: the compile waits for it, then launches and removes the leftovers.
    ClickExportOption(&states, kBoxLaunchGame);
    ClickExportOption(&states, kBoxCompileVis);
    EXPECT_EQ(Checked(states), (std::vector<std::int32_t>{1, 0, 1, 1, 1, 1}));
    EXPECT_EQ(Enabled(states), (std::vector<std::int32_t>{1, 1, 1, 1, 1, 1}));

    ClickExportOption(&states, kBoxCompileLight);
    // Unchecking create clears light, vis and launch, all three checked just before, and greys
    // every box but its own. Warnings and temporary files keep their checks while greyed.
    ClickExportOption(&states, kBoxCreateBsp);
    EXPECT_EQ(Checked(states), (std::vector<std::int32_t>{0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(Enabled(states), (std::vector<std::int32_t>{1, 0, 0, 0, 0, 0}));

    // Without a world record the switches last chosen come back; the record wins over them.
    const std::int32_t kept = kQuakeCreateBsp | kQuakeCompileLight | kQuakeCompileVis;
    states = LoadExportOptions(World(), kept);
    EXPECT_EQ(Checked(states), (std::vector<std::int32_t>{1, 1, 1, 0, 1, 1}));
    // The flags equal the three kept switches although the warnings and temporary files boxes are
    // checked too: those two are not part of what ExportSwitchFlags returns.
    EXPECT_EQ(ExportSwitchFlags(states), kept);
    QuakeEntityRecord record{};
    record.flags = kQuakeCreateBsp | kQuakeCompileVis | kQuakeLaunchWhenDone;
    ASSERT_TRUE(StoreQuakeRecord(World()->GetAttachmentsForEdit(), record));
    // Light is in the kept switches but not in the record, and launch the other way round, so 1,
    // 0, 1, 1 can only come from the record.
    states = LoadExportOptions(World(), kept);
    EXPECT_EQ(Checked(states), (std::vector<std::int32_t>{1, 0, 1, 1, 1, 1}));
    EXPECT_EQ(Enabled(states), (std::vector<std::int32_t>{1, 1, 1, 1, 1, 1}));
    // A record with light but no create loads with light unchecked, as light depends on create.
    // Unlike after a click, the last two boxes stay enabled.
    record.flags = kQuakeCompileLight;
    ASSERT_TRUE(StoreQuakeRecord(World()->GetAttachmentsForEdit(), record));
    states = LoadExportOptions(World());
    EXPECT_EQ(Checked(states), (std::vector<std::int32_t>{0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(Enabled(states), (std::vector<std::int32_t>{1, 0, 0, 0, 1, 1}));
}

TEST_F(QuakeDialogPagesTest, ExportOptionsStoreOnlyTheSwitchesIntoANewWorldRecord) {
    QuakeExportOptions options;
    ASSERT_EQ(StoreExportOptions(LoadExportOptions(World()), World(), &options), 1);
    const QuakeEntityRecord record = Record();
    EXPECT_EQ(record.flags, kQuakeCreateBsp | kQuakeShowWarnings | kQuakeRemoveTemporaryFiles);
    EXPECT_EQ(record.entityKind, 0);
    EXPECT_EQ(options.createBsp + options.showWarnings + options.removeTemporaryFiles, 3);
    EXPECT_EQ(options.compileLight + options.compileVis + options.launchGame, 0);

    // The World Info page then shows a medieval world with an empty title.
    WorldInfoValues values;
    // The record now exists, so its empty message is loaded instead of the "Untitled" that a world
    // without a record gets.
    ASSERT_EQ(LoadWorldInfo(World(), &values), 1);
    EXPECT_EQ(values.worldType, kWorldMedieval);
    EXPECT_STREQ(values.title, "");
}

TEST_F(QuakeDialogPagesTest, WorldInfoStartsFromItsDefaultsAndKeepsOneWorldType) {
    WorldInfoValues values;
    ASSERT_EQ(LoadWorldInfo(World(), &values), 1);
    EXPECT_EQ(values.worldType, kWorldMedieval);
    EXPECT_STREQ(values.title, "Untitled");
    EXPECT_EQ(values.cdTrack, 1);
    EXPECT_EQ(values.light, 100);
    ASSERT_EQ(StoreWorldInfo(values, World()), 1);
    QuakeEntityRecord record = Record();
    EXPECT_EQ(record.flags, kQuakeWorldMedieval);
    EXPECT_STREQ(record.message, "Untitled");
    EXPECT_EQ(record.sounds, 1);
    EXPECT_EQ(record.light, 100);

    // The new type must replace the stored one: the flags end as runic alone, with no medieval bit
    // left beside it.
    values.worldType = kWorldRunic;
    ASSERT_EQ(StoreWorldInfo(values, World()), 1);
    EXPECT_EQ(Record().flags, kQuakeWorldRunic);
    ASSERT_EQ(LoadWorldInfo(World(), &values), 1);
    EXPECT_EQ(values.worldType, kWorldRunic);
}

}  // namespace
