// The Subject toggle on a real window: a click tells the owner, selecting redraws only on a
// change, and the selected pane reads back pressed.
#include "app/subject_button_pane.h"

#include <windows.h>

#include <vector>

#include "app/controller.h"
#include "gui_harness.h"
#include "ui/button_group.h"
#include "ui_display_support.h"

namespace {

// Keeps each command in order of arrival and does nothing else with it, so the test can check both
// how many came and their fields.
struct Owner : K_Controller {
    struct Command {
        K_Object* sender;
        std::int32_t kind, code, value;
    };
    std::vector<Command> commands;
    void ReceiveCommand(K_Object* sender, std::int32_t kind, std::int32_t code,
                        std::int32_t value) override {
        commands.push_back(Command{sender, kind, code, value});
    }
};

// Counts calls whatever their reason, then passes them on so that the pane still draws as usual.
struct CountingSubject : K_SubjectButtonPane {
    int draws = 0;
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override {
        ++draws;
        K_SubjectButtonPane::DrawContents(reason, h, v);
    }
};

TEST_F(UiDisplay, SubjectPaneTellsItsOwnerAndRedrawsOnlyOnChange) {
    K_Window* window = MakeWindow(0x807, kCloseDestroys, IntRect{20, 20, 140, 60});
    Owner owner;
    auto* pane = new CountingSubject;
    pane->Init(0);
    SetEditorOfPane(pane, &owner);
    window->AddPane(pane);

    pane->Update(kUpdateFull);

    pane->MouseDown(10, 10, 0);
    // Fatal on a mismatch, because the checks below index the first command and an empty vector
    // has none.
    ASSERT_EQ(owner.commands.size(), 1u);
    EXPECT_EQ(owner.commands[0].sender, nullptr);
    EXPECT_EQ(owner.commands[0].kind, 10);
    EXPECT_EQ(owner.commands[0].code, -1);
    EXPECT_EQ(owner.commands[0].value, 0);

    // Taken after the update and the click, so draws they caused stay out of the counts below.
    const int before = pane->draws;
    // The click left the pane unselected, so 0 is no change here.
    pane->SetSelected(0);
    EXPECT_EQ(pane->draws, before);
    pane->SetSelected(1);
    EXPECT_EQ(pane->draws, before + 1);
    EXPECT_EQ(pane->Button()->GetState(), kButtonDown);
    // Selecting twice adds one draw in total: the count stays at before + 1.
    pane->SetSelected(1);
    EXPECT_EQ(pane->draws, before + 1);
    pane->SetSelected(0);
    EXPECT_EQ(pane->Button()->GetState(), kButtonUp);
}

}  // namespace
