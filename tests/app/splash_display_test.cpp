// The still picture window: its size and place, the end after 360 scripted ticks or at a key,
// and the About showing that ignores the time.  The turning card: its place, its end, the
// screen behind it left as it was, and its refusal when memory is short.  The framework's old About
// menu shows the alternative card with Ctrl and the normal one without.
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/frame_window_menus.h"
#include "app/splash.h"
#include "core/memory_status.h"
#include "draw/palette_win32.h"
#include "draw/port_win32.h"
#include "gui_harness.h"
#include "raster/raster.h"
#include "textures/texture_manager.h"
#include "ui_display_support.h"

namespace {

std::uint32_t gNow = 0;

std::uint32_t ScriptedTicks() {
    return gNow;
}

HWND PictureWindow() {
    HWND window = FindWindowA(nullptr, "Torvex Mazewright");
    return window != nullptr && IsWindowVisible(window) ? window : nullptr;
}

TEST_F(UiDisplay, ThePictureWindowIsCentredAndEndsByTimeOrKey) {
    SetSplashTickSource(ScriptedTicks);
    IntRect screen;
    GetScreenRect(&screen);
    RECT shown{};
    WhenShown timed(PictureWindow, [&](HWND window) {
        GetWindowRect(window, &shown);
        // The picture is drawn: its light middle band differs from its darker ramp.
        EXPECT_NE(gui::WindowPixel(window, 200, 100), gui::WindowPixel(window, 20, 20));
        gNow += 359;
        gui::PumpPending();
        EXPECT_NE(PictureWindow(), nullptr);  // not yet
        gNow += 1;
    });
    EXPECT_EQ(ShowPictureWindow(0), 1);
    EXPECT_TRUE(timed.Acted());
    EXPECT_EQ(shown.right - shown.left, 402);
    EXPECT_EQ(shown.bottom - shown.top, 202);
    EXPECT_EQ(shown.left, (screen.left + screen.right - 402) / 2);
    EXPECT_EQ(shown.top, (screen.top + screen.bottom - 202) / 2);
    EXPECT_EQ(PictureWindow(), nullptr);

    // The About showing ignores the time and ends at a key.
    WhenShown about(PictureWindow, [](HWND window) {
        gNow += 100000;
        gui::PumpPending();
        EXPECT_NE(PictureWindow(), nullptr);
        PostMessageA(window, WM_KEYDOWN, VK_SPACE, 0);
    });
    EXPECT_EQ(ShowPictureWindow(1), 1);
    EXPECT_TRUE(about.Acted());
    EXPECT_EQ(PictureWindow(), nullptr);
    SetSplashTickSource(nullptr);
}

// The card's window: the shown top-level window of the card's size (the alert that refuses it
// has the same title).
HWND CardWindow() {
    HWND window = FindWindowA(nullptr, "Torvex Mazewright");
    RECT rect{};
    if (window == nullptr || !IsWindowVisible(window) || !GetWindowRect(window, &rect))
        return nullptr;
    return rect.right - rect.left == 470 && rect.bottom - rect.top == 240 ? window : nullptr;
}

// The screen's pixels in the rectangle.
std::vector<std::uint32_t> ScreenPixels(const RECT& rect) {
    gui::DibCanvas canvas(rect.right - rect.left, rect.bottom - rect.top);
    HDC screen = GetDC(nullptr);
    BitBlt(canvas.Dc(), 0, 0, canvas.Width(), canvas.Height(), screen, rect.left, rect.top,
           SRCCOPY);
    ReleaseDC(nullptr, screen);
    GdiFlush();
    return canvas.ReadPixels();
}

std::int32_t CountDifferences(const std::vector<std::uint32_t>& a,
                              const std::vector<std::uint32_t>& b) {
    std::int32_t count = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        count += a[i] != b[i];
    return count;
}

TEST_F(UiDisplay, TheAboutCardTurnsOverTheScreenUntilAKeyOrButton) {
    SetSplashTickSource(ScriptedTicks);
    IntRect screen;
    GetScreenRect(&screen);
    const LONG left = screen.left + (((screen.right - screen.left - 400) / 2) & ~3);
    const LONG top = screen.top + (((screen.bottom - screen.top - 200) / 2) & ~3);
    const RECT place{left, top, left + 470, top + 240};
    gui::PumpPending();
    const std::vector<std::uint32_t> before = ScreenPixels(place);
    RECT shown{};
    // Acts once the card has been drawn over the screen.
    const auto drawnCard = [&]() -> HWND {
        HWND window = CardWindow();
        return window != nullptr && CountDifferences(before, ScreenPixels(place)) > 20000 ? window
                                                                                          : nullptr;
    };
    WhenShown about(drawnCard, [&](HWND window) {
        GetWindowRect(window, &shown);
        gNow += 100000;
        PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
        gui::PumpPending();
        EXPECT_NE(CardWindow(), nullptr);  // neither the time nor a move ends it
        PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    });
    EXPECT_EQ(ShowAboutCard(1), 1);
    EXPECT_TRUE(about.Acted());
    EXPECT_EQ(shown.left, place.left);
    EXPECT_EQ(shown.top, place.top);
    EXPECT_EQ(shown.right - shown.left, 470);
    EXPECT_EQ(shown.bottom - shown.top, 240);
    if (screen.right - screen.left == 1024 && screen.bottom - screen.top == 768) {
        EXPECT_EQ(shown.left, 312);
        EXPECT_EQ(shown.top, 284);
    }
    EXPECT_EQ(CardWindow(), nullptr);
    gui::PumpPending();
    EXPECT_EQ(CountDifferences(before, ScreenPixels(place)), 0);
    SetSplashTickSource(nullptr);
}

// The product picture as the still window shows it: the name lettered in white across its
// middle, and no row that is all but white (an empty band).
TEST_F(UiDisplay, TheProductPictureShowsTheNameAndNoEmptyBand) {
    std::vector<std::uint32_t> pixels;
    RECT shown{};
    WhenShown about(PictureWindow, [&](HWND window) {
        GetWindowRect(window, &shown);
        pixels = ScreenPixels(shown);
        PostMessageA(window, WM_KEYDOWN, VK_SPACE, 0);
    });
    EXPECT_EQ(ShowPictureWindow(1), 1);
    ASSERT_TRUE(about.Acted());
    const std::int32_t width = shown.right - shown.left;
    const std::int32_t height = shown.bottom - shown.top;
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width * height));
    const auto channels = [](std::uint32_t p, std::int32_t least) {
        return static_cast<std::int32_t>((p >> 16) & 0xFF) >= least &&
               static_cast<std::int32_t>((p >> 8) & 0xFF) >= least &&
               static_cast<std::int32_t>(p & 0xFF) >= least;
    };
    std::int32_t whiteRows = 0;
    std::int32_t mostRuns = 0;  // the most runs of letter pixels along one row of the middle
    for (std::int32_t y = 0; y < height; ++y) {
        std::int32_t light = 0, runs = 0;
        bool inLetter = false;
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y * width + x)];
            light += channels(p, 0xE0);
            const bool letter = channels(p, 0xF8);
            runs += letter && !inLetter;
            inLetter = letter;
        }
        whiteRows += light * 10 >= width * 9;
        if (y > height * 2 / 5 && y < height * 3 / 5) mostRuns = std::max(mostRuns, runs);
    }
    EXPECT_EQ(whiteRows, 0);
    // "Mazewright": ten letters, some of two strokes, on the rows through them.
    EXPECT_GE(mostRuns, 12);
}

// Pixels that are not grey: white, black, the rim and a flat face all are.
std::int32_t CountColoured(const std::vector<std::uint32_t>& pixels) {
    std::int32_t count = 0;
    for (const std::uint32_t p : pixels) {
        const std::int32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        count += std::max({r, g, b}) - std::min({r, g, b}) > 0x30;
    }
    return count;
}

// The rasteriser, the screen's devices and the texture manager that the card's faces need, and
// a white window under the place where the card shows; ended in the reverse order.
class CardBackdrop {
public:
    CardBackdrop() = default;
    CardBackdrop(const CardBackdrop&) = delete;
    CardBackdrop& operator=(const CardBackdrop&) = delete;
    ~CardBackdrop() {
        if (white_ != nullptr) DestroyWindow(white_);
        if (textures_) {
            gTextureManager->Dispose();
            gTextureManager = nullptr;
        }
        if (devices_) DisposeScreenDeviceList();
        if (raster_) StopRaster();
    }

    void Start() {
        ASSERT_EQ(StartRaster(), 0);
        raster_ = true;
        ASSERT_EQ(BuildScreenDeviceList(), 0);
        devices_ = true;
        gTextureManager = new TextureManager;
        gTextureManager->Init();
        textures_ = true;
        IntRect screen;
        GetScreenRect(&screen);
        const LONG left = screen.left + (((screen.right - screen.left - 400) / 2) & ~3);
        const LONG top = screen.top + (((screen.bottom - screen.top - 200) / 2) & ~3);
        place_ = RECT{left, top, left + 470, top + 240};
        white_ = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE | SS_WHITERECT, left - 10,
                                 top - 10, 490, 260, nullptr, nullptr, GetModuleHandleA(nullptr),
                                 nullptr);
        ASSERT_NE(white_, nullptr);
        gui::PumpPending();
    }
    // Where the card shows on the screen.
    const RECT& Place() const { return place_; }

private:
    bool raster_ = false;
    bool devices_ = false;
    bool textures_ = false;
    RECT place_{};
    HWND white_ = nullptr;
};

// Over a white window the flat card is all greys; its pictures are coloured.
TEST_F(UiDisplay, WithTheRasteriserTheCardsFacesShowThePictures) {
    CardBackdrop backdrop;
    ASSERT_NO_FATAL_FAILURE(backdrop.Start());
    const RECT place = backdrop.Place();
    const std::vector<std::uint32_t> before = ScreenPixels(place);
    std::int32_t coloured = 0;
    WhenShown about(
        [&]() -> HWND {
            HWND window = CardWindow();
            return window != nullptr && CountDifferences(before, ScreenPixels(place)) > 20000
                       ? window
                       : nullptr;
        },
        [&](HWND window) {
            coloured = CountColoured(ScreenPixels(place));
            PostMessageA(window, WM_KEYDOWN, VK_SPACE, 0);
        });
    EXPECT_EQ(ShowAboutCard(1), 1);
    EXPECT_TRUE(about.Acted());
    EXPECT_GT(coloured, 10000);
}

// Pixels of the alternative pictures, whose ramps run from green (302) and ochre (303), against
// those of the product picture's blue ramp (300, 304): the back (301) is neither.
struct CardColours {
    std::int32_t greener = 0;
    std::int32_t bluer = 0;
};
CardColours CountCardColours(const std::vector<std::uint32_t>& pixels) {
    CardColours colours;
    for (const std::uint32_t p : pixels) {
        const std::int32_t g = (p >> 8) & 0xFF, b = p & 0xFF;
        colours.greener += g > b + 0x20;
        colours.bluer += b > g + 0x20;
    }
    return colours;
}

TEST_F(UiDisplay, TheOldAboutMenuShowsTheAlternativeCardWithCtrl) {
    CardBackdrop backdrop;
    ASSERT_NO_FATAL_FAILURE(backdrop.Start());
    const RECT place = backdrop.Place();
    K_DefaultAboutMenu* about = new K_DefaultAboutMenu;
    ASSERT_EQ(about->Init(kDefaultAboutTitle, nullptr), 0);
    ASSERT_EQ(BuildDefaultAboutMenu(about), 0);
    struct Case {
        std::int32_t modifiers;
        bool alternative;
    };
    for (const Case c : {Case{8, true}, Case{0, false}, Case{8 | 4, true}}) {
        SCOPED_TRACE(c.modifiers);
        // Waits for a frame that shows a face of the expected pictures (the card turns), then
        // finds none of the other pictures in it.
        CardColours seen;
        WhenShown shown(
            [&]() -> HWND {
                HWND window = CardWindow();
                if (window == nullptr) return nullptr;
                seen = CountCardColours(ScreenPixels(place));
                return (c.alternative ? seen.greener : seen.bluer) > 1000 ? window : nullptr;
            },
            [](HWND window) { PostMessageA(window, WM_KEYDOWN, VK_SPACE, 0); });
        about->HandleChoice(1, c.modifiers);
        EXPECT_TRUE(shown.Acted());
        EXPECT_LT(c.alternative ? seen.bluer : seen.greener, 100);
        EXPECT_EQ(CardWindow(), nullptr);
    }
    about->Dispose();
}

TEST_F(UiDisplay, TheSplashCardEndsByItselfOnlyAfterATurn) {
    SetSplashTickSource(ScriptedTicks);
    bool stillShown = false;
    WhenShown splash(CardWindow, [&](HWND) {
        gNow += 360;
        gui::PumpPending();
        stillShown = CardWindow() != nullptr;  // the turn is not complete yet
    });
    EXPECT_EQ(ShowAboutCard(0), 1);  // then it ends without a key
    EXPECT_TRUE(splash.Acted());
    EXPECT_TRUE(stillShown);
    EXPECT_EQ(CardWindow(), nullptr);
    SetSplashTickSource(nullptr);
}

TEST_F(UiDisplay, AQuitRequestEndsTheShowingsAndIsKeptForTheLoopAfter) {
    for (const bool card : {true, false}) {
        SCOPED_TRACE(card ? "card" : "picture");
        WhenShown quit(card ? CardWindow : PictureWindow, [](HWND) { PostQuitMessage(3); });
        EXPECT_EQ(card ? ShowAboutCard(1) : ShowPictureWindow(1), 1);
        EXPECT_TRUE(quit.Acted());
        MSG message{};
        EXPECT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
        EXPECT_EQ(message.wParam, 3u);
    }
}

// Names the showing's window once messages posted to it have been through its loop: the first
// time `find` finds it, `post` posts them; from the next tick on, the window while it stands.
std::function<HWND()> AfterPosting(std::function<HWND()> find, std::function<void(HWND)> post) {
    return [find, post, posted = false]() mutable -> HWND {
        HWND window = find();
        if (window == nullptr || posted) return window;
        post(window);
        posted = true;
        return nullptr;
    };
}

// The release of the Return that chose About from the menu, a Shift, Ctrl or Alt pressed and
// let go alone, a held key's repeat and a button's release leave either About showing
// standing; the press of a key ends it.
TEST_F(UiDisplay, TheAboutShowingsOutlastAReleaseAModifierAloneAndARepeat) {
    for (const bool card : {true, false}) {
        SCOPED_TRACE(card ? "card" : "picture");
        const auto posted = [](HWND window) {
            PostMessageA(window, WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC01C0001));
            for (const WPARAM modifier : {VK_SHIFT, VK_CONTROL}) {
                PostMessageA(window, WM_KEYDOWN, modifier, 1);
                PostMessageA(window, WM_KEYUP, modifier, static_cast<LPARAM>(0xC0000001));
            }
            PostMessageA(window, WM_SYSKEYDOWN, VK_MENU, 0x20000001);
            PostMessageA(window, WM_KEYUP, VK_MENU, static_cast<LPARAM>(0xC0000001));
            PostMessageA(window, WM_KEYDOWN, VK_RETURN, 0x401C0001);  // a repeat
            PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
        };
        WhenShown standing(AfterPosting(card ? CardWindow : PictureWindow, posted),
                           [](HWND window) { PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 1); });
        EXPECT_EQ(card ? ShowAboutCard(1) : ShowPictureWindow(1), 1);
        EXPECT_TRUE(standing.Acted());
        EXPECT_EQ(PictureWindow(), nullptr);
    }
}

// A close sent to a showing's window, as another program's close (End Task) is, comes while the
// showing draws: the showing ends at it and destroys its window itself, once.
TEST_F(UiDisplay, ACloseSentToAShowingEndsItAndLeavesItsWindowToIt) {
    struct Case {
        bool card;
        UINT message;
        WPARAM wParam;
    };
    for (const Case c :
         {Case{true, WM_CLOSE, 0}, Case{false, WM_CLOSE, 0}, Case{true, WM_SYSCOMMAND, SC_CLOSE},
          Case{false, WM_SYSCOMMAND, SC_CLOSE}}) {
        SCOPED_TRACE(std::string(c.card ? "card " : "picture ") + std::to_string(c.message));
        bool standsAfterTheSend = false;
        WhenShown close(c.card ? CardWindow : PictureWindow, [&](HWND window) {
            SendMessageA(window, c.message, c.wParam, 0);
            SendMessageA(window, c.message, c.wParam, 0);
            standsAfterTheSend = IsWindow(window) != 0;
            // Gone under the showing, the window leaves it nothing to end at but a quit.
            if (!standsAfterTheSend) PostQuitMessage(0);
        });
        EXPECT_EQ(c.card ? ShowAboutCard(1) : ShowPictureWindow(1), 1);
        EXPECT_TRUE(close.Acted());
        EXPECT_TRUE(standsAfterTheSend);
        EXPECT_EQ(PictureWindow(), nullptr);
        // Nothing of the closes is left for the loop after the showing.
        MSG message{};
        EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_CLOSE, WM_CLOSE, PM_NOREMOVE));
        PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
}

TEST_F(UiDisplay, TheAboutCardNeedsMemory) {
    ScriptMemoryFigures(485999, 8ull << 30);
    std::string text;
    bool cardShown = false;
    WhenShown alert(ShownDialog, [&](HWND dialog) {
        text = DialogLabelText(dialog);
        cardShown = CardWindow() != nullptr;
        PressKey(dialog, VK_RETURN);
    });
    EXPECT_EQ(ShowAboutCard(1), 0);
    ClearScriptedMemoryFigures();
    EXPECT_TRUE(alert.Acted());
    EXPECT_EQ(text, "Not enough memory to perform this action.");
    EXPECT_FALSE(cardShown);
    EXPECT_EQ(CardWindow(), nullptr);
}

}  // namespace
