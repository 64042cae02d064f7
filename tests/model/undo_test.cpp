#include "model/undo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "model/free_notice.h"

namespace {

// A toy model: containers of integers, and records that put a number in or take it out.
struct Container {
    std::vector<int> items;
};

int gDestroyed = 0;
// How many times records were asked what they name.
long gAsked = 0;

class InsertRecord : public K_UndoRecord {
public:
    std::int32_t Apply() override {
        if (!container_) return -1;
        auto& items = container_->items;
        if (actionCode_ == ActInsert) {
            items.push_back(value_);
            return 0;
        }
        if (actionCode_ == ActRemove) {
            const auto at = std::find(items.begin(), items.end(), value_);
            if (at == items.end()) return -1;
            items.erase(at);
            return 0;
        }
        return -1;
    }
    std::int32_t Invert() override {
        actionCode_ = InverseActionCode(actionCode_);
        return 0;
    }
    K_UndoRecord* Clone() override {
        auto* copy = new InsertRecord;
        copy->Init();
        copy->actionCode_ = actionCode_;
        copy->stepKind_ = stepKind_;
        copy->value_ = value_;
        return copy;
    }
    void Destroy() override {
        ++gDestroyed;
        K_UndoRecord::Destroy();
    }
    void NameEach(UndoNames* names) const override {
        ++gAsked;
        names->Name(container_);
    }
    void SetValue(int value) { value_ = value; }
    void SetContainer(Container* container) { container_ = container; }
    Container* GetContainer() const { return container_; }

private:
    int value_ = 0;
    Container* container_ = nullptr;
};

const UndoRecordFamily kToyFamily = {
    [](std::int16_t code) -> K_UndoRecord* {
        return code == ActInsert || code == ActRemove ? new InsertRecord : nullptr;
    },
    [](K_UndoRecord* record, void* target, void*) {
        static_cast<InsertRecord*>(record)->SetContainer(static_cast<Container*>(target));
    },
    [](K_UndoRecord* record) -> void* {
        return static_cast<InsertRecord*>(record)->GetContainer();
    },
    nullptr,
};

class UndoTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterUndoRecordFamily(kUndoKindObjects, &kToyFamily);
        ASSERT_EQ(StartUndoStack(), 0);
        gDestroyed = 0;
    }
    void TearDown() override {
        ShutdownUndoStack();
        RegisterUndoRecordFamily(kUndoKindObjects, nullptr);
    }

    // An edit: insert `value` into every container.
    K_UndoStep* InsertInto(std::vector<Container*> targets, int value) {
        K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
        auto* record = static_cast<InsertRecord*>(step->MakeRecord(ActInsert));
        record->SetValue(value);
        for (Container* target : targets)
            step->AttachTargetToAll(target, nullptr, 1);
        return step;
    }
};

}  // namespace

TEST_F(UndoTest, RunInvertRunTakesTheEditBackAndAgainPutsItBack) {
    Container a, b;
    K_UndoStep* step = InsertInto({&a, &b}, 7);
    EXPECT_EQ(step->Run(), 0);
    EXPECT_EQ(a.items, std::vector<int>{7});
    EXPECT_EQ(b.items, std::vector<int>{7});

    step->Invert();
    EXPECT_EQ(step->Run(), 0);
    EXPECT_TRUE(a.items.empty());
    EXPECT_TRUE(b.items.empty());
    EXPECT_EQ(step->FindRecord(ActRemove)->GetActionCode(), ActRemove);

    step->Invert();
    EXPECT_EQ(step->Run(), 0);
    EXPECT_EQ(a.items, std::vector<int>{7});
    EXPECT_EQ(b.items, std::vector<int>{7});
}

TEST_F(UndoTest, InvertReversesTheRecordsAndTheLists) {
    Container a, b;
    K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
    for (int value : {1, 2}) {
        static_cast<InsertRecord*>(step->MakeRecord(ActInsert))->SetValue(value);
    }
    step->AttachTargetToAll(&a, nullptr, 1);
    step->AttachTargetToAll(&b, nullptr, 1);
    K_Array* first = step->ListAt(0);
    step->Invert();
    EXPECT_EQ(step->ListAt(1), first);

    K_Array targets;
    targets.Init(0, kPointerSize, 4);
    EXPECT_EQ(step->CollectTargets(1, &targets), kUndoKindObjects);
    ASSERT_EQ(targets.Count(), 2);
    EXPECT_EQ(targets.PointerAt(0), &b);
    EXPECT_EQ(targets.PointerAt(1), &a);
    K_Array none;
    none.Init(0, kPointerSize, 4);
    EXPECT_EQ(step->CollectTargets(2, &none), kUndoKindObjects);  // kind not in the mask
    EXPECT_EQ(none.Count(), 0);
}

TEST_F(UndoTest, EmptyStepsAndEmptyLists) {
    K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
    EXPECT_EQ(step->Run(), 0);
    EXPECT_EQ(step->Invert(), 0);
    EXPECT_EQ(step->Count(), 0);
    EXPECT_EQ(step->FindRecord(ActInsert), nullptr);
    K_Array targets;
    targets.Init(0, kPointerSize, 4);
    EXPECT_EQ(step->CollectTargets(7, &targets), 0);

    // A second, empty list: the first is applied, then Run stops with -1.
    Container a;
    step = InsertInto({&a}, 3);
    step->AppendPointer(NewArray(0, kPointerSize, 4));
    EXPECT_EQ(step->Run(), -1);
    EXPECT_EQ(a.items, std::vector<int>{3});
}

TEST_F(UndoTest, RecordsMadeAfterTheFirstAttachGoToTheFirstList) {
    Container a, b;
    K_UndoStep* step = InsertInto({&a}, 1);
    static_cast<InsertRecord*>(step->MakeRecord(ActInsert))->SetValue(2);
    EXPECT_EQ(step->CurrentList(), step->ListAt(0));
    EXPECT_EQ(step->ListAt(0)->Count(), 2);
    step->AttachTargetToAll(&b, nullptr, 1);  // clones the first list now
    EXPECT_EQ(step->ListAt(1)->Count(), 2);
    // In the first list the record made after the attach has no target: its Apply fails and
    // stops that list, whose result is then AfterApply's.
    EXPECT_EQ(step->Run(), 0);
    EXPECT_EQ(a.items, std::vector<int>{1});
    EXPECT_EQ(b.items, (std::vector<int>{1, 2}));
}

TEST_F(UndoTest, FindRecordSearchesOnlyTheFirstList) {
    Container a, b;
    K_UndoStep* step = InsertInto({&a, &b}, 1);
    auto* extra = new InsertRecord;
    extra->Init();
    extra->SetActionCode(ActRemove);
    step->ListAt(1)->AppendPointer(extra);
    EXPECT_EQ(step->FindRecord(ActRemove), nullptr);
    EXPECT_NE(step->FindRecord(ActInsert), nullptr);
}

TEST_F(UndoTest, MakeRecordRefusesCodesAndKindsWithoutARecordClass) {
    K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
    EXPECT_EQ(step->MakeRecord(ActMove), nullptr);
    EXPECT_EQ(step->CurrentList()->Count(), 0);
    EXPECT_EQ(BeginUndoStep(3)->MakeRecord(ActInsert), nullptr);
    EXPECT_EQ(BeginUndoStep(kUndoKindRulers)->MakeRecord(ActInsert), nullptr);  // no family
    K_UndoRecord* record = BeginUndoStep(kUndoKindObjects)->MakeRecord(ActRemove);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetActionCode(), ActRemove);
    EXPECT_EQ(record->GetStepKind(), kUndoKindObjects);
    EXPECT_EQ(record->GetIndex(), -1);
    EXPECT_STREQ(GetUndoStep()->Name(), "Empty");
}

TEST_F(UndoTest, BeginUndoStepReplacesTheCurrentStep) {
    EXPECT_EQ(GetUndoStep(), nullptr);
    Container a;
    K_UndoStep* first = InsertInto({&a}, 1);
    EXPECT_EQ(gUndoStack->Count(), 1);
    EXPECT_EQ(GetUndoStep(), first);
    EXPECT_EQ(GetUndoStepOfKind(kUndoKindObjects), first);
    EXPECT_EQ(GetUndoStepOfKind(kUndoKindSurfaces), nullptr);

    K_UndoStep* second = BeginUndoStep(kUndoKindNone);
    EXPECT_EQ(gDestroyed, 2);  // the template record and the target's clone
    EXPECT_EQ(gUndoStack->Count(), 1);
    EXPECT_EQ(GetUndoStep(), second);
    ResetUndoStack();
    EXPECT_EQ(gUndoStack->Count(), 0);
    EXPECT_EQ(GetUndoStep(), nullptr);
}

// A notice costs a few steps whatever the size of the step: once the step has run, what its
// records name is found by an index made once, so that m notices about other things ask the
// records n times in all, not m x n.  What the step names still takes it, also after UNDO.
TEST_F(UndoTest, ANoticeCostsAFewStepsWhateverTheSizeOfTheStep) {
    struct Case {
        int records;
        int notices;
        bool undone;
    };
    for (const Case& c : {Case{1, 2000, false}, Case{1000, 2000, false}, Case{4000, 4000, true}}) {
        SCOPED_TRACE(c.records);
        std::vector<Container> targets(static_cast<std::size_t>(c.records));
        std::vector<Container*> pointers;
        for (Container& target : targets)
            pointers.push_back(&target);
        K_UndoStep* step = InsertInto(pointers, 7);
        ASSERT_EQ(step->Run(), 0);
        if (c.undone) {
            step->Invert();
            ASSERT_EQ(step->Run(), 0);
        }
        gAsked = 0;
        std::vector<int> others(static_cast<std::size_t>(c.notices));
        for (int& other : others)
            TellFreeing(&other);
        EXPECT_EQ(GetUndoStep(), step);
        // Each record once for the index (the template's too), and none for the notices.
        EXPECT_LE(gAsked, c.records + 1);
        TellFreeing(&targets.back());
        EXPECT_NE(GetUndoStep(), step);
        EXPECT_EQ(GetUndoStep()->GetKind(), kUndoKindNone);
    }
}

// A step still being made (records made and targets attached, not yet run) is asked record by
// record: what it names takes it as before.
TEST_F(UndoTest, AStepNotYetRunGoesWithWhatItNames) {
    Container a, b;
    K_UndoStep* step = InsertInto({&a}, 7);
    int other = 0;
    TellFreeing(&other);
    EXPECT_EQ(GetUndoStep(), step);
    step->AttachTargetToAll(&b, nullptr, 1);
    TellFreeing(&b);
    EXPECT_NE(GetUndoStep(), step);
}

TEST(UndoActionCodes, InversePairs) {
    const std::int16_t pairs[][2] = {{4, 5},   {6, 7},   {12, 19}, {15, 26},
                                     {39, 40}, {41, 42}, {43, 44}, {45, 46}};
    for (const auto& pair : pairs) {
        EXPECT_EQ(InverseActionCode(pair[0]), pair[1]);
        EXPECT_EQ(InverseActionCode(pair[1]), pair[0]);
    }
    for (std::int16_t code : {1, 3, 9, 13, 51})
        EXPECT_EQ(InverseActionCode(code), code);
}

TEST(UndoRecordBase, BaseBehaviour) {
    K_UndoRecord* record = (new K_UndoRecord)->Init();
    EXPECT_EQ(record->Apply(), -1);
    EXPECT_EQ(record->AfterApply(), 0);
    record->SetActionCode(ActHide);
    EXPECT_EQ(record->Invert(), 0);
    EXPECT_EQ(record->GetActionCode(), ActHide);
    K_UndoRecord* clone = record->Clone();
    EXPECT_EQ(clone->GetActionCode(), -1);
    clone->Destroy();
    record->Destroy();
}
