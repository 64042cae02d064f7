/*
 * Reduces each selected object to bits and ORs the bits together. Bits that exclude one another on
 * a single object, such as opaque and clear, can therefore both be set for a mixed selection.
 */
#include "design/edit_view_selection.h"

#include "core/array.h"
#include "math/transform.h"
#include "model/model_object.h"

std::int32_t ObjectSelectionFlags(const K_ModelObject& object) {
    std::int32_t flags = 0;
    if (object.HasRotation()) flags |= kSelectionRotated;
    if (object.HasScale()) flags |= kSelectionScaled;
    const K_Transform* transform = object.LocalTransform();
    // An object without a local transform counts as unsheared.
    if (transform && !(transform->GetShear() == FixedVector3{})) flags |= kSelectionSheared;
    if (object.IsPrism()) {
        const std::int32_t profile = object.Form();
        if (profile == 1) flags |= kSelectionExtruded;
        if (profile == 2 || profile == 3) flags |= kSelectionConvex;
        if (profile == 4 || profile == 5) flags |= kSelectionElliptic | kSelectionEllipticToo;
        // Profiles 3 and 5 are the double ones, and every other value falls to single ended, so a
        // prism gets exactly one of these two bits.
        flags |= profile == 3 || profile == 5 ? kSelectionDoubleEnded : kSelectionSingleEnded;
        if (object.HasOutlineKind3()) flags |= kSelectionRegularPolygon;
    }
    const std::uint16_t opacity = object.GetOpacity();
    // Tested from the top down: 0xF000 is opaque, 0xEFFF patterned, 0x0FFF clear.
    if (opacity >= 0xF000)
        flags |= kSelectionOpaque;
    else if (opacity >= 0x1000)
        flags |= kSelectionPatterned;
    else
        flags |= kSelectionClear;
    if (object.IsGroup()) flags |= kSelectionGroup;
    return flags;
}

std::int32_t SelectionFlags(const K_Array* selection) {
    const std::int32_t count = selection ? selection->Count() : 0;
    std::int32_t flags = 0;
    for (std::int32_t i = 0; i < count; ++i)
        if (const auto* object = static_cast<const K_ModelObject*>(selection->PointerAt(i)))
            flags |= ObjectSelectionFlags(*object);
    return count >= 2 ? flags | kSelectionSeveral : flags;
}
