// K_ViewPane: the 2-D pane under every editing view.  It keeps where the world sits in the pane
// (ViewPaneMapping: a world origin and a scale), carries the mapping's scroll ranges, positions
// and steps to the pane's two bars, scrolls toward a point while a drag runs, zooms about a
// centre, and paints its background and the area beyond the world's edge.  It knows nothing of
// objects: the editing views draw the world on top.  Win32 (view_pane_win32.cpp).
//
// The world origin travels through the scroll bars: every draw takes it back from their
// positions, so a view pane is made with both bars, and its owner runs ComputeScrollLimits once
// the pane is in its window (before, the bars cannot keep a position).
#pragma once

#include <cstdint>

#include "design/view_pane_mapping.h"
#include "ui/pane.h"

// The pane's own drawing reason: an automatic scroll, the world origin already moved.
inline constexpr std::int32_t kUpdateAutoScrolled = -2;

class K_ViewPane : public K_Pane {
public:
    // The pane's set-up, then white, zoom 1.0, the origin, centres and tracked points at 0.
    void Init(std::int32_t creationFlags) override;
    // Reason 2 (and -2, which keeps the origin) moves the zoom centre with the scroll; 10 (a
    // printer) fits the pane's visible world to the drawing rectangle and draws nothing; 11
    // (another port) paints the background only; the others paint the background, the pane's
    // controls and, past the world's right or bottom edge, a grey pattern behind a black line.
    // The world origin is then the one the scroll bars give.
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    // The mapping's scroll ranges and positions, carried to the bars with their steps.
    void ComputeScrollLimits() override;
    void SetHorizontalSteps() override;
    void SetVerticalSteps() override;
    // Scrolls one line step toward a pane pixel outside the visible frame (a drag's point),
    // redraws and moves the tracked points with the world.  1 when it scrolled, else 0.
    std::int32_t ScrollBy(std::int32_t h, std::int32_t v) override;
    // ViewChanged, then the pane's relayout.
    void Relayout() override;
    // Turns a world rectangle (v up) into the content extent (v down) and keeps it.  The
    // editing views fill the rectangle with their world's extent, then call this.
    void GetContentBounds(IntRect* rect) override;
    // Every view pane takes a drop from another pane; nothing is done with it here.
    std::int32_t AcceptsDrop(K_Pane* source) override;
    void Drop(std::int32_t h, std::int32_t v, K_Pane* source, std::int32_t argument) override;

    // The zoom (a double), the zoom centre kept under its pixel.
    virtual void SetZoom(double zoom);
    // After scale, origin or kind changed: nothing here.
    virtual void ViewChanged();

    // ---- position and zoom, through the mapping and out to the bars ----
    void SetWorldOrigin(Fixed h, Fixed v) { mapping_.SetWorldOrigin(h, v); }
    void PanBy(std::int32_t reason, FixedPoint2 from, FixedPoint2 to);
    void SetScale(Fixed scale, std::int32_t verticalShift, Fixed inverseMantissa,
                  std::int32_t inverseShift);
    double ZoomToFitRect(const IntRect& rect);
    double Zoom() const { return mapping_.zoom; }
    void SetBackgroundColour(const RgbColor& colour) { mapping_.background = colour; }

    // ---- conversions ----
    IntPoint WorldToScreen(Fixed h, Fixed v, std::int32_t mode) const {
        return mapping_.WorldToScreen(h, v, mode);
    }
    FixedPoint2 ScreenToWorld(std::int32_t h, std::int32_t v, std::int32_t mode) const {
        return mapping_.ScreenToWorld(h, v, mode);
    }
    FixedPoint2 ClampToVisible(Fixed h, Fixed v, std::int32_t useDefault);

    // The mapping itself (its fields are the pane's state).
    ViewPaneMapping& Mapping() { return mapping_; }
    const ViewPaneMapping& Mapping() const { return mapping_; }

private:
    // The mapping's hooks call back into the pane.
    class PaneMapping : public ViewPaneMapping {
    public:
        K_ViewPane* pane = nullptr;
        void GetContentBounds(IntRect* rect, std::int32_t reason) override;
        void ViewChanged() override;
        void AutoScrolled(std::int32_t h, std::int32_t v) override;
    };

    // What the mapping needs of the pane: its size, window, default point and bars.
    void SyncMapping();
    // The mapping's ranges, positions and extent into the pane and its bars.
    void ApplyMappingToBars();
    // One bar's unit and steps from the mapping.
    void ApplyHorizontalSteps();
    void ApplyVerticalSteps();
    void PaintBackground();
    void PaintBeyondTheWorld();

    PaneMapping mapping_;
};
