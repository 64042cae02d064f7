// The rows of the tumble editor's slice list: one per slice of the object, named by place, and
// the rules by which a slice selects its row.
#include "design/slice_cell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/object_undo_records.h"
#include "model/slice.h"
#include "model/undo.h"
#include "transfer_support.h"

namespace {

// Builds a box in a document, fills a row list from its slices with RebuildSliceRows, and checks
// row names, the selection and what a click reports. After slices are added or removed, the tests
// rebuild before reading the names again. A click goes from the row to the owner handed in at the
// rebuild, here one that logs the pointers it gets. The parameterized fixture instead adds its
// slice through an undo step, frees it in one of several ways and does not rebuild, so the
// existing row has to drop its pointer by itself.
class RecordingOwner : public SliceListOwner {
public:
    // Null is logged too, so a click on a row without a slice shows up as one null entry and not
    // as a missing call.
    void SelectSlice(K_Slice* slice) override { selected.push_back(slice); }
    std::vector<K_Slice*> selected;
};

class SliceRowsTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        box_ = NewBoxNode(20, 0, 40);
        World()->AddChild(box_);
        rows_.Init(nullptr);
    }
    // Undoes SetUp in reverse: the rows go before the document whose slices they may still point
    // to.
    void TearDown() override {
        rows_.Dispose();
        DocumentTest::TearDown();
    }
    // The slices differ only in d. The box holds a slice once it is added; a test that takes one
    // out again has to free it.
    K_Slice* AddSlice(Fixed d) {
        K_Slice* slice = NewSlice();
        slice->Init(Units(1), 0, 0, d);
        box_->AddSlice(slice);
        return slice;
    }
    // The unchecked cast holds because RebuildSliceRows is what fills rows_ in these tests.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (std::int32_t i = 0; i < rows_.RowCount(); ++i)
            names.push_back(static_cast<K_SliceCell*>(rows_.CellAt(i))->Name());
        return names;
    }

    K_ObjectNode* box_ = nullptr;
    K_ItemRows rows_;
    RecordingOwner owner_;
};

TEST_F(SliceRowsTest, OneRowPerSliceNumberedFromOneNoneSelected) {
    RebuildSliceRows(&rows_, box_, &owner_);
    EXPECT_TRUE(Names().empty());
    K_Slice* first = AddSlice(Units(1));
    K_Slice* middle = AddSlice(Units(2));
    K_Slice* last = AddSlice(Units(3));
    RebuildSliceRows(&rows_, box_, &owner_);
    EXPECT_EQ(Names(), (std::vector<std::string>{"slice 1", "slice 2", "slice 3"}));
    EXPECT_EQ(rows_.SelectedIndex(), -1);
    EXPECT_EQ(SelectedSliceOf(rows_), nullptr);
    EXPECT_EQ(static_cast<K_SliceCell*>(rows_.CellAt(2))->Slice(), last);

    // RemoveSlice only detaches the slice, hence the Free. Names follow the place in the list, so
    // the last slice goes from "slice 3" to "slice 2".
    box_->RemoveSlice(middle);
    middle->Free();
    RebuildSliceRows(&rows_, box_, &owner_);
    EXPECT_EQ(Names(), (std::vector<std::string>{"slice 1", "slice 2"}));
    EXPECT_EQ(static_cast<K_SliceCell*>(rows_.CellAt(0))->Slice(), first);
    EXPECT_EQ(static_cast<K_SliceCell*>(rows_.CellAt(1))->Slice(), last);
}

TEST_F(SliceRowsTest, AnUnlistedOrMissingSliceSelectsTheFirstRow) {
    AddSlice(Units(1));
    K_Slice* second = AddSlice(Units(2));
    RebuildSliceRows(&rows_, box_, &owner_);
    K_Slice* stranger = NewSlice();
    EXPECT_EQ(SliceRowIndex(rows_, second), 1);
    EXPECT_EQ(SliceRowIndex(rows_, stranger), 0);
    EXPECT_EQ(SliceRowIndex(rows_, nullptr), 0);
    stranger->Free();
    rows_.SelectIndex(1);
    EXPECT_EQ(SelectedSliceOf(rows_), second);
    K_ItemRows empty;
    empty.Init(nullptr);
    // Without rows there is no first row to fall back on, so the index is -1 and not 0.
    EXPECT_EQ(SliceRowIndex(empty, second), -1);
    empty.Dispose();
}

TEST_F(SliceRowsTest, AClickedRowMakesItsSliceTheOwnersCurrentOne) {
    K_Slice* slice = AddSlice(Units(1));
    RebuildSliceRows(&rows_, box_, &owner_);
    rows_.CellAt(0)->Click(3, 5, 0);
    EXPECT_EQ(owner_.selected, std::vector<K_Slice*>{slice});
    // The right edge of 70 comes back unchanged, while the left becomes 7 and the bottom the 26
    // set on the cell, with the top 13 above it.
    IntRect rect{0, 0, 70, 0};
    rows_.CellAt(0)->SetBottom(26);
    rows_.CellAt(0)->GetRect(&rect);
    EXPECT_EQ(rect, (IntRect{7, 13, 70, 26}));
}

// What frees a listed slice: the Undo of its adding (from any window), its object going, or the
// document's whole tree going.
enum class SliceFreer { kUndoOfItsAdding, kItsObjectGoing, kTheWholeTreeGoing };

class SliceRowFreeTest : public SliceRowsTest, public ::testing::WithParamInterface<SliceFreer> {
protected:
    // The undo step was attached to box_, so the stack is emptied before the document goes.
    void TearDown() override {
        ResetUndoStack();
        SliceRowsTest::TearDown();
    }
    // The slice as the tumble editor adds it: one undo step that has run.
    K_Slice* AddSliceByStep() {
        // The family is registered under the same kind that BeginUndoStep is then given.
        RegisterUndoRecordFamily(kUndoKindObjects, &ObjectUndoFamily());
        K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
        auto* record = static_cast<K_SliceUndoRecord*>(step->MakeRecord(ActAddSlice));
        record->SetPlane(Units(1), 0, 0, Units(2));
        step->AttachTargetToAll(box_, nullptr, kUndoKindObjects);
        EXPECT_EQ(step->Run(), 0);
        // Running the step created the slice, and the box had none before, so it is at index 0.
        return static_cast<K_Slice*>(box_->SlicePlanes()->PointerAt(0));
    }
    void FreeTheSlice(SliceFreer freer) {
        switch (freer) {
            case SliceFreer::kUndoOfItsAdding: {
                K_UndoStep* step = GetUndoStep();
                // Inverting the step that has already run makes the second Run take the slice out;
                // the box itself stays.
                step->Invert();
                EXPECT_EQ(step->Run(), 0);
                EXPECT_EQ(box_->SliceCount(), 0);
                return;
            }
            case SliceFreer::kItsObjectGoing:
                box_->Dispose();
                box_ = nullptr;
                return;
            case SliceFreer::kTheWholeTreeGoing:
                EXPECT_EQ(document_->EmptyScene(document_->SceneSettings()), 0);
                box_ = nullptr;
                return;
        }
    }
};

TEST_P(SliceRowFreeTest, TheSelectedRowLetsGoOfAFreedSliceAndSelectsNone) {
    K_Slice* slice = AddSliceByStep();
    ASSERT_NE(slice, nullptr);
    RebuildSliceRows(&rows_, box_, &owner_);
    rows_.SelectIndex(0);
    ASSERT_EQ(SelectedSliceOf(rows_), slice);
    FreeTheSlice(GetParam());
    // The tumble editor's Delete and Copy read the selected slice: none is left to read.
    EXPECT_EQ(SelectedSliceOf(rows_), nullptr);
    // The row outlives its slice and can still be clicked; it then hands the owner null.
    rows_.CellAt(0)->Click(3, 5, 0);
    EXPECT_EQ(owner_.selected, std::vector<K_Slice*>{nullptr});
}

INSTANTIATE_TEST_SUITE_P(EachFreer, SliceRowFreeTest,
                         ::testing::Values(SliceFreer::kUndoOfItsAdding,
                                           SliceFreer::kItsObjectGoing,
                                           SliceFreer::kTheWholeTreeGoing));

}  // namespace
