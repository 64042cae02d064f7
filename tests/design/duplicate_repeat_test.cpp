// What a second duplicate repeats: the last copy's move from its original, only while that copy
// is still the first selected object and both live.
#include "design/duplicate_repeat.h"

#include <gtest/gtest.h>

#include "app/document.h"
#include "math/transform.h"
#include "transfer_support.h"

namespace {

class DuplicateRepeatTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        original_ = Box(2, 3, 0);
        copy_ = Box(10, 4, 1);
        repeat_.Remember(original_, copy_);
    }
    void TearDown() override {
        if (document_) DocumentTest::TearDown();
    }
    K_ObjectNode* Box(double x, double y, double z) {
        K_ObjectNode* box = NewBoxNode(1, 0, 1);
        box->SetPosition(Units(x), Units(y), Units(z));
        World()->AddChild(box);
        return box;
    }
    K_ObjectNode* original_ = nullptr;
    K_ObjectNode* copy_ = nullptr;
    DuplicateRepeat repeat_;
};

TEST_F(DuplicateRepeatTest, RepeatsTheMoveWhileTheCopyIsFirstSelected) {
    FixedVector3 offset;
    ASSERT_TRUE(repeat_.RepeatedOffset(copy_, &offset));
    EXPECT_EQ(offset, (FixedVector3{Units(8), Units(1), Units(1)}));
    EXPECT_FALSE(repeat_.RepeatedOffset(original_, &offset));
    EXPECT_FALSE(repeat_.RepeatedOffset(nullptr, &offset));
    repeat_.Forget();
    EXPECT_FALSE(repeat_.RepeatedOffset(copy_, &offset));
}

// Another window deletes the original or the copy and its step goes, or the document closes:
// the next copy takes the plain offset, and nothing freed is read.
TEST_F(DuplicateRepeatTest, WhatIsFreedElsewhereIsNotRepeated) {
    FixedVector3 offset;
    original_->Dispose();
    EXPECT_FALSE(repeat_.RepeatedOffset(copy_, &offset));
    EXPECT_EQ(repeat_.Original(), nullptr);

    K_ObjectNode* copyOfCopy = Box(0, 0, 0);
    repeat_.Remember(copy_, copyOfCopy);
    copyOfCopy->Dispose();
    EXPECT_FALSE(repeat_.RepeatedOffset(Box(0, 0, 0), &offset));

    repeat_.Remember(copy_, copy_);
    document_->Destroy();
    document_ = nullptr;
    EXPECT_EQ(repeat_.Original(), nullptr);
}

}  // namespace
