#include "model/free_notice.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/model_object.h"
#include "model_test_support.h"

namespace {

// Records every thing it is told of, in order.
class RecordingListener final : public K_FreeListener {
public:
    void Freeing(const void* thing) override { told.push_back(thing); }
    std::vector<const void*> told;
};

using FreeNoticeTest = SceneTest;

TEST_F(FreeNoticeTest, AnObjectAndItsChildrenAreToldOfOneByOneBeforeTheyGo) {
    K_ModelObject* group = NewGroup();
    World()->AddChild(group);
    K_ModelObject* box = NewBox(1, 0, 1);
    group->AddChild(box);
    RecordingListener listener;
    group->Dispose();
    ASSERT_EQ(listener.told.size(), 2u);
    EXPECT_EQ(listener.told[0], group);
    EXPECT_EQ(listener.told[1], box);
}

TEST_F(FreeNoticeTest, AWholeTreeIsToldOfOnceByItsHolder) {
    World()->AddChild(NewBox(1, 0, 1));
    World()->AddChild(NewBox(1, 0, 1));
    RecordingListener listener;
    ASSERT_EQ(holder_->RemakeModel(), 0);
    ASSERT_EQ(listener.told.size(), 1u);
    EXPECT_EQ(listener.told[0], holder_);
}

// A listener that ends another listener while a notice is told: the ended one hears nothing
// more, and the notice still reaches the rest.
class EndingListener final : public K_FreeListener {
public:
    void Freeing(const void*) override { victim.reset(); }
    std::unique_ptr<RecordingListener> victim;
};

TEST_F(FreeNoticeTest, AListenerThatEndsWhileANoticeIsToldHearsNoMore) {
    EndingListener ending;
    ending.victim = std::make_unique<RecordingListener>();
    RecordingListener last;
    int thing = 0;
    TellFreeing(&thing);
    TellFreeing(&thing);
    EXPECT_EQ(ending.victim, nullptr);
    EXPECT_EQ(last.told.size(), 2u);
    TellFreeing(nullptr);
    EXPECT_EQ(last.told.size(), 2u);
}

}  // namespace
