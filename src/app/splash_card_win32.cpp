// The turning card: drawn frame by frame into an off-screen buffer over a copy of the screen
// behind its window, so that the card and its shadow move over whatever was there.
#include <windows.h>

#include <algorithm>

#include "app/settings.h"
#include "app/splash.h"
#include "app/splash_card.h"
#include "core/alert.h"
#include "core/cursor.h"
#include "core/memory_status.h"
#include "draw/clip_region.h"
#include "draw/device_points.h"
#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "draw/port_win32.h"
#include "raster/textured_fill.h"
#include "textures/texture_manager.h"
#include "ui/event_utilities.h"
#include "ui/window.h"

namespace {

constexpr std::uint32_t kSplashTicks = 360;  // 5.76 seconds
constexpr std::int32_t kTextureWidth = 512;  // the span routines wrap at powers of two
constexpr std::int32_t kTextureHeight = 256;
constexpr IntRect kCardRect{0, 0, kCardWindowWidth, kCardWindowHeight};

HDC DcOf(K_Offscreen* buffer) {
    IntRect bounds;
    return static_cast<HDC>(buffer->GetDC(&bounds));
}

void Blit(HDC to, HDC from) {
    BitBlt(to, 0, 0, kCardWindowWidth, kCardWindowHeight, from, 0, 0, SRCCOPY);
}

// The picture resource in a power-of-two 8-bit buffer for the textured fill, or null; `size`
// receives the picture's own size.
K_MemoryOffscreen* LoadCardTexture(std::int32_t id, IntPoint* size) {
    K_Offscreen* picture = NewOffscreen();
    if (picture == nullptr) return nullptr;
    K_MemoryOffscreen* copy = nullptr;
    K_MemoryOffscreen* texture = nullptr;
    if (picture->InitFromBitmapResource(id, 8) == 0 && (copy = NewMemoryOffscreen()) != nullptr &&
        copy->InitCopyOf(picture) == 0 && (texture = NewMemoryOffscreen()) != nullptr &&
        texture->Init(IntRect{0, 0, kTextureWidth, kTextureHeight}, 8) == 0) {
        IntRect bounds;
        copy->GetBounds(&bounds);
        *size = IntPoint{std::min(SpanWidth(bounds), kTextureWidth),
                         std::min(SpanHeight(bounds), kTextureHeight)};
        std::uint8_t** from = copy->GetRowTable();
        std::uint8_t** to = texture->GetRowTable();
        const std::int32_t width = std::min(SpanWidth(bounds), kTextureWidth);
        for (std::int32_t y = 0; y < std::min(SpanHeight(bounds), kTextureHeight); ++y)
            std::copy(from[y], from[y] + width, to[y]);
    } else if (texture != nullptr) {
        texture->Dispose();
        texture = nullptr;
    }
    if (copy != nullptr) copy->Dispose();
    picture->Dispose();
    return texture;
}

class CardShowing {
public:
    explicit CardShowing(std::int32_t mode) : card_(mode) {}
    ~CardShowing();
    // The buffers and the clip region; false when one cannot be made.
    bool MakeBuffers();
    void LoadPictures();
    bool MakeWindow(const IntPoint& origin);
    void Run();

private:
    void DrawFrame();
    void PaintPolygon(const IntPoint* points, std::int32_t count, const IntPoint& centre,
                      const RgbColor& colour);
    void PaintCard(const IntPoint& centre, bool shadow);
    void PaintFace();

    AboutCard card_;
    K_Offscreen* backdrop_ = nullptr;
    K_Offscreen* drawing_ = nullptr;
    K_ClipRegion* region_ = nullptr;
    K_Array* points_ = nullptr;
    K_Array* uvs_ = nullptr;
    K_MemoryOffscreen* front_ = nullptr;
    K_MemoryOffscreen* back_ = nullptr;
    IntPoint frontSize_;
    IntPoint backSize_;
    K_Window* window_ = nullptr;
    HWND hwnd_ = nullptr;
    HDC windowDc_ = nullptr;
    std::uint32_t shownAt_ = 0;
};

CardShowing::~CardShowing() {
    if (windowDc_ != nullptr) {
        Blit(windowDc_, DcOf(backdrop_));
        ReleaseWindowDC(hwnd_, windowDc_);
    }
    SetShowingWindow(nullptr);
    if (window_ != nullptr) window_->Destroy();
    for (K_Offscreen* buffer :
         {static_cast<K_Offscreen*>(front_), static_cast<K_Offscreen*>(back_), backdrop_, drawing_})
        if (buffer != nullptr) buffer->Dispose();
    if (region_ != nullptr) region_->Dispose();
    if (points_ != nullptr) points_->Destroy();
    if (uvs_ != nullptr) uvs_->Destroy();
}

bool CardShowing::MakeBuffers() {
    backdrop_ = NewOffscreen();
    if (backdrop_ == nullptr || backdrop_->Init(kCardRect, -1, nullptr) != 0) return false;
    drawing_ = NewOffscreen();
    if (drawing_ == nullptr || drawing_->Init(kCardRect, -1, nullptr) != 0) return false;
    drawing_->SetGlobalBounds(kCardRect);
    region_ = NewClipRegion();
    points_ = NewArray(0, sizeof(IntPoint), kCardPoints);
    uvs_ = NewArray(0, sizeof(IntPoint), kCardPoints);
    return region_ != nullptr && points_ != nullptr && uvs_ != nullptr;
}

// The pictures are textures only where the rasteriser fills the card's polygons.
void CardShowing::LoadPictures() {
    K_Offscreen* shared = gSharedOffscreen;
    K_Offscreen* target = gDrawTarget;
    gSharedOffscreen = drawing_;
    drawing_->BeginDrawing();
    const bool raster = region_->Reset()->mode_ != 0;
    drawing_->EndDrawing();
    gSharedOffscreen = shared;
    gDrawTarget = target;
    if (!raster) return;
    const bool alternative = card_.Mode() == -1;
    front_ = LoadCardTexture(alternative ? 302 : (GetScreenDepth() > 8 ? 304 : 300), &frontSize_);
    back_ = LoadCardTexture(alternative ? 303 : 301, &backSize_);
    // Both faces textured or neither.
    if (front_ != nullptr && back_ != nullptr) return;
    if (front_ != nullptr) front_->Dispose();
    if (back_ != nullptr) back_->Dispose();
    front_ = back_ = nullptr;
}

bool CardShowing::MakeWindow(const IntPoint& origin) {
    const IntRect rect{origin.h, origin.v, origin.h + kCardWindowWidth,
                       origin.v + kCardWindowHeight};
    // What the card will turn over: the screen before its window covers it.
    HDC screen = GetDC(nullptr);
    BitBlt(DcOf(backdrop_), 0, 0, kCardWindowWidth, kCardWindowHeight, screen, rect.left, rect.top,
           SRCCOPY);
    ReleaseDC(nullptr, screen);
    GdiFlush();

    DiscardInputEvents(0);
    window_ = new K_Window;
    if (window_->Create(rect, "Torvex Mazewright", kCardWindowWidth, kCardWindowHeight,
                        kCardWindowWidth, kCardWindowHeight, 0, 0, kWindowPopUp | kWindowNoBorder,
                        kCloseDestroys) != 0) {
        window_->Destroy();
        window_ = nullptr;
        return false;
    }
    hwnd_ = static_cast<HWND>(window_->GetHwnd());
    shownAt_ = BeginShowing(hwnd_);
    SetWindowPos(hwnd_, HWND_TOP, rect.left, rect.top, kCardWindowWidth, kCardWindowHeight,
                 SWP_NOACTIVATE);
    windowDc_ = AcquireWindowDC(hwnd_);
    // The window starts as the screen it covers.
    Blit(windowDc_, DcOf(backdrop_));
    window_->Show();
    Blit(windowDc_, DcOf(backdrop_));
    SetFocus(hwnd_);
    return true;
}

void CardShowing::Run() {
    const std::uint32_t start = SplashTicks();
    bool keepRunning = true;
    SetCapture(hwnd_);
    for (;;) {
        if (!keepRunning && SplashTicks() - start >= kSplashTicks) break;
        if (TakeShowingMessages(hwnd_, shownAt_)) break;
        DrawFrame();
        if (card_.Step() && card_.Mode() == 0) keepRunning = false;
        // One frame a tick: the card turns at the same pace on any machine.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 16, QS_ALLINPUT);
    }
    ReleaseCapture();
}

// The card's buffer is the shared buffer and the drawing target only while a frame is drawn:
// windows behind that paint meanwhile draw through their own.
void CardShowing::DrawFrame() {
    K_Offscreen* shared = gSharedOffscreen;
    K_Offscreen* target = gDrawTarget;
    const IntPoint centre = gDeviceCentre;
    HDC previous = GetCurrentPort();
    gSharedOffscreen = drawing_;
    drawing_->BeginDrawing();
    Blit(DcOf(drawing_), DcOf(backdrop_));
    GdiFlush();
    region_->Reset();
    PaintCard(card_.ShadowCentre(), true);
    PaintCard(AboutCard::CardCentre(), false);
    PaintFace();
    drawing_->EndDrawing();
    gSharedOffscreen = shared;
    gDrawTarget = target;
    gDeviceCentre = centre;
    SetCurrentPort(previous);
    Blit(windowDc_, DcOf(drawing_));
}

// Fills a polygon of centred points (y up) around `centre`, clockwise on the screen.
void CardShowing::PaintPolygon(const IntPoint* points, std::int32_t count, const IntPoint& centre,
                               const RgbColor& colour) {
    const std::int64_t area = CardTwiceArea(points, count);
    if (area == 0) return;
    points_->SetCount(0);
    for (std::int32_t i = 0; i < count; ++i)
        points_->Append(&points[i]);
    gDeviceCentre = centre;
    region_->PaintPolygon(points_, 8, nullptr, 0, 0, &colour, nullptr, area < 0 ? 1 : 0, nullptr);
}

void CardShowing::PaintCard(const IntPoint& centre, bool shadow) {
    for (const CardPolygon& polygon : CardOutlinePolygons(card_, shadow))
        PaintPolygon(polygon.points.data(), static_cast<std::int32_t>(polygon.points.size()),
                     centre, polygon.colour);
}

// The face that shows: its picture at the face's shade level through the rasteriser, or filled
// flat in a grey of that level.
void CardShowing::PaintFace() {
    const bool back = card_.ShowsBack();
    const auto& ring = back ? card_.BackRing() : card_.FrontRing();
    if (CardTwiceArea(ring.data(), kCardPoints) == 0) return;
    const std::int32_t level = card_.FaceShadeLevel();
    K_MemoryOffscreen* picture = back ? back_ : front_;
    const ShadingLevel* shading = CurrentShadingRow(level);
    const IntPoint centre = AboutCard::CardCentre();
    if (picture == nullptr || shading == nullptr) {
        PaintPolygon(ring.data(), kCardPoints, centre, CardFaceGrey(level));
        return;
    }
    points_->SetCount(0);
    uvs_->SetCount(0);
    for (const CardFaceVertex& corner :
         CardFaceVertices(card_, centre, back ? backSize_ : frontSize_)) {
        points_->Append(&corner.device);
        uvs_->Append(&corner.uv);
    }
    TextureDrawSettings settings;
    settings.levels = shading;
    settings.image = picture;
    FillTexturedPolygonClipped(settings, drawing_, uvs_, points_, nullptr);
}

}  // namespace

std::int32_t ShowAboutCard(std::int32_t mode) {
    if (AvailableMemory() < kCardMemoryNeeded) {
        ShowAlert("Not enough memory to perform this action.");
        return 0;
    }
    K_ConfigSettings config;
    config.SetDefaults();
    config.ReadRegistry();
    IntRect usable;
    GetScreenRect(&usable);
    std::int32_t shown = 0;
    {
        CardShowing showing(mode);
        if (showing.MakeBuffers()) {
            showing.LoadPictures();
            if (showing.MakeWindow(CardWindowOrigin(usable))) {
                showing.Run();
                shown = 1;
            }
        }
    }
    SetCursorById(0);
    DiscardInputEvents(0);
    return shown;
}
