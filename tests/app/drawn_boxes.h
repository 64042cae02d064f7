// Documents of many boxes as a user draws them, for the tests and benchmarks of large reads.
#pragma once

#include <cstdint>
#include <utility>

#include "app/document.h"
#include "core/array.h"
#include "math/fixed.h"
#include "math/fixed_vector.h"
#include "model/model_object.h"
#include "model/object_node.h"
#include "walk/model_holder.h"

// Adds `count` boxes of 16 units drawn apart on a grid of 1,000 a row, each on the first layer.
inline void AddBoxesApart(K_Document* document, std::int32_t count) {
    K_ModelHolder* holder = document->Holder();
    for (std::int32_t i = 0; i < count; ++i) {
        K_ModelObject* box = holder->NewModelObject();
        box->Init(holder);
        K_Array* outline = NewArray(0, sizeof(FixedPoint2), 4);
        for (const auto& [u, v] : {std::pair{0, 0}, {0, 16}, {16, 16}, {16, 0}}) {
            const FixedPoint2 point{(u + 24 * (i % 1000)) * kFixedOne,
                                    (v + 24 * (i / 1000)) * kFixedOne};
            outline->Append(&point);
        }
        box->InitPrism(3, kFormFlat, outline, 16 * kFixedOne, 0);
        outline->Destroy();
        static_cast<K_ObjectNode*>(box)->SetLayer(document->LayerAt(0), 0);
        document->World()->AddChild(box);
    }
}
