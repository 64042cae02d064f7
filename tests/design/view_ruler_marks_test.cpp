// The marks an editing view draws from its window's rulers: ticks, the guides of the ruler's
// axis and the origin as pane pixels, mirrored on a ruler that runs against its axis.
#include "design/view_ruler_marks.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/array.h"
#include "design/ruler_scale.h"
#include "design/tick_list.h"
#include "model/ruler_record.h"

namespace {

// Converts to 16.16 fixed point, so W(30) is 30 * 65536 = 1966080. The cast drops what lies below
// 1/65536.
constexpr Fixed W(double v) {
    return static_cast<Fixed>(v * 65536.0);
}

constexpr RgbColor kRed{0xFFFF, 0, 0};
constexpr RgbColor kBlue{0, 0, 0xFFFF};

// The caller owns the record and must call Free on it. The position goes into the horizontal
// origin whichever axis is given, so the axis byte alone tells the two rulers' guides apart.
RulerRecord* NewRecord(std::int32_t axis, Fixed position, const RgbColor& colour) {
    RulerRecord* record = RulerRecord::New();
    record->Init();
    record->SetAxis(static_cast<std::uint8_t>(axis));
    record->SetOriginH(position);
    record->SetColour(colour);
    return record;
}

// Guide marks are held as pointers, hence PointerAt. The result keeps the list's order, so a
// comparison checks the order as well as the values.
std::vector<std::int32_t> Positions(const K_Array* marks) {
    std::vector<std::int32_t> positions;
    for (std::int32_t i = 0; i < marks->Count(); ++i)
        positions.push_back(static_cast<const ViewGuideMark*>(marks->PointerAt(i))->position);
    return positions;
}

TEST(ViewRulerMarksTest, ARulersTicksGuidesAndOriginBecomePanePixels) {
    RulerScale ruler;
    ruler.SetLength(400);
    // The array holds bare pointers; the records in it are freed one by one at the end of the
    // test, before the array is destroyed.
    K_Array* guideList = NewArray(0, kPointerSize, 4);
    guideList->AppendPointer(NewRecord(1, W(30), kRed));
    guideList->AppendPointer(NewRecord(2, W(60), kBlue));  // the other ruler's
    guideList->AppendPointer(NewRecord(1, W(120), kBlue));
    RulerRecord* origin = NewRecord(1, W(10), kRed);
    ViewRulerMarks* marks = NewViewRulerMarks();
    ASSERT_NE(marks, nullptr);

    // Axis 1 fills slot 0 of the marks. The guide at 60 belongs to axis 2 and is skipped, which
    // leaves 30 and 120.
    CollectRulerMarks(ruler, 1, guideList, origin, 0, marks);
    // Must hold before the loop, which indexes the collected ticks by the ruler's own count.
    ASSERT_EQ(marks->ticks[0]->Count(), ruler.Ticks()->Count());
    for (std::int32_t i = 0; i < ruler.Ticks()->Count(); ++i) {
        // Ticks are stored in the array by value, unlike the guides, so they are reached with
        // ElementAt.
        const auto* tick = static_cast<const ViewTick*>(marks->ticks[0]->ElementAt(i));
        EXPECT_EQ(tick->position, ruler.Ticks()->EntryAt(i).pixel) << i;
        EXPECT_EQ(tick->kind, ruler.Ticks()->EntryAt(i).kind) << i;
    }
    EXPECT_EQ(Positions(marks->guides[0]), (std::vector<std::int32_t>{30, 120}));
    // Index 1 is the guide at 120, third in the source list, because the skipped record leaves no
    // gap.
    EXPECT_EQ(static_cast<const ViewGuideMark*>(marks->guides[0]->PointerAt(1))->colour, kBlue);
    EXPECT_EQ(marks->origins[0].position, 10);
    EXPECT_EQ(marks->origins[0].colour, kRed);
    EXPECT_EQ(marks->guides[1]->Count(), 0) << "the other ruler's lists stay as they were";

    // Collected again on a mirrored ruler: the guides are replaced, not added to.
    ruler.SetFlipMode(kRulerFlipNegated);
    CollectRulerMarks(ruler, 1, guideList, nullptr, 0, marks);
    EXPECT_EQ(Positions(marks->guides[0]), (std::vector<std::int32_t>{-30, -120}));
    EXPECT_EQ(marks->origins[0].position, 10) << "no origin record keeps the origin mark";
    // The single conversion gives -10 for the position the untouched origin mark still shows as
    // 10, so that mark really was left alone and not computed again.
    EXPECT_EQ(RulerMarkPixel(ruler, W(10)), -10);

    // The marks go before the records, which stay the test's own to free. Deleting a null pointer
    // is allowed too.
    DeleteViewRulerMarks(marks);
    DeleteViewRulerMarks(nullptr);
    origin->Free();
    for (std::int32_t i = 0; i < guideList->Count(); ++i)
        static_cast<RulerRecord*>(guideList->PointerAt(i))->Free();
    guideList->Destroy();
}

}  // namespace
