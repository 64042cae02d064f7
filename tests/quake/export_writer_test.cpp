// K_ExportWriter's root behaviour: points gathered by index, the child comparison of the sorted
// lists and the one-pass order it gives, and the progress step per object.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/progress.h"
#include "core/sorted_list.h"
#include "model/attachment.h"
#include "model/attachment_records.h"
#include "model/model_object.h"
#include "quake/writer/export_writer.h"
#include "walk/model_holder.h"

namespace {

// Each test drives one K_ExportWriter through direct calls and checks the answers against small
// hand-worked values. Arrays are built by appending raw elements and destroyed at the end of the
// test, while model objects come from a K_ModelHolder that is set up before them and disposed
// after them. In the ordering test the writer plays two parts over the same children: K_SortedList
// calls it back as the comparer, and its own OrderChildren has to reach the same result. The
// progress value lives outside the writer, so its test opens and closes it around the check.
TEST(ExportWriterTest, GatherByIndexTakesTheIndexedPointsAndRefusesStrayIndices) {
    K_ExportWriter writer;
    K_Array* points = NewArray(0, sizeof(FixedVector3), 4);
    for (Fixed x : {10, 20, 30}) {
        const FixedVector3 p{x, 0, 0};
        points->Append(&p);
    }
    // Append takes a bare address, so the element size of 2 must match the std::int16_t loop
    // variable whose address is passed below.
    K_Array* indices = NewArray(0, 2, 4);
    // Made with 5 where the other arrays have 0, yet exactly three values are expected back, so
    // the gather must size the output by the number of indices.
    K_Array* out = NewArray(5, sizeof(FixedVector3), 4);
    for (std::int16_t i : {2, 0, 2})
        indices->Append(&i);
    ASSERT_EQ(writer.GatherByIndex(points, indices, out), 0);
    std::vector<Fixed> xs;
    for (std::int32_t i = 0; i < out->Count(); ++i)
        xs.push_back(static_cast<FixedVector3*>(out->ElementAt(i))->x);
    // Indices 2, 0, 2 pick x values 30, 10, 30: the result follows the index order and a repeated
    // index repeats its point.
    EXPECT_EQ(xs, (std::vector<Fixed>{30, 10, 30}));
    // Three points allow indices 0 to 2, so 3 is the first one out of range; the valid indices
    // before it do not keep the call from failing.
    const std::int16_t stray = 3;
    indices->Append(&stray);
    EXPECT_EQ(writer.GatherByIndex(points, indices, out), kArrayBadIndex);
    for (K_Array* array : {points, indices, out})
        array->Destroy();
}

// The axis choice turns the chosen direction into the third axis: the direction itself maps to
// (0, 0, length), and a point is beyond when it lies more than 5 along it.
TEST(ExportWriterTest, TheAxisChoiceMapsItsDirectionOntoTheThirdAxis) {
    K_ExportWriter writer;
    writer.Reset();
    // With no axis chosen since Reset, every coordinate maps to zero and even 9 along z does not
    // count as beyond.
    EXPECT_EQ(writer.MapPoint(1, 2, 3), AxisMappedPoint{});
    EXPECT_EQ(writer.IsBeyond(0, 0, 9), 0);
    struct Case {
        double x, y, z;
        std::int32_t choice;
        AxisMappedPoint mapped;  // of (1, 2, 3)
    };
    // The first non-zero component in the order x, y, z decides, however large the later ones are:
    // (2, -7, 1) gives 6 from x alone. A positive x, y or z gives 6, 4 or 1 and a negative one 5,
    // 3 or 2. The zero direction shares choice 1 with positive z.
    const Case cases[] = {
        {2, -7, 1, 6, {2, 3, 1}},  {-0.5, 9, 9, 5, {-2, 3, -1}}, {0, 3, -1, 4, {-1, 3, 2}},
        {0, -1, 8, 3, {1, 3, -2}}, {0, 0, 4, 1, {1, 2, 3}},      {0, 0, -2, 2, {-1, 2, -3}},
        {0, 0, 0, 1, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.z);
        writer.SetAxisChoice(c.x, c.y, c.z);
        EXPECT_EQ(writer.AxisChoice(), c.choice);
        EXPECT_EQ(writer.MapPoint(1, 2, 3), c.mapped);
        // A zero direction has no length, and the divisions by along below would yield NaN.
        if (c.x != 0 || c.y != 0 || c.z != 0) {
            // Along the axis that decided alone.
            const double ax = c.choice >= 5 ? c.x : 0,
                         ay = c.choice == 3 || c.choice == 4 ? c.y : 0,
                         az = c.choice <= 2 ? c.z : 0;
            const double along = std::abs(ax) + std::abs(ay) + std::abs(az);
            EXPECT_EQ(writer.MapPoint(ax, ay, az), (AxisMappedPoint{0, 0, along}));
            // Dividing by along leaves a step of 5.01 or 5 on the deciding axis with its sign
            // kept, which pins the limit as strict: exactly 5 is not beyond.
            EXPECT_EQ(writer.IsBeyond(ax * 5.01 / along, ay * 5.01 / along, az * 5.01 / along), 1);
            EXPECT_EQ(writer.IsBeyond(ax * 5 / along, ay * 5 / along, az * 5 / along), 0);
        }
    }
}

TEST(ExportWriterTest, OnlyTwoEntitiesCompareAsGreater) {
    K_ModelHolder* holder = new K_ModelHolder;
    ASSERT_EQ(holder->Init(nullptr), 0);
    K_ModelObject* objects[3];
    for (K_ModelObject*& object : objects) {
        object = holder->NewModelObject();
        object->Init(holder);
    }
    // Parentheses make kQuakeRecordSize zero bytes. The content is irrelevant here; carrying the
    // attachment is the one thing that sets the first two objects apart from the third.
    const std::vector<std::uint8_t> record(kQuakeRecordSize);
    for (K_ModelObject* object : {objects[0], objects[1]})
        object->GetAttachmentsForEdit()->Add(kTagQuake, kQuakeAttachmentKey, 5, record.data(),
                                             kQuakeRecordSize);
    K_ExportWriter writer;
    EXPECT_EQ(writer.CompareChildren(objects[0], objects[1]), 1);
    // Swapping the arguments still gives 1, so this is no consistent ordering, and a sort using it
    // depends on which pairs it happens to compare.
    EXPECT_EQ(writer.CompareChildren(objects[1], objects[0]), 1);
    EXPECT_EQ(writer.CompareChildren(objects[0], objects[2]), 0);
    EXPECT_EQ(writer.CompareSurfaces(objects[0], objects[1]), 0);
    for (K_ModelObject* object : objects)
        object->Dispose();
    holder->Dispose();
}

// Every mix of up to 10 entities and other objects: the one-pass order is the quicksort's.
TEST(ExportWriterTest, OrderChildrenGivesTheSortsOrderForEveryMixOfEntities) {
    K_ModelHolder* holder = new K_ModelHolder;
    ASSERT_EQ(holder->Init(nullptr), 0);
    constexpr std::int32_t kMost = 10;
    const std::vector<std::uint8_t> record(kQuakeRecordSize);
    // Column k holds a plain object and an entity for place k.
    K_ModelObject* objects[2][kMost];
    for (std::int32_t kind = 0; kind < 2; ++kind) {
        for (K_ModelObject*& object : objects[kind]) {
            object = holder->NewModelObject();
            object->Init(holder);
            if (kind == 1)
                object->GetAttachmentsForEdit()->Add(kTagQuake, kQuakeAttachmentKey, 5,
                                                     record.data(), kQuakeRecordSize);
        }
    }
    K_ExportWriter writer;
    for (std::int32_t count = 0; count <= kMost; ++count) {
        // Bit k of mix selects the kind at place k: with count 3, mix 5 puts entities at places 0
        // and 2 and a plain object at 1. Over all counts that makes 2047 mixes.
        for (std::uint32_t mix = 0; mix < (1u << count); ++mix) {
            K_SortedList* sorted = new K_SortedList;
            ASSERT_EQ(sorted->Init(0, sizeof(K_Object*), 8), kArrayOk);
            K_Array* ordered = NewArray(0, sizeof(K_Object*), 8);
            for (std::int32_t k = 0; k < count; ++k) {
                K_Object* object = objects[(mix >> k) & 1][k];
                sorted->Append(&object);
                ordered->Append(&object);
            }
            // Comparer and mode must be in place before Sort. Since two entities compare as
            // greater both ways, the expected order cannot be written down as a simple rule and is
            // taken from the real sort.
            sorted->SetComparer(&writer);
            sorted->SetCompareMode(kCompareChildren);
            sorted->Sort();
            writer.OrderChildren(ordered);
            // Both lists were filled with the same pointers, so comparing addresses also catches a
            // swap of two objects of the same kind.
            for (std::int32_t k = 0; k < count; ++k)
                ASSERT_EQ(ordered->PointerAt(k), sorted->PointerAt(k))
                    << count << " children, mix " << mix << ", place " << k;
            sorted->Destroy();
            ordered->Destroy();
        }
    }
    for (auto& column : objects)
        for (K_ModelObject* object : column)
            object->Dispose();
    holder->Dispose();
}

TEST(ExportWriterTest, EachObjectStepsTheProgressWindow) {
    ASSERT_EQ(OpenProgress(), 0);
    // Starting from 4 shows that EndObject adds one step, where starting from 0 could not tell
    // adding from setting the value to 1.
    SetProgressValue(4);
    K_ExportWriter writer;
    EXPECT_EQ(writer.EndObject(), 0);
    EXPECT_EQ(GetProgressValue(), 5);
    CloseProgress();
}

}  // namespace
