// K_SceneHost: the host of one 3-D scene, a document or a gallery.  So far the part that the
// scene's model holder names as its owner: the host owns the holder, and through it the world.
#pragma once

#include "core/object.h"
#include "walk/model_holder.h"

class K_ModelObject;

class K_SceneHost : public K_Object {
public:
    K_ModelHolder* Holder() const { return holder_; }
    // The world root of the scene, or null before the holder is made.
    K_ModelObject* World() const { return holder_ ? holder_->Model() : nullptr; }

protected:
    K_ModelHolder* holder_ = nullptr;  // owned
};
