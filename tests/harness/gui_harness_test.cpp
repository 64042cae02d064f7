// Proof that display tests work: a real window, real messages, pixels read back.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "gui_harness.h"

namespace {

constexpr char kClassName[] = "Mazewright:HarnessTest";

// Shared by the fixture, which owns the canvas and reads the counts, and the window procedure,
// which reaches it through the window's user data.
struct WindowState {
    gui::DibCanvas* canvas = nullptr;
    int clicks = 0;
    int paints = 0;
};

// Clicks paint a 7x7 magenta square into the back buffer; WM_PAINT copies it to the window.
LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_NCCREATE has stored the pointer; just the click and paint cases use it, and
    // they come later.
    auto* state = reinterpret_cast<WindowState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    switch (message) {
        case WM_NCCREATE: {
            auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
            SetWindowLongPtrA(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(create->lpCreateParams));
            // Goes on to DefWindowProcA, whose nonzero answer lets the creation continue;
            // returning 0 here would cancel the window.
            break;
        }
        case WM_LBUTTONDOWN: {
            // The cast to short keeps the sign: a coordinate of -1 would otherwise read as 65535.
            const int x = static_cast<short>(LOWORD(lParam));
            const int y = static_cast<short>(HIWORD(lParam));
            HBRUSH brush = CreateSolidBrush(RGB(255, 0, 255));
            // FillRect leaves out the right and bottom edges, so a click at (50, 60) fills x 47 to
            // 53 and y 57 to 63.
            RECT square = {x - 3, y - 3, x + 4, y + 4};
            FillRect(state->canvas->Dc(), &square, brush);
            DeleteObject(brush);
            ++state->clicks;
            // Just marks the window as needing paint; WM_PAINT comes when messages are next
            // pumped.
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        }
        case WM_PAINT: {
            PAINTSTRUCT paint;
            // BeginPaint also validates the window; without it WM_PAINT would keep coming back.
            HDC dc = BeginPaint(window, &paint);
            BitBlt(dc, 0, 0, state->canvas->Width(), state->canvas->Height(), state->canvas->Dc(),
                   0, 0, SRCCOPY);
            EndPaint(window, &paint);
            ++state->paints;
            return 0;
        }
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class HarnessTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = TestWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kClassName;
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
        // A second registration must fail, which shows that the class is held and why TearDown has
        // to unregister it for the next test.
        EXPECT_EQ(RegisterClassExA(&windowClass), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));

        // The canvas has to be filled and put into state_ before the window is made, because a
        // visible window may be painted at once and WM_PAINT copies from it.
        canvas_ = new gui::DibCanvas(320, 240);
        PatBlt(canvas_->Dc(), 0, 0, 320, 240, WHITENESS);
        state_.canvas = canvas_;
        // A popup without a border has a client area of the full 320 by 240, the same size as the
        // canvas, so both share coordinates.
        window_ = CreateWindowExA(0, kClassName, "Harness", WS_POPUP | WS_VISIBLE, 40, 40, 320, 240,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), &state_);
        ASSERT_NE(window_, nullptr) << "no window: is DISPLAY set and Xvfb running?";
        // Brings the first paint before the test body, so later paints can be counted from a
        // settled state.
        UpdateWindow(window_);
    }
    // Runs even when an assertion in SetUp failed, hence the check for a window. The window goes
    // first: its painting uses the canvas, and a class with a live window cannot be unregistered.
    void TearDown() override {
        if (window_) DestroyWindow(window_);
        delete canvas_;
        UnregisterClassA(kClassName, GetModuleHandleA(nullptr));
    }

    WindowState state_;
    gui::DibCanvas* canvas_ = nullptr;
    HWND window_ = nullptr;
};

}  // namespace

TEST_F(HarnessTest, SentClicksDrawIntoTheBackBufferAndPaintReachesTheWindow) {
    RECT client;
    GetClientRect(window_, &client);
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 240);

    // SendMessage calls the window procedure directly, so the click is drawn when it returns, with
    // no pumping.
    SendMessageA(window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 60));
    EXPECT_EQ(state_.clicks, 1);
    EXPECT_EQ(canvas_->PixelAt(50, 60), gui::Rgb(255, 0, 255));
    EXPECT_EQ(canvas_->PixelAt(53, 63), gui::Rgb(255, 0, 255));
    // The first column right of the square, still white from SetUp.
    EXPECT_EQ(canvas_->PixelAt(54, 60), gui::Rgb(255, 255, 255));

    // Taken after the click, whose paint is still pending; the count can rise only once PumpUntil
    // dispatches it.
    const int paintsBefore = state_.paints;
    ASSERT_TRUE(gui::PumpUntil([&] { return state_.paints > paintsBefore; }));
    EXPECT_EQ(gui::WindowPixel(window_, 50, 60), gui::Rgb(255, 0, 255));
    EXPECT_EQ(gui::WindowPixel(window_, 10, 10), gui::Rgb(255, 255, 255));
}

TEST_F(HarnessTest, PostedClicksArriveThroughTheQueue) {
    PostMessageA(window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    PostMessageA(window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 100));
    // Nothing has been dispatched since the posts, so both clicks are still queued.
    EXPECT_EQ(state_.clicks, 0);
    ASSERT_TRUE(gui::PumpUntil([&] { return state_.clicks == 2; }));
    EXPECT_EQ(canvas_->PixelAt(200, 100), gui::Rgb(255, 0, 255));
    EXPECT_FALSE(gui::PumpUntil([] { return false; }, 50));  // the time bound holds
}

// A pixel check must be able to fail: a read from a window that is gone fails the test and
// reads as no colour at all, never as black.
TEST(HarnessReads, AFailedReadFailsTheTestAndIsNeverBlack) {
    HWND gone = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(gone, nullptr);
    DestroyWindow(gone);
    // Starts as black, so the check below passes only if the failed read really stored another
    // value.
    std::uint32_t pixel = 0;
    // The macro catches the expected failure and wants exactly one with this text, so a read must
    // not report the same trouble twice.
    EXPECT_NONFATAL_FAILURE(pixel = gui::WindowPixel(gone, 1, 1), "device context");
    EXPECT_NE(pixel, gui::Rgb(0, 0, 0));
    std::vector<std::uint32_t> pixels;
    EXPECT_NONFATAL_FAILURE(pixels = gui::ClientPixels(gone), "client area");
    // With no client area the result is an empty vector, which holds no black pixel either.
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), gui::Rgb(0, 0, 0)), 0);
}
