// Lights: K_Light (an ambient or a directional light with a colour) and K_LightList, the owned
// list of lights that an object, the settings or the lighting-model editor keeps.
//
// The list turns a face normal and a base colour into the lit colour and the shade level (0 full
// light to levels - 1 no light) with which faces and features are drawn.  An object without its
// own list uses its nearest ancestor's.  Directions and normals are 8.8 fixed point (256 = 1.0).
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/object.h"
#include "math/fixed.h"
#include "math/int_types.h"

class K_Stream;

class K_Light : public K_Object {
public:
    // Direction (0, 0, 256), colour 0x8000 in each channel, intensity 256, on.
    void Init();
    // A new light with the same direction, colour, intensity and on flag; null without memory.
    K_Light* Clone() const;
    // Tells the free listeners, then frees the light, which must come from new: a light freed
    // alone.  A list frees its lights with one notice for all of them (K_LightList::Dispose).
    void Free();

    void SetDirection(std::int16_t x, std::int16_t y, std::int16_t z);
    // Makes the light ambient.
    void ClearDirection() { SetDirection(0, 0, 0); }
    std::int32_t IsAmbient() const;
    void SetColour(const RgbColor& colour) { colour_ = colour; }
    void SetGrey(std::uint16_t value) { colour_ = {value, value, value}; }
    void SetIntensity(std::int16_t intensity) { intensity_ = intensity; }
    void SetOn(std::int16_t on) { on_ = on; }

    const std::int16_t* Direction() const { return direction_; }
    RgbColor Colour() const { return colour_; }
    std::int16_t Intensity() const { return intensity_; }
    std::int16_t IsOn() const { return on_; }

    // The 22-byte light payload: type (1 ambient, 2 directional; ignored when read), direction
    // as three 16.16 values, the packed colour, the intensity as 16.16.  Returns 0 or the first
    // failing transfer's result; a failed read changes nothing.  The on flag is not part of it.
    std::int32_t ReadWrite(K_Stream* stream) override;
    // The on flag as one 16-bit word; reading switches the light on when bit 0 is set.
    std::int32_t ReadWriteOnFlag(K_Stream* stream);
    // The older payload: direction, colour, intensity and on flag as 16-bit words.
    std::int32_t ReadOldFormat(K_Stream* stream);

private:
    friend class K_LightList;
    // Frees the light without telling: its list has told for it.
    void FreeTold() { delete this; }

    std::int16_t direction_[3] = {};
    RgbColor colour_;
    std::int16_t intensity_ = 0;
    std::int16_t on_ = 0;
};

class K_LightList : public K_Array {
public:
    using K_Array::Init;
    // An empty list of light pointers.  0, or -4 without memory.
    std::int32_t Init();
    // Tells the free listeners of the list, once for it and every light it holds (a listener
    // that keeps a light compares the light's list with what it is told), then frees every
    // light and the list.
    void Dispose();
    void Destroy() override { Dispose(); }
    // Frees every light and the list, telling nobody: for a caller that has told of the list,
    // or of the whole tree it is part of (an object's own list).
    void DisposeTold();

    // Appends the light; the list owns it from now on.  The index, or a negative array result.
    std::int32_t Add(K_Light* light) { return AppendPointer(light); }
    // Takes the light out of the list without freeing it (the caller owns it again).
    void Remove(K_Light* light);
    // The light at index i, or null for a bad index.
    K_Light* GetAt(std::int32_t i) const { return static_cast<K_Light*>(PointerAt(i)); }
    // Appends a clone of every light, in order, to `other`.  0, or -4 without memory.
    std::int32_t CopyInto(K_LightList* other) const;

    // A 16-bit count, then each light's payload.  Reading appends the lights read; a light whose
    // payload fails is freed and ends the read with that result.
    std::int32_t ReadWrite(K_Stream* stream) override;
    // A 16-bit count, then one on flag per light.  Reading reads flags only for lights the list
    // holds; the rest of the stored flags is left unread.
    std::int32_t ReadWriteOnFlags(K_Stream* stream);
    // The older payload of a list: a 16-bit count, then each light in the older form.
    std::int32_t ReadOldFormat(K_Stream* stream);

    // The base colour lit by every light that is on, for a face with the given normal (8.8,
    // length 256).  Ambient lights light fully; a light from behind adds nothing.
    RgbColor ShadeColour(const RgbColor& base, const std::int16_t normal[3]) const;
    // The shade level (16.16) of white lit for that normal: 0 full light, levels - 1 no light.
    Fixed ShadeLevel(std::int32_t levels, const std::int16_t normal[3]) const;
};

// A new empty list on the heap; null without memory.
K_LightList* NewLightList();
