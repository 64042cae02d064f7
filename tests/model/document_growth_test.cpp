// Every edit is held to what one read of its document may take: an undo step that would take the
// world past it is taken back whole and emptied, with the alert that names the bound, and an edit
// target's Apply is put back the same way; under a wider bound the same edits are made.
#include "model/document_growth.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/document.h"
#include "model/attachment.h"
#include "model/edit_target.h"
#include "model/model_object.h"
#include "model/object_node.h"
#include "model/object_undo_records.h"
#include "model/undo.h"
#include "transfer_support.h"
#include "ui/alert_headless.h"

namespace {

constexpr std::int32_t kObjectFamily = 1;

class DocumentGrowthTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        RegisterUndoRecordFamily(kUndoKindObjects, &ObjectUndoFamily());
        ASSERT_EQ(StartUndoStack(), 0);
        ResetHeadlessAlerts();
    }
    void TearDown() override {
        ShutdownUndoStack();
        RegisterUndoRecordFamily(kUndoKindObjects, nullptr);
        DocumentTest::TearDown();
    }

    // `count` segmented domes of four sides drawn as regular polygons, as Sides and Levels take
    // them.
    std::vector<K_ObjectNode*> Domes(std::int32_t count) {
        std::vector<K_ObjectNode*> domes;
        for (std::int32_t i = 0; i < count; ++i) {
            K_ObjectNode* dome = NewBoxNode(4, 0, 8);
            dome->SetOutlineKind(3);
            dome->SetPrismForm(kFormSegmentedDome, 2);
            dome->Translate(Units(20 * i), 0, 0);
            World()->AddChild(dome);
            domes.push_back(dome);
        }
        return domes;
    }

    // One step of Sides (or Levels) to `count` on every dome, as the design view makes it.
    std::int32_t RunCount(const std::vector<K_ObjectNode*>& domes, std::int16_t code,
                          std::int32_t count) {
        K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
        static_cast<K_CountUndoRecord*>(step->MakeRecord(code))->SetCount(count);
        for (K_ObjectNode* dome : domes)
            step->AttachTargetToAll(dome, nullptr, kObjectFamily);
        return step->Run();
    }

    // The growth bound narrowed to what the world takes now and `room` bytes more.
    ReadLimits BoundAtWorldAnd(std::int64_t room) const {
        ReadLimits limits = K_ModelObject::ReadLimitsOfOneRead();
        limits.costBytes = MeasureReadTake(World()).costBytes + room;
        return limits;
    }

    static std::string BoundText(const ReadLimits& limits) {
        const ScopedDocumentGrowthLimits narrowed(limits);
        char bound[96];
        DescribeReadBound(nullptr, bound, sizeof bound);
        char text[256];
        std::snprintf(text, sizeof text, kPastReadBoundAlert, bound);
        return text;
    }
};

// Sides 32 and Levels 16, the largest each takes, on many domes: a step that would pass the bound
// leaves the world as it was, says so once and can no longer be undone into anything; the same
// step under room for it is made, and UNDO takes it back.
TEST_F(DocumentGrowthTest, SidesAndLevelsAtTheirLargestAreHeldAtTheBound) {
    const std::vector<K_ObjectNode*> domes = Domes(40);
    // Regular pentagons first, so that a change of sides comes back to the very points.
    ASSERT_EQ(RunCount(domes, ActSides, 5), 0);
    const Bytes before = WorldBytes(World());
    const struct {
        const char* name;
        std::int16_t code;
        std::int32_t count;
    } cases[] = {{"sides", ActSides, 32}, {"levels", ActSegments, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Room for a few of the domes' growth, not for forty.
        const ReadLimits limits = BoundAtWorldAnd(64 << 10);
        {
            const ScopedDocumentGrowthLimits narrowed(limits);
            ResetHeadlessAlerts();
            EXPECT_EQ(RunCount(domes, c.code, c.count), kResultPastReadBound);
            EXPECT_EQ(WorldBytes(World()), before);
            ASSERT_EQ(HeadlessAlertTexts().size(), 1u);
            EXPECT_EQ(HeadlessAlertTexts()[0], BoundText(limits));
            // The emptied step names nothing: UNDO finds no step of objects.
            EXPECT_EQ(GetUndoStepOfKind(kUndoKindObjects), nullptr);
            EXPECT_TRUE(ReadTakeFits(MeasureReadTake(World())));
        }
        ResetHeadlessAlerts();
        EXPECT_EQ(RunCount(domes, c.code, c.count), 0);
        EXPECT_NE(WorldBytes(World()), before);
        EXPECT_TRUE(HeadlessAlertTexts().empty());
        K_UndoStep* step = GetUndoStepOfKind(kUndoKindObjects);
        ASSERT_NE(step, nullptr);
        step->Invert();
        EXPECT_EQ(step->Run(), 0);
        EXPECT_EQ(WorldBytes(World()), before);
    }
}

// UNDO and REDO take the document back to where it stood, which was held: a step run again is
// not measured, so that a bound narrowed since (as a document grown by other means meets it)
// never keeps the user from the state they had.
TEST_F(DocumentGrowthTest, UndoAndRedoOfAHeldStepAreNotMeasuredAgain) {
    const std::vector<K_ObjectNode*> domes = Domes(40);
    ASSERT_EQ(RunCount(domes, ActSides, 5), 0);
    const Bytes before = WorldBytes(World());
    const std::vector<K_ObjectNode*> two(domes.begin(), domes.begin() + 2);
    ASSERT_EQ(RunCount(two, ActSides, 32), 0);
    const Bytes after = WorldBytes(World());
    K_UndoStep* step = GetUndoStepOfKind(kUndoKindObjects);
    ASSERT_NE(step, nullptr);
    {
        const ScopedDocumentGrowthLimits narrowed(BoundAtWorldAnd(-(16 << 10)));
        ResetHeadlessAlerts();
        step->Invert();
        EXPECT_EQ(step->Run(), 0);
        EXPECT_EQ(WorldBytes(World()), before);
        step->Invert();
        EXPECT_EQ(step->Run(), 0);
        EXPECT_EQ(WorldBytes(World()), after);
        EXPECT_TRUE(HeadlessAlertTexts().empty());
    }
}

// A step of many new objects stops at the bound: the ones placed before it leave the world again
// and every object of the step is freed with it (the sanitizers see a leak or a double free).
TEST_F(DocumentGrowthTest, AStepOfNewObjectsPastTheBoundPlacesNone) {
    Domes(1);
    const Bytes before = WorldBytes(World());
    ReadLimits limits = K_ModelObject::ReadLimitsOfOneRead();
    limits.objects = 4;
    const ScopedDocumentGrowthLimits narrowed(limits);
    K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
    auto* insert = static_cast<K_ObjectUndoRecord*>(step->MakeRecord(ActInsert));
    insert->SetContainer(World());
    insert->SetMode(0);
    for (std::int32_t i = 0; i < 6; ++i)
        step->AttachTargetToAll(NewBoxNode(2, 0, 4), nullptr, kObjectFamily);
    EXPECT_EQ(step->Run(), kResultPastReadBound);
    EXPECT_EQ(World()->ChildCount(), 1);
    EXPECT_EQ(WorldBytes(World()), before);
    ASSERT_EQ(HeadlessAlertTexts().size(), 1u);
    EXPECT_NE(HeadlessAlertTexts()[0].find("4 objects"), std::string::npos);
}

// The Quake pages and Object Properties hand their lists back through an edit target: a list
// that would take the document past the bound is put back as it was.
TEST_F(DocumentGrowthTest, AnEditTargetPastTheBoundIsPutBack) {
    K_ObjectNode* dome = Domes(1)[0];
    const Bytes before = WorldBytes(World());
    auto* target = new K_ObjectEditTarget;
    target->Init();
    target->LoadFromObject(dome);
    const std::string value(200000, 'x');
    ASSERT_EQ(target->Attachments()->Add(0x514B4559, "message", 7, value.data(),
                                         static_cast<std::uint32_t>(value.size())),
              1);
    {
        const ScopedDocumentGrowthLimits narrowed(BoundAtWorldAnd(1 << 10));
        EXPECT_EQ(target->Apply(), kResultPastReadBound);
        EXPECT_EQ(WorldBytes(World()), before);
        EXPECT_EQ(HeadlessAlertTexts().size(), 1u);
    }
    target->Free();
}

// Save and the alerts name what a document takes and the bound, in the share it passes.
TEST(ReadTakeText, NamesTheSharePassedAndRoundsUp) {
    ReadLimits limits = K_ModelObject::ReadLimitsOfOneRead();
    limits.costBytes = std::int64_t{320} << 20;
    limits.objects = 1000;
    const ScopedDocumentGrowthLimits narrowed(limits);
    const struct {
        ReadTake take;
        const char* size;
        const char* bound;
    } cases[] = {
        {{10, (std::int64_t{320} << 20) + 1, 0, 0}, "320.1 MB of memory", "320 MB of memory"},
        {{10, std::int64_t{338} << 20, 0, 0}, "338 MB of memory", "320 MB of memory"},
        {{1001, 5 << 20, 0, 0}, "1001 objects", "1000 objects"},
        {{10, 5 << 20, (std::int64_t{129} << 20) + (1 << 19), 0},
         "129.5 MB of keys and lists",
         "128 MB of keys and lists"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        char size[96];
        char bound[96];
        DescribeReadTake(c.take, size, sizeof size);
        DescribeReadBound(&c.take, bound, sizeof bound);
        EXPECT_STREQ(size, c.size);
        EXPECT_STREQ(bound, c.bound);
        EXPECT_FALSE(ReadTakeFits(c.take));
    }
}

}  // namespace
