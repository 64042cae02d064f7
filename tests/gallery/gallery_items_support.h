// Library items made of real objects for the gallery tests: a box prism's 'PRSM' chunk as a copy
// of the object puts it on the clipboard.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/stream.h"
#include "library_test_support.h"
#include "model/chunk_io.h"
#include "model/chunk_tags.h"
#include "model/model_object.h"
#include "walk/model_holder.h"

namespace library_test {

// The 'PRSM' chunk of a box prism of the outline (x0, y0) to (x1, y1) and the extents z0 to z1,
// in whole units, as the shipped galleries make their boxes; its lowest corner into `low` when
// given.
inline Bytes BoxChunk(K_ModelHolder* holder, std::int32_t x0, std::int32_t y0, std::int32_t z0,
                      std::int32_t x1, std::int32_t y1, std::int32_t z1,
                      FixedVector3* low = nullptr) {
    constexpr Fixed kUnit = 0x10000;
    K_Array* outline = NewArray(0, sizeof(FixedPoint2), 4);
    for (const FixedPoint2& point :
         {FixedPoint2{x0 * kUnit, y1 * kUnit}, FixedPoint2{x1 * kUnit, y1 * kUnit},
          FixedPoint2{x1 * kUnit, y0 * kUnit}, FixedPoint2{x0 * kUnit, y0 * kUnit}})
        outline->Append(&point);
    K_ModelObject* box = holder->NewModelObject();
    box->Init(holder);
    box->InitPrism(2, 1, outline, z0 * kUnit, z1 * kUnit);
    outline->Destroy();
    if (low) {
        FixedVector3 high;
        box->GetBounds(low, &high);
    }
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    WriteChunk(stream, kTagPrism, [&] { return box->ReadWrite(stream); });
    const Bytes bytes(stream->Bytes(), stream->Bytes() + stream->Length());
    stream->Destroy();
    box->Dispose();
    return bytes;
}

}  // namespace library_test
