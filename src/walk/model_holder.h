// K_ModelHolder: the owner of one scene's model (the portable part of the walk view that the
// world model calls).  It makes every object of the scene through its virtual factory, owns the
// world root, and keeps a 16-bit change stamp that views compare to know when to redraw.
#pragma once

#include <cstdint>

#include "core/object.h"

class K_Document;
class K_ModelObject;

class K_ModelHolder : public K_Object {
public:
    // Stores the owner (not owned), sets the change stamp to 1 and makes the world root through
    // the factory.  0, or -3 when the root cannot be made.
    virtual std::int32_t Init(void* owner);
    // Disposes the model, then the holder.
    virtual void Dispose();
    // A new zero-filled object of the holder's model class, not yet initialised (the caller
    // calls its Init with this holder); null without memory.  The plain holder makes plain
    // K_ModelObjects.
    virtual K_ModelObject* NewModelObject();
    // The document whose scene this is, or null (previews, galleries, the clipboard).
    virtual K_Document* Document() const { return nullptr; }

    // Advances the change stamp; it never becomes 0.  Returns the new stamp.
    std::uint16_t BumpChangeStamp();
    std::uint16_t ChangeStamp() const { return changeStamp_; }
    K_ModelObject* Model() const { return model_; }
    void* OwnerObject() const { return owner_; }

private:
    void* owner_ = nullptr;
    std::uint16_t changeStamp_ = 0;
    K_ModelObject* model_ = nullptr;
};
