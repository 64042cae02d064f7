// The Quake Object Properties and Surface Properties dialogs on real windows under Wine, run on
// edit targets of a document's objects: what OK stores and applies, the class list's spawn-flag
// controls, values typed on a page surviving a change of tab, the rigid object, a kind the list
// cannot show, long texts; the surface alignment with OK, Cancel and Revert, and the scales OK
// refuses.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/document.h"
#include "dialog_steps.h"
#include "model/attachment.h"
#include "model/edit_target.h"
#include "model/object_node.h"
#include "model/surface.h"
#include "model_test_support.h"
#include "quake/quake_properties_dialog.h"
#include "quake/quake_property_rules.h"
#include "quake/surface_properties_dialog.h"
#include "quake/writer/quake_entity.h"
#include "ui_display_support.h"

namespace {

using QuakeSteps = DialogSteps<K_QuakePropertiesDialog, ActiveQuakePropertiesDialog>;
using SurfaceSteps = DialogSteps<K_SurfacePropertiesDialog, ActiveSurfacePropertiesDialog>;

// A title with no matching button reads as unchecked as well, so an EXPECT_FALSE on this does not
// prove that the control is there; use FindChild or DialogButton for that.
bool IsChecked(HWND dialog, const char* title) {
    HWND button = DialogButton(dialog, title);
    return button && SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Picks a row of the first combo box as the user would: the selection, then its notice.
void ChooseRow(HWND dialog, std::int32_t row) {
    const std::vector<HWND> lists = ChildrenOfClass(dialog, "ComboBox");
    // The ASSERT returns from this helper alone: the calling step goes on after a failure here,
    // with no row chosen.
    ASSERT_FALSE(lists.empty());
    HWND list = lists.front();
    // Rows count from 1 and combo box entries from 0, so row 1 selects entry 0. Row 0, which
    // QuakeKindToListRow gives for a kind outside the list, becomes -1, which clears the
    // selection.
    SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(row - 1), 0);
    // CB_SETCURSEL sends no notice to the parent, so the dialog would not learn of the new
    // selection. The WM_COMMAND is built here as the control would send it: the control's id and
    // the notice code in the first parameter, the list's handle in the second.
    SendMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), CBN_SELENDOK),
                 reinterpret_cast<LPARAM>(list));
}

// "?" stands for a dialog without a combo box, which keeps that case apart from the empty string
// read from a list that has no row selected.
std::string ListText(HWND dialog) {
    const std::vector<HWND> lists = ChildrenOfClass(dialog, "ComboBox");
    return lists.empty() ? "?" : WindowTextOf(lists.front());
}

// Gives each test a fresh document and one box in it. The tests change the box directly before a
// run, or read its record and the document's modified mark after one, to see what the dialog left
// behind.
class QuakePropertiesDisplay : public UiDisplay {
protected:
    void SetUp() override {
        UiDisplay::SetUp();
        document_ = new K_Document;
        ASSERT_EQ(document_->Init(), 0);
        box_ = NewSquareBox(document_->Holder(), 1, 1, 0);
        // Cleared after the box is made, so that a modified mark found later comes from the dialog
        // run and not from this setup.
        document_->SetModified(0);
    }
    void TearDown() override {
        // The reverse of SetUp: the box goes while the document whose holder it was made with
        // still exists, and the base fixture is torn down last.
        box_->Dispose();
        document_->Destroy();
        UiDisplay::TearDown();
    }
    // Runs the dialog on a target of the box with the steps; the result code.
    std::int32_t RunOnBox(std::vector<QuakeSteps::Step> steps, std::int32_t page = 1) {
        auto* target = new K_ObjectEditTarget;
        target->Init();
        target->LoadFromObject(box_);
        // Taken before the steps are moved into the runner, since the vector's size cannot be
        // relied on after the move.
        const std::size_t count = steps.size();
        // The runner has to exist before the dialog opens, because the next call comes back only
        // when the dialog has closed. The last step must therefore press a button that closes it,
        // OK or Cancel in these tests.
        QuakeSteps run(std::move(steps));
        const std::int32_t result = RunQuakeObjectProperties(target, page, document_);
        // A dialog that closes too early leaves steps undone, and their expectations would be
        // skipped without a word; comparing the count turns that into a failure. EXPECT rather
        // than ASSERT lets the target be freed in that case too.
        EXPECT_EQ(run.Done(), count);
        EXPECT_EQ(ActiveQuakePropertiesDialog(), nullptr);
        target->Free();
        return result;
    }
    // Reads the box's own attachments and not the edit target's, so a record found here was really
    // applied to the object. False means that no record was found, as after a Cancel on a new box.
    bool BoxRecord(QuakeEntityRecord* record) const {
        return FindQuakeRecord(box_->GetAttachments(), record) == 1;
    }

    K_Document* document_ = nullptr;
    K_ObjectNode* box_ = nullptr;
};

TEST_F(QuakePropertiesDisplay, OkWithoutARecordStoresTheDefaultsAndMarksTheDocument) {
    const std::int32_t result = RunOnBox({[](K_QuakePropertiesDialog*, HWND dialog) {
        EXPECT_EQ(WindowTextOf(dialog), "Quake Object Properties");
        RECT client;
        GetClientRect(dialog, &client);
        // A client rectangle starts at 0, 0, so its right and bottom are the width and height of
        // the area inside the frame.
        EXPECT_EQ(client.right, kQuakePropertiesWidth);
        EXPECT_EQ(client.bottom, kQuakePropertiesHeight);
        EXPECT_EQ(ListText(dialog), "Geometry");
        for (const char* skill : {"Beginner", "Intermediate", "Advanced", "Deathmatch"})
            EXPECT_TRUE(IsChecked(dialog, skill)) << skill;
        EXPECT_EQ(FindChild(dialog, "Button", "&Revert"), nullptr);
        PressDialogButton(dialog, "OK");
    }});
    EXPECT_EQ(result, kQuakePropertiesOk);
    QuakeEntityRecord record{};
    ASSERT_TRUE(BoxRecord(&record));
    EXPECT_EQ(record.entityKind, 1);
    // The four values are summed to check them at once: with 1 for a level that is on, 4 means
    // that none was left out.
    EXPECT_EQ(record.skillEasy + record.skillMedium + record.skillHard + record.deathmatch, 4);
    EXPECT_EQ(record.light, kDialogDefaultLight);
    // These are the defaults of the record, not those of the pages: an Attributes page loaded
    // without a record starts with speed 100 and wait 10, and an Interaction page with damage 20.
    // Pages that were not opened must not write their own starting values.
    EXPECT_EQ(record.speed, 120);
    EXPECT_EQ(record.wait, 5);
    EXPECT_EQ(record.lip, 3);
    EXPECT_EQ(record.damage, 10);
    EXPECT_EQ(record.delay, 1);
    EXPECT_EQ(record.height, 200);
    EXPECT_EQ(document_->IsModified(), 1);
}

TEST_F(QuakePropertiesDisplay, DoorsStoreTheFlagsTheirControlsShow) {
    struct Case {
        std::int32_t kind;
        const char* click;  // null: none
        std::vector<const char*> checked;
        std::int32_t flags;
    };
    // For the door, one click on the second check box gives 0x2. Kind 74 gets no click: the choice
    // of the class itself checks the first button of both radio groups, "Left First" for 0x2 and
    // "Trigger Only" for 0x8, together 0xA.
    const Case cases[] = {
        {kQuakeDoor, "Start Open", {}, 0x2},
        {74, nullptr, {"Left First", "Trigger Only"}, 0x2 | 0x8},
    };
    // Both cases use the same box, so the second run opens on the door record stored by the first.
    // The choice of the new class has to replace the door's controls and flags.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The choice is a step of its own, so that the next step looks at the controls after the
        // dialog has dealt with it. Capturing by reference works because RunOnBox finishes the
        // steps before it returns, while the case is still alive.
        RunOnBox({[&](K_QuakePropertiesDialog*, HWND dialog) {
                      ChooseRow(dialog, QuakeKindToListRow(c.kind));
                  },
                  [&](K_QuakePropertiesDialog*, HWND dialog) {
                      if (c.kind == kQuakeDoor) {
                          for (const char* label : {"Toggle Open/Close", "Start Open", "Don't Link",
                                                    "Gold Key", "Silver Key"})
                              EXPECT_FALSE(IsChecked(dialog, label)) << label;
                          EXPECT_EQ(FindChild(dialog, "Button", "Spawnflag 5"), nullptr);
                      } else {
                          EXPECT_FALSE(IsChecked(dialog, "Open Once"));
                          EXPECT_FALSE(IsChecked(dialog, "Down First"));
                          EXPECT_FALSE(IsChecked(dialog, "Shoot Only"));
                      }
                      for (const char* label : c.checked)
                          EXPECT_TRUE(IsChecked(dialog, label)) << label;
                      if (c.click) PressDialogButton(dialog, c.click);
                      PressDialogButton(dialog, "OK");
                  }});
        QuakeEntityRecord record{};
        ASSERT_TRUE(BoxRecord(&record));
        EXPECT_EQ(record.entityKind, c.kind);
        // The flags word is shared with other pages, which keep light and geometry bits in it. The
        // comparison is limited to the low byte, where the spawn flags of these two doors lie.
        EXPECT_EQ(record.flags & 0xFF, c.flags);
    }
}

TEST_F(QuakePropertiesDisplay, HealthReadsFifteenOnLoadAndTenOnAChoice) {
    QuakeEntityRecord health = DialogDefaultQuakeRecord();
    health.entityKind = 16;
    // Put on the box before the run, so the dialog opens on an existing record and takes its
    // controls from loading, not from a choice.
    ASSERT_EQ(StoreQuakeRecord(box_->GetAttachments(), health), 1);
    RunOnBox({[](K_QuakePropertiesDialog*, HWND dialog) {
                  EXPECT_NE(FindChild(dialog, "Button", "Rotten (only 15 health)"), nullptr);
                  EXPECT_TRUE(IsChecked(dialog, "Normal"));
                  // The same kind is chosen again. The kind does not change, yet the label goes
                  // from 15 to 10, because loading a record and choosing a row fill in different
                  // texts for this class.
                  ChooseRow(dialog, QuakeKindToListRow(16));
              },
              [](K_QuakePropertiesDialog*, HWND dialog) {
                  EXPECT_NE(FindChild(dialog, "Button", "Rotten (only 10 health)"), nullptr);
                  PressDialogButton(dialog, "Cancel");
              }});
}

TEST_F(QuakePropertiesDisplay, TypedValuesSurviveAChangeOfTabAndCancelKeepsTheObject) {
    // Index 1 opens the Attributes page and index 3 the Help page, as the page numbers checked in
    // the following steps confirm.
    RunOnBox({[](K_QuakePropertiesDialog* quake, HWND) { quake->Tabs()->SelectIndex(1); },
              [](K_QuakePropertiesDialog* quake, HWND dialog) {
                  EXPECT_EQ(quake->PageNumber(), kQuakeAttributesPage);
                  // The Object page stored on leaving: its defaults are the record's now.
                  HWND speed = FindChild(dialog, "Edit", "120");
                  // 120 is the record's default speed; an Attributes page loaded without a record
                  // would show 100. Finding 120 shows that leaving the Object page had already put
                  // a record on the target.
                  ASSERT_NE(speed, nullptr);
                  SetWindowTextA(speed, "333");
                  quake->Tabs()->SelectIndex(3);
              },
              [](K_QuakePropertiesDialog* quake, HWND) {
                  EXPECT_EQ(quake->PageNumber(), kQuakeHelpPage);
                  quake->Tabs()->SelectIndex(1);
              },
              [](K_QuakePropertiesDialog*, HWND dialog) {
                  // The way back leads through the Help page, so 333 must come from what was
                  // stored when the Attributes page was left.
                  EXPECT_NE(FindChild(dialog, "Edit", "333"), nullptr);
                  PressDialogButton(dialog, "Cancel");
              }});
    QuakeEntityRecord record{};
    // The changes of tab stored values on the edit target alone. The box had no record before the
    // run, and after Cancel it still has none.
    EXPECT_FALSE(BoxRecord(&record));
    EXPECT_EQ(document_->IsModified(), 0);
}

TEST_F(QuakePropertiesDisplay, ARigidObjectsClassListAndGeometryAreDisabled) {
    // Set before RunOnBox, which loads the target from the box and so passes the flag on to the
    // dialog.
    box_->SetOwnFlags(kNodeRigid);
    RunOnBox({[](K_QuakePropertiesDialog* quake, HWND dialog) {
                  const std::vector<HWND> lists = ChildrenOfClass(dialog, "ComboBox");
                  ASSERT_FALSE(lists.empty());
                  EXPECT_FALSE(IsWindowEnabled(lists.front()));
                  // Index 4 is the page with the geometry controls, which a rigid object disables
                  // as it does the class list.
                  quake->Tabs()->SelectIndex(4);
              },
              [](K_QuakePropertiesDialog*, HWND dialog) {
                  EXPECT_FALSE(IsWindowEnabled(DialogButton(dialog, "Solid Geometry")));
                  EXPECT_FALSE(IsWindowEnabled(DialogButton(dialog, "Custom object has Geometry")));
                  PressDialogButton(dialog, "Cancel");
              }});
}

TEST_F(QuakePropertiesDisplay, OkKeepsAKindTheListCannotShowAndCutsLongTexts) {
    QuakeEntityRecord wall = DialogDefaultQuakeRecord();
    wall.entityKind = kQuakeDeathmatchWall;
    wall.flags = 0x5;
    ASSERT_EQ(StoreQuakeRecord(box_->GetAttachments(), wall), 1);
    RunOnBox({[](K_QuakePropertiesDialog*, HWND dialog) {
        // This kind has no row in the list, so nothing is selected and the text is empty. OK must
        // then keep the stored kind and its flags, 0x5, instead of falling back to the first row.
        EXPECT_EQ(ListText(dialog), "");
        const std::vector<HWND> fields = ChildrenOfClass(dialog, "Edit");
        ASSERT_GE(fields.size(), 2u);
        // The second edit field is the comment, as the length checked below shows: of the 300
        // characters typed, 255 are kept.
        SetWindowTextA(fields[1], std::string(300, 'c').c_str());
        PressDialogButton(dialog, "OK");
    }});
    QuakeEntityRecord record{};
    ASSERT_TRUE(BoxRecord(&record));
    EXPECT_EQ(record.entityKind, kQuakeDeathmatchWall);
    EXPECT_EQ(record.flags & 0xFF, 0x5);
    EXPECT_EQ(std::strlen(record.comment), 255u);
}

// ---- Surface Properties ------------------------------------------------------------------------

class SurfacePropertiesDisplay : public QuakePropertiesDisplay {
protected:
    // Runs the dialog on a target of the box's top surface holding `alignment`; the result and
    // what the target holds afterwards.
    std::int32_t RunOnSurface(std::vector<SurfaceSteps::Step> steps,
                              const QuakeAlignment& alignment, QuakeAlignment* after,
                              bool* applied) {
        auto* target = new K_SurfaceEditTarget;
        target->Init();
        target->LoadFromSurface(box_->GetSurface(0));
        // Set after the load, so that the dialog starts from the alignment given by the test and
        // not from the surface's own.
        target->SetTextureAlignment(alignment);
        const std::size_t count = steps.size();
        SurfaceSteps run(std::move(steps));
        const std::int32_t result = K_SurfacePropertiesDialog::Run(target, 1, document_);
        EXPECT_EQ(run.Done(), count);
        EXPECT_EQ(ActiveSurfacePropertiesDialog(), nullptr);
        *after = target->GetTextureAlignment();
        *applied = target->Attachments() == nullptr;
        // Both results are read before the target is freed. `applied` relies on the target having
        // no attachments left once OK has applied it, while after a Cancel they are still there.
        target->Free();
        return result;
    }
};

// Types the texts into the fields in order, the last two being the X and Y scale. A shorter list
// leaves the remaining fields as they are, so {"99"} changes the first one alone; more than five
// texts would run past the fields.
void TypeAlignment(HWND dialog, const std::vector<const char*>& texts) {
    const std::vector<HWND> fields = ChildrenOfClass(dialog, "Edit");
    ASSERT_EQ(fields.size(), 5u);
    for (std::size_t i = 0; i < texts.size(); ++i)
        SetWindowTextA(fields[i], texts[i]);
}

TEST_F(SurfacePropertiesDisplay, OkStoresTheFiveValuesAppliesAndMarksTheDocument) {
    QuakeAlignment after;
    bool applied = false;
    const std::int32_t result =
        RunOnSurface({[](K_SurfacePropertiesDialog*, HWND dialog) {
                         EXPECT_EQ(WindowTextOf(dialog), "Surface Properties");
                         RECT client;
                         GetClientRect(dialog, &client);
                         EXPECT_EQ(client.right, kSurfacePropertiesWidth);
                         EXPECT_EQ(client.bottom, kSurfacePropertiesHeight);
                         const std::vector<HWND> fields = ChildrenOfClass(dialog, "Edit");
                         ASSERT_EQ(fields.size(), 5u);
                         EXPECT_EQ(WindowTextOf(fields[0]), "1");
                         EXPECT_EQ(WindowTextOf(fields[2]), "3");
                         // Compared as a number, so the test does not depend on how many decimals
                         // the field shows for 2.5.
                         EXPECT_EQ(std::stod(WindowTextOf(fields[4])), 2.5);
                         EXPECT_EQ(GetDlgCtrlID(DialogButton(dialog, "&Revert")), 5012);
                         TypeAlignment(dialog, {"10", "-20", "45", "0.5", "2"});
                         PressDialogButton(dialog, "OK");
                     }},
                     QuakeAlignment{1, 2, 3, 1.5, 2.5}, &after, &applied);
    EXPECT_EQ(result, kSurfacePropertiesOk);
    EXPECT_EQ(after, (QuakeAlignment{10, -20, 45, 0.5, 2.0}));
    EXPECT_TRUE(applied);
    EXPECT_EQ(document_->IsModified(), 1);
}

TEST_F(SurfacePropertiesDisplay, CancelKeepsTheValuesAndRevertStaysOpen) {
    QuakeAlignment after;
    // Starts as the opposite of the expected result, so the false checked below has to come from
    // the run.
    bool applied = true;
    const QuakeAlignment before{4, 5, 6, 1.0, 1.0};
    const std::int32_t result =
        RunOnSurface({[](K_SurfacePropertiesDialog*, HWND dialog) {
                          TypeAlignment(dialog, {"99"});
                          // Revert ends this step, and the next one can run only if the dialog is
                          // still there: had Revert closed it, the count of steps in RunOnSurface
                          // would fail.
                          PressDialogButton(dialog, "&Revert");
                      },
                      [](K_SurfacePropertiesDialog*, HWND dialog) {
                          // Still open, and the fields show what was typed.
                          EXPECT_NE(FindChild(dialog, "Edit", "99"), nullptr);
                          PressDialogButton(dialog, "Cancel");
                      }},
                     before, &after, &applied);
    EXPECT_EQ(result, kSurfacePropertiesCancel);
    EXPECT_EQ(after, before);
    EXPECT_FALSE(applied);
    EXPECT_EQ(document_->IsModified(), 0);
}

// A scale divides the texture's axes: OK refuses one that is 0 with an alert that says 0 is
// refused, and text that is no number or a number not finite or beyond the largest either way
// with the field's range alert; the dialog stays open with the focus on the field, and nothing
// reaches the target until OK takes good values.
TEST_F(SurfacePropertiesDisplay, OkRefusesAScaleThatIsZeroOrNotFinite) {
    struct Case {
        const char* scaleX;
        const char* scaleY;
        const char* refusal;  // null: OK takes both
    };
    // The alert texts are named because the cases are later told apart by these pointers and not
    // by comparing the strings; a case must use one of the four constants, not a copy of the text.
    const char* const kX = "X Scale out of range. (-65536.000000 to 65536.000000)";
    const char* const kY = "Y Scale out of range. (-65536.000000 to 65536.000000)";
    const char* const kZeroX = "X Scale cannot be 0. (-65536.000000 to 65536.000000, not 0)";
    const char* const kZeroY = "Y Scale cannot be 0. (-65536.000000 to 65536.000000, not 0)";
    // "1e999" is too large for a double and "-0" compares equal to 0, so both are refused although
    // they read as numbers. 1e5 and -70000 lie beyond 65536 either way, while exactly 65536 and
    // -65536 are accepted, as are small and negative scales.
    const Case cases[] = {
        {"1e999", "1", kX},      {"1", "inf", kY},
        {"nan", "1", kX},        {"0", "1", kZeroX},
        {"1", "-0", kZeroY},     {"abc", "1", kX},
        {"1", "1e5", kY},        {"-70000", "1", kX},
        {"-0.5", "2", nullptr},  {"65536", "-65536", nullptr},
        {"0.001", "1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scaleX) + " / " + c.scaleY);
        std::string alert;
        bool refocused = false;
        std::vector<SurfaceSteps::Step> steps{[&](K_SurfacePropertiesDialog*, HWND dialog) {
            TypeAlignment(dialog, {"1", "2", "3", c.scaleX, c.scaleY});
            PressDialogButton(dialog, "OK");
        }};
        // A refused case needs two more steps: one to read and close the alert, and one to enter
        // good values, without which the dialog would stay open and the run would not end.
        if (c.refusal) {
            steps.push_back([&](K_SurfacePropertiesDialog*, HWND) {
                HWND shown = ShownDialog();
                alert = DialogLabelText(shown);
                PressDialogButton(shown, "OK");
            });
            steps.push_back([&](K_SurfacePropertiesDialog*, HWND dialog) {
                const std::vector<HWND> fields = ChildrenOfClass(dialog, "Edit");
                ASSERT_EQ(fields.size(), 5u);
                // Compares pointers. The scales are the fourth and fifth edit fields, so a refusal
                // of X expects the focus on index 3 and one of Y on index 4.
                const bool x = c.refusal == kX || c.refusal == kZeroX;
                refocused = GetFocus() == fields[x ? 3 : 4];
                // Differs from both the refused values and the starting alignment, so the final
                // check can tell which entry reached the target.
                TypeAlignment(dialog, {"1", "2", "3", "4", "0.25"});
                PressDialogButton(dialog, "OK");
            });
        }
        QuakeAlignment after;
        bool applied = false;
        const QuakeAlignment before{0, 0, 0, 1.0, 1.0};
        EXPECT_EQ(RunOnSurface(std::move(steps), before, &after, &applied), kSurfacePropertiesOk);
        EXPECT_TRUE(applied);
        if (c.refusal) {
            EXPECT_EQ(alert, c.refusal);
            EXPECT_TRUE(refocused) << "the focus is back on the refused scale";
            EXPECT_EQ(after, (QuakeAlignment{1, 2, 3, 4.0, 0.25}));
        } else {
            // The expected scale is converted from the same text, so 0.001, which has no exact
            // binary form, still compares equal.
            EXPECT_EQ(after, (QuakeAlignment{1, 2, 3, std::atof(c.scaleX), std::atof(c.scaleY)}));
        }
    }
}

}  // namespace
