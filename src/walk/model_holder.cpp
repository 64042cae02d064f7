/*
 * Owns one model tree and the change stamp that dates cached visibility; a remake frees the old
 * model before building a new world, and disposal frees the holder too.
 */
#include "walk/model_holder.h"

#include "core/result.h"
#include "model/free_notice.h"
#include "model/model_object.h"

std::int32_t K_ModelHolder::Init(K_SceneHost* owner) {
    owner_ = owner;
    InstallTextureUserHooks();
    return RemakeModel();
}

void K_ModelHolder::FreeModel() {
    // One notice for the whole model: its objects, surfaces and features tell none on the way.
    TellFreeingWholeTree(this);
    freeingModel_ = true;
    if (model_) model_->Dispose();
    model_ = nullptr;
    freeingModel_ = false;
}

std::int32_t K_ModelHolder::RemakeModel() {
    FreeModel();
    changeStamp_ = 1;
    frameStamp_ = 0;
    nodeGeneration_ = 0;
    model_ = NewModelObject();
    // The old model is already gone here, so a failure leaves the holder with none.
    if (!model_) return kResultNoMemory;
    model_->Init(this);
    model_->MakeWorld();
    return 0;
}

void K_ModelHolder::Dispose() {
    FreeModel();
    delete this;
}

K_ModelObject* K_ModelHolder::NewModelObject() {
    return NewPlainModelObject();
}

std::uint16_t K_ModelHolder::BumpChangeStamp() {
    ++changeStamp_;
    // Zero is skipped, so 65535 is followed by 1: DrawNodeVisibility reuses no cached result under
    // stamp 0.
    if (changeStamp_ == 0) changeStamp_ = 1;
    return changeStamp_;
}
