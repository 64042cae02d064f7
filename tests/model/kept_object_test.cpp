#include "model/kept_object.h"

#include <gtest/gtest.h>

#include "model_test_support.h"

namespace {

using KeptObjectTest = SceneTest;

// However an object goes (alone, with its group, with its whole tree), what keeps it reads null
// before the object is freed; what keeps another object still has it.
TEST_F(KeptObjectTest, ReadsNullOnceItsObjectGoesAndOnlyThen) {
    enum class Goes { Alone, WithItsGroup, WithTheWholeTree };
    for (Goes goes : {Goes::Alone, Goes::WithItsGroup, Goes::WithTheWholeTree}) {
        SCOPED_TRACE(static_cast<int>(goes));
        ResetScene();
        K_ModelObject* group = NewGroup();
        World()->AddChild(group);
        K_ModelObject* box = NewBox(1, 0, 1);
        group->AddChild(box);
        K_ModelObject* other = NewBox(1, 0, 1);
        World()->AddChild(other);
        K_KeptObject<K_ModelObject> kept(box);
        K_KeptObject<K_ModelObject> keptOther(other);
        switch (goes) {
            case Goes::Alone:
                box->Dispose();
                break;
            case Goes::WithItsGroup:
                group->Dispose();
                break;
            case Goes::WithTheWholeTree:
                ASSERT_EQ(holder_->RemakeModel(), 0);
                break;
        }
        EXPECT_EQ(kept.Get(), nullptr);
        EXPECT_EQ(keptOther.Get(), goes == Goes::WithTheWholeTree ? nullptr : other);
    }
}

// Another holder's tree going leaves this one's objects kept.
TEST_F(KeptObjectTest, AnotherTreeGoingKeepsTheObject) {
    K_ModelObject* box = NewBox(1, 0, 1);
    World()->AddChild(box);
    K_KeptObject<K_ModelObject> kept(box);
    auto* otherHolder = new K_ModelHolder;
    ASSERT_EQ(otherHolder->Init(nullptr), 0);
    otherHolder->Dispose();
    EXPECT_EQ(kept.Get(), box);
}

}  // namespace
