// K_Kept and K_KeptObject: a thing that a window, strip, palette, dialog or pending drag keeps
// across messages.  Each listens to the free notice and reads null from the moment the thing
// goes, so that the keeper never reads or names a freed thing.
#pragma once

#include "model/free_notice.h"
#include "model/model_object.h"

// A thing freed alone: a layer, a texture, a ruler record.
template <typename Thing>
class K_Kept : public K_FreeListener {
public:
    K_Kept() = default;
    explicit K_Kept(Thing* thing) : thing_(thing) {}

    K_Kept& operator=(Thing* thing) {
        thing_ = thing;
        return *this;
    }
    Thing* Get() const { return thing_; }
    operator Thing*() const { return thing_; }
    Thing* operator->() const { return thing_; }

    void Freeing(const void* thing) override {
        if (thing_ && thing == thing_) thing_ = nullptr;
    }

protected:
    Thing* thing_ = nullptr;
};

// An object of a model tree (K_ModelObject or a class derived from it), which also goes when the
// holder of its tree frees the whole tree.
template <typename Object>
class K_KeptObject final : public K_Kept<Object> {
public:
    using K_Kept<Object>::K_Kept;
    using K_Kept<Object>::operator=;

    void Freeing(const void* thing) override {
        // The object is still whole here, so its holder can be asked.
        if (this->thing_ && thing == this->thing_->Owner()) this->thing_ = nullptr;
        K_Kept<Object>::Freeing(thing);
    }
};
