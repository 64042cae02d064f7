// The Preferences dialog on real windows under Wine, in the test's process: its frame, buttons
// and tabs, the values its pages refuse, the film format typed over, "&Revert" and "&Default"
// with the real preferences file, and the page opened without a tab.
#include "app/preferences_dialog.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/document.h"
#include "app/document_frame.h"
#include "app/frame_window.h"
#include "app/preferences_pages.h"
#include "app/preferences_tabs.h"
#include "app/scene_host.h"
#include "app/settings.h"
#include "app/settings_platform.h"
#include "app/subsystems.h"
#include "app_display_support.h"
#include "dialog_steps.h"
#include "draw/draw_state.h"
#include "gui_harness.h"
#include "model/undo.h"
#include "ui/tab_row.h"
#include "ui/window.h"
#include "ui_display_support.h"

namespace {

using Steps = DialogSteps<K_PreferencesDialog, ActivePreferencesDialog>;
using Step = Steps::Step;

// The file lies below the Windows directory, outside the test's own folders, so the fixtures
// delete it to keep one test's settings from reaching the next.
std::string PreferencesPath() {
    char folder[MAX_PATH] = {};
    GetWindowsDirectoryA(folder, MAX_PATH);
    return std::string(folder) + "\\TORVEX\\MZWright.DAT";
}

// The title must include its ampersand, as in "&Revert", because it is compared with the window
// text. SendMessageA returns after the click has been handled. A missing button ends only this
// function, not the step that called it.
void Press(HWND dialog, const char* title) {
    HWND button = FindChild(dialog, "Button", title);
    ASSERT_NE(button, nullptr) << title;
    SendMessageA(button, BM_CLICK, 0, 0);
}

std::string TextOf(const K_EditField* field) {
    char text[256];
    field->GetText(text, sizeof text);
    return text;
}

// Types the text into the field's window, or into the field when it has none (hidden fields).
void Type(K_EditField* field, const char* text) {
    // A visible field is changed in its control, as typing would do, while a hidden one has only
    // the text kept by the field object.
    if (field->Window()) {
        SetWindowTextA(static_cast<HWND>(field->Window()), text);
    } else {
        field->SetText(text);
    }
}

// ShowPreferencesDialog returns once the dialog has closed, so each test first makes a Steps
// object whose functions run in turn on the open dialog. A step has to end with something that
// closes the dialog or brings on the next step. Checks on the document's settings come after the
// call returns.
class PreferencesDisplay : public UiDisplay {
protected:
    void SetUp() override {
        UiDisplay::SetUp();
        // Deleted before Init, so that the document cannot start with settings saved by an earlier
        // run.
        DeleteFileA(PreferencesPath().c_str());
        document_ = new K_Document;
        ASSERT_EQ(document_->Init(), 0);
    }
    void TearDown() override {
        document_->Destroy();
        DeleteFileA(PreferencesPath().c_str());
        UiDisplay::TearDown();
    }
    // The dialog edits its own WorkingSettings, so a test can compare those with these, the
    // document's, to see what has been taken over.
    K_Settings* HostSettings() const { return document_->SceneSettings(); }

    K_Document* document_ = nullptr;
};

TEST_F(PreferencesDisplay, TheDialogIsCentredWithItsFourButtons) {
    Steps steps({[](K_PreferencesDialog* dialog, HWND window) {
        EXPECT_EQ(WindowTextOf(window), "Preferences");
        const RECT client = ClientOnScreen(window);
        EXPECT_EQ(client.right - client.left, 306);
        EXPECT_EQ(client.bottom - client.top, 265);
        // The position depends on the screen size, so exact numbers are checked for one size only.
        // Across, (1024 - 306) / 2 gives 359.
        if (GetSystemMetrics(SM_CXSCREEN) == 1024 && GetSystemMetrics(SM_CYSCREEN) == 768) {
            EXPECT_EQ(client.left, 359);
            EXPECT_EQ(client.top, 252);
        }
        // Rectangles are relative to the parent window; each button is 61 wide and 28 high. Ids 1
        // and 2 are the standard IDOK and IDCANCEL.
        const struct {
            const char* title;
            LONG left, top, right, bottom;
            int id;
        } buttons[] = {{"OK", 11, 224, 72, 252, 1},
                       {"Cancel", 81, 224, 142, 252, 2},
                       {"&Revert", 165, 224, 226, 252, 5012},
                       {"&Default", 235, 224, 296, 252, 5013}};
        for (const auto& b : buttons) {
            SCOPED_TRACE(b.title);
            HWND button = FindChild(window, "Button", b.title);
            ASSERT_NE(button, nullptr);
            ExpectRect(RectInParent(button), b.left, b.top, b.right, b.bottom);
            EXPECT_EQ(GetDlgCtrlID(button), b.id);
        }
        // The editor page, shown last by default.
        EXPECT_EQ(dialog->PageNumber(), kPreferencesEditorPage);
        EXPECT_NE(FindChild(window, "Button", "Show Ruler"), nullptr);
        EXPECT_EQ(FindChild(window, "Button", "World"), nullptr);  // made, never shown
        Press(window, "Cancel");
    }});
    const std::int32_t before = HostSettings()->Editor()->aidFlags;
    EXPECT_EQ(ShowPreferencesDialog(document_, 0), kPreferencesCancel);
    EXPECT_EQ(steps.Done(), 1u);
    EXPECT_EQ(ActivePreferencesDialog(), nullptr);
    EXPECT_EQ(HostSettings()->Editor()->aidFlags, static_cast<std::uint32_t>(before));
    // SetUp removed the file, so its absence here shows that opening and cancelling wrote none.
    EXPECT_EQ(GetFileAttributesA(PreferencesPath().c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(PreferencesDisplay, NavigationValuesOutOfRangeAreRefusedAndAFormatTypedOverIsCustom) {
    K_NavigationSettings* host = HostSettings()->Navigation();
    const std::uint16_t film = host->filmWidth, lens = host->lens;
    Steps steps({[&](K_PreferencesDialog* dialog, HWND window) {
        auto* page = static_cast<K_NavigationPage*>(dialog->Page());
        // One pair below the ranges, one above them, then a text that is no number with an empty
        // one.
        const struct {
            const char* film;
            const char* lens;
        } refused[] = {{"19", "15"}, {"226", "500"}, {"abc", ""}};
        for (const auto& values : refused) {
            SCOPED_TRACE(values.film);
            Type(page->FilmWidth(), values.film);
            Type(page->Lens(), values.lens);
            // Reload first stores what the fields hold, as far as it is accepted, and then fills
            // them again. A refused text is thus replaced by the old value on screen as well as
            // kept out of the working settings.
            dialog->HandleResult(kPreferencesReload);
            EXPECT_EQ(dialog->WorkingSettings()->Navigation()->filmWidth, film);
            EXPECT_EQ(dialog->WorkingSettings()->Navigation()->lens, lens);
            EXPECT_EQ(TextOf(page->FilmWidth()), std::to_string(film));  // shown as stored
        }
        // Both are the last accepted values at their end of the range; they stay in the fields
        // until OK stores them.
        Type(page->FilmWidth(), "20");
        Type(page->Lens(), "499");
        // "4 x 5 Horz" writes its aspect; typing another H:V makes the format "Custom".
        page->FilmFormat()->SetCurrent(4);
        // SetCurrent only selects the item; this call does what follows a user's choice, here
        // filling in the aspect fields.
        page->FilmFormat()->ChoiceChanged();
        IntPoint aspect;
        FilmFormatAspect(4, &aspect);
        EXPECT_EQ(TextOf(page->AspectH()), std::to_string(aspect.h));
        Type(page->AspectH(), "7");
        Press(window, "OK");
    }});
    EXPECT_EQ(ShowPreferencesDialog(document_, kPreferencesNavigationPage), kPreferencesOk);
    EXPECT_EQ(host->filmWidth, 20);
    EXPECT_EQ(host->lens, 499);
    // The 7 typed over the format's own aspect is kept, and the format falls back to 0, "Custom".
    EXPECT_EQ(host->filmFormat, 0);
    EXPECT_EQ(host->aspectH, 7);
    EXPECT_EQ(HostSettings()->lastPreferencesPage, kPreferencesNavigationPage);
}

TEST_F(PreferencesDisplay, DefaultsRefuseWhatTheyCannotHold) {
    K_DefaultSettings* host = HostSettings()->Defaults();
    // Copied before the dialog opens, because OK writes into the same object that host points to.
    const FixedVector3 from = host->depthFrom;
    const std::uint16_t sides = host->sides, levels = host->levels;
    Steps steps({[&](K_PreferencesDialog* dialog, HWND window) {
        EXPECT_EQ(dialog->PageNumber(), kPreferencesDefaultsPage);
        auto* page = static_cast<K_DefaultsPage*>(dialog->Page());
        ASSERT_NE(page->FieldAt(9)->Window(), nullptr);  // every field of this page is shown
        Type(page->FieldAt(0), "40000");                 // past 16.16
        Type(page->FieldAt(1), "abc");
        // Fields 0 to 2 are the From point. The lowest 16.16 value is -32768, so this is one too
        // low, and all three texts must leave the point as it was.
        Type(page->FieldAt(2), "-32769");
        Type(page->FieldAt(8), "12.5");  // home z, stored
        Type(page->FieldAt(10), "64");
        // Leaving a field stores the page and shows the values as stored.
        HWND sidesField = static_cast<HWND>(page->FieldAt(9)->Window());
        // The sides field needs the focus first, since only a field that has it can lose it.
        // Moving on to field 10 then stores the whole page: 2 sides and 64 levels are both
        // refused, and both fields show their old values again.
        SetFocus(sidesField);
        SetWindowTextA(sidesField, "2");
        SetFocus(static_cast<HWND>(page->FieldAt(10)->Window()));
        EXPECT_EQ(TextOf(page->FieldAt(9)), std::to_string(sides));
        EXPECT_EQ(TextOf(page->FieldAt(10)), std::to_string(levels));
        Press(window, "OK");
    }});
    EXPECT_EQ(ShowPreferencesDialog(document_, kPreferencesDefaultsPage), kPreferencesOk);
    EXPECT_EQ(host->depthFrom, from);
    // 12.5 in 16.16 is 12 * 65536 plus half of 65536, or 819200.
    EXPECT_EQ(host->home.z, 12 * 65536 + 32768);
    EXPECT_EQ(host->sides, sides);
    EXPECT_EQ(host->levels, levels);

    // A second opening tries the other ends: 63 sides is the highest accepted, while 1 level is
    // too few and leaves the stored number alone.
    Steps bounds({[&](K_PreferencesDialog* dialog, HWND window) {
        auto* page = static_cast<K_DefaultsPage*>(dialog->Page());
        Type(page->FieldAt(9), "63");
        Type(page->FieldAt(10), "1");
        Press(window, "OK");
    }});
    EXPECT_EQ(ShowPreferencesDialog(document_, kPreferencesDefaultsPage), kPreferencesOk);
    EXPECT_EQ(host->sides, 63);
    EXPECT_EQ(host->levels, levels);
}

TEST_F(PreferencesDisplay, RenderingTakesItsChoicesAndFlashOnlyWithTheRasteriser) {
    const std::int32_t available = gRasterAvailable;
    // OK writes the flag into the registry value, which other programs' tests read: put it back.
    char registryFlash[8] = {};
    const bool hadFlash = ReadFlashRegistryValue(registryFlash, sizeof registryFlash) == 1;
    for (const std::int32_t rasteriser : {0, 1}) {
        SCOPED_TRACE(rasteriser);
        // The flag is global, so the value found at the start is put back after both rounds.
        gRasterAvailable = rasteriser;
        K_Settings* host = HostSettings();
        host->Config()->flashGraphics = 0;
        bool enabled = false;
        Steps steps({[&](K_PreferencesDialog*, HWND window) {
            // Shading 1 is "Unshaded" (item 2), drawing 4 is "Fill & Frame" (item 1).
            HWND shading = FindChild(window, "ComboBox", nullptr);
            ASSERT_NE(shading, nullptr);
            // The combo box counts from 0, so item 2 is selection 1.
            EXPECT_EQ(SendMessageA(shading, CB_GETCURSEL, 0, 0), 1);
            // Selection 2 is item 3, which stands for shading mode 2, the value expected after OK.
            // The message sends no notice to the dialog, so the choice has to be read from the
            // control.
            SendMessageA(shading, CB_SETCURSEL, 2, 0);                      // "White"
            EXPECT_EQ(FindChild(window, "Button", "Print Fill"), nullptr);  // never shown
            HWND flash = FindChild(window, "Button", "Flash Graphics");
            ASSERT_NE(flash, nullptr);
            enabled = IsWindowEnabled(flash) != 0;
            // BM_SETCHECK ticks even a disabled box. In the round without the rasteriser the tick
            // must therefore be ignored on OK, and the stored flag stays 0.
            SendMessageA(flash, BM_SETCHECK, BST_CHECKED, 0);
            Press(window, "OK");
        }});
        // The registry flag is read into the host's settings on opening: start from "off".
        host->WriteRegistryFlag();
        EXPECT_EQ(ShowPreferencesDialog(document_, kPreferencesRenderingPage), kPreferencesOk);
        EXPECT_EQ(enabled, rasteriser != 0);
        EXPECT_EQ(host->Render()->shadingMode, 2u);
        EXPECT_EQ(host->Config()->flashGraphics, rasteriser);
        // Back to "Unshaded", because the second round again expects to find selection 1 on
        // opening.
        host->Render()->shadingMode = 1;
    }
    gRasterAvailable = available;
    if (hadFlash) WriteFlashRegistryValue(registryFlash);
}

TEST_F(PreferencesDisplay, PageFourHasNoTabAndATabSwitchesAfterStoringIt) {
    std::vector<std::string> names;
    std::int32_t currentAtOpening = 0;
    Steps steps({[&](K_PreferencesDialog* dialog, HWND window) {
        K_PreferencesTabs* tabs = dialog->Tabs();
        ASSERT_NE(tabs, nullptr);
        for (std::int32_t i = 0; i < tabs->TabCount(); ++i)
            names.push_back(TabRecordAt(tabs->Tabs(), i)->name);
        // The defaults page has no tab of its own, so no tab is current: the index is -1 and
        // GetCurrentTab has nothing to return.
        currentAtOpening = tabs->CurrentIndex();
        TabItemRecord record;
        EXPECT_FALSE(tabs->GetCurrentTab(&record));
        // Typed but not yet stored; the switch of page below has to store it before the field goes
        // away.
        Type(static_cast<K_DefaultsPage*>(dialog->Page())->FieldAt(9), "5");
        // A press in the middle of the "Navigation" tab, on the dialog's pane.
        const TabItemRecord* navigation = TabRecordAt(tabs->Tabs(), 2);
        // Tabs count from 0, so index 2 is the third one. The point is halfway across it and 15
        // down, inside the row of tabs.
        const LPARAM point = MAKELPARAM((navigation->left + navigation->right) / 2, 15);
        HWND pane = static_cast<HWND>(dialog->GetHwnd());
        SendMessageA(pane, WM_LBUTTONDOWN, MK_LBUTTON, point);
        SendMessageA(pane, WM_LBUTTONUP, 0, point);
        // Handles the messages still waiting before the new page is looked at.
        gui::PumpPending();
        EXPECT_EQ(dialog->PageNumber(), kPreferencesNavigationPage);
        EXPECT_EQ(tabs->CurrentIndex(), 2);
        EXPECT_NE(FindChild(window, "Button", "Cross Hair"), nullptr);
        EXPECT_EQ(FindChild(window, "Edit", "5"), nullptr);  // page 4's fields are gone
        EXPECT_EQ(dialog->WorkingSettings()->Defaults()->sides, 5);
        Press(window, "Cancel");
    }});
    EXPECT_EQ(ShowPreferencesDialog(document_, kPreferencesDefaultsPage), kPreferencesCancel);
    EXPECT_EQ(names, (std::vector<std::string>{"Editor", "Rendering", "Navigation"}));
    EXPECT_EQ(currentAtOpening, -1);
    // The 5 reached the working settings when the page changed, and Cancel then dropped it.
    EXPECT_NE(HostSettings()->Defaults()->sides, 5);
}

// Chooses the item of the pop-up as the user does: the selection, then its notice.
void Choose(K_ComboBox* popup, std::int32_t item) {
    HWND combo = static_cast<HWND>(popup->Window());
    ASSERT_NE(combo, nullptr);
    // Items count from 1 and combo rows from 0, so item 13 is row 12.
    SendMessageA(combo, CB_SETCURSEL, item - 1, 0);
    // CB_SETCURSEL tells the parent nothing, so the notice a real choice would cause is sent by
    // hand; without it the page would not learn of the new unit.
    SendMessageA(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELENDOK),
                 reinterpret_cast<LPARAM>(combo));
}

TEST_F(PreferencesDisplay, TheCustomUnitShowsItsFieldsOnlyWhileChosen) {
    K_UnitSettings* units = HostSettings()->Units();
    // The choice in the first step changes which fields the page shows, so the result is examined
    // in a second step. That step asks the dialog for its page again and does not reuse a pointer
    // from before the change.
    Steps custom({[](K_PreferencesDialog* dialog, HWND window) {
                      EXPECT_EQ(FindChild(window, "Edit", "Custom Name"), nullptr);
                      Choose(static_cast<K_UnitsPage*>(dialog->Page())->Unit(), 13);
                  },
                  [](K_PreferencesDialog* dialog, HWND window) {
                      auto* page = static_cast<K_UnitsPage*>(dialog->Page());
                      EXPECT_TRUE(page->ShowsCustom());
                      EXPECT_NE(FindChild(window, "Edit", "Custom Name"), nullptr);
                      Type(page->CustomSize(), "0.5");
                      Type(page->Size(), "2");
                      Press(window, "OK");
                  }});
    EXPECT_EQ(ShowPreferencesDialog(document_, kPreferencesUnitsPage), kPreferencesOk);
    EXPECT_EQ(custom.Done(), 2u);
    EXPECT_EQ(units->unitCode, 0);
    EXPECT_EQ(units->customUnitSize, 0.5);
    EXPECT_EQ(units->modelUnitSize, 2.0);
    // The world size is the model unit size times 65536, here 2 * 65536.
    EXPECT_EQ(units->worldSize, 131072.0);
    // The custom unit of 0.5 times the size of 2 gives 1.
    EXPECT_EQ(units->metersPerUnit, 1.0);

    // OK stored unit code 0 in the first part, so the dialog now opens with the custom fields
    // showing.
    Steps meter({[](K_PreferencesDialog* dialog, HWND) {
                     auto* page = static_cast<K_UnitsPage*>(dialog->Page());
                     EXPECT_TRUE(page->ShowsCustom());
                     Choose(page->Unit(), 7);  // "Meter"
                 },
                 [](K_PreferencesDialog* dialog, HWND window) {
                     EXPECT_FALSE(static_cast<K_UnitsPage*>(dialog->Page())->ShowsCustom());
                     EXPECT_EQ(FindChild(window, "Edit", "Custom Name"), nullptr);
                     Press(window, "OK");
                 }});
    EXPECT_EQ(ShowPreferencesDialog(document_, kPreferencesUnitsPage), kPreferencesOk);
    EXPECT_EQ(meter.Done(), 2u);
    EXPECT_EQ(units->unitCode, 7);
    // The size of 2 was not touched, and with the meter as unit it gives 2 meters per unit.
    EXPECT_EQ(units->metersPerUnit, 2.0);
}

TEST_F(PreferencesDisplay, RevertShowsTheFileAndCancelStoresNothing) {
    {
        // A separate settings object writes the file after the document has been set up, so the
        // file says 7 while the document keeps its own number.
        K_Settings* stored = NewSettings();
        stored->Defaults()->sides = 7;
        ASSERT_EQ(stored->LoadOrSave(kSettingsSave), 0);
        stored->Free();
    }
    const std::uint16_t sides = HostSettings()->Defaults()->sides;
    ASSERT_NE(sides, 7);
    std::string sidesShown;
    // Three numbers of sides are in play: 9 typed, 7 in the file and the document's own. Only
    // reading the file again can put 7 into the field.
    Steps steps({[](K_PreferencesDialog* dialog, HWND window) {
                     Type(static_cast<K_DefaultsPage*>(dialog->Page())->FieldAt(9), "9");
                     Press(window, "&Revert");
                 },
                 [&](K_PreferencesDialog* dialog, HWND window) {
                     // Read while the dialog is open, since the field goes away with it.
                     sidesShown = TextOf(static_cast<K_DefaultsPage*>(dialog->Page())->FieldAt(9));
                     Press(window, "Cancel");
                 }});
    EXPECT_EQ(ShowPreferencesDialog(document_, kPreferencesDefaultsPage), kPreferencesCancel);
    EXPECT_EQ(steps.Done(), 2u);
    EXPECT_EQ(sidesShown, "7");
    EXPECT_EQ(HostSettings()->Defaults()->sides, sides);
}

TEST_F(PreferencesDisplay, DefaultWritesThePreferencesFileAndStaysOpen) {
    // The click below toggles the box, so the grid must be on for the click to turn it off.
    ASSERT_NE(HostSettings()->Editor()->aidFlags & kAidShowGrid, 0u);
    bool stillOpen = false;
    Steps steps({[](K_PreferencesDialog*, HWND window) {
                     Press(window, "Show Grid");
                     Press(window, "&Default");
                 },
                 [&](K_PreferencesDialog*, HWND window) {
                     // This step is reached only if "&Default" left the dialog open.
                     stillOpen = true;
                     Press(window, "Cancel");
                 }});
    EXPECT_EQ(ShowPreferencesDialog(document_, kPreferencesEditorPage), kPreferencesCancel);
    EXPECT_TRUE(stillOpen);
    // The dialog ended with Cancel, yet the change stands, because "&Default" had already put it
    // into the document's settings as well as the file.
    EXPECT_EQ(HostSettings()->Editor()->aidFlags & kAidShowGrid, 0u);
    EXPECT_EQ(HostSettings()->lastPreferencesPage, kPreferencesEditorPage);
    K_Settings* stored = NewSettings();
    // Filled with another value before loading, so that the comparison below cannot succeed just
    // because new settings have the same defaults.
    stored->Editor()->aidFlags = 0xFF;
    EXPECT_EQ(stored->LoadOrSave(kSettingsLoad), 0);
    EXPECT_EQ(stored->Editor()->aidFlags, HostSettings()->Editor()->aidFlags);
    stored->Free();
}

// In the program's own frames: the Edit menu's "Preferences..." of a document frame.
class PreferencesMenu : public UiDisplay {
protected:
    void SetUp() override {
        // A static local runs StartUndoStack once in the process, and later tests in this fixture
        // reuse its result.
        static const bool undoStarted = StartUndoStack() == 0;
        ASSERT_TRUE(undoStarted);
        gUntitledCounter = -1;
        startup_ = new K_SceneFrame;
        // Init reports success with 1, whereas Show reports it with 0.
        ASSERT_EQ(startup_->Init(kOpenNewAtStart, nullptr, 1), 1);
        SetStartupFrame(startup_);
        ASSERT_EQ(startup_->Show(0), 0);
    }
    void TearDown() override {
        CloseEveryFrame();
        DeleteFileA(PreferencesPath().c_str());
    }
    K_SceneFrame* startup_ = nullptr;
};

TEST_F(PreferencesMenu, EditPreferencesOpensTheDialogOnTheLastPage) {
    OpenDocumentFile(nullptr, kOpenNewAtStart);
    gui::PumpPending();
    ASSERT_GT(gFrameList->Count(), 0);
    // The document frame just opened is taken to be the last one in the list.
    auto* frame = static_cast<K_DocumentFrame*>(gFrameList->PointerAt(gFrameList->Count() - 1));
    ASSERT_NE(frame->SceneHost(), nullptr);
    // Differs from the editor page that is the default, so opening on it shows that the remembered
    // page was used.
    frame->SceneHost()->SceneSettings()->lastPreferencesPage = kPreferencesNavigationPage;
    std::int32_t page = 0;
    Steps steps({[&](K_PreferencesDialog* dialog, HWND window) {
        EXPECT_EQ(dialog->Host(), frame->SceneHost());
        page = dialog->PageNumber();
        Press(window, "Cancel");
    }});
    // Sent, not posted: the call comes back after the dialog has closed, and the step's results
    // can be checked at once.
    SendMessageA(static_cast<HWND>(frame->Hwnd()), WM_COMMAND, 5156, 0);
    EXPECT_EQ(steps.Done(), 1u);
    EXPECT_EQ(page, kPreferencesNavigationPage);
    EXPECT_EQ(ActivePreferencesDialog(), nullptr);
}

}  // namespace
