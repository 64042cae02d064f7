// Controls and control lists: attachment, tab and focus order, offering presses, movement and
// commands, button ids and label texts.
#include "ui/control.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ui/button.h"

namespace {

// A control that writes down what reaches it.
class RecordingControl : public K_Control {
public:
    // The log is borrowed: it must outlive the control, which still writes to it while being
    // freed.
    RecordingControl(std::vector<std::string>* log, const char* name) : log_(log), name_(name) {}
    void SetOwner(K_Pane* pane) override {
        K_Control::SetOwner(pane);
        log_->push_back(name_ + " attach");
    }
    void ClearOwner() override {
        K_Control::ClearOwner();
        log_->push_back(name_ + " detach");
    }
    void TakeFocus() override { log_->push_back(name_ + " focus"); }
    // Logs before calling the base, so that no member is read once the base has released the
    // control.
    void Free() override {
        log_->push_back(name_ + " free");
        K_Control::Free();
    }
    // Answers a plain 1 inside the bounds, so any other number coming out of a list's MouseDown
    // was made by the list.
    std::int32_t MouseDown(std::int32_t h, std::int32_t v, std::int32_t) override {
        return PointInRect(h, v, bounds_) ? 1 : 0;
    }
    // Answers with the window's own address, so a test can tell which control took the command. A
    // null control gives 0 even while window_ is null.
    std::intptr_t HandleCommand(NativeWindow control, std::int32_t) override {
        return control == window_ ? reinterpret_cast<std::intptr_t>(window_) : 0;
    }
    NativeWindow window_ = nullptr;

private:
    std::vector<std::string>* log_;
    std::string name_;
};

// The control is on the heap and ends through Free, called directly or by the Dispose of the list
// holding it. With the default empty bounds no point hits it.
RecordingControl* MakeControl(std::vector<std::string>* log, const char* name,
                              const IntRect& bounds = IntRect{}) {
    auto* control = new RecordingControl(log, name);
    control->Init();
    control->SetBounds(bounds);
    return control;
}

// The address of a static gives the same non-null pointer at each call. It is only good for
// comparing: there is no pane behind it to call.
K_Pane* FakePane() {
    static int marker;
    return reinterpret_cast<K_Pane*>(&marker);
}

}  // namespace

TEST(ControlList, AddAttachesOnceListed) {
    std::vector<std::string> log;
    K_ControlList* list = NewControlList();
    RecordingControl* a = MakeControl(&log, "a");
    list->Add(a);
    EXPECT_TRUE(log.empty());  // no owner yet
    list->AttachAll(FakePane());
    // Adding a listed control again attaches it again but does not list it twice: the log gets a
    // second "a attach", the count stays 1.
    list->Add(a);
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"a attach", "a attach"}));
    EXPECT_EQ(a->Owner(), FakePane());

    RecordingControl* outside = MakeControl(&log, "outside");
    EXPECT_LT(list->Remove(outside), 0);
    EXPECT_EQ(list->Remove(a), 0);
    EXPECT_EQ(a->Owner(), nullptr);
    EXPECT_EQ(list->Count(), 0);
    // Listed again so that Dispose frees it; "outside" is in no list and has to be freed by hand.
    // Clearing the log drops the attach and detach entries, leaving just the frees to compare.
    list->Add(a);
    log.clear();
    list->Dispose();
    outside->Free();
    EXPECT_EQ(log, (std::vector<std::string>{"a free", "outside free"}));
}

TEST(ControlList, FocusFollowsTheTabOrder) {
    std::vector<std::string> log;
    K_ControlList* list = NewControlList();
    RecordingControl* a = MakeControl(&log, "a");
    RecordingControl* b = MakeControl(&log, "b");
    RecordingControl* c = MakeControl(&log, "c");
    for (K_Control* control :
         {static_cast<K_Control*>(a), static_cast<K_Control*>(b), static_cast<K_Control*>(c)})
        list->Add(control);
    list->FocusNext(a);  // no tab order yet: nothing
    EXPECT_TRUE(log.empty());
    list->AddToTabOrder(a);
    list->AddToTabOrder(b);
    // A null current control starts at the head of the order. The four calls give null to a, a to
    // b, b to a, and c to itself.
    list->FocusNext(nullptr);
    list->FocusNext(a);
    list->FocusNext(b);  // the last wraps to the first
    list->FocusNext(c);  // outside the tab order: focuses itself
    EXPECT_EQ(log, (std::vector<std::string>{"a focus", "b focus", "a focus", "c focus"}));

    list->RemoveFromTabOrder(a);
    list->RemoveFromTabOrder(b);
    // Removing the last entry leaves a null order, not an empty one, and the next AddToTabOrder
    // has to bring it back.
    EXPECT_EQ(list->TabOrder(), nullptr);
    list->AddToTabOrder(c);
    ASSERT_NE(list->TabOrder(), nullptr);
    EXPECT_EQ(list->TabOrder()->Count(), 1);
    list->Dispose();
}

TEST(ControlList, OffersPressesMovementAndCommands) {
    std::vector<std::string> log;
    K_ControlList* list = NewControlList();
    RecordingControl* a = MakeControl(&log, "a", IntRect{0, 0, 10, 10});
    RecordingControl* b = MakeControl(&log, "b", IntRect{5, 5, 20, 20});
    list->Add(a);
    list->Add(b);
    // MouseDown answers the one-based place of the control that took the press. (7, 7) lies in
    // both and goes to a, listed first; (15, 15) lies only in b, hence 2.
    EXPECT_EQ(list->MouseDown(7, 7, 0), 1);
    EXPECT_EQ(list->MouseDown(15, 15, 0), 2);
    EXPECT_EQ(list->MouseDown(25, 25, 0), 0);
    EXPECT_EQ(list->MouseMove(7, 7, 0), 1);    // the base answer 1 stops at the first
    // Here b takes the point, yet the answer is 1 and not 2: MouseMove passes on the control's own
    // answer, not its place.
    EXPECT_EQ(list->MouseMove(10, 10, 0), 1);  // right and bottom edges lie outside a
    EXPECT_EQ(list->MouseMove(30, 30, 0), 0);

    int windowB = 0;
    b->window_ = &windowB;
    // The window_ of a is still null, so a answers 0 and the offer goes on to b.
    EXPECT_EQ(list->HandleCommand(&windowB, 0), reinterpret_cast<std::intptr_t>(&windowB));
    int other = 0;
    EXPECT_EQ(list->HandleCommand(&other, 0), 0);
    EXPECT_EQ(list->FindByStyle(~0u), nullptr);
    list->Dispose();
}

TEST(Controls, DefaultsAndTextStyle) {
    K_TextLabel* label = new K_TextLabel;
    label->Init();
    ControlTextStyle style;
    label->GetTextStyle(&style);
    EXPECT_EQ(style.font, 7);
    EXPECT_EQ(style.size, 8);
    EXPECT_EQ(style.flags, 3);
    EXPECT_EQ(label->IsEnabled(), 1);
    label->SetTextStyle(ControlTextStyle{1, 2, 3, 4, 0x18002});
    label->GetTextStyle(&style);
    // 0x18002 loses bit 16 and leaves 0x8002, which is 32770; less 65536 that is -32766, or
    // -0x7FFE.
    EXPECT_EQ(style.flags, -0x7FFE);  // the low 16 bits, sign-extended
    label->Free();
}

// Case, ampersand and trailing space all count in the match. Every other title, empty and null
// included, shares 5011, so that id does not tell two such buttons apart.
TEST(Controls, ButtonIdsFromExactTitles) {
    struct Case {
        const char* title;
        std::int32_t id;
    };
    const Case cases[] = {{"OK", 1},         {"Cancel", 2}, {"&Yes", 6},
                          {"&No", 7},        {"Ok", 5011},  {"Yes", 5011},
                          {"Cancel ", 5011}, {"", 5011},    {nullptr, 5011}};
    for (const Case& c : cases)
        EXPECT_EQ(K_Button::IdFromTitle(c.title), c.id);
}

TEST(Controls, LabelTextIsBoundedOnTheWayOut) {
    K_TextLabel* label = new K_TextLabel;
    label->Init();
    // Filled beforehand, so the empty result below proves that GetText wrote a terminator.
    char buffer[6] = "xxxxx";
    label->GetText(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(label->GetTextLength(), 0);
    ASSERT_TRUE(label->SetText("A longer label"));
    EXPECT_EQ(label->GetTextLength(), 14);
    // The label keeps all 14 characters; only the copy is cut, to five and the terminator in a
    // buffer of six.
    label->GetText(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "A lon");
    label->Free();
}
