// The tumble view's clipboard form of a slice: written after the 'SLIC' marker as 'VERS',
// 'UNIT', 'SLIC' and 'ESLC', read back into an object with its units' ratio applied.
#include "design/slice_clipboard.h"

#include <gtest/gtest.h>

#include "core/stream.h"
#include "math/scale_plane.h"
#include "model/document_growth.h"
#include "model/model_object.h"
#include "model/slice.h"
#include "stream_test_support.h"
#include "transfer_support.h"
#include "ui/alert_headless.h"

namespace {

// Copies a slice from a box into a memory stream, pastes it into an object and compares the bytes,
// the pasted values and the object's slice count. Copy and paste share one stream, and the tests
// do not rewind it or change its direction between the two calls. Where a paste is refused, the
// tests expect a nonzero result, an out pointer that is still null and no slice in the target. The
// growth test also measures the document before and after, to show that a refused paste costs
// nothing.
class SliceClipboardTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        box_ = NewBoxNode(20, 0, 40);
        World()->AddChild(box_);
        clipboard_ = NewMemoryStream(kStreamWriting);
    }
    void TearDown() override {
        clipboard_->Destroy();
        DocumentTest::TearDown();
    }

    // Nearly all the values differ, so a field written or read in the wrong place shows up in the
    // comparisons.
    K_Slice* AddSlice(K_ObjectNode* object) {
        K_Slice* slice = NewSlice();
        slice->Init(Units(1), 0, Units(-2), Units(10));
        slice->SetPosition(FixedVector3{Units(0.5), 0, Units(1.5)});
        slice->SetPointPairs(FixedPoint2{Units(4), Units(-6)}, FixedPoint2{Units(8), Units(12)});
        object->AddSlice(slice);
        return slice;
    }
    // Takes everything from the start of the stream to its length, wherever the position stands.
    Bytes ClipboardBytes() const {
        return Bytes(clipboard_->Bytes(), clipboard_->Bytes() + clipboard_->Length());
    }

    K_ObjectNode* box_ = nullptr;
    K_Stream* clipboard_ = nullptr;
};

TEST_F(SliceClipboardTest, CopyWritesTheMarkerThenVersionUnitsPlaneAndEditState) {
    K_Slice* slice = AddSlice(box_);
    ASSERT_EQ(CopySliceToClipboard(clipboard_, slice, box_), 0);
    // Words are big-endian. The ESLC body comes to 40 bytes: twelve zero bytes, three words of
    // position, then the two point pairs as four words.
    const Bytes expected = Join({
        {'S', 'L', 'I', 'C'},
        Chunk("VERS", Be32(0x01000000)),
        Chunk("UNIT", {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}),
        Chunk("SLIC", Join({Be32(Units(1)), Be32(0), Be32(Units(-2)), Be32(Units(10))})),
        Chunk("ESLC", Join({Zeros(12), Be32(Units(0.5)), Be32(0), Be32(Units(1.5)), Be32(Units(4)),
                            Be32(Units(-6)), Be32(Units(8)), Be32(Units(12))})),
    });
    EXPECT_EQ(ClipboardBytes(), expected);
}

TEST_F(SliceClipboardTest, CopyWithoutASliceLeavesTheMarkerAlone) {
    ASSERT_EQ(CopySliceToClipboard(clipboard_, nullptr, box_), 0);
    EXPECT_EQ(ClipboardBytes(), (Bytes{'S', 'L', 'I', 'C'}));
    // The marker alone is enough for a 1, so that answer does not promise that a plane follows it.
    EXPECT_EQ(ClipboardHoldsSlice(clipboard_), 1);
}

TEST_F(SliceClipboardTest, PasteIntoTwiceTheUnitsHalvesThePointsAndDistance) {
    K_Slice* slice = AddSlice(box_);
    ASSERT_EQ(CopySliceToClipboard(clipboard_, slice, box_), 0);
    K_ObjectNode* target = NewBoxNode(10, 0, 20);
    World()->AddChild(target);
    K_Scale units;
    // The target's units are twice the box's, so lengths are multiplied by 1/2: d goes from 10 to
    // 5 and the first point from (4, -6) to (2, -3). The plane's a and c keep their values, and so
    // does the position, which is not scaled.
    units.Set(2.0);
    target->SetUnits(&units);
    K_Slice* pasted = nullptr;
    ASSERT_EQ(PasteSliceFromClipboard(clipboard_, target, &pasted), 0);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(target->SliceCount(), 1);
    EXPECT_EQ(target->SlicePlanes()->PointerAt(0), pasted);
    EXPECT_EQ(pasted->a, Units(1));
    EXPECT_EQ(pasted->c, Units(-2));
    EXPECT_EQ(pasted->d, Units(5));
    FixedPoint2 first;
    FixedPoint2 second;
    pasted->GetPointPairs(&first, &second);
    EXPECT_EQ(first, (FixedPoint2{Units(2), Units(-3)}));
    EXPECT_EQ(second, (FixedPoint2{Units(4), Units(6)}));
    FixedVector3 position;
    EXPECT_EQ(*pasted->GetPosition(&position), (FixedVector3{Units(0.5), 0, Units(1.5)}));
}

TEST_F(SliceClipboardTest, AClipboardOfAnotherKindOrADamagedOneAddsNothing) {
    const Bytes objects{'P', 'R', 'S', 'M'};
    // This SLIC chunk carries 4 bytes where the four words of a plane need 16.
    const Bytes damaged = Join({{'S', 'L', 'I', 'C'}, Chunk("SLIC", Zeros(4))});
    // Units of 1e-30: no 16.16 ratio to the box's.
    const Bytes tinyUnits = Join({{'S', 'L', 'I', 'C'},
                                  Chunk("UNIT", Join({Be32(0x39B4484B), Be32(0xFEEBC2A0)})),
                                  Chunk("SLIC", Zeros(16))});
    for (const Bytes& bytes : {objects, damaged, tinyUnits, Bytes{}}) {
        // Each case starts from an empty stream set to writing, so neither the bytes of the case
        // before nor the direction its paste left behind can affect it.
        clipboard_->SetDirection(kStreamWriting);
        clipboard_->SetLength(0);
        clipboard_->SetPosition(0);
        // An empty vector may have a null data pointer, so the empty case skips the write.
        if (!bytes.empty())
            clipboard_->ReadWriteBytes(const_cast<std::uint8_t*>(bytes.data()),
                                       static_cast<std::int32_t>(bytes.size()));
        K_Slice* pasted = nullptr;
        EXPECT_EQ(PasteSliceFromClipboard(clipboard_, box_, &pasted), -1);
        EXPECT_EQ(pasted, nullptr);
        EXPECT_EQ(box_->SliceCount(), 0);
    }
}

// The slices of a paste grow the document as one change: one that would take it past what one
// read may take adds none of them and says so.
TEST_F(SliceClipboardTest, APastePastTheReadBoundAddsNoSlice) {
    K_Slice* slice = AddSlice(box_);
    ASSERT_EQ(CopySliceToClipboard(clipboard_, slice, box_), 0);
    K_ObjectNode* target = NewBoxNode(10, 0, 20);
    World()->AddChild(target);
    ReadLimits limits = K_ModelObject::ReadLimitsOfOneRead();
    // The limit is exactly what the document takes now, with the target already in it, so one more
    // slice is enough to go past it.
    limits.costBytes = MeasureReadTake(World()).costBytes;
    // Clears earlier alerts, so that the single one counted at the end belongs to this paste.
    ResetHeadlessAlerts();
    {
        // The narrowed limits last only to the end of this block.
        const ScopedDocumentGrowthLimits narrowed(limits);
        K_Slice* pasted = nullptr;
        EXPECT_EQ(PasteSliceFromClipboard(clipboard_, target, &pasted), kResultPastReadBound);
        EXPECT_EQ(pasted, nullptr);
    }
    EXPECT_EQ(target->SliceCount(), 0);
    // The target keeps an empty list of slices, which it writes: what it takes once read is
    // what it took.
    EXPECT_EQ(MeasureReadTake(World()).costBytes, limits.costBytes);
    EXPECT_EQ(HeadlessAlertTexts().size(), 1u);
}

TEST_F(SliceClipboardTest, TheMarkerTestKeepsTheStreamsPositionAndDirection) {
    ASSERT_EQ(CopySliceToClipboard(clipboard_, AddSlice(box_), box_), 0);
    // Position 6 lies past the four marker bytes, so the test has to look back at the start of the
    // stream and then restore the position.
    clipboard_->SetPosition(6);
    EXPECT_EQ(ClipboardHoldsSlice(clipboard_), 1);
    EXPECT_EQ(clipboard_->Position(), 6);
    EXPECT_EQ(clipboard_->IsWriting(), kStreamWriting);
    clipboard_->SetLength(0);
    EXPECT_EQ(ClipboardHoldsSlice(clipboard_), 0);
}

}  // namespace
