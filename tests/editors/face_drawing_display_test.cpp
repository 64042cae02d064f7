// Faces of the surface editor's views under Wine, read back as pixels: the colour index's fill
// and frame, the other side's grey frame, the textured fill over the face, and the rubber-band
// outline of a drag with real mouse messages.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "app/app_main.h"
#include "app/document.h"
#include "app/subsystems.h"
#include "app_display_support.h"
#include "core/array.h"
#include "design/tool_codes.h"
#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "draw/palette_win32.h"
#include "draw/port_win32.h"
#include "editors/surface_edit_rules.h"
#include "editors/surface_editor_window.h"
#include "editors/surface_view.h"
#include "model/editable_feature.h"
#include "model/editable_surface.h"
#include "model/face_drawing.h"
#include "model/model_object.h"
#include "model/object_node.h"
#include "model/surface_undo_records.h"
#include "model/undo.h"
#include "model/view_record.h"
#include "model_test_support.h"
#include "raster/raster.h"
#include "raster/textured_fill.h"
#include "surface_editor_fixture.h"
#include "textures/texture_manager.h"
#include "textures/texture_record.h"
#include "ui/pane.h"
#include "ui_display_support.h"

namespace {

constexpr RgbColor kMagenta{0xFFFF, 0, 0xFFFF};
// Pixels are compared as 0xRRGGBB with 8 bits a channel, while RgbColor holds 16 bits a channel.
constexpr std::uint32_t kMagentaPixel = 0xFF00FF;
constexpr std::uint32_t kBlackPixel = 0x000000;
constexpr std::uint32_t kMidGreyPixel = 0x808080;

std::uint32_t PixelOf(const RgbColor& c) {
    // Keeps the high byte of each channel, so kMagenta becomes 0xFF00FF and values that differ
    // only in their low bytes compare equal.
    return (static_cast<std::uint32_t>(c.red >> 8) << 16) |
           (static_cast<std::uint32_t>(c.green >> 8) << 8) |
           static_cast<std::uint32_t>(c.blue >> 8);
}

// A picture of a pane's size, white, read pixel by pixel.
class Picture {
public:
    Picture(std::int32_t width, std::int32_t height) : width_(width), height_(height) {
        port_ = NewOffscreen();
        // A non-fatal check, since the fatal ones return from the function and cannot be used in a
        // constructor.
        EXPECT_EQ(port_->Init(IntRect{0, 0, width, height}, -1, &kWhiteColor), 0);
    }
    ~Picture() { port_->Dispose(); }
    // The picture owns its port and disposes of it in the destructor. A copy would dispose of the
    // same port twice.
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    K_Offscreen* Port() const { return port_; }
    std::uint32_t At(std::int32_t h, std::int32_t v) const {
        return PixelOf(port_->GetPixel(h, v));
    }
    // How many pixels of the square of `size` from (h, v) have the colour.
    std::int32_t Count(std::int32_t h, std::int32_t v, std::int32_t size,
                       std::uint32_t colour) const {
        std::int32_t n = 0;
        for (std::int32_t y = v; y < v + size; ++y)
            for (std::int32_t x = h; x < h + size; ++x)
                n += At(x, y) == colour ? 1 : 0;
        return n;
    }

private:
    std::int32_t width_;
    std::int32_t height_;
    K_Offscreen* port_ = nullptr;
};

// Whether the colour lies within one pixel of (h, v).
bool NearPixel(const std::vector<std::uint32_t>& pixels, std::int32_t width, IntPoint at,
               std::uint32_t colour) {
    for (std::int32_t dv = -1; dv <= 1; ++dv)
        for (std::int32_t dh = -1; dh <= 1; ++dh) {
            // A negative index turns into a very large unsigned one, so the size check below
            // rejects positions before the buffer as well as after it.
            const auto k = static_cast<std::size_t>((at.v + dv) * width + at.h + dh);
            if (k < pixels.size() && pixels[k] == colour) return true;
        }
    return false;
}

std::uint8_t CodedTexel(int u, int v) {
    // The two axes carry different weights, so a swapped or mirrored texture yields other values:
    // (1, 0) gives 7 and (0, 1) gives 13. The sum wraps at 256, so (63, 63) gives 1260 modulo 256,
    // which is 236.
    return static_cast<std::uint8_t>((u * 7 + v * 13) & 0xFF);
}

class FaceDrawingDisplay : public SurfaceBoxDisplay {
protected:
    static void SetUpTestSuite() {
        StartShellOnce();
        InstallSurfaceEditorMaker();
        ASSERT_EQ(StartRaster(), 0);
        // The device list is global and may already exist, so it is built only when it is absent.
        if (!gScreenDevices) {
            ASSERT_EQ(BuildScreenDeviceList(), 0);
        }
        // The value handed back is kept for the whole suite and put back in TearDownTestSuite, so
        // that later suites find the flag as it was.
        keptFlash_ = SetFlashGraphicsFlag(1);
    }
    static void TearDownTestSuite() { SetFlashGraphicsFlag(keptFlash_); }
    // A square feature of half side `half` at (x, y) from the surface's centre, on `side`.
    K_EditableFeature* AddFeature(double x, double y, double half, std::int32_t side,
                                  std::uint16_t index = 0xFFFF) {
        K_EditableFeature* feature = NewSquareFeature(x, y, half);
        feature->StoreColour(kMagenta, index);
        // The surface gets the feature, and the test keeps the plain pointer to measure and change
        // it.
        surface_->AddFeature(feature, side);
        return feature;
    }
    void Open(std::int32_t side) {
        OpenEditor(side);
        // A fatal check in a helper ends only the helper: the test itself goes on after it.
        ASSERT_NE(view_, nullptr);
        RECT client;
        GetClientRect(pane_, &client);
        // These sizes are used for the pictures and as the row length when screen pixels are
        // indexed, so Open must come before both.
        width_ = client.right;
        height_ = client.bottom;
    }
    // The view drawn into a picture (drawing reason 11: no handles).
    void Draw(Picture* picture) { ASSERT_EQ(view_->DrawToPort(picture->Port()), 0); }
    // The pane pixel of a feature's editor point i.
    IntPoint VertexOf(const K_EditableFeature* feature, std::int32_t i) const {
        FixedPoint2 p;
        feature->EditorPoints()->Get(i, &p);
        // The stored point is mirrored according to the kind of view before it is converted, so
        // the result is where the vertex appears and not where the model has it.
        const FixedPoint2 seen = MirrorForView(p, view_->ViewKind());
        return view_->WorldToScreen(seen.x, seen.y, kPanePoint);
    }
    // The pane pixels the feature covers: left, top, right, bottom (inclusive).
    IntRect BoxOf(const K_EditableFeature* feature) const {
        // Starts inside out, so the first vertex sets all four sides. Taking the least and the
        // greatest also keeps left below right when the view is mirrored.
        IntRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (std::int32_t i = 0; i < feature->EditorPoints()->Count(); ++i) {
            const IntPoint p = VertexOf(feature, i);
            box = {std::min(box.left, p.h), std::min(box.top, p.v), std::max(box.right, p.h),
                   std::max(box.bottom, p.v)};
        }
        return box;
    }
    void Send(UINT message, WPARAM keys, IntPoint at) {
        SendPaneMouse(pane_, message, keys, at.h, at.v);
    }

    // Static because the suite's static set-up and tear-down share it.
    static inline std::int32_t keptFlash_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};

}  // namespace

TEST_F(FaceDrawingDisplay, TheColourIndexGivesBlackOneDotInFourOrTheColourSolid) {
    struct Case {
        std::uint16_t index;
        std::uint32_t colour;
        // 64 is every pixel of the block and 16 is one in four. Index 0 gives black although the
        // feature's own colour is magenta.
        std::int32_t inEight;  // of an 8 x 8 block inside the face
    } const cases[] = {
        {0, kBlackPixel, 64}, {0x8000, kMagentaPixel, 16}, {0xFFFF, kMagentaPixel, 64}};
    // The features are on both sides, so the same fill is expected from either view.
    for (std::int16_t kind : {kViewOuterSide, kViewInnerSide}) {
        std::vector<K_EditableFeature*> features;
        // The centres are at -60, 0 and 60 with half sides of 15, which leaves a gap of 30 between
        // neighbours, so no face can disturb another's count.
        for (std::int32_t k = 0; k < 3; ++k)
            features.push_back(AddFeature(-60 + 60 * k, 0, 15, kSideBoth, cases[k].index));
        Open(kind);
        Picture picture(width_, height_);
        Draw(&picture);
        for (std::int32_t k = 0; k < 3; ++k) {
            const IntRect box = BoxOf(features[k]);
            const IntPoint middle{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
            // The block reaches from 4 before the middle to 3 after it, which keeps it clear of
            // the frame.
            EXPECT_EQ(picture.Count(middle.h - 4, middle.v - 4, 8, cases[k].colour),
                      cases[k].inEight)
                << kind << " " << cases[k].index;
            // The frame is black whatever the fill.
            std::vector<std::uint32_t> column;
            // Five pixels in a row along the left edge show an unbroken line, where a single one
            // could be a dot of the fill pattern.
            for (std::int32_t v = middle.v - 2; v <= middle.v + 2; ++v)
                column.push_back(picture.At(box.left, v));
            EXPECT_EQ(column, std::vector<std::uint32_t>(5, kBlackPixel))
                << kind << " " << cases[k].index;
        }
        CloseEveryFrame();
        ResetUndoStack();
        // Called by hand to prepare the fixture for the next kind of view. The features belong to
        // one pass, which is why their list is declared inside the loop.
        SetUp();
    }
}

TEST_F(FaceDrawingDisplay, AFrontSideFeatureIsOnlyFramedInMidGreyFromTheOuterSide) {
    K_EditableFeature* front = AddFeature(0, 0, 15, 0);
    Open(kViewOuterSide);
    Picture picture(width_, height_);
    Draw(&picture);
    const IntRect box = BoxOf(front);
    const IntPoint middle{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    // The fill must be missing altogether: none of the 64 pixels may have the feature's colour.
    EXPECT_EQ(picture.Count(middle.h - 4, middle.v - 4, 8, kMagentaPixel), 0);
    // The middles of the left and the top edge are sampled, away from the corners where two lines
    // meet.
    EXPECT_EQ(picture.At(box.left, middle.v), kMidGreyPixel);
    EXPECT_EQ(picture.At(middle.h, box.top), kMidGreyPixel);
}

TEST_F(FaceDrawingDisplay, ACodedTextureEqualsTheClippedTexturedFillsOwnResult) {
    ShadingTables shading;
    TestTexture texture("coded", 64, 64, CodedTexel);
    ASSERT_NE(texture.image, nullptr);
    for (std::int16_t kind : {kViewOuterSide, kViewInnerSide}) {
        // With its centre at 40 and a half side of 30 the square spans 10 to 70. It lies wholly on
        // the positive side, so the sign of its pixels shows whether the view was mirrored.
        K_EditableFeature* feature = AddFeature(40, 0, 30, kSideBoth);
        feature->SetTexture(texture.record);
        Open(kind);
        FaceDrawing* drawing = feature->Drawing();
        ASSERT_NE(drawing, nullptr);
        Picture shown(width_, height_);
        Draw(&shown);

        // A square at positive h lies at negative pixel h on the inner side.
        FixedPoint2 plane;
        feature->EditorPoints()->Get(0, &plane);
        IntPoint world;
        drawing->points->Get(0, &world);
        ASSERT_GT(plane.x, 0);
        EXPECT_EQ(world.h < 0, kind == kViewInnerSide);

        // The fill's own result for the same points and coordinates, in reversed order on the
        // inner side.
        const std::int32_t n = drawing->points->Count();
        const K_Array* coords = feature->GetTextureCoords();
        // Coordinates and points are paired by index in the loop below, so their counts have to
        // agree.
        ASSERT_EQ(coords->Count(), n);
        // The texture's 64 rows times the 16.16 vertical scale, rounded to the nearest row: a
        // scale of 1.0 gives 64. The product is formed in 64 bits because a scale of 512.0 or more
        // would overflow 32.
        const std::int32_t height = static_cast<std::int32_t>(
            (std::int64_t{64} * texture.record->settings.scaleV + 0x8000) >> 16);
        K_Array* device = NewArray(0, sizeof(IntPoint), 4);
        K_Array* uv = NewArray(0, sizeof(IntPoint), 4);
        for (std::int32_t k = 0; k < n; ++k) {
            // Mirroring turns the polygon's direction round, and walking it backwards restores it.
            // With four points the order is 3, 2, 1, 0, applied to points and coordinates alike.
            const std::int32_t i = kind == kViewInnerSide ? n - 1 - k : k;
            IntPoint p;
            drawing->points->Get(i, &p);
            // The drawing keeps its points without the scroll position, so that is subtracted to
            // reach pane pixels.
            const IntPoint pane{p.h - drawing->view->scrollH, p.v - drawing->view->scrollV};
            FixedPoint2 t;
            coords->Get(i, &t);
            // The vertical coordinate is turned upside down: with a height of 64, row 0 becomes 63
            // and row 63 becomes 0, all in 16.16 fixed point.
            const IntPoint turned{t.x, (height - 1) * kFixedOne - t.y};
            device->Append(&pane);
            uv->Append(&turned);
        }
        TextureDrawSettings settings;
        settings.flipU = TextureRecord::MirrorForSide(kind == kViewInnerSide ? 1 : 0, 0);
        settings.levels = CurrentShadingRow(0);
        settings.image = texture.image;
        Picture expected(width_, height_);
        // The direct fill is enclosed in the port's begin and end calls, and its pixels are read
        // only after the end.
        expected.Port()->BeginDrawing();
        EXPECT_EQ(FillTexturedPolygonClipped(settings, expected.Port(), uv, device, nullptr), 1);
        expected.Port()->EndDrawing();
        device->Destroy();
        uv->Destroy();

        const IntRect box = BoxOf(feature);
        std::set<std::uint32_t> colours;
        std::int32_t differing = 0;
        // Two pixels are left out on each side because the view also draws the frame, which the
        // fill alone does not.
        for (std::int32_t v = box.top + 2; v <= box.bottom - 2; ++v)
            for (std::int32_t h = box.left + 2; h <= box.right - 2; ++h) {
                differing += shown.At(h, v) != expected.At(h, v) ? 1 : 0;
                colours.insert(shown.At(h, v));
            }
        EXPECT_EQ(differing, 0) << kind;
        // Two blank or evenly filled pictures would also be equal. More than 8 colours prove that
        // the texture was really drawn.
        EXPECT_GT(colours.size(), 8u) << kind << ": the texture's pattern shows";
        // The screen shows the same through the pane's own off-screen buffer.
        view_->Update(kUpdateFull);
        // Pending messages are handled before the pixels are read, so that the update has reached
        // the window.
        gui::PumpPending();
        const std::vector<std::uint32_t> screen = gui::ClientPixels(pane_);
        std::int32_t unlike = 0;
        for (std::int32_t v = box.top + 2; v <= box.bottom - 2; ++v)
            for (std::int32_t h = box.left + 2; h <= box.right - 2; ++h)
                unlike +=
                    screen[static_cast<std::size_t>(v * width_ + h)] != shown.At(h, v) ? 1 : 0;
        EXPECT_EQ(unlike, 0) << kind;
        // Coordinates that no longer pair with the points draw the face untextured.
        const FixedPoint2 extra{};
        // One coordinate too many breaks the pairing, n + 1 against n. The fill then falls back to
        // the feature's colour, solid because the index is 0xFFFF.
        feature->GetTextureCoords()->Append(&extra);
        Picture flat(width_, height_);
        Draw(&flat);
        EXPECT_EQ(flat.Count(box.left + 2, box.top + 2, 8, kMagentaPixel), 64) << kind;
        // Cuts the extra coordinate off again before the feature is taken out of use.
        feature->GetTextureCoords()->SetCount(n);
        // The texture outlives this pass and is used again in the next one, so the feature lets go
        // of it first.
        feature->SetTexture(nullptr);
        CloseEveryFrame();
        ResetUndoStack();
        SetUp();
    }
}

TEST_F(FaceDrawingDisplay, ADragShowsTheMovedOutlineUntilItsRelease) {
    // A white surface under a black feature.
    surface_->SetColour(RgbColor{0xFFFF, 0xFFFF, 0xFFFF}, 0xFFFF, kSideBoth);
    K_EditableFeature* feature = AddFeature(-40, 0, 15, kSideBoth, 0);
    Open(kViewOuterSide);
    view_->SelectItem(feature, nullptr, 0);
    gui::PumpPending();
    // The selection tool is chosen before the press, so that the mouse messages below move the
    // selected feature.
    editor_->ToolChosen(kToolSelect, 0, kSingleClick);
    const IntRect box = BoxOf(feature);
    const IntPoint middle{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    const IntPoint moved{40, 30};
    // The midpoints of the moved outline's left and bottom edges.
    const IntPoint left{box.left + moved.h, middle.v + moved.v};
    const IntPoint bottom{middle.h + moved.h, box.bottom + moved.v};
    const std::vector<std::uint32_t> before = gui::ClientPixels(pane_);
    const auto at = [&](const std::vector<std::uint32_t>& pixels, IntPoint p) {
        return pixels[static_cast<std::size_t>(p.v * width_ + p.h)];
    };
    // The spot must be plain surface before the drag; otherwise a change there would not prove
    // that the outline was drawn.
    ASSERT_EQ(at(before, left), 0xFFFFFFu);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, middle);
    // Two moves are sent so that the second has to remove the outline of the first, which the
    // check at firstLeft looks for.
    Send(WM_MOUSEMOVE, MK_LBUTTON, IntPoint{middle.h + 10, middle.v + 10});
    Send(WM_MOUSEMOVE, MK_LBUTTON, IntPoint{middle.h + moved.h, middle.v + moved.v});
    // Read with the button still down and without handling pending messages, so the outline must
    // have been drawn while the moves themselves were handled.
    const std::vector<std::uint32_t> during = gui::ClientPixels(pane_);
    EXPECT_NE(at(during, left), at(before, left));
    EXPECT_NE(at(during, bottom), at(before, bottom));
    // The first move's outline is gone again.
    const IntPoint firstLeft{box.left + 10, middle.v + 10};
    EXPECT_EQ(at(during, firstLeft), at(before, firstLeft));
    Send(WM_LBUTTONUP, 0, IntPoint{middle.h + moved.h, middle.v + moved.v});
    gui::PumpPending();
    // Released, the feature itself is drawn where it went (the drag's end on the view's snap):
    // its black frame.
    const IntRect released = BoxOf(feature);
    // The drop is snapped, so the feature may end a few pixels away from the 40 and 30 of the
    // drag; 4 pixels are allowed.
    EXPECT_NEAR(released.left - box.left, moved.h, 4);
    EXPECT_NEAR(released.top - box.top, moved.v, 4);
    const std::vector<std::uint32_t> after = gui::ClientPixels(pane_);
    // Looks at the middle of the left edge in its measured new place, with one pixel of tolerance
    // for rounding.
    EXPECT_TRUE(NearPixel(
        after, width_, IntPoint{released.left, (released.top + released.bottom) / 2}, kBlackPixel));
}
