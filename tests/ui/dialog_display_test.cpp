// The program's dialogs and alerts on real windows under Wine, driven by real messages while
// their modal loops run: the alert's window, place, button and Return; the question's buttons;
// Escape and closing the window in the questions and prompts; the prompts' texts; the choice
// alerts' default buttons; the four-choice alert and the OK/Cancel message; the frame disabled
// meanwhile, and active again after.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/alert.h"
#include "draw/port_win32.h"
#include "gui_harness.h"
#include "ui/alert_dialog.h"
#include "ui/control.h"
#include "ui/dialog.h"
#include "ui/window_host.h"
#include "ui_display_support.h"

namespace {

class DialogDisplay : public UiDisplay {
protected:
    void SetUp() override {
        UiDisplay::SetUp();
        frame_->SetAppTitle("Torvex Mazewright");
        ClearSaveChangesAnswers();
    }
    HWND FrameHwnd() const { return static_cast<HWND>(frame_->Hwnd()); }
};

// A dialog run and the answer it should give.
struct DialogCase {
    const char* name;
    std::function<std::int32_t()> run;
    std::int32_t expected;
};

}  // namespace

TEST_F(DialogDisplay, AlertWindowPlaceAndReturn) {
    bool frameEnabled = true;
    WhenShown when(ShownDialog, [&](HWND dialog) {
        EXPECT_EQ(WindowTextOf(dialog), "Torvex Mazewright");
        EXPECT_EQ(GetWindowLongPtrA(dialog, GWL_STYLE) & WS_SYSMENU, 0);
        RECT screen;
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &screen, 0);
        const RECT client = ClientOnScreen(dialog);
        EXPECT_EQ(client.right - client.left, 319);
        EXPECT_EQ(client.bottom - client.top, 127);
        if (screen.right - screen.left == 1024 && screen.bottom - screen.top == 768) {
            EXPECT_EQ(client.left, 353);
            EXPECT_EQ(client.top, 329);
        }
        HWND ok = FindChild(dialog, "Button", "OK");
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(GetDlgCtrlID(ok), 1);
        ExpectRect(RectInParent(ok), 129, 86, 190, 114);
        frameEnabled = IsWindowEnabled(FrameHwnd()) != 0;
        PressKey(ok, VK_RETURN);
    });
    EXPECT_EQ(ShowAlert("The file could not be read."), 1);
    EXPECT_TRUE(when.Acted());
    EXPECT_FALSE(frameEnabled);
    EXPECT_TRUE(IsWindowEnabled(FrameHwnd()));
    EXPECT_EQ(ShownDialog(), nullptr);
}

// A list of ten entries whose lines each wrap in the alert's label, and a line counting the rest:
// the label draws its last line inside the dialog, above the OK button.  The band where the label
// font puts that line, word-wrapped to the label's width, holds ink.
TEST_F(DialogDisplay, AnAlertOfWrappingLinesShowsItsLastLine) {
    std::string text;
    for (int k = 1; k <= 10; ++k)
        text += "The \"wad\" entry \"COM" + std::to_string(k % 10) +
                ".wad\" was not opened: Windows keeps that name for a device.\n";
    text += "And 2 more \"wad\" entries were not opened.";
    int inked = -1;
    WhenShown when(ShownDialog, [&](HWND dialog) {
        const RECT client = ClientOnScreen(dialog);
        const int width = client.right - client.left;
        const int height = client.bottom - client.top;
        // The label: right of the icon, 22 pixels down, a margin of 13 on the right.
        RECT label{56, 22, width - 13, height};
        HDC measuring = CreateCompatibleDC(nullptr);
        HFONT font = CreatePortFont(kDefaultControlFont, kDefaultControlSize, 0);
        HGDIOBJ previous = SelectObject(measuring, font);
        TEXTMETRICA metrics{};
        GetTextMetricsA(measuring, &metrics);
        RECT needed = label;
        DrawTextA(measuring, text.c_str(), static_cast<int>(text.size()), &needed,
                  DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
        SelectObject(measuring, previous);
        DeleteObject(font);
        DeleteDC(measuring);
        HWND ok = FindChild(dialog, "Button", "OK");
        ASSERT_NE(ok, nullptr);
        const RECT button = RectInParent(ok);
        const int lastTop = static_cast<int>(needed.bottom - metrics.tmHeight);
        EXPECT_LE(needed.bottom, button.top) << "the text runs into the button";
        const std::vector<std::uint32_t> pixels = gui::ClientPixels(dialog);
        inked = 0;
        for (int y = std::max(lastTop, 0); y < std::min<int>(needed.bottom, height); ++y)
            for (int x = label.left; x < label.right; ++x) {
                const std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * width + x];
                const bool dark = ((pixel >> 16) & 0xFF) < 0x60 && ((pixel >> 8) & 0xFF) < 0x60 &&
                                  (pixel & 0xFF) < 0x60;
                if (pixel != gui::kUnreadPixel && dark) ++inked;
            }
        PressKey(ok, VK_RETURN);
    });
    EXPECT_EQ(ShowAlert(text.c_str()), 1);
    EXPECT_TRUE(when.Acted());
    EXPECT_GT(inked, 0) << "the last line is not drawn";
}

TEST_F(DialogDisplay, AlertWithoutAFrameIsASystemMessageBox) {
    K_FrameWindow* active = ActiveFrameWindow();
    SetActiveFrameWindow(nullptr);
    std::string text;
    WhenShown when(ShownMessageBox, [&](HWND box) {
        HWND label = FindChild(box, "Static", "No frame yet.");
        text = label ? WindowTextOf(label) : "";
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(ShowAlert("No frame yet."), 0);
    SetActiveFrameWindow(active);
    EXPECT_EQ(text, "No frame yet.");
}

TEST_F(DialogDisplay, QuestionButtonsByFlags) {
    WhenShown when(ShownDialog, [&](HWND dialog) {
        HWND cancel = FindChild(dialog, "Button", "Cancel");
        HWND remove = FindChild(dialog, "Button", "Remove");
        ASSERT_NE(cancel, nullptr);
        ASSERT_NE(remove, nullptr);
        EXPECT_LT(RectInParent(cancel).right, RectInParent(remove).left);
        EXPECT_EQ(GetDlgCtrlID(cancel), 2);
        EXPECT_EQ(GetDlgCtrlID(remove), 5011);
        EXPECT_EQ(GetWindowLongPtrA(cancel, GWL_STYLE) & 0xF, BS_DEFPUSHBUTTON);
        EXPECT_EQ(GetWindowLongPtrA(remove, GWL_STYLE) & 0xF, BS_PUSHBUTTON);
        SendMessageA(remove, BM_CLICK, 0, 0);
    });
    EXPECT_EQ(ShowQuestionAlert("Remove texture \"wall\"?", "Remove", "Cancel", 2), 1);
}

TEST_F(DialogDisplay, EscapeReachesTheCancelButton) {
    char text[64] = "kept";
    const DialogCase cases[] = {
        {"save", [] { return K_Dialog::RunSaveChanges("castle.mzw"); }, kSaveChangesCancel},
        {"texture", [] { return ShowTextureOverwriteDialog("wall"); }, 5},
        {"name prompt",
         [&] { return K_Dialog::RunNamePrompt("Name", "Name:", text, sizeof text, 1); }, 0},
        {"wide prompt",
         [&] { return K_Dialog::RunWidePrompt("Anchor URL", "Anchor URL:", text, sizeof text, 1); },
         0},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        WhenShown when(ShownDialog, [](HWND dialog) {
            HWND focus = GetFocus();
            PressKey(focus && IsChild(dialog, focus) ? focus : dialog, VK_ESCAPE);
        });
        EXPECT_EQ(c.run(), c.expected);
    }
    EXPECT_STREQ(text, "kept");
}

TEST_F(DialogDisplay, TheDiscardQuestionHasNoCancel) {
    bool stillShown = false;
    WhenShown when(ShownDialog, [&](HWND dialog) {
        HWND no = FindChild(dialog, "Button", "&No");
        ASSERT_NE(no, nullptr);
        PressKey(no, VK_ESCAPE);
        gui::PumpPending();
        stillShown = ShownDialog() == dialog;
        SendMessageA(no, BM_CLICK, 0, 0);
    });
    EXPECT_EQ(ShowDiscardChangesDialog("castle.mzw"), 0);
    EXPECT_TRUE(stillShown);
}

namespace {

// Close requests (the window menu's Close, as Alt+F4 sends it) posted to the shown dialog at each
// tick; after the bound the modal loop is ended with the command 13, so that a request the dialog
// never answered fails the test instead of hanging it.
struct CloseRequests {
    std::int32_t ticks = 0;
    std::int32_t posted = 0;
    bool endedAtBound = false;
};
constexpr std::int32_t kMostCloseTicks = 40;  // 6 s at a tick of 150 ms
CloseRequests gCloseRequests;

void CALLBACK PostCloseToTheDialog(HWND, UINT, UINT_PTR timer, DWORD) {
    if (++gCloseRequests.ticks > kMostCloseTicks) {
        KillTimer(nullptr, timer);
        gCloseRequests.endedAtBound = true;
        PostShellCommand(kCommandClose);
        return;
    }
    if (HWND dialog = ShownDialog()) {
        // Two at once: the second comes after the answer and must leave it alone.
        gCloseRequests.posted += 2;
        PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        PostMessageA(dialog, WM_CLOSE, 0, 0);
    }
}

}  // namespace

// Closing a dialog's window answers as Escape does (its Cancel), or as its only button, once; the
// modal loop ends with that answer and the window goes with the dialog's own closing.
TEST_F(DialogDisplay, ClosingTheWindowIsCancelOrTheOnlyButton) {
    char text[64] = "kept";
    const DialogCase cases[] = {
        {"save", [] { return K_Dialog::RunSaveChanges("castle.mzw"); }, kSaveChangesCancel},
        {"name prompt",
         [&] { return K_Dialog::RunNamePrompt("Name", "Name:", text, sizeof text, 1); }, 0},
        {"OK/Cancel", [] { return K_OkCancelMessage::Run("Replace the selection?"); }, 0},
        {"alert", [] { return ShowAlert("The file could not be read."); }, 1},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        gCloseRequests = CloseRequests{};
        const UINT_PTR timer = SetTimer(nullptr, 0, 150, PostCloseToTheDialog);
        const std::int32_t result = c.run();
        KillTimer(nullptr, timer);
        ASSERT_FALSE(gCloseRequests.endedAtBound)
            << "the dialog took none of " << gCloseRequests.posted << " close requests";
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(ShownDialog(), nullptr);
        // No second answer is left to end a later loop (or the program).
        MSG command;
        bool strayClose = false;
        while (PeekMessageA(&command, nullptr, kCommandMessage, kCommandMessage, PM_REMOVE))
            strayClose = strayClose || command.lParam == kCommandClose;
        EXPECT_FALSE(strayClose);
    }
    EXPECT_STREQ(text, "kept");
}

// Without a Cancel and with more than one button the request is taken and the dialog stays.
TEST_F(DialogDisplay, ClosingADialogWithoutCancelKeepsIt) {
    bool stillShown = false;
    WhenShown when(ShownDialog, [&](HWND dialog) {
        SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        gui::PumpPending();
        stillShown = IsWindow(dialog) && ShownDialog() == dialog;
        if (!stillShown) {
            PostShellCommand(kCommandClose);  // the loop would wait for a dialog that went
            return;
        }
        SendMessageA(FindChild(dialog, "Button", "&No"), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(ShowDiscardChangesDialog("castle.mzw"), 0);
    EXPECT_TRUE(stillShown);
}

TEST_F(DialogDisplay, PromptsConfirmTheirText) {
    char text[8] = "Wall";
    WhenShown edit(ShownDialog, [](HWND dialog) {
        HWND field = FindChild(dialog, "Edit", nullptr);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(WindowTextOf(field), "Wall");
        SetWindowTextA(field, "A longer name");
        PressKey(field, VK_RETURN);
    });
    EXPECT_EQ(K_Dialog::RunNamePrompt("Name", "Name:", text, sizeof text, 1), 1);
    EXPECT_STREQ(text, "A longe");  // cut to the caller's buffer

    WhenShown empty(ShownDialog, [](HWND dialog) {
        HWND field = FindChild(dialog, "Edit", nullptr);
        ASSERT_NE(field, nullptr);
        SetWindowTextA(field, "");
        SendMessageA(FindChild(dialog, "Button", "OK"), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(K_Dialog::RunNamePrompt("Name", "Name:", text, sizeof text, 2), 1);
    EXPECT_STREQ(text, "");
}

TEST_F(DialogDisplay, ChoiceAlertsDefaultByFlags) {
    struct Case {
        std::int32_t flags;
        const char* defaultLabel;
        std::int32_t answer;
    };
    const Case cases[] = {{3, "Use Old", 2}, {4, "Rename New", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        WhenShown when(ShownDialog, [&](HWND dialog) {
            HWND button = FindChild(dialog, "Button", c.defaultLabel);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(GetWindowLongPtrA(button, GWL_STYLE) & 0xF, BS_DEFPUSHBUTTON);
            EXPECT_EQ(GetDlgCtrlID(button), 5011);
            PressKey(button, VK_RETURN);
        });
        EXPECT_EQ(ShowThreeChoiceAlert("There is already a texture named \"wall\".", "Use New",
                                       "Use Old", "Rename New", c.flags),
                  c.answer);
    }
}

TEST_F(DialogDisplay, FourChoiceAlertShowsEveryButtonAndAnswersItsNumber) {
    const char* const labels[4] = {"Use New", "Use Old", "Rename New", "Skip"};
    std::string title = "unread";
    WhenShown when(ShownDialog, [&](HWND dialog) {
        title = WindowTextOf(dialog);
        const RECT client = ClientOnScreen(dialog);
        for (const char* label : labels) {
            SCOPED_TRACE(label);
            HWND button = FindChild(dialog, "Button", label);
            ASSERT_NE(button, nullptr);
            const RECT place = RectInParent(button);
            EXPECT_GE(place.left, 0);  // none outside the dialog
            EXPECT_LE(place.right, client.right - client.left);
            EXPECT_EQ(place.right - place.left, 120);
            EXPECT_EQ(GetDlgCtrlID(button), 5011);
        }
        // With flag 8 the fourth is the default, and it stands at the left.
        HWND skip = FindChild(dialog, "Button", "Skip");
        EXPECT_EQ(GetWindowLongPtrA(skip, GWL_STYLE) & 0xF, BS_DEFPUSHBUTTON);
        EXPECT_LT(RectInParent(skip).left,
                  RectInParent(FindChild(dialog, "Button", "Use New")).left);
        SendMessageA(FindChild(dialog, "Button", "Rename New"), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(K_FourChoiceAlert::Run("There is already a texture named \"wall\".", labels, 8), 3);
    EXPECT_TRUE(when.Acted());
    EXPECT_EQ(title, "");
}

TEST_F(DialogDisplay, OkCancelMessageAnswersOneForOkAndZeroForEscape) {
    WhenShown ok(ShownDialog, [&](HWND dialog) {
        EXPECT_EQ(WindowTextOf(dialog), "Torvex Mazewright");
        EXPECT_EQ(DialogLabelText(dialog), "Replace the selection?");
        const RECT client = ClientOnScreen(dialog);
        EXPECT_EQ(client.right - client.left, 394);
        EXPECT_EQ(client.bottom - client.top, 105);
        HWND okButton = FindChild(dialog, "Button", "OK");
        HWND cancel = FindChild(dialog, "Button", "Cancel");
        ASSERT_NE(okButton, nullptr);
        ASSERT_NE(cancel, nullptr);
        ExpectRect(RectInParent(okButton), 126, 64, 187, 92);
        ExpectRect(RectInParent(cancel), 207, 64, 268, 92);
        EXPECT_EQ(GetDlgCtrlID(okButton), 1);
        EXPECT_EQ(GetDlgCtrlID(cancel), 2);
        PressKey(okButton, VK_RETURN);
    });
    EXPECT_EQ(K_OkCancelMessage::Run("Replace the selection?"), 1);
    EXPECT_TRUE(ok.Acted());

    WhenShown escape(ShownDialog, [](HWND dialog) {
        HWND focus = GetFocus();
        PressKey(focus && IsChild(dialog, focus) ? focus : dialog, VK_ESCAPE);
    });
    EXPECT_EQ(K_OkCancelMessage::Run("Replace the selection?"), 0);
    EXPECT_TRUE(escape.Acted());
}

// A closing dialog hands the activation back to the window that had it, not to whichever
// window stands next (a floating palette over the frame, say).
TEST_F(DialogDisplay, TheWindowActiveBeforeADialogIsActiveAfterIt) {
    HWND palette =
        CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "Tools", WS_POPUP | WS_CAPTION, 10, 10, 80, 200,
                        FrameHwnd(), nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(palette, nullptr);
    ShowWindow(palette, SW_SHOWNOACTIVATE);
    SetActiveWindow(FrameHwnd());
    ASSERT_EQ(GetActiveWindow(), FrameHwnd());
    char text[16] = "Wall";
    WhenShown answer(ShownDialog, [](HWND dialog) {
        SendMessageA(FindChild(dialog, "Button", "OK"), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(K_Dialog::RunNamePrompt("Name", "Name:", text, sizeof text, 1), 1);
    EXPECT_EQ(GetActiveWindow(), FrameHwnd());
    EXPECT_TRUE(answer.Acted());
    DestroyWindow(palette);
}
