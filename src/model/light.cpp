/*
 * Keeps the lights of a scene, stores them and works out how they shade a surface. Directions and
 * intensities are held as 8.8 words, so the dot product of a direction and a normal is directly a
 * 16.16 brightness. The current stream format widens these words to 16.16 and keeps the on flags
 * in a separate transfer that must follow the lights; the old format holds everything in one
 * record and can only be read. A light freed alone sends its own free notice, while a list sends
 * one notice for itself and then frees its lights without further notices.
 */
#include "model/light.h"

#include "core/stream.h"
#include "core/toolbox_records.h"
#include "model/free_notice.h"

namespace {

constexpr std::int16_t kAmbientType = 1;
constexpr std::int16_t kDirectionalType = 2;

// An 8.8 word as a 16.16 value: the word placed in the high half, shifted right by 8.
Fixed WordToFixed(std::int16_t word) {
    // Example: the word 256 (1.0 in 8.8) becomes 0x01000000 and then 0x00010000, which is 1.0 in
    // 16.16.
    return FixedShift(static_cast<Fixed>(static_cast<std::uint32_t>(word) << 16), -8);
}

// A 16.16 value back to an 8.8 word, rounded to nearest with halves up.
std::int16_t FixedToWord(Fixed value) {
    // The shift puts the 8.8 word in the high half and the lost fraction in the low half, which
    // decides the rounding. Example: 0x00010080 becomes 0x01008000, so the word 0x0100 is rounded
    // up to 0x0101.
    const Fixed shifted = FixedShift(value, 8);
    const auto bits = static_cast<std::uint32_t>(shifted);
    auto word = static_cast<std::int16_t>(bits >> 16);
    if ((bits & 0xFFFF) >= 0x8000) word = static_cast<std::int16_t>(word + 1);
    return word;
}

// The signed 32-bit dot product of two 16-bit vectors, wrapping as the machine product does.
std::int32_t WrappingDot(const std::int16_t* a, const std::int16_t* b) {
    // Each product fits in 32 signed bits but the sum of three may not. Adding as unsigned makes
    // the wrap well defined.
    std::uint32_t sum = 0;
    for (std::int32_t k = 2; k >= 0; --k)
        sum += static_cast<std::uint32_t>(static_cast<std::int32_t>(a[k]) * b[k]);
    return static_cast<std::int32_t>(sum);
}

}  // namespace

// ---- K_Light ---------------------------------------------------------------------------------

void K_Light::Init() {
    // The defaults are in 8.8, where 256 is 1.0: a directional light along z, mid grey, full
    // intensity, switched on.
    SetDirection(0, 0, 256);
    SetGrey(0x8000);
    intensity_ = 256;
    on_ = 1;
}

// The light must come from new, and nothing may use it afterwards. This does not take it out of a
// list, so Remove has to come first.
void K_Light::Free() {
    TellFreeing(this);
    delete this;
}

// Copies direction, colour, intensity and the on flag one by one, so a new field needs a line here
// too. The caller owns the copy; null means no memory.
K_Light* K_Light::Clone() const {
    auto* light = new (std::nothrow) K_Light;
    if (!light) return nullptr;
    light->SetDirection(direction_[0], direction_[1], direction_[2]);
    light->colour_ = colour_;
    light->intensity_ = intensity_;
    light->on_ = on_;
    return light;
}

void K_Light::SetDirection(std::int16_t x, std::int16_t y, std::int16_t z) {
    direction_[0] = x;
    direction_[1] = y;
    direction_[2] = z;
}

// A zero direction is the only mark of an ambient light. Setting a direction of (0, 0, 0)
// therefore turns a directional light into an ambient one.
std::int32_t K_Light::IsAmbient() const {
    return direction_[0] == 0 && direction_[1] == 0 && direction_[2] == 0;
}

std::int32_t K_Light::ReadWrite(K_Stream* stream) {
    const bool writing = stream->IsWriting();
    // Derived from the direction when writing. When reading, the stored type is only stepped over,
    // because the direction that follows decides again.
    std::int16_t type = IsAmbient() ? kAmbientType : kDirectionalType;
    Fixed direction[3] = {};
    RgbColor colour = colour_;
    Fixed intensity = 0;
    if (writing) {
        for (std::int32_t k = 0; k < 3; ++k)
            direction[k] = WordToFixed(direction_[k]);
        intensity = WordToFixed(intensity_);
    }
    std::int32_t result = stream->ReadWriteValue(&type, kValueBig16);
    if (result == 0) result = ReadWriteToolboxRecord(stream, direction, kRecordVector);
    if (result == 0) result = ReadWriteToolboxRecord(stream, &colour, kRecordPackedRgb);
    if (result == 0) result = ReadWriteToolboxRecord(stream, &intensity, kRecordLong);
    if (result != 0 || writing) return result;

    // Reached only after a complete read, so a short payload leaves the light as it was.
    for (std::int32_t k = 0; k < 3; ++k)
        direction_[k] = FixedToWord(direction[k]);
    colour_ = colour;
    intensity_ = FixedToWord(intensity);
    return 0;
}

std::int32_t K_Light::ReadWriteOnFlag(K_Stream* stream) {
    std::int16_t word = on_;
    const std::int32_t result = stream->ReadWriteValue(&word, kValueBig16);
    // Only bit 0 of the stored word counts: 3 reads as on, 2 as off.
    if (result == 0 && !stream->IsWriting()) on_ = static_cast<std::int16_t>(word & 1);
    return result;
}

// The old record holds the 8.8 words as they are, without widening, and includes the on flag, so
// ReadWriteOnFlag is not needed after it.
std::int32_t K_Light::ReadOldFormat(K_Stream* stream) {
    std::int16_t direction[3] = {};
    RgbColor colour;
    std::int16_t intensity = 0;
    std::int16_t on = 0;
    std::int32_t result = ReadWriteToolboxRecord(stream, direction, kRecordWords3);
    if (result == 0) result = ReadWriteToolboxRecord(stream, &colour, kRecordRgb);
    if (result == 0) result = stream->ReadWriteValue(&intensity, kValueBig16);
    if (result == 0) result = stream->ReadWriteValue(&on, kValueBig16);
    if (result != 0) return result;
    SetDirection(direction[0], direction[1], direction[2]);
    colour_ = colour;
    intensity_ = intensity;
    on_ = on;
    return 0;
}

// ---- K_LightList -----------------------------------------------------------------------------

K_LightList* NewLightList() {
    auto* list = new (std::nothrow) K_LightList;
    if (!list) return nullptr;
    if (list->Init() != kArrayOk) {
        // Nobody can be keeping this list yet, so it goes without a free notice.
        list->K_Array::Destroy();
        return nullptr;
    }
    return list;
}

std::int32_t K_LightList::Init() {
    return K_Array::Init(0, kPointerSize, 4);
}

// Listeners are told while the list and its lights are still whole; those that keep a light
// recognise it by its list.
void K_LightList::Dispose() {
    TellFreeing(this);
    DisposeTold();
}

// The notice must have been sent already, since neither the list nor its lights send one from here
// on.
void K_LightList::DisposeTold() {
    for (std::int32_t i = Count() - 1; i >= 0; --i) {
        if (K_Light* light = GetAt(i)) light->FreeTold();
    }
    SetCount(0);
    K_Array::Destroy();
}

void K_LightList::Remove(K_Light* light) {
    const std::int32_t index = FindPointer(light);
    if (index >= 0) Delete(index);
}

// Adds to whatever `other` already holds and skips null entries. When memory runs out, the copies
// added so far stay in `other`.
std::int32_t K_LightList::CopyInto(K_LightList* other) const {
    for (std::int32_t i = 0; i < Count(); ++i) {
        K_Light* light = GetAt(i);
        if (!light) continue;
        K_Light* copy = light->Clone();
        if (!copy) return kArrayNoMemory;
        if (other->Add(copy) < 0) {
            copy->Free();
            return kArrayNoMemory;
        }
    }
    return kArrayOk;
}

// Reading appends to the lights already present, and lights read before a failure stay. A stored
// count of zero or less adds none and returns 0.
std::int32_t K_LightList::ReadWrite(K_Stream* stream) {
    std::int16_t count = static_cast<std::int16_t>(Count());
    std::int32_t result = stream->ReadWriteValue(&count, kValueBig16);
    if (result != 0) return result;
    if (stream->IsWriting()) {
        for (std::int32_t i = 0; i < Count() && result == 0; ++i)
            result = GetAt(i)->ReadWrite(stream);
        return result;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        auto* light = new (std::nothrow) K_Light;
        if (!light) return kArrayNoMemory;
        // The payload carries no on flag, so this leaves a new light switched on until
        // ReadWriteOnFlags says otherwise.
        light->Init();
        result = light->ReadWrite(stream);
        if (result == 0 && Add(light) < 0) result = kArrayNoMemory;
        if (result != 0) {
            light->Free();
            return result;
        }
    }
    return 0;
}

// Flags are matched to lights by position, so the lights must have been read first. If the stored
// count and the list differ, the smaller one limits the loop, and lights beyond it keep their
// state.
std::int32_t K_LightList::ReadWriteOnFlags(K_Stream* stream) {
    std::int16_t count = static_cast<std::int16_t>(Count());
    std::int32_t result = stream->ReadWriteValue(&count, kValueBig16);
    const std::int32_t limit = count < Count() ? count : Count();
    for (std::int32_t i = 0; i < limit && result == 0; ++i)
        result = GetAt(i)->ReadWriteOnFlag(stream);
    return result;
}

std::int32_t K_LightList::ReadOldFormat(K_Stream* stream) {
    std::int16_t count = 0;
    std::int32_t result = stream->ReadWriteValue(&count, kValueBig16);
    for (std::int32_t i = 0; i < count && result == 0; ++i) {
        auto* light = new (std::nothrow) K_Light;
        if (!light) return kArrayNoMemory;
        light->Init();
        result = light->ReadOldFormat(stream);
        if (result == 0 && Add(light) < 0) result = kArrayNoMemory;
        if (result != 0) light->Free();
    }
    return result;
}

// Adds up what each switched-on light contributes per channel. With direction and normal both (0,
// 0, 256), `e` is 65536, or 1.0; a light channel of 0x8000 on a base of 0xFFFF then adds 0x7FFF.
RgbColor K_LightList::ShadeColour(const RgbColor& base, const std::int16_t normal[3]) const {
    const std::uint32_t baseChannels[3] = {base.red, base.green, base.blue};
    std::uint32_t sums[3] = {};
    for (std::int32_t i = 0; i < Count(); ++i) {
        const K_Light* light = GetAt(i);
        if (!light || light->IsOn() == 0) continue;
        std::int32_t e = light->IsAmbient() ? 0x10000 : WrappingDot(light->Direction(), normal);
        // A negative product means the surface faces away from the light, which then adds nothing
        // instead of darkening.
        if (e < 0) e = 0;
        const RgbColor colour = light->Colour();
        const std::uint32_t lightChannels[3] = {colour.red, colour.green, colour.blue};
        for (std::int32_t c = 0; c < 3; ++c) {
            const std::uint32_t t = (lightChannels[c] * baseChannels[c]) >> 16;
            // `t` is at most 0xFFFE, so the product fits in 32 bits while `e` is at most 0x10000.
            // That holds for directions and normals no longer than 1.0.
            sums[c] += (t * static_cast<std::uint32_t>(e)) >> 16;
        }
    }
    // Several lights can add up to more than a channel holds; the sum then stays at full
    // brightness instead of wrapping to dark.
    auto clamp = [](std::uint32_t sum) {
        return static_cast<std::uint16_t>(sum < 0x10000 ? sum : 0xFFFF);
    };
    return {clamp(sums[0]), clamp(sums[1]), clamp(sums[2])};
}

// Shades a white surface and turns its brightness into a position on a scale that runs backwards:
// 0 is fully lit and `levels` - 1 is black. With 5 levels, half brightness gives 2.0. The fraction
// is kept, so the caller does the rounding.
Fixed K_LightList::ShadeLevel(std::int32_t levels, const std::int16_t normal[3]) const {
    const RgbColor lit = ShadeColour({0xFFFF, 0xFFFF, 0xFFFF}, normal);
    const double luminance = 0.299 * lit.red + 0.587 * lit.green + 0.114 * lit.blue;
    const double top = levels - 1;
    return DoubleToFixed(top - luminance / 65535.0 * top);
}
