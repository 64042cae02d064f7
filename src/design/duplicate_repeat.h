// DuplicateRepeat: what a design view's next Duplicate repeats.  A duplicate that follows another
// moves its copy as the user left the last copy from its original; that holds only while the
// selection still begins with that copy, and while both objects live.  Either freed, by any
// window, or the selection moved on, and the next copy takes the plain offset again.  Portable.
#pragma once

#include "math/fixed_vector.h"
#include "model/kept_object.h"
#include "model/object_node.h"

class DuplicateRepeat {
public:
    // The last duplicate: the first object of the selection it copied, and its copy.
    void Remember(K_ObjectNode* original, K_ObjectNode* copy);
    void Forget();
    // The move from the last original to its copy, when `firstSelected` is that copy and both
    // still live with transforms; false otherwise.
    bool RepeatedOffset(const K_ObjectNode* firstSelected, FixedVector3* offset) const;
    K_ObjectNode* Original() const { return original_; }

private:
    K_KeptObject<K_ObjectNode> original_;
    K_KeptObject<K_ObjectNode> copy_;
};
