// The Object Properties dialog on real windows under Wine, on targets of a box's surface and of a
// surface feature: its frame and buttons, Cancel, OK and Revert, the Text and URL pages across a
// change of tab, the side row, and the Sound page's choice, tags and "Browse".
#include <windows.h>

#include <dlgs.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/document.h"
#include "dialog_steps.h"
#include "editors/object_properties_dialog.h"
#include "editors/object_property_values.h"
#include "math/length_text.h"
#include "model/attachment.h"
#include "model/attachment_records.h"
#include "model/edit_target.h"
#include "model/object_node.h"
#include "model/sound_list.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "model_test_support.h"
#include "ui_display_support.h"

namespace {

using Steps = DialogSteps<K_ObjectPropertiesDialog, ActiveObjectPropertiesDialog>;
using Bytes = std::vector<std::uint8_t>;

// The page's edit fields in creation order.
HWND Field(HWND dialog, std::size_t index) {
    // The index counts only the fields found at the moment of the call, so the same number means
    // another field after a change of tab. An index past the end gives null.
    const std::vector<HWND> fields = ChildrenOfClass(dialog, "Edit");
    return index < fields.size() ? fields[index] : nullptr;
}

// A missing field reads as "?", which keeps it apart from a field that is there but empty.
std::string FieldText(HWND dialog, std::size_t index) {
    HWND field = Field(dialog, index);
    return field ? WindowTextOf(field) : "?";
}

// Replaces the whole text of the field. A failed assertion here leaves only this helper, so the
// step that called it goes on.
void Type(HWND dialog, std::size_t index, const char* text) {
    HWND field = Field(dialog, index);
    ASSERT_NE(field, nullptr);
    SetWindowTextA(field, text);
}

// Takes the first combo box in the dialog, or null on a page without one.
HWND SoundList(HWND dialog) {
    const std::vector<HWND> lists = ChildrenOfClass(dialog, "ComboBox");
    return lists.empty() ? nullptr : lists.front();
}

std::string SoundShown(HWND dialog) {
    HWND list = SoundList(dialog);
    if (!list) return "?";
    // The answer is negative when no entry is selected. That gives an empty string, while a page
    // without a list gives "?".
    const LRESULT item = SendMessageA(list, CB_GETCURSEL, 0, 0);
    if (item < 0) return "";
    char text[300] = {};
    SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text));
    return text;
}

// Chooses the entry named exactly `name` as the user would: the selection, then its notice.
void ChooseSound(HWND dialog, const char* name) {
    HWND list = SoundList(dialog);
    ASSERT_NE(list, nullptr);
    // The start index of -1 searches the whole list from its first entry. The match covers the
    // full text, so "ghost" would not find "ghostly".
    const LRESULT item = SendMessageA(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>(name));
    ASSERT_GE(item, 0) << name;
    // Setting the selection by message sends no notice to the parent, so the dialog would not
    // learn of the choice without the next call.
    SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    // WM_COMMAND carries the control's id in the low word and the notice code in the high word,
    // with the list's handle as the other parameter.
    SendMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), CBN_SELENDOK),
                 reinterpret_cast<LPARAM>(list));
}

bool IsChecked(HWND dialog, const char* title) {
    // A button that cannot be found gives false, just like one that is not checked.
    HWND button = DialogButton(dialog, title);
    return button && SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Chooses the tab of that index (0 Geometry ... 4 URL).
void ChooseTab(K_ObjectPropertiesDialog* dialog, std::int32_t index) {
    // Callers make this the last act of a step and look at the new page in the step after it.
    dialog->Tabs()->SelectIndex(index);
}

// The bytes come without the terminating zero, which is how attachment keys are stored.
Bytes Text(const char* text) {
    return Bytes(text, text + std::strlen(text));
}

K_Attachment* Find(const K_AttachmentList* list, std::uint32_t tag) {
    // Stays null for an object that has no attachment list yet, so callers need not check the list
    // first.
    K_Attachment* found = nullptr;
    if (list) list->FindByTag(tag, &found);
    return found;
}

std::string Label(const K_AttachmentList* list) {
    char label[300];
    char text[300];
    if (!LoadLabelAttachment(list, label, sizeof label, text, sizeof text)) return "<none>";
    return std::string(label) + "|" + text;
}

HWND ShownFileDialog(const char* title) {
    // "#32770" is the window class Windows gives its standard dialogs. A dialog that exists but is
    // not yet visible is passed over, so that nobody acts on it while it is being set up.
    HWND dialog = FindWindowA("#32770", title);
    return dialog && IsWindowVisible(dialog) ? dialog : nullptr;
}

HWND FileNameField(HWND dialog) {
    // The name is typed either into an edit field of its own or into the edit inside a combo box,
    // depending on the form of the file dialog. Both are tried, in that order.
    if (HWND edit = GetDlgItem(dialog, edt1)) return edit;
    HWND combo = GetDlgItem(dialog, cmb13);
    return combo ? FindWindowExA(combo, nullptr, "Edit", nullptr) : nullptr;
}

class ObjectPropertiesDisplay : public UiDisplay {
protected:
    void SetUp() override {
        UiDisplay::SetUp();
        document_ = new K_Document;
        ASSERT_EQ(document_->Init(), 0);
        box_ = NewSquareBox(document_->Holder(), 1, 1, 0);
        // The surface belongs to the box, so this pointer is good only until the box is disposed
        // of in TearDown.
        surface_ = box_->GetSurface(0);
        ASSERT_NE(surface_, nullptr);
        // The sound list is global and may already exist. Only a list made here is marked as
        // owned, and TearDown destroys no other.
        if (!gSoundList) {
            gSoundList = new K_SoundList;
            gSoundList->Init();
            ownSounds_ = true;
        }
        gSoundList->Add("chime", "C:\\sounds\\chime.wav");
        gSoundList->Add("bell", "C:\\sounds\\bell.wav");
        // This name begins with "ghost", which a later test uses to catch a lookup by prefix.
        gSoundList->Add("ghostly", "C:\\sounds\\ghostly.wav");
    }
    void TearDown() override {
        // The box was made in the document's holder, so it has to go before the document does.
        box_->Dispose();
        document_->Destroy();
        if (ownSounds_) {
            gSoundList->Destroy();
            // Clearing the global makes the next test's SetUp build a new list instead of using a
            // destroyed one.
            gSoundList = nullptr;
        }
        UiDisplay::TearDown();
    }
    // Runs the dialog on `target` with the steps; the result code.
    std::int32_t Run(K_EditTarget* target, std::vector<Steps::Step> steps,
                     std::int32_t page = kTextPage) {
        // The count is taken before the steps are moved away, as the vector cannot be relied on
        // for it afterwards.
        const std::size_t count = steps.size();
        // The steps have to be in place before the dialog opens, because ShowObjectProperties
        // returns only with the dialog's result.
        Steps run(std::move(steps));
        const std::int32_t result = ShowObjectProperties(target, page);
        // Comparing the counts catches a dialog that closed early: without this, the expectations
        // in the steps that never ran would go unnoticed.
        EXPECT_EQ(run.Done(), count);
        EXPECT_EQ(ActiveObjectPropertiesDialog(), nullptr);
        return result;
    }
    std::int32_t RunOnSurface(std::vector<Steps::Step> steps, std::int32_t page = kTextPage) {
        auto* target = new K_SurfaceEditTarget;
        target->Init();
        // The target is loaded from the surface here and freed below, so the tests read the
        // outcome from the surface and not from the target.
        target->LoadFromSurface(surface_);
        const std::int32_t result = Run(target, std::move(steps), page);
        target->Free();
        return result;
    }
    void AddToSurface(std::uint32_t tag, const char* key, const Bytes& value) {
        // A surface may have no list at first. It is then given an empty one and asked again, so
        // that the entry goes into the list the surface really holds.
        K_AttachmentList* list = surface_->GetAttachments();
        if (!list) {
            surface_->TakeAttachments(NewAttachmentList(""));
            list = surface_->GetAttachments();
        }
        ASSERT_NE(list, nullptr);
        // The key goes in by its length, without a terminating zero. The value is stored exactly
        // as given, so callers add any closing zeros themselves.
        ASSERT_EQ(list->Add(tag, key, static_cast<std::uint32_t>(std::strlen(key)), value.data(),
                            static_cast<std::uint32_t>(value.size())),
                  1);
    }
    static Bytes SoundRecord(std::int32_t loop, const char* path) {
        // Everything but the loop switch keeps its default. The tests compare whole records, so a
        // change to any other field would show.
        SoundAttachmentValue value = DefaultSoundValue();
        value.loop = loop;
        return EncodeSoundValue(value, path);
    }

    K_Document* document_ = nullptr;
    K_ObjectNode* box_ = nullptr;
    K_Surface* surface_ = nullptr;
    bool ownSounds_ = false;
};

TEST_F(ObjectPropertiesDisplay, TheDialogOpensOnTheTextPageAndCancelLeavesTheAttachments) {
    // The value is in the stored form of a label's text, closed by two zero bytes.
    AddToSurface(kTagText, "Door", Bytes{'O', 'p', 'e', 'n', 's', 0, 0});
    auto* target = new K_SurfaceEditTarget;
    target->Init();
    target->LoadFromSurface(surface_);
    const std::int32_t result =
        Run(target, {[](K_ObjectPropertiesDialog* properties, HWND dialog) {
                EXPECT_EQ(WindowTextOf(dialog), "Object Properties");
                RECT client;
                // A client rectangle starts at 0, 0, so its right and bottom are the width and
                // height.
                GetClientRect(dialog, &client);
                EXPECT_EQ(client.right, kObjectPropertiesWidth);
                EXPECT_EQ(client.bottom, kObjectPropertiesHeight);
                // The numbers are left, top, right and bottom within the dialog. The three buttons
                // share one size: 72 - 11 = 61 wide and 252 - 224 = 28 high.
                ExpectRect(RectInParent(DialogButton(dialog, "OK")), 11, 224, 72, 252);
                ExpectRect(RectInParent(DialogButton(dialog, "Cancel")), 81, 224, 142, 252);
                ExpectRect(RectInParent(DialogButton(dialog, "&Revert")), 165, 224, 226, 252);
                EXPECT_EQ(GetDlgCtrlID(DialogButton(dialog, "&Revert")), kRevertButtonId);
                EXPECT_EQ(properties->CurrentPage(), kTextPage);
                EXPECT_EQ(FieldText(dialog, 0), "Door");
                EXPECT_EQ(FieldText(dialog, 1), "Opens");
                ExpectRect(RectInParent(Field(dialog, 0)), 80, 40, 250, 60);
                // A surface's side is 0: "Inside".
                EXPECT_TRUE(IsChecked(dialog, "Inside"));
                EXPECT_FALSE(IsChecked(dialog, "Outside"));
                EXPECT_TRUE(IsWindowEnabled(DialogButton(dialog, "Both")));
                // The field is changed before Cancel, since an untouched dialog would pass the
                // checks below even if Cancel stored the page.
                Type(dialog, 0, "Changed");
                PressDialogButton(dialog, "Cancel");
            }});
    EXPECT_EQ(result, kObjectPropertiesCancel);
    // Both places are checked: Cancel must keep the typed text out of the target's working copy as
    // well as out of the surface.
    EXPECT_EQ(Label(target->Attachments()), "Door|Opens");
    EXPECT_EQ(Label(surface_->GetAttachments()), "Door|Opens");
    target->Free();
}

TEST_F(ObjectPropertiesDisplay, ClearedTextFieldsAndOkRemoveTheLabel) {
    AddToSurface(kTagText, "Door", Bytes{'O', 'p', 'e', 'n', 's', 0, 0});
    const std::int32_t result = RunOnSurface({[](K_ObjectPropertiesDialog*, HWND dialog) {
        // Both fields have to be emptied, because a label or a text alone is enough to keep the
        // attachment.
        Type(dialog, 0, "");
        Type(dialog, 1, "");
        PressDialogButton(dialog, "OK");
    }});
    EXPECT_EQ(result, kObjectPropertiesOk);
    // The attachment itself is gone, not kept with an empty key and value.
    EXPECT_EQ(Find(surface_->GetAttachments(), kTagText), nullptr);
}

TEST_F(ObjectPropertiesDisplay, TypedTextSurvivesAVisitToUrlAndRevertKeepsTheFields) {
    RunOnSurface({[](K_ObjectPropertiesDialog* properties, HWND dialog) {
                      Type(dialog, 0, "Typed");
                      Type(dialog, 1, "words");
                      // Leaving the Text page must keep what was typed there, although the surface
                      // itself has no label at this point.
                      ChooseTab(properties, 4);
                  },
                  [](K_ObjectPropertiesDialog* properties, HWND dialog) {
                      EXPECT_EQ(properties->CurrentPage(), kUrlPage);
                      // Field 0 is now the URL page's own field. It is empty because the surface
                      // has no URL, and must not show the text left over from the other page.
                      EXPECT_EQ(FieldText(dialog, 0), "");
                      Type(dialog, 0, "http://a/");
                      ChooseTab(properties, 2);
                  },
                  [](K_ObjectPropertiesDialog*, HWND dialog) {
                      EXPECT_EQ(FieldText(dialog, 0), "Typed");
                      EXPECT_EQ(FieldText(dialog, 1), "words");
                      Type(dialog, 0, "Retyped");
                      // Revert is pressed with "Retyped" in the field but not stored. The next
                      // step expects the dialog to be still open and the field to hold the same
                      // text.
                      PressDialogButton(dialog, "&Revert");
                  },
                  [](K_ObjectPropertiesDialog* properties, HWND dialog) {
                      EXPECT_EQ(ActiveObjectPropertiesDialog(), properties);
                      EXPECT_EQ(FieldText(dialog, 0), "Retyped");
                      PressDialogButton(dialog, "OK");
                  }});
    // The second field was not typed again after the visit, so "words" shows that it came back
    // intact. The label is the one typed last.
    EXPECT_EQ(Label(surface_->GetAttachments()), "Retyped|words");
    K_Attachment* url = Find(surface_->GetAttachments(), kTagUrl);
    ASSERT_NE(url, nullptr);
    // The URL was typed on a page that was not showing when OK was pressed, so OK stores more than
    // the current page. Its 9 characters are followed by two zero bytes.
    EXPECT_EQ(AttachmentValue(url), (Bytes{'h', 't', 't', 'p', ':', '/', '/', 'a', '/', 0, 0}));
}

TEST_F(ObjectPropertiesDisplay, AFeatureHasNoSideAndTakesItsLabelOnlyOnOk) {
    auto* feature = new K_SurfaceFeature;
    feature->Init();
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        auto* target = new K_FeatureEditTarget;
        target->Init();
        target->LoadFromFeature(feature);
        Run(target, {[ok](K_ObjectPropertiesDialog*, HWND dialog) {
                // The three choices and their caption are all greyed out, where a surface has them
                // enabled. They are still on the page, so each must be found before its state is
                // checked.
                const std::pair<const char*, const char*> row[] = {{"Button", "Outside"},
                                                                   {"Button", "Inside"},
                                                                   {"Button", "Both"},
                                                                   {"Static", "Side:"}};
                for (const auto& [kind, title] : row) {
                    HWND control = FindChild(dialog, kind, title);
                    ASSERT_NE(control, nullptr) << title;
                    EXPECT_FALSE(IsWindowEnabled(control)) << title;
                }
                Type(dialog, 0, "Lamp");
                PressDialogButton(dialog, ok ? "OK" : "Cancel");
            }});
        target->Free();
        // Read after the target is freed, so the label must have reached the feature itself. The
        // text field was left empty, hence nothing after the bar.
        EXPECT_EQ(Label(feature->GetAttachments()), ok ? "Lamp|" : "<none>");
    }
    feature->Dispose();
}

TEST_F(ObjectPropertiesDisplay, AnOriginThatDoesNotReadAsALengthKeepsItsCoordinate) {
    auto* target = new K_ObjectEditTarget;
    target->Init();
    target->LoadFromObject(box_);
    EditTargetTriple before;
    ASSERT_EQ(target->GetPosition(&before), 1);
    // Lives outside the step because the expected text is worked out only after the dialog has
    // closed.
    std::string shownZ;
    Run(target, {[&](K_ObjectPropertiesDialog*, HWND dialog) {
            ExpectRect(RectInParent(Field(dialog, 0)), 60, 59, 100, 76);
            // Fields 0, 1 and 2 hold x, y and z. The z field is read but not touched, so OK has to
            // turn its displayed text back into the same coordinate.
            shownZ = FieldText(dialog, 2);
            Type(dialog, 0, "abc");
            Type(dialog, 1, "2'");
            PressDialogButton(dialog, "OK");
        }},
        kGeometryPage);
    char expected[kLengthTextSize];
    FormatLength(expected, before.z, kLengthFeetInches);
    EXPECT_EQ(shownZ, expected);
    EditTargetTriple after;
    ASSERT_EQ(target->GetPosition(&after), 1);
    // "abc" is no length, so x keeps its old value. It does not become 0 and does not stop y from
    // being taken.
    EXPECT_EQ(after.x, before.x);
    // Two feet are 24 inches, and a coordinate counts one inch as one fixed-point unit.
    EXPECT_EQ(after.y, 24 * kFixedOne);
    EXPECT_EQ(after.z, before.z);
    target->Free();
}

TEST_F(ObjectPropertiesDisplay, NoSoundRemovesTheSoundAndAChosenSoundKeepsTheSndTag) {
    // The surface starts with a sound under the older of the two outcomes tested here, kTagSound,
    // with its loop switch off.
    AddToSurface(kTagSound, "chime", SoundRecord(0, "C:\\sounds\\chime.wav"));
    RunOnSurface({[](K_ObjectPropertiesDialog* properties, HWND) { ChooseTab(properties, 3); },
                  [](K_ObjectPropertiesDialog*, HWND dialog) {
                      EXPECT_EQ(SoundShown(dialog), "chime");
                      char first[64] = {};
                      // Entry 0 is the choice that stands for having no sound, ahead of the names
                      // from the sound list.
                      SendMessageA(SoundList(dialog), CB_GETLBTEXT, 0,
                                   reinterpret_cast<LPARAM>(first));
                      EXPECT_STREQ(first, "<no sound>");
                      ExpectRect(RectInParent(DialogButton(dialog, "Browse")), 210, 35, 270, 57);
                      ChooseSound(dialog, "bell");
                      // One press turns the loop switch from 0 to 1, which the record check below
                      // relies on.
                      PressDialogButton(dialog, "Loop Sound");
                      PressDialogButton(dialog, "OK");
                  }},
                 kGeometryPage);
    K_Attachment* sound = Find(surface_->GetAttachments(), kTagSound);
    ASSERT_NE(sound, nullptr);
    // The new sound replaces the old one under the tag already there. A second attachment under
    // kTagWave would leave the surface with two sounds.
    EXPECT_EQ(Find(surface_->GetAttachments(), kTagWave), nullptr);
    EXPECT_EQ(AttachmentKey(sound), Text("bell"));
    // The path comes from the sound list's entry for "bell"; nothing of the path of "chime" may
    // remain.
    EXPECT_EQ(AttachmentValue(sound), SoundRecord(1, "C:\\sounds\\bell.wav"));

    // This run starts from what the first one stored, so there is a sound to remove.
    RunOnSurface({[](K_ObjectPropertiesDialog*, HWND dialog) {
                     ChooseSound(dialog, "<no sound>");
                     PressDialogButton(dialog, "OK");
                 }},
                 kSoundPage);
    EXPECT_EQ(FindSoundAttachment(surface_->GetAttachments()), nullptr);
}

TEST_F(ObjectPropertiesDisplay, ASoundMissingFromTheListIsShownByNameAndSurvivesAVisit) {
    // "ghostly" begins with the stored name: only an exact match may stand for it.
    const Bytes record = SoundRecord(1, "C:\\elsewhere\\ghost.wav");
    // Neither the name nor the path is in the sound list, so the page can learn of this sound only
    // from the attachment.
    AddToSurface(kTagWave, "ghost", record);
    RunOnSurface({[](K_ObjectPropertiesDialog* properties, HWND dialog) {
                      EXPECT_EQ(SoundShown(dialog), "ghost");
                      EXPECT_TRUE(IsChecked(dialog, "Loop Sound"));
                      // Leaving and returning makes the page show its values again, and the name
                      // must come through although the list has no entry for it.
                      ChooseTab(properties, 2);
                  },
                  [](K_ObjectPropertiesDialog* properties, HWND) { ChooseTab(properties, 3); },
                  [](K_ObjectPropertiesDialog*, HWND dialog) {
                      EXPECT_EQ(SoundShown(dialog), "ghost");
                      PressDialogButton(dialog, "OK");
                  }},
                 kSoundPage);
    K_Attachment* sound = Find(surface_->GetAttachments(), kTagWave);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(AttachmentKey(sound), Text("ghost"));
    // The record is the same byte for byte: its own path and its loop switch survive an OK that
    // changed nothing.
    EXPECT_EQ(AttachmentValue(sound), record);
}

TEST_F(ObjectPropertiesDisplay, BrowseListsTheFileTitleBeforeItsLastDot) {
    char folder[MAX_PATH] = {};
    // The folder returned ends with a backslash, so the file name can be added to it directly.
    ASSERT_GT(GetTempPathA(sizeof folder, folder), 0u);
    // The two dots tell a cut at the last one, "door.bell", from a cut at the first, "door".
    const std::string path = std::string(folder) + "door.bell.wav";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("RIFF", file);
    std::fclose(file);

    std::string shown;
    RunOnSurface({[&](K_ObjectPropertiesDialog*, HWND dialog) {
                     // The watcher has to exist before "Browse" is clicked: SendMessage returns
                     // only once the click has been handled, which includes the whole time the
                     // file dialog is open.
                     WhenShown choose([] { return ShownFileDialog("Choose Sound File"); },
                                      [&](HWND chooser) {
                                          HWND name = FileNameField(chooser);
                                          ASSERT_NE(name, nullptr);
                                          SetWindowTextA(name, path.c_str());
                                          SendMessageA(GetDlgItem(chooser, IDOK), BM_CLICK, 0, 0);
                                      });
                     SendMessageA(DialogButton(dialog, "Browse"), BM_CLICK, 0, 0);
                     // Without this check, a file dialog that never appeared would show up only as
                     // a puzzling wrong name later on.
                     EXPECT_TRUE(choose.Acted());
                     // Copied out before OK, because the list is gone once the dialog closes.
                     shown = SoundShown(dialog);
                     PressDialogButton(dialog, "OK");
                 }},
                 kSoundPage);
    EXPECT_EQ(shown, "door.bell");
    const char* registered = nullptr;
    // Browsing also enters the file in the shared sound list under the shortened name.
    EXPECT_EQ(gSoundList->FindPath("door.bell", &registered), 1);
    // The surface had no sound before, so the new one goes under kTagWave.
    K_Attachment* sound = Find(surface_->GetAttachments(), kTagWave);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(AttachmentKey(sound), Text("door.bell"));
    std::remove(path.c_str());
}

}  // namespace
