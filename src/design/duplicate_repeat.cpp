/*
 * Keeps the last duplicated object with its copy and measures the world-space step between them,
 * so that the next duplicate can repeat it.
 */
#include "design/duplicate_repeat.h"

#include "math/transform.h"

void DuplicateRepeat::Remember(K_ObjectNode* original, K_ObjectNode* copy) {
    original_ = original;
    copy_ = copy;
}

void DuplicateRepeat::Forget() {
    Remember(nullptr, nullptr);
}

bool DuplicateRepeat::RepeatedOffset(const K_ObjectNode* firstSelected,
                                     FixedVector3* offset) const {
    // Each failing test returns before the offset is written, so the caller's value survives a
    // false result.
    if (!original_ || !copy_ || firstSelected != copy_) return false;
    const auto* from = original_->WorldTransform();
    const auto* to = copy_->WorldTransform();
    if (!from || !to) return false;
    const FixedVector3 a = from->GetPosition();
    const FixedVector3 b = to->GetPosition();
    *offset = FixedVector3{b.x - a.x, b.y - a.y, b.z - a.z};
    return true;
}
