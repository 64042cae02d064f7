// K_ValueSliderPane: a pane for choosing a length from 15 to 500 millimetres on the logarithmic
// scale of ui/value_slider.h, with a thumb dragged along a vertical scale and an edit box; the
// value becomes the lens of its host's navigation settings.  No window of the program makes one
// yet.  Win32 (value_slider_pane_win32.cpp).
#pragma once

#include <cstdint>

#include "ui/edit_field.h"
#include "ui/pane.h"

class K_Controller;
class K_Offscreen;
class K_ValueSliderPane;

// The slider's edit box: Return and '+' take its number as the value; every other key goes to the
// slider's host pane when it has one.
class K_SliderEditField : public K_EditField {
public:
    std::int32_t HandleKey(std::int32_t key, std::int32_t modifiers) override;
    void SetSlider(K_ValueSliderPane* slider) { slider_ = slider; }

private:
    K_ValueSliderPane* slider_ = nullptr;
};

// The scale runs 200 pixels from (10, 260), position 0, up to (10, 60), position 199.
inline constexpr IntRect kSliderScaleRect{10, 60, 24, 260};
inline constexpr std::int32_t kSliderThumbWidth = 23;
inline constexpr std::int32_t kSliderThumbHeight = 32;
// Where the lens of the slider's small drawing stands (ui/value_slider.h).
inline constexpr IntPoint kSliderDrawingOrigin{95, 110};

class K_ValueSliderPane : public K_Pane {
public:
    // The pane, the value 36, the edit box and the thumb's pictures (bitmaps 32761 and 32762;
    // a picture that cannot be loaded is dropped).
    void Init(std::int32_t creationFlags) override;
    // Frees the pictures, then the pane.
    void Destroy() override;
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    // A press from 16 pixels below to 15 above the thumb's position starts a drag.
    void MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    void MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                   std::int32_t inside) override;
    // Ends a drag: the marker's value becomes the value and is applied.
    void MouseUp(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;

    void SetHost(K_Controller* host) { host_ = host; }
    // The pane that takes the keys the edit box does not (not owned); none after Init.
    void SetHostPane(K_Pane* pane) { hostPane_ = pane; }
    K_Pane* HostPane() const { return hostPane_; }
    // The value limited to 15 to 500, its position, the edit box's text, the thumb redrawn.
    void SetValue(std::int32_t value);
    // Takes the edit box's whole number as the value (limited) and applies it, when the host
    // has a window.
    void TakeEditedValue();
    // Stores the value as the lens of the host's navigation settings and tells the host.
    void Apply();

    std::int32_t Value() const { return value_; }
    std::int32_t Position() const { return position_; }
    std::int32_t MarkerPosition() const { return marker_; }
    bool IsDragging() const { return dragging_ != 0; }
    K_SliderEditField* EditBox() const { return edit_; }
    // The pixel row of a position, and the position of a row (kept within 0 to 199).
    static std::int32_t RowOfPosition(std::int32_t position);
    static std::int32_t PositionOfRow(std::int32_t row);

private:
    void DrawThumb();
    void DrawCamera();

    K_Controller* host_ = nullptr;
    K_Pane* hostPane_ = nullptr;
    K_SliderEditField* edit_ = nullptr;
    K_Offscreen* thumb_ = nullptr;  // owned
    K_Offscreen* mask_ = nullptr;   // owned
    std::int32_t value_ = 0;
    std::int32_t position_ = 0;
    std::int32_t dragging_ = 0;
    std::int32_t grab_ = 0;
    std::int32_t marker_ = 0;
    std::int32_t previousMarker_ = 0;
};
