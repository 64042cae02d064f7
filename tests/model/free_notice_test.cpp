#include "model/free_notice.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "model/light.h"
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

// Lights freed together tell once: a list for itself and all its lights, an object's list as a
// part of its tree (nothing while the whole tree goes); a light freed alone tells of itself.
TEST_F(FreeNoticeTest, LightsFreedWithTheirListAreToldOfOnce) {
    constexpr int kLights = 1000;
    const auto listOfLights = [] {
        K_LightList* list = NewLightList();
        for (int i = 0; i < kLights; ++i) {
            auto* light = new K_Light;
            light->Init();
            list->Add(light);
        }
        return list;
    };
    struct Case {
        const char* what;
        // Frees what the case frees; returns what the listener should have been told of.
        std::function<std::vector<const void*>(K_ModelObject* box, K_LightList* lights)> free;
    };
    const Case cases[] = {
        {"the object's list replaced",
         [](K_ModelObject* box, K_LightList* lights) -> std::vector<const void*> {
             box->SetLights(nullptr);
             return {lights};
         }},
        {"the object freed",
         [](K_ModelObject* box, K_LightList* lights) -> std::vector<const void*> {
             box->Dispose();
             return {box, lights};
         }},
        {"the whole tree",
         [this](K_ModelObject*, K_LightList*) -> std::vector<const void*> {
             EXPECT_EQ(holder_->RemakeModel(), 0);
             return {holder_};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        K_ModelObject* box = NewBox(1, 0, 1);
        World()->AddChild(box);
        K_LightList* lights = listOfLights();
        box->SetLights(lights);
        RecordingListener listener;
        EXPECT_EQ(listener.told, c.free(box, lights));
    }
    {
        SCOPED_TRACE("a list of no object");
        K_LightList* lights = listOfLights();
        RecordingListener listener;
        lights->Dispose();
        EXPECT_EQ(listener.told, std::vector<const void*>{lights});
    }
    {
        SCOPED_TRACE("a light alone");
        auto* light = new K_Light;
        light->Init();
        RecordingListener listener;
        light->Free();
        EXPECT_EQ(listener.told, std::vector<const void*>{light});
    }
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
