// A document's Textures bar on real windows under Wine, in the program's own process: the
// "No Texture" cell of a new document, textures added and selected, presses and double clicks,
// the textures of a document read back, the Texture menu's states and its Remove and Duplicate,
// and the bar's panes taken out when it closes and put back when it is made again.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/document_frame.h"
#include "app/document_tab_strips.h"
#include "app/frame_window.h"
#include "app/stand_in_editor.h"
#include "app/subsystems.h"
#include "app/texture_info_pane.h"
#include "app/texture_list_pane.h"
#include "app_display_support.h"
#include "core/stream.h"
#include "draw/offscreen.h"
#include "draw/port_win32.h"
#include "gui_harness.h"
#include "model/model_object.h"
#include "model/object_undo_records.h"
#include "model/undo.h"
#include "textures/texture_list.h"
#include "textures/texture_record.h"
#include "textures_bar_fixture.h"
#include "ui/event_utilities.h"
#include "ui/window.h"
#include "ui_display_support.h"

namespace {

// A controller that records the notices it receives.
class NoticeRecorder : public K_Controller {
public:
    void ReceiveCommand(K_Object*, std::int32_t kind, std::int32_t code, std::int32_t) override {
        notices.push_back({kind, code});
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> notices;
};

class TexturesBarDisplay : public TexturesBarFixture {
protected:
    TextureRecord* TextureAt(std::int32_t index) const {
        return list_->SwatchAt(index) ? list_->SwatchAt(index)->GetTexture() : nullptr;
    }
};

TEST_F(TexturesBarDisplay, ANewDocumentsBarShowsNoTextureSelected) {
    K_Window* bar = ShownBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->PaneCount(), 3);
    EXPECT_EQ(bar->PaneAtIndex(0), static_cast<K_Pane*>(document_->TexturesTabStrip()));
    EXPECT_EQ(bar->PaneAtIndex(1), static_cast<K_Pane*>(list_));
    EXPECT_EQ(bar->PaneAtIndex(2), static_cast<K_Pane*>(info_));
    // The strip on top, the info pane the lowest 155 pixels, the list between them.
    IntRect area;
    bar->GetBounds(&area);
    EXPECT_EQ(list_->Frame().top, area.top + 20);
    EXPECT_EQ(info_->Frame().top, area.bottom - 155);
    EXPECT_EQ(list_->Frame().bottom, info_->Frame().top);
    EXPECT_EQ(list_->ColumnWidth(), (area.right - area.left - 16) / 4);

    ASSERT_EQ(list_->CellCount(), 1);
    EXPECT_EQ(list_->SelectedIndex(), 0);
    EXPECT_EQ(TextureAt(0), nullptr);
    EXPECT_EQ(document_->SelectedTexture(), nullptr);
    EXPECT_EQ(info_->Swatch(), list_->SwatchAt(0));
    info_->RefreshLabels();
    EXPECT_STREQ(info_->NameText(), "No Texture");
    EXPECT_STREQ(info_->KindText(), "");
    EXPECT_EQ(info_->UsedChecked(), 1);
    // Only "Add Textures..." is offered without a texture.
    info_->Menu()->UpdateItems();
    EXPECT_TRUE(info_->Menu()->ItemAt(kTextureMenuAdd)->IsEnabled());
    for (std::int32_t item : {kTextureMenuRemove, kTextureMenuDuplicate, kTextureMenuOptions})
        EXPECT_FALSE(info_->Menu()->ItemAt(item)->IsEnabled()) << item;

    // The selected "No Texture" cell is framed in green 2 and 3 pixels outside its icon box.
    ASSERT_TRUE(
        gui::PumpUntil([&] { return IsWindowVisible(static_cast<HWND>(bar->GetHwnd())); }, 2000));
    list_->Update(kUpdateFull);
    HWND pane = static_cast<HWND>(list_->GetHwnd());
    HDC dc = GetDC(pane);
    const std::int32_t left = (list_->ColumnWidth() - 32) >> 1;
    EXPECT_EQ(GetPixel(dc, left + 10, 5 - 2), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(dc, left + 10, 5 - 3), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(dc, left + 10, 5), RGB(0, 0, 0));  // the empty box's outline
    ReleaseDC(pane, dc);
    // The info pane's used box carries its red tick.
    info_->Update(kUpdateFull);
    EXPECT_EQ(gui::WindowPixel(static_cast<HWND>(info_->GetHwnd()), 85, 85), gui::Rgb(255, 0, 0));
}

TEST_F(TexturesBarDisplay, TexturesAddCellsAndTheDocumentKeepsItsSelection) {
    ShownBar();
    TextureRecord* brick = NewTexture("BRICK");
    TextureRecord* stone = NewTexture("STONE");

    // Through the document: a cell after the selected "No Texture", which stays selected.
    document_->AddTextureToList(brick);
    ASSERT_EQ(list_->CellCount(), 2);
    EXPECT_EQ(TextureAt(1), brick);
    EXPECT_EQ(list_->SelectedIndex(), 0);
    EXPECT_EQ(document_->SelectedTexture(), nullptr);
    // Through the list itself: the new cell goes right after the selection and is selected.
    list_->AddTexture(stone);
    EXPECT_EQ(TextureAt(1), stone);
    EXPECT_EQ(TextureAt(2), brick);
    EXPECT_EQ(document_->SelectedTexture(), stone);
    // A texture already shown, and a .bmp file, add nothing; the selection stays.
    document_->AddTextureToList(brick);
    document_->AddTextureToList(NewTexture("WALL.bmp"));
    EXPECT_EQ(list_->CellCount(), 3);
    EXPECT_EQ(document_->SelectedTexture(), stone);

    document_->SelectTextureInList(brick);
    EXPECT_EQ(document_->SelectedTextureRecord(), brick);
    EXPECT_EQ(info_->Swatch(), list_->SwatchAt(2));
    info_->RefreshLabels();
    EXPECT_STREQ(info_->NameText(), "BRICK");
    EXPECT_STREQ(info_->KindText(), " image");  // no image: the empty kind name
    EXPECT_STREQ(info_->SizeText(), "");
    EXPECT_EQ(info_->UsedChecked(), 0);
    info_->Menu()->UpdateItems();
    EXPECT_TRUE(info_->Menu()->ItemAt(kTextureMenuRemove)->IsEnabled());

    // 'SNTX' goes back to "No Texture"; other codes are not the list's.
    EXPECT_EQ(list_->HandleCommand(kSelectNoTextureCommand, 0), 1);
    EXPECT_EQ(document_->SelectedTexture(), nullptr);
    EXPECT_EQ(list_->HandleCommand(0x41424344, 0), 0);
    // A texture without a cell leaves the selection alone.
    document_->SelectTextureInList(NewTexture("LOOSE"));
    EXPECT_EQ(list_->SelectedIndex(), 0);

    // A list of its own selects nothing until its "No Texture" cell exists.
    auto* fresh = new K_TextureListPane;
    fresh->Init(4);
    EXPECT_EQ(fresh->SelectedIndex(), -1);
    EXPECT_EQ(fresh->SelectRow(0), -1);
    fresh->AddNoTextureRow();
    EXPECT_EQ(fresh->SelectedIndex(), 0);
    EXPECT_EQ(fresh->GetSelectedTexture(), nullptr);
    fresh->Destroy();
}

// Gives the texture an embedded 16 x 16 picture in pure red, and its icon.
void GiveRedPicture(TextureRecord* texture) {
    ASSERT_EQ(texture->AttachEmbedded(), 0);
    K_Offscreen* picture = NewOffscreen();
    const RgbColor white{0xFFFF, 0xFFFF, 0xFFFF};
    ASSERT_EQ(picture->Init(IntRect{0, 0, 16, 16}, 8, &white), 0);
    picture->BeginDrawing();
    SetForeColor(RgbColor{0xFFFF, 0, 0});
    PaintRect(IntRect{0, 0, 16, 16});
    picture->EndDrawing();
    EXPECT_EQ(texture->SetPicture(picture), 0);
    EXPECT_EQ(texture->UpdateIcon(picture), 0);
    picture->Dispose();
}

TEST_F(TexturesBarDisplay, ATexturesIconShowsInItsCellAndStretchedInTheInfoPane) {
    K_Window* bar = ShownBar();
    ASSERT_TRUE(gui::PumpUntil(
        [&] { return IsWindowVisible(static_cast<HWND>(bar->GetHwnd())) != 0; }, 2000));
    TextureRecord* red = NewTexture("RED");
    GiveRedPicture(red);
    list_->AddTexture(red);
    list_->Update(kUpdateFull);
    info_->Update(kUpdateFull);
    info_->RefreshLabels();
    EXPECT_STREQ(info_->SizeText(), "16h x 16v");
    EXPECT_EQ(std::string(info_->KindText()).find(" image"),
              std::string(info_->KindText()).size() - 6);

    // The second cell's icon box, and the info pane's 64 x 64 picture at (10, 10).
    const std::int32_t left = list_->ColumnWidth() + ((list_->ColumnWidth() - 32) >> 1);
    EXPECT_EQ(gui::WindowPixel(static_cast<HWND>(list_->GetHwnd()), left + 16, 5 + 16),
              gui::Rgb(255, 0, 0));
    EXPECT_EQ(gui::WindowPixel(static_cast<HWND>(info_->GetHwnd()), 40, 40), gui::Rgb(255, 0, 0));
    // "No Texture" is not selected any more: its box has no green frame.
    const std::int32_t first = (list_->ColumnWidth() - 32) >> 1;
    EXPECT_NE(gui::WindowPixel(static_cast<HWND>(list_->GetHwnd()), first + 10, 3),
              gui::Rgb(0, 255, 0));
    EXPECT_EQ(gui::WindowPixel(static_cast<HWND>(list_->GetHwnd()), left + 10, 3),
              gui::Rgb(0, 255, 0));
}

TEST_F(TexturesBarDisplay, PressesSelectCellsAndDoubleClicksReachTheBoundWindow) {
    ShownBar();
    for (const char* name : {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8"})
        document_->AddTextureToList(NewTexture(name));
    ASSERT_EQ(list_->CellCount(), 9);
    EXPECT_EQ(list_->RowCount(), 3);
    const std::int32_t width = list_->ColumnWidth();
    // A right-button press selects without dragging; right of the short last row it takes the
    // last cell, and the info pane follows.
    list_->MouseDown(3 * width + 5, 2 * 42 + 10, kModifierCtrl);
    EXPECT_EQ(list_->SelectedIndex(), 8);
    EXPECT_EQ(info_->Swatch(), list_->SwatchAt(8));
    list_->MouseDown(width + 5, 42 + 5, kModifierCtrl);
    EXPECT_EQ(list_->SelectedIndex(), 5);

    // A double click tells the document until a window binds the bar, then that window.
    NoticeRecorder window;
    document_->SetTexturesBarTarget(kTexturesBarKind, &window);
    list_->MouseDown(5, 5, kModifierDoubleClick);
    info_->MouseDown(30, 100, kModifierDoubleClick);
    EXPECT_EQ(window.notices,
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{6, 1007}, {6, 1007}}));
    EXPECT_EQ(list_->SelectedIndex(), 5);  // the double click selects nothing
    EXPECT_EQ(info_->OwnerController(), &window);

    // The walk window's notice (14, 59) marks both panes: their double clicks send nothing,
    // while they stay enabled; enabling the bar clears the marks.
    window.notices.clear();
    document_->ReceiveCommand(nullptr, 14, kTexturesBarKind, 0);
    EXPECT_TRUE(list_->IsPaneEnabled());
    list_->MouseDown(5, 5, kModifierDoubleClick);
    info_->MouseDown(30, 100, kModifierDoubleClick);
    EXPECT_TRUE(window.notices.empty());
    // Another code marks only the info pane.
    document_->EnableTexturesBar(kTexturesBarKind, 1);
    document_->ReceiveCommand(nullptr, 14, 1, 0);
    list_->MouseDown(5, 5, kModifierDoubleClick);
    info_->MouseDown(30, 100, kModifierDoubleClick);
    EXPECT_EQ(window.notices.size(), 1u);
    // Disabled, the list ignores presses altogether.
    document_->EnableTexturesBar(kTexturesBarKind, 0);
    EXPECT_FALSE(list_->IsPaneEnabled());
    list_->MouseDown(5, 5, kModifierCtrl);
    EXPECT_EQ(list_->SelectedIndex(), 5);
    document_->EnableTexturesBar(kTexturesBarKind, 1);
    document_->SetTexturesBarTarget(kTexturesBarKind, document_);
}

TEST_F(TexturesBarDisplay, TheEditorInFrontHoldsTheBarUntilItCloses) {
    ShownBar();
    auto* top = dynamic_cast<K_StandInEditor*>(document_->FindChildController(kDesignEditorKind));
    auto* walk = dynamic_cast<K_StandInEditor*>(document_->FindChildController(kWalkWindowKind));
    ASSERT_NE(top, nullptr);
    ASSERT_NE(walk, nullptr);
    // An editor binds and enables the bar on its window events, but not on 2 and 12.
    document_->EnableTexturesBar(kTexturesBarKind, 0);
    top->WindowEvent(12);
    EXPECT_FALSE(list_->IsPaneEnabled());
    top->WindowEvent(1);
    EXPECT_EQ(list_->Context(), top);
    EXPECT_EQ(info_->OwnerController(), top);
    EXPECT_TRUE(list_->IsPaneEnabled());
    EXPECT_TRUE(info_->IsPaneEnabled());
    // The walk window binds it and has its double clicks marked, leaving it enabled.
    walk->WindowEvent(12);
    EXPECT_EQ(list_->Context(), walk);
    EXPECT_EQ(list_->DisabledFlag(), 1);
    EXPECT_EQ(info_->DisabledFlag(), 1);
    EXPECT_TRUE(list_->IsPaneEnabled());
    // The lighting-model editor disables the bar; closing it gives the bar back to the document.
    document_->ShowEditor(nullptr, kFixedOne, nullptr, kLightingEditorKind);
    gui::PumpPending();
    auto* lighting =
        dynamic_cast<K_StandInEditor*>(document_->FindChildController(kLightingEditorKind));
    ASSERT_NE(lighting, nullptr);
    lighting->WindowEvent(1);
    EXPECT_EQ(list_->Context(), lighting);
    EXPECT_FALSE(list_->IsPaneEnabled());
    document_->ChildWindowNotice(lighting->Window(), 5);
    EXPECT_EQ(document_->FindChildController(kLightingEditorKind), nullptr);
    EXPECT_EQ(list_->Context(), document_);
    EXPECT_EQ(info_->OwnerController(), document_);
    document_->EnableTexturesBar(kTexturesBarKind, 1);
}

// Posts a move and the release to the pane from another thread, while the drag loop waits.
struct DragRelease {
    HWND pane;
    LPARAM at;
};

DWORD WINAPI ReleaseLater(void* argument) {
    const auto* release = static_cast<const DragRelease*>(argument);
    Sleep(150);
    PostMessageA(release->pane, WM_MOUSEMOVE, MK_LBUTTON, release->at);
    Sleep(150);
    PostMessageA(release->pane, WM_LBUTTONUP, 0, release->at);
    return 0;
}

TEST_F(TexturesBarDisplay, DraggingACellMovesItWithinTheList) {
    ShownBar();
    TextureRecord* first = NewTexture("FIRST");
    TextureRecord* second = NewTexture("SECOND");
    list_->AddTexture(first);
    list_->AddTexture(second);
    ASSERT_EQ(TextureAt(2), second);
    const std::int32_t width = list_->ColumnWidth();
    // The third cell, dragged and released over the first, moves to index 0 and stays selected.
    DragRelease release{static_cast<HWND>(list_->GetHwnd()), MAKELPARAM(5, 5)};
    HANDLE thread = CreateThread(nullptr, 0, ReleaseLater, &release, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    SendMessageA(release.pane, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2 * width + 5, 5));
    WaitForSingleObject(thread, 5000);
    CloseHandle(thread);
    gui::PumpPending();
    EXPECT_EQ(TextureAt(0), second);
    EXPECT_EQ(TextureAt(1), nullptr);
    EXPECT_EQ(TextureAt(2), first);
    EXPECT_EQ(list_->SelectedIndex(), 0);
    EXPECT_EQ(document_->SelectedTexture(), second);
}

TEST_F(TexturesBarDisplay, ManyTexturesScrollByRows) {
    ShownBar();
    for (int i = 0; i < 40; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "T%02d", i);
        document_->AddTextureToList(NewTexture(name));
    }
    EXPECT_EQ(list_->RowCount(), 11);
    const IntRect content = list_->ContentRect();
    EXPECT_EQ(list_->Limits().verticalMaximum,
              std::max(11 - (content.bottom - content.top) / 42, 0));
    // Scrolled down by two rows, a press at the top picks the third row's cell.
    list_->ScrollTo(0, 2, kUpdateScrolled);
    EXPECT_EQ(list_->FirstVisibleRow(), 2);
    list_->MouseDown(5, 5, kModifierCtrl);
    EXPECT_EQ(list_->SelectedIndex(), 8);
}

TEST_F(TexturesBarDisplay, ADocumentReadBackListsItsTextures) {
    auto* editor = dynamic_cast<K_StandInEditor*>(document_->ChildAt(0));
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->AddBox(), 0);
    ASSERT_EQ(editor->AddBox(), 0);
    K_ModelObject* world = document_->World();
    world->ChildAt(0)->SetTexture(NewTexture("BRICK"), 1);
    world->ChildAt(1)->SetTexture(NewTexture("STONE"), 2);
    NewTexture("UNUSED");

    K_Stream* stream = NewMemoryStream(kStreamWriting);
    ASSERT_EQ(document_->ReadWrite(stream), 0);
    frame_->NewDocument(kSceneHostKind);
    document_ = frame_->Document();
    list_ = document_->TextureListPane();
    ASSERT_EQ(list_->CellCount(), 1);
    stream->SetDirection(kStreamReading);
    stream->SetPosition(0);
    ASSERT_EQ(document_->ReadWrite(stream), 0);
    stream->Destroy();

    // The two used textures come back, each with a cell; "No Texture" stays selected.
    ASSERT_EQ(list_->CellCount(), 3);
    std::vector<std::string> names;
    for (std::int32_t i = 1; i < 3; ++i)
        names.push_back(TextureAt(i)->Name());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"BRICK", "STONE"}));
    EXPECT_EQ(TextureAt(1)->OwningList(), document_->TextureList(0));
    EXPECT_EQ(list_->SelectedIndex(), 0);
    EXPECT_EQ(document_->SelectedTexture(), nullptr);
}

TEST_F(TexturesBarDisplay, TheTextureMenuRemovesAndDuplicatesTheSelectedTexture) {
    ShownBar();
    K_TextureList* textures = document_->TextureList(0);
    TextureRecord* brick = NewTexture("BRICK");
    list_->AddTexture(brick);
    K_TextureMenu* menu = info_->Menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Document(), document_);

    // Duplicate: a held copy with a name of its own, listed after the original and selected.
    menu->HandleChoice(kTextureMenuDuplicate, 0);
    ASSERT_EQ(list_->CellCount(), 3);
    TextureRecord* copy = document_->SelectedTextureRecord();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, brick);
    EXPECT_STREQ(copy->Name(), "BRICK 2");
    EXPECT_EQ(copy->holdCount, 1);
    EXPECT_EQ(textures->Count(), 2);

    const auto removeAnswering = [&](const char* button) {
        std::string question;
        WhenShown when(ShownDialog, [&](HWND dialog) {
            question = DialogLabelText(dialog);
            SendMessageA(FindChild(dialog, "Button", button), BM_CLICK, 0, 0);
        });
        menu->HandleChoice(kTextureMenuRemove, 0);
        return question;
    };
    // "Cancel" keeps everything; the held copy's question warns about its users.
    EXPECT_EQ(removeAnswering("Cancel"),
              "Remove texture \"BRICK 2\"?  Objects using this texture will no longer be "
              "textured.");
    EXPECT_EQ(list_->CellCount(), 3);
    // "Remove" with a hold count of 1 disposes of the record; the cell now at its place (the
    // last) is selected and shown.
    removeAnswering("Remove");
    EXPECT_EQ(list_->CellCount(), 2);
    EXPECT_EQ(textures->Count(), 1);
    EXPECT_EQ(document_->SelectedTextureRecord(), brick);
    EXPECT_EQ(info_->Swatch(), list_->GetSelectedSwatch());
    // A record held twice loses its cell but stays; the undo step that names it goes all the
    // same, so that no UNDO puts it back on objects of a document that no longer lists it.
    RegisterUndoRecordFamily(kUndoKindObjects, &ObjectUndoFamily());
    K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
    static_cast<K_TextureUndoRecord*>(step->MakeRecord(ActTexture))->SetTexture(brick, 1);
    step->AttachTargetToAll(document_->World(), nullptr, kUndoKindObjects);
    brick->holdCount = 2;
    EXPECT_EQ(removeAnswering("Remove"),
              "Remove texture \"BRICK\"?  Objects using this "
              "texture will no longer be textured.");
    EXPECT_EQ(list_->CellCount(), 1);
    EXPECT_EQ(textures->Count(), 1);
    EXPECT_EQ(brick->holdCount, 2);
    EXPECT_EQ(document_->SelectedTexture(), nullptr);
    EXPECT_EQ(GetUndoStepOfKind(kUndoKindObjects), nullptr);
    BeginUndoStep(kUndoKindNone);
    RegisterUndoRecordFamily(kUndoKindObjects, nullptr);
    brick->holdCount = 0;
}

// Chooses the third item of the pop-up menu shown now with the keyboard.
void CALLBACK ChooseThirdItem(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    HWND menu = FindWindowA("#32768", nullptr);
    if (!menu) {
        EndMenu();
        return;
    }
    for (WPARAM key : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}) {
        PostMessageA(menu, WM_KEYDOWN, key, 0);
        PostMessageA(menu, WM_KEYUP, key, 0);
    }
}

TEST_F(TexturesBarDisplay, APressOnTheMenuButtonPopsUpTheTextureMenu) {
    ShownBar();
    list_->AddTexture(NewTexture("BRICK"));
    const IntRect button = info_->MenuButtonRect();
    SetTimer(nullptr, 0, 200, ChooseThirdItem);
    info_->MouseDown(button.left + 5, button.top + 5, kModifierButton);
    gui::PumpPending();
    // "Duplicate Texture" was chosen: the copy is listed and selected.
    ASSERT_EQ(list_->CellCount(), 3);
    ASSERT_NE(document_->SelectedTextureRecord(), nullptr);
    EXPECT_STREQ(document_->SelectedTextureRecord()->Name(), "BRICK 2");
}

TEST_F(TexturesBarDisplay, ClosingTheBarKeepsItsPanesForTheNextBar) {
    K_Window* bar = ShownBar();
    TextureRecord* brick = NewTexture("BRICK");
    document_->AddTextureToList(brick);
    // The frame destroys a closing bar's window; the document takes its panes out first.
    bar->Destroy();
    gui::PumpPending();
    EXPECT_EQ(list_->OwnerWindow(), nullptr);
    EXPECT_EQ(info_->OwnerWindow(), nullptr);
    EXPECT_EQ(list_->CellCount(), 2);

    // Asked for again, the bar comes back with the same panes and cells.
    K_Window* again = ShownBar();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsVisible());
    ASSERT_EQ(again->PaneCount(), 3);
    EXPECT_EQ(list_->OwnerWindow(), again);
    EXPECT_EQ(info_->OwnerWindow(), again);
    EXPECT_EQ(TextureAt(1), brick);
    EXPECT_EQ(list_->SelectedIndex(), 0);
}

}  // namespace
