// The tool palettes of the editor windows: the design and surface editors' main palettes, the
// small palettes of shapes, locks, resizing, profiles, shading and opacity, the surface
// transform palette and the return button.  Each is a button group whose buttons carry tool
// codes; a click hands the code to the palette's target window (ToolChosen).  The tool family
// (K_ToolPalette, app/button_palettes.h) remembers a previous and a home button; the radio
// family keeps one button down and reports it.  The document makes each palette once, under its
// pane kind, and shares it among its windows.  Portable; a palette pane draws them.
#pragma once

#include <cstdint>

#include "app/button_palettes.h"

class K_Controller;

// ---- the tool family ----

// Pane kind 15: the design window's tools, two columns; the blank button (3) is home and
// starts down.
class K_DesignToolPalette : public K_ToolPalette {
public:
    void Build(std::int32_t mode) override;
};

// Pane kind 18: the surface editor's tools; its blank button (1) is home and starts down.
class K_SurfaceToolPalette : public K_ToolPalette {
public:
    void Build(std::int32_t mode) override;
};

// Pane kind 66: rotate and resize of the surface editor, rotate down.
class K_SurfaceTransformPalette : public K_ToolPalette {
public:
    void Build(std::int32_t mode) override;
};

// Pane kinds 87, 88, 90: the one return button (204), which the window sets up again.
class K_ReturnPalette : public K_ToolPalette {
public:
    void Build(std::int32_t mode) override;
};

// Pane kind 12: regular polygons of 8, 6, 4, 3 and the window's number of sides.
class K_ShapePalette : public K_ToolPalette {
public:
    void Build(std::int32_t mode) override;
};

// Pane kind 67: lock and hide.
class K_LockHidePalette : public K_ToolPalette {
public:
    void Build(std::int32_t mode) override;
};

// Pane kind 65: resize and skew.
class K_ResizeSkewPalette : public K_ToolPalette {
public:
    void Build(std::int32_t mode) override;
};

// The pop-out groups of the profile palette: mode 1 (110, 105, 102, the first down), 2 (107,
// 103) and 3 (111, 104).
class K_ProfileGroupPalette : public K_ToolPalette {
public:
    void Build(std::int32_t mode) override;
    void BuildFirst() { Build(1); }
    void BuildSecond() { Build(2); }
    void BuildThird() { Build(3); }
};

// ---- the radio family ----

// A group that keeps one button down and hands each click's code to its target.
class K_RadioPalette : public K_ButtonGroup {
public:
    // The target becomes null (the first step of every set-up).
    void ResetRadio() { target_ = nullptr; }
    virtual void Build(std::int32_t mode);
    void ButtonPressed(std::int32_t index, std::int32_t modifiers) override;
    // ToolChosen (kind, modifiers, 2 for a double click else 1) on the target, then the button
    // alone down.
    void Click(std::int32_t index, std::int32_t modifiers);
    // The kind of the first button down from index `start` on; 0 when none.
    std::int32_t FirstChosenCode(std::int32_t start) const;
    void SetTarget(K_Controller* target) { target_ = target; }
    virtual void BindToWindow(K_Controller* window) { SetTarget(window); }
    K_Controller* Target() const { return target_; }

protected:
    K_Controller* target_ = nullptr;  // not owned
};

// Pane kind 102: extrusion 110, convex 107 and 111, each with its pop-out group of profiles
// (105 and 102 behind 110, 103 behind 107, 104 behind 111).  Owns its groups.
class K_ProfilePalette : public K_RadioPalette {
public:
    void Build(std::int32_t mode) override;
    // The palette and its three groups.
    void BindToWindow(K_Controller* window) override;
    // The groups first, then the palette.
    void Dispose() override;
    K_ProfileGroupPalette* Group(std::int32_t i) const {
        return i >= 0 && i < 3 ? groups_[i] : nullptr;
    }

private:
    K_ProfileGroupPalette* groups_[3] = {nullptr, nullptr, nullptr};
};

// Pane kinds 17, 20, 23: flat 108 and smooth 109, flat down.
class K_ShadingPalette : public K_RadioPalette {
public:
    void Build(std::int32_t mode) override;
};

// Pane kinds 101, 103, 104: opaque 96 and transparent 94, opaque down.
class K_TransparencyPalette : public K_RadioPalette {
public:
    void Build(std::int32_t mode) override;
};
