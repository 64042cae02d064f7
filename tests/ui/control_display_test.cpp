// Labels and the system controls on real windows: a disabled label paints in grey and leaves the
// port's text colour at the value 1; buttons, check boxes, radio buttons, combo boxes, edit and
// number fields, pop-up menu controls and the scroll-bar variant with and without their windows.
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "gui_harness.h"
#include "ui/button.h"
#include "ui/control.h"
#include "ui/edit_field.h"
#include "ui/popup_menu_control.h"
#include "ui_display_support.h"

namespace {

// Draws its controls and notes the port's text colour afterwards.
class LabelPane : public RecordingPane {
public:
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override {
        EraseRect(ContentRect());
        K_Pane::DrawContents(reason, h, v);
        // Read straight after the base class has drawn the controls, before other drawing can set
        // another text colour.
        textColourAfter = GetTextColor(GetCurrentPort());
    }
    // Starts at a value other than the expected 1, so a pane that never draws fails the check.
    COLORREF textColourAfter = 0;
};

}  // namespace

TEST_F(UiDisplay, DisabledLabelPaintsGrey) {
    K_Window* window = MakeWindow(0x807, kCloseDestroys);
    auto* pane = new LabelPane;
    pane->Init(0);
    window->AddPane(pane);
    auto* label = new K_TextLabel;
    label->Init();
    label->SetBounds(IntRect{2, 2, 200, 40});
    ASSERT_TRUE(label->SetText("WWWW MMMM"));
    // Disabled before it joins the pane, so the label's first painting is already the grey one.
    label->SetEnabled(0);
    pane->AddControl(label);
    pane->Update(kUpdateFull);
    EXPECT_EQ(pane->textColourAfter, static_cast<COLORREF>(kTextColourAfterDisabledLabel));
    bool grey = false;
    // Where the strokes fall depends on the font, so an area is searched and not one fixed point.
    // Both loops stop at the first pixel of the exact grey; the wide letters make a solid stroke
    // likely.
    for (int y = 2; y < 30 && !grey; ++y)
        for (int x = 2; x < 120 && !grey; ++x)
            grey = gui::WindowPixel(static_cast<HWND>(pane->GetHwnd()), x, y) ==
                   gui::Rgb(0x6E, 0x6E, 0x6E);
    EXPECT_TRUE(grey);
}

TEST_F(UiDisplay, AGroupBoxShowsThePanesFaceInside) {
    K_Window* window = MakeWindow(0x807, kCloseDestroys);
    auto* pane = new LabelPane;
    pane->Init(0);
    window->AddPane(pane);
    auto* box = new K_GroupBox;
    box->Init();
    box->SetBounds(IntRect{10, 10, 150, 110});
    ASSERT_TRUE(box->SetText("Group"));
    pane->AddControl(box);
    pane->Update(kUpdateFull);
    HWND paneWindow = static_cast<HWND>(pane->GetHwnd());
    // Lets Windows deliver a paint message still waiting for the pane before its pixels are read.
    UpdateWindow(paneWindow);
    // The box draws only its frame and title; the pane's own painting shows inside it.
    EXPECT_EQ(gui::WindowPixel(paneWindow, 80, 60), gui::WindowPixel(paneWindow, 180, 60));
}

namespace {

// A combo box of three items.
class ThreeItemCombo : public K_ComboBox {
public:
    // The test never calls this itself: the control asks for its items, and they are in the list
    // once it has been added to the pane.
    void FillList() override {
        AddString("One");
        AddString("Two");
        AddString("Three");
    }
};

// An edit field that notes the keys it is handed.
class NotingField : public K_EditField {
public:
    std::int32_t HandleKey(std::int32_t key, std::int32_t modifiers) override {
        // Noted before the base class acts, so the list keeps the order of arrival even if
        // handling one key leads to another.
        keys.push_back(key);
        return K_EditField::HandleKey(key, modifiers);
    }
    std::vector<std::int32_t> keys;
};

// Returns a control that has no window yet. A case can still set flags, a range or a group that
// matter when AddControl makes the window.
template <typename Control>
Control* NewControl(const IntRect& bounds) {
    auto* control = new Control;
    control->Init();
    control->SetBounds(bounds);
    return control;
}

HWND Hwnd(NativeWindow window) {
    return static_cast<HWND>(window);
}

LONG_PTR StyleOf(NativeWindow window) {
    return GetWindowLongPtrA(Hwnd(window), GWL_STYLE);
}

}  // namespace

// The cases run in order on one pane, and most leave their controls there, so a new case should
// look at its own controls and not at what the pane holds.
TEST_F(UiDisplay, SystemControls) {
    K_Window* window = MakeWindow(0x807, kCloseDestroys);
    auto* pane = NewRecordingPane();
    window->AddPane(pane);
    const IntRect place{10, 10, 110, 40};
    struct Case {
        const char* name;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"default push button only when flagged before its window",
         [&] {
             auto* early = NewControl<K_PushButton>(place);
             early->SetFocusFlag(1);
             pane->AddControl(early);
             auto* late = NewControl<K_PushButton>(place);
             pane->AddControl(late);
             late->SetFocusFlag(1);
             // The low four bits of the style are the button type, fixed when the window is made.
             // The flag set afterwards changes the control's id but not its type.
             EXPECT_EQ(StyleOf(early->Window()) & 0xF, BS_DEFPUSHBUTTON);
             EXPECT_EQ(StyleOf(late->Window()) & 0xF, BS_PUSHBUTTON);
             EXPECT_EQ(GetDlgCtrlID(Hwnd(late->Window())), kDefaultControlId);
         }},
        {"radio groups are one tab stop",
         [&] {
             // Both buttons share this array, and being first in it is what earns the group and
             // tab-stop styles.
             K_Array* group = NewArray(0, kPointerSize, 4);
             auto* first = NewControl<K_RadioButton>(place);
             auto* second = NewControl<K_RadioButton>(place);
             first->SetGroup(group);
             second->SetGroup(group);
             pane->AddControl(first);
             pane->AddControl(second);
             EXPECT_EQ(StyleOf(first->Window()) & (WS_GROUP | WS_TABSTOP), WS_GROUP | WS_TABSTOP);
             EXPECT_EQ(StyleOf(second->Window()) & (WS_GROUP | WS_TABSTOP), 0);
             EXPECT_EQ(StyleOf(second->Window()) & 0xF, BS_RADIOBUTTON);
             // BS_RADIOBUTTON is not the automatic kind: Windows neither checks the clicked button
             // nor clears the others. The result below therefore comes from the control's own
             // handling of the click.
             SendMessageA(Hwnd(second->Window()), BM_CLICK, 0, 0);
             EXPECT_EQ(first->GetCheck(), 0);
             EXPECT_EQ(second->GetCheck(), 1);
         }},
        {"check box clicked twice, state kept without a window",
         [&] {
             auto* box = NewControl<K_CheckBox>(place);
             pane->AddControl(box);
             SendMessageA(Hwnd(box->Window()), BM_CLICK, 0, 0);
             EXPECT_EQ(box->GetCheck(), 1);
             SendMessageA(Hwnd(box->Window()), BM_CLICK, 0, 0);
             EXPECT_EQ(box->GetCheck(), 0);
             // With no window to ask, the control must answer from the state it kept on removal,
             // and hand it to the new window when it is added again.
             box->SetCheck(1);
             pane->RemoveControl(box);
             EXPECT_EQ(box->Window(), nullptr);
             EXPECT_EQ(box->GetCheck(), 1);
             pane->AddControl(box);
             EXPECT_EQ(SendMessageA(Hwnd(box->Window()), BM_GETCHECK, 0, 0), BST_CHECKED);
         }},
        {"the scroll-bar variant keeps range and position in its window and takes its requests",
         [&] {
             auto* bar = NewControl<K_ScrollBarButton>(IntRect{10, 10, 26, 150});
             // Range and position are set while there is no window, so the readings below prove
             // that AddControl passed them on. SetCheck and GetCheck carry the scroll position in
             // this variant.
             bar->SetScrollRange(0, 200);
             bar->SetCheck(30);
             pane->AddControl(bar);
             HWND control = Hwnd(bar->Window());
             ASSERT_NE(control, nullptr);
             EXPECT_STRCASEEQ(WindowClassOf(control).c_str(), "Scrollbar");
             EXPECT_EQ(StyleOf(control) & 0xF, SBS_VERT);
             int low = -1, high = -1;
             GetScrollRange(control, SB_CTL, &low, &high);
             EXPECT_EQ(low, 0);
             EXPECT_EQ(high, 200);
             EXPECT_EQ(GetScrollPos(control, SB_CTL), 30);
             // What the control sends its pane window moves the control, not the pane.
             const IntRect& frame = pane->Frame();
             // The page step is half the shorter side of the pane's frame, so the expected values
             // are worked out from it and not written as numbers.
             const std::int32_t page =
                 std::min(frame.right - frame.left, frame.bottom - frame.top) / 2;
             const auto request = [&](WORD code) {
                 // A scroll bar reports to its parent window with its own handle in the message.
                 // Sending that by hand follows the same path as a real click, and the handle
                 // tells the pane which control is meant.
                 SendMessageA(Hwnd(pane->GetHwnd()), WM_VSCROLL, MAKEWPARAM(code, 0),
                              reinterpret_cast<LPARAM>(control));
                 return bar->GetCheck();
             };
             // The position starts at 30 and a line is 8, which makes 38.
             EXPECT_EQ(request(SB_LINEDOWN), 38);
             EXPECT_EQ(request(SB_PAGEDOWN), 38 + page);
             EXPECT_EQ(request(SB_BOTTOM), 200);
             EXPECT_EQ(request(SB_LINEDOWN), 200);  // kept within the range
             EXPECT_EQ(request(SB_PAGEUP), 200 - page);
             EXPECT_EQ(request(SB_TOP), 0);
             pane->RemoveControl(bar);
             // Set while detached, so 120 has to come from the control's own copy once a new
             // window exists.
             bar->SetCheck(120);
             pane->AddControl(bar);
             EXPECT_EQ(GetScrollPos(Hwnd(bar->Window()), SB_CTL), 120);
         }},
        {"combo items count from 1",
         [&] {
             auto* combo = NewControl<ThreeItemCombo>(IntRect{10, 10, 110, 100});
             pane->AddControl(combo);
             // 0 means that nothing is selected. Windows counts from 0 with -1 for none, so item 1
             // here is its index 0, and its index 2 is item 3.
             EXPECT_EQ(combo->GetCurrent(), 0);
             combo->SetCurrent(1);
             EXPECT_EQ(SendMessageA(Hwnd(combo->Window()), CB_GETCURSEL, 0, 0), 0);
             SendMessageA(Hwnd(combo->Window()), CB_SETCURSEL, 2, 0);
             EXPECT_EQ(combo->GetCurrent(), 3);
         }},
        {"edit text survives detaching, cut to 255",
         [&] {
             auto* field = NewControl<K_EditField>(place);
             pane->AddControl(field);
             const std::string typed(300, 'a');
             // Written straight into the window, past the control, so the 300 characters are cut
             // only when the control fetches them on being detached.
             SetWindowTextA(Hwnd(field->Window()), typed.c_str());
             pane->RemoveControl(field);
             EXPECT_EQ(field->GetTextLength(), 255);
             pane->AddControl(field);
             EXPECT_EQ(GetWindowTextLengthA(Hwnd(field->Window())), 255);
             char small[8];
             // Eight bytes hold seven characters and the closing zero.
             field->GetText(small, sizeof small);
             EXPECT_STREQ(small, "aaaaaaa");
         }},
        {"edit field applies on losing the focus and before it is disabled",
         [&] {
             auto* field = NewControl<NotingField>(place);
             auto* other = NewControl<K_EditField>(IntRect{10, 50, 110, 70});
             pane->AddControl(field);
             pane->AddControl(other);
             // The field must have the focus before the other can take it away. Losing it and then
             // being disabled hand the field the keys '+' and -1, in that order.
             field->SetFocus();
             other->SetFocus();
             field->SetEnabled(0);
             EXPECT_EQ(field->keys, (std::vector<std::int32_t>{'+', -1}));
             EXPECT_FALSE(IsWindowEnabled(Hwnd(field->Window())));
             EXPECT_EQ(field->HandleKey('\t', 0x10), 0);  // Alt: nothing
         }},
        {"angle field range",
         [&] {
             auto* angle = NewControl<K_NumberField>(place);
             angle->SetRange(0, 360, std::string(300, 'n').c_str());
             EXPECT_EQ(std::string(angle->Name()), std::string(255, 'n'));  // cut, not overrun
             angle->SetRange(0, 360, "Angle");
             pane->AddControl(angle);
             for (const std::int32_t value : {0, 360}) {
                 // Both ends belong to the range, so 0 and 360 pass without an alert.
                 angle->SetInteger(value);
                 EXPECT_EQ(angle->CheckIntegerRange(), 1) << value;
             }
             for (const std::int32_t value : {361, -1}) {
                 angle->SetInteger(value);
                 std::string alert;
                 // The alert holds up the call to CheckIntegerRange until it is closed, so the
                 // code that reads its text and presses OK has to be in place beforehand.
                 WhenShown when(ShownDialog, [&](HWND dialog) {
                     alert = DialogLabelText(dialog);
                     PressKey(FindChild(dialog, "Button", "OK"), VK_RETURN);
                 });
                 EXPECT_EQ(angle->CheckIntegerRange(), 0) << value;
                 EXPECT_EQ(alert, "Angle out of range. (0 to 360)");
             }
         }},
        {"pop-up menu control keeps its left edge",
         [&] {
             auto* popup = NewControl<K_PopupMenuControl>(IntRect{50, 10, 60, 26});
             popup->AppendItem("Small");
             popup->AppendItem("A much longer choice");
             pane->AddControl(popup);
             popup->SetCurrent(1);
             IntRect first;
             popup->GetBounds(&first);
             popup->SetCurrent(2);
             IntRect second;
             popup->GetBounds(&second);
             EXPECT_EQ(first.left, 50);
             EXPECT_EQ(second.left, 50);
             // The width follows the chosen text: the longer item moves the right edge out while
             // the left stays at 50.
             EXPECT_GT(second.right, first.right);
             // The box reaches 16 pixels beyond the bounds on both sides: 50 - 16 = 34 on the
             // left.
             EXPECT_EQ(popup->BoxRect().left, 34);
             EXPECT_EQ(popup->BoxRect().right, second.right + 16);
         }},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message. A failed ASSERT inside a case leaves only that
        // case's function, so the later ones still run.
        SCOPED_TRACE(c.name);
        c.check();
    }
}
