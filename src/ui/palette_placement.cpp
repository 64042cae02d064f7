// Where a palette pane goes: the placement table of K_PalettePane.  Portable.
#include "ui/palette_pane.h"

namespace {

constexpr std::int32_t kPopUpLayout = 4;

// `b` is taken relative to an edge of the anchor. For code 1, an anchor with right 100 and top 20
// and a `b` of (0, 0, 50, 80) give (100, 20, 150, 100).
void PlaceBesideAnchor(const PalettePlacement& p, const IntRect& a, const IntRect& b,
                       IntRect* rect) {
    switch (p.placement) {
        case 1:
            rect->Set(a.right + b.left, a.top + b.top, a.right + b.right, a.top + b.bottom);
            break;
        case 2:
            rect->Set(a.left + b.left, a.bottom + b.top, a.left + b.right, a.bottom + b.bottom);
            break;
        case 4:
            // The bottom edge sits on the anchor's top: top 200 and a `b` from 0 to 80 give 120 to
            // 200.
            rect->Set(a.left + b.left, a.top + b.top - b.bottom, a.left + b.right, a.top);
            break;
        case 8:
            // The size comes from the grid and not from `b`: three columns of 20 against a right
            // edge of 200 start at 140. A strip has no column count, so `rect` stays as it came.
            if (p.columns > 0) {
                rect->Set(a.right - p.columns * p.buttonWidth, a.bottom, a.right,
                          a.bottom + p.rows * p.buttonHeight);
            }
            break;
        default:
            break;
    }
}

}  // namespace

// `rect` is input as well as output: codes 6, 7 and 8 without an anchor keep some of its edges,
// and an unlisted code outside pop-up layout changes nothing.
void PlacePalettePane(const PalettePlacement& p, const IntRect& b, IntRect* rect) {
    if (p.anchor) {
        PlaceBesideAnchor(p, *p.anchor, b, rect);
        return;
    }
    switch (p.placement) {
        case 0:
            rect->Set(b.left + p.offset.h, b.top + p.offset.v, b.right + p.offset.h,
                      b.bottom + p.offset.v + p.extraHeight);
            break;
        case 5:
            rect->Set(b.left, b.top, b.right, b.bottom + p.extraHeight);
            break;
        case 6:
            rect->right = b.right;
            // The bottom edge is kept and b.bottom serves as the height: 400 and 80 give a top of
            // 320.
            rect->top = rect->bottom - b.bottom;
            break;
        case 7:
            rect->top = rect->bottom - b.bottom;
            rect->left = rect->right - b.right;
            break;
        case 8:
            // The right and top edges are kept here.
            rect->left = rect->right - b.right;
            rect->bottom = b.bottom + p.extraHeight;
            break;
        default:
            if (p.layoutMode == kPopUpLayout) {
                rect->Set(b.left, b.top, b.right - 3, b.bottom + p.extraHeight - 3);
            }
            break;
    }
}
