// K_ColorPalettePane: the colour palette with the user's custom colours.  So far the part the
// settings keep: the current colour and the custom colours, which the new-object defaults and
// the documents' compact settings record transfer.  The palette's cells, drawing and pop-up
// picker come with the colour bar.  Portable.
#pragma once

#include <cstdint>

#include "core/object.h"
#include "math/int_types.h"

class K_Array;
class K_Stream;

// The most custom colours a palette keeps (the system's colour chooser offers 16).
inline constexpr std::int32_t kMaxCustomColours = 16;

class K_ColorPalettePane : public K_Object {
public:
    // No custom colours, black current.  0, or -3 without memory.
    virtual std::int32_t Init(std::int32_t flags);
    // Frees the colours, then the pane.
    virtual void Destroy();

    // Makes the colour current.
    void SelectColor(const RgbColor& colour) { current_ = colour; }
    RgbColor CurrentColor() const { return current_; }
    // The first custom colour, or the current colour without custom colours.
    RgbColor GetFirstColor() const;

    std::int32_t ColorCount() const;
    RgbColor ColorAt(std::int32_t index) const;
    // Appends a custom colour (the oldest one drops out past kMaxCustomColours).  0, or -4.
    std::int32_t AddColor(const RgbColor& colour);
    void ClearColors();

    // Pops the colour picker up at the screen point with `colour` as the starting colour: 1 with
    // the picked colour in `colour`, 0 when cancelled.  Until the palette's cells come this is
    // the system's colour dialog (Win32; headless and with no script, cancelled).
    std::int32_t PopUpPicker(std::int32_t h, std::int32_t v, RgbColor* colour);

    // A 16-bit count, then each custom colour as 4 bytes 0x00RRGGBB.  Reading replaces the
    // colours; colours past kMaxCustomColours are read and dropped.  0 or the stream's result.
    std::int32_t TransferColors(K_Stream* stream);

private:
    K_Array* colours_ = nullptr;  // RgbColor elements
    RgbColor current_;
    std::int32_t flags_ = 0;
};

// Tests script the picker: while set, PopUpPicker answers through it instead.
using ColourPickerScript = std::int32_t (*)(RgbColor* colour);
void SetColourPickerScript(ColourPickerScript script);
ColourPickerScript GetColourPickerScript();

// A new palette, initialised with the flags; null without memory.
K_ColorPalettePane* NewColorPalettePane(std::int32_t flags);
