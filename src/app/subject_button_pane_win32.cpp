// The Subject toggle pane.
#include "app/subject_button_pane.h"

#include <new>

#include "app/controller.h"
#include "core/cursor.h"
#include "draw/port_win32.h"
#include "ui/button_colours.h"
#include "ui/button_group.h"
#include "ui/event_utilities.h"

namespace {

constexpr std::uint8_t kSubjectButtonKind = 32;
constexpr RgbColor kSelectedText{0xFFFF, 0xFFFF, 0x4000};
constexpr RgbColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RgbColor kBlack{0, 0, 0};

}  // namespace

void K_SubjectButtonPane::Init(std::int32_t creationFlags) {
    K_Pane::Init(creationFlags);
    button_ = ButtonRecord::New();
    // The pane stays usable without a button record: DrawContents then falls back to a plain
    // frame.
    if (button_ != nullptr) button_->Init(kSubjectButtonKind);
    selected_ = 0;
    auto* label = new (std::nothrow) K_TextLabel;
    if (label == nullptr) return;
    label->Init();
    label->SetText("Subject");
    label->SetBounds(IntRect{5, 2, 54, 18});
    AddControl(label);
}

// The record goes first because the base Destroy ends the pane, after which its members must not
// be touched.
void K_SubjectButtonPane::Destroy() {
    if (button_ != nullptr) button_->Free();
    button_ = nullptr;
    K_Pane::Destroy();
}

// The button's state is taken from selected_ at each drawing, so SetSelected only stores the flag
// and asks for an update. A selected pane at depth 2 gets white text in a plain frame, at depth 3
// the kSelectedText colour in a plain frame, and from depth 4 that colour on the drawn button.
void K_SubjectButtonPane::DrawContents(std::int32_t, std::int32_t, std::int32_t) {
    BeginDrawing();
    const std::int32_t depth = PortDepth();
    RgbColor text = kBlack;
    if (button_ != nullptr) button_->state = selected_ != 0 ? kButtonDown : kButtonUp;
    if (selected_ != 0) text = depth < 3 ? kWhite : kSelectedText;
    if (depth < 4 || button_ == nullptr) {
        DrawFrameRect(content_, selected_);
    } else {
        button_->SetRect(content_);
        button_->Draw();
    }
    SetForeColor(text);
    if (Controls() != nullptr) Controls()->DrawAll();
    EndDrawing();
    CopyOffscreenToScreen(content_);
}

void K_SubjectButtonPane::AdjustFrame(IntRect* rect, IntPoint*, std::int32_t, std::int32_t small) {
    if (ownerController_ != nullptr) ownerController_->AdjustPaneFrame(rect, small, 32);
}

// A click leaves selected_ alone: the owner hears of it and switches the pane through SetSelected.
// Without an owner only the beep remains.
void K_SubjectButtonPane::MouseDown(std::int32_t, std::int32_t, std::int32_t) {
    PlayAlertBeep(0);
    if (ownerController_ != nullptr)
        ownerController_->ReceiveCommand(nullptr, kNoticePaneClicked, -1, 0);
}

void K_SubjectButtonPane::MouseMove(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    SetCursorById(0);
}

// Values are compared, not truth: going from 1 to 2 stores the flag and redraws.
void K_SubjectButtonPane::SetSelected(std::int32_t flag) {
    if (flag == selected_) return;
    selected_ = flag;
    Update(kUpdateFull);
}

// A null pane fails the cast and is passed over; a null editor detaches the pane, whose handlers
// test for an owner.
void SetEditorOfPane(K_Pane* pane, K_Controller* editor) {
    if (auto* subject = dynamic_cast<K_SubjectButtonPane*>(pane))
        subject->SetOwnerController(editor);
}
