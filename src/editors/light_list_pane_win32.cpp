// The light list and its rows: drawing, clicks, new and deleted lights, the colour pick and the
// edit commands with the light clipboard.
#include "editors/light_list_pane.h"

#include <cstddef>
#include <new>

#include "app/controller.h"
#include "app/subsystems.h"
#include "core/four_char_code.h"
#include "core/stream.h"
#include "draw/port_win32.h"
#include "editors/light_clipboard.h"
#include "model/light.h"
#include "ui/color_palette_pane.h"
#include "ui/event_utilities.h"

namespace {

constexpr RgbColor kBlack{0, 0, 0};
constexpr RgbColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
// The button glyph font.
constexpr std::int32_t kGlyphFont = 125;
constexpr std::int32_t kGlyphSize = 16;
constexpr std::int32_t kBackspaceKey = 8;
// The on/off box ends and the kind box begins at this x.
constexpr std::int32_t kKindBoxLeft = 14;
constexpr std::int32_t kKindBoxRight = 26;

// True while a palette is up. It is shared by all light list panes, so a press during a pick is
// refused in each of them.
bool gPickingColour = false;

template <std::size_t N>
std::int32_t Code(const char (&tag)[N]) {
    return static_cast<std::int32_t>(FourCC(tag));
}

}  // namespace

// ---- K_LightListRow ----------------------------------------------------------------------------

void K_LightListRow::Init(K_Light* light) {
    // Init clears the editor, so SetEditor has to come after it, as in SetLights and AddRow.
    light_ = light;
    editor_ = nullptr;
}

void K_LightListRow::Draw() {
    if (!light_) return;
    // Everything is placed up from the row's bottom edge: with a bottom of 40 the white field
    // spans 27 to 41 and both boxes 28 to 40.
    const std::int32_t b = Bottom();
    SetForeColor(kWhite);
    PaintRect(IntRect{0, b - 13, 40, b + 1});
    SetForeColor(kBlack);
    FrameRect(IntRect{1, b - 12, 13, b});
    SelectPortFont(kGlyphFont, kGlyphSize, 0);
    SetTextMode(kTextModeTransparent);
    if (light_->IsOn()) DrawCharAt('L', IntPoint{3, b - 11});
    FrameRect(IntRect{kKindBoxLeft, b - 12, kKindBoxRight, b});
    DrawCharAt(light_->IsAmbient() ? 'N' : 'M', IntPoint{16, b - 10});
    // Leaves the glyph font and the transparent mode behind, so that they do not carry over into
    // text drawn after this row.
    SetTextMode(0);  // opaque
    SelectPortFont(0, 12, 0);
    SetForeColor(light_->Colour());
    PaintRect(IntRect{27, b - 12, 39, b});
    SetForeColor(kBlack);
    // Four vertical strokes, each starting one lower and ending one higher than the one before,
    // make a triangle pointing right. With a bottom of 40 the first runs from 31 to 37 at x 32,
    // and the last is the single point 34 at x 35.
    const std::int32_t lines[4][3] = {
        {32, b - 9, b - 3}, {33, b - 8, b - 4}, {34, b - 7, b - 5}, {35, b - 6, b - 6}};
    for (const auto& line : lines) {
        MovePenTo(line[0], line[1]);
        DrawLineTo(line[0], line[2]);
    }
}

void K_LightListRow::Click(std::int32_t h, std::int32_t, std::int32_t modifiers) {
    if (!light_) return;
    // A host of another class gives null here, and a single click then reports nothing.
    auto* pane = OwnerRows() ? dynamic_cast<K_LightListPane*>(OwnerRows()->Host()) : nullptr;
    if ((modifiers & kListDoubleClick) == 0) {
        if (pane) pane->ReportSelection();
        return;
    }
    // An h of 13 switches the light, 14 and 26 both change its kind, and 27 changes nothing,
    // though the row is still redrawn and the editor still told.
    if (h < kKindBoxLeft) {
        light_->SetOn(light_->IsOn() ? 0 : 1);
    } else if (h <= kKindBoxRight) {
        if (light_->IsAmbient())
            light_->SetDirection(0, 0, kToggledDirectionZ);
        else
            light_->ClearDirection();
    }
    // The flag comes before the redraw because DrawCell frames only a cell that is selected.
    SetSelectedFlag(1);
    if (OwnerRows() && OwnerRows()->Host()) OwnerRows()->Host()->DrawCell(this);
    // The lighting window compares this code only with -1, so a toggle refreshes the selected
    // light in the preview and does not switch to the subject.
    if (editor_) editor_->ReceiveCommand(nullptr, kLightSelectionKind, kLightRowToggled, 0);
}

void K_LightListRow::SetHighlighted(std::int32_t on) {
    // The flag is set first and the row redrawn for either value: DrawCell erases the row, which
    // takes an old frame away, and draws a frame only while the flag is on.
    SetSelectedFlag(on);
    if (!OwnerRows() || !OwnerRows()->Host()) return;
    OwnerRows()->Host()->DrawCell(this);
}

std::int32_t K_LightListRow::Height() {
    return K_ItemRows::RowHeight();
}

void K_LightListRow::GetRect(IntRect* rect) {
    // Wider than the 40 that Draw paints, so the erasing and the frame in DrawCell reach past the
    // swatch.
    const std::int32_t b = Bottom();
    *rect = IntRect{0, b - 13, 62, b + 1};
}

// ---- K_LightListPane ---------------------------------------------------------------------------

void K_LightListPane::Init(std::int32_t creationFlags) {
    K_NamedRowListPane::Init(creationFlags);
    SetDraggable(0);
    editor_ = nullptr;
    lights_ = nullptr;
}

void K_LightListPane::Destroy() {
    lights_ = nullptr;
    K_NamedRowListPane::Destroy();
}

void K_LightListPane::AdjustFrame(IntRect* rect, IntPoint*, std::int32_t, std::int32_t small) {
    // Without an editor the rectangle stays as the caller gave it.
    if (editor_) editor_->AdjustPaneFrame(rect, small, kLightListPaneKind);
}

std::int32_t K_LightListPane::KeyDown(std::int32_t key, std::int32_t modifiers) {
    // Only the low byte is compared, so higher bits in the key do not matter. The key goes through
    // the Clear command and counts as handled even when no light is selected.
    if ((key & 0xFF) == kBackspaceKey && (modifiers & kModifierButton) == 0) {
        HandleCommand(Code("CLER"), 0);
        return 1;
    }
    return K_NamedRowListPane::KeyDown(key, modifiers);
}

std::int32_t K_LightListPane::HandleCommand(std::int32_t code, std::int32_t argument) {
    if (code == Code("CLER")) {
        DeleteLight();
    } else if (code == Code("COPY")) {
        CopySelected();
    } else if (code == Code("CUTT")) {
        // A failed copy is negative and keeps the light. With nothing selected the copy writes
        // only the header and DeleteLight does nothing.
        if (CopySelected() >= 0) DeleteLight();
    } else if (code == Code("PAST")) {
        Paste();
    } else if (code == Code("DUPL")) {
        // Duplicating runs through the clipboard, so whatever was there before is replaced.
        if (CopySelected() >= 0 && Paste() >= 0) Notify(this, kLightApplyKind, kLightApplyCode);
    } else if (code != Code("UNDO")) {
        // UNDO is taken and changes nothing: the list makes no undo steps.
        return K_NamedRowListPane::HandleCommand(code, argument);
    }
    return 1;
}

void K_LightListPane::LongPress(std::int32_t h, std::int32_t v, std::int32_t) {
    PickColour(h, v);
}

void K_LightListPane::DrawCell(K_ListCell* cell) {
    if (!cell) return;
    IntRect rect;
    cell->GetRect(&rect);
    // Erasing first removes a frame left from when the cell was selected.
    EraseRect(rect);
    cell->Draw();
    if (cell->IsSelected() != 0) {
        SetPenMode(kPenModeCopy);
        SetForeColor(kBlack);
        FrameRect(rect);
    }
}

void K_LightListPane::SetEditor(K_Controller* editor) {
    editor_ = editor;
    SetContext(editor);
    // Each row holds its own editor pointer for reporting toggles, so a change, null included, has
    // to be handed down to all of them.
    for (std::int32_t i = 0; i < rows_.RowCount(); ++i)
        if (K_LightListRow* row = RowAt(i)) row->SetEditor(editor);
}

void K_LightListPane::SetLights(K_LightList* lights, K_Controller* editor) {
    SetEditor(editor);
    // A list already shown stays, and only the editor is renewed. To show another list, call
    // ClearLights first, as the window's Load does.
    if (lights_) return;
    lights_ = lights;
    rows_.FreeCells();
    if (lights_) {
        for (std::int32_t i = 0; i < lights_->Count(); ++i) {
            auto* row = new (std::nothrow) K_LightListRow;
            if (!row) break;
            row->Init(lights_->GetAt(i));
            row->SetEditor(editor_);
            rows_.AppendCell(row);
        }
    }
    rows_.SelectIndex(-1);
    Relayout();
}

void K_LightListPane::ClearLights() {
    lights_ = nullptr;
    // The rows hold plain pointers to the lights, so they go together with the list.
    rows_.FreeCells();
}

std::int32_t K_LightListPane::NewLight() {
    if (!lights_) return 0;
    auto* light = new (std::nothrow) K_Light;
    if (!light) return 0;
    light->Init();
    // A light the list did not take still belongs to this method, which frees it.
    if (lights_->Add(light) < 0) {
        light->Free();
        return 0;
    }
    AddRow(light);
    return 1;
}

void K_LightListPane::AddRow(K_Light* light) {
    auto* row = new (std::nothrow) K_LightListRow;
    if (!row) return;
    row->Init(light);
    row->SetEditor(editor_);
    rows_.AppendCell(row);
    // Old highlights go first, so that the new row is the one left framed. With three rows after
    // the append, index 2 is selected.
    rows_.SetAllHighlighted(0);
    rows_.SelectIndex(rows_.RowCount() - 1);
    // The window answers this notice by asking the pane for its selected row, so the selection
    // must already be made. The 0 is not the row's index.
    Notify(light, kLightSelectionKind, 0);
    Relayout();
    Invalidate();
}

std::int32_t K_LightListPane::DeleteLight() {
    K_LightListRow* row = RowAt(SelectedIndex());
    if (!row || !lights_) return 0;
    // The pointer is taken now because the row that holds it is deleted below. The light leaves
    // the list before it is freed, so the list does not keep a pointer to a freed light.
    K_Light* light = row->Light();
    lights_->Remove(light);
    if (light) light->Free();
    // The base class must be named: this class's own DeleteSelectedRow calls DeleteLight, and
    // would recurse.
    K_NamedRowListPane::DeleteSelectedRow();
    // Sent after the row is gone, so that the editor reads the selection that took its place.
    Notify(nullptr, kLightSelectionKind, 0);
    Invalidate();
    return 1;
}

void K_LightListPane::PickColour(std::int32_t h, std::int32_t v) {
    K_LightListRow* row = RowAt(SelectedIndex());
    if (gPickingColour || !row || !row->Light()) return;
    gPickingColour = true;
    // For a press at (20, 50) the palette is asked for at (25, 46), and the place spans 5 to 35
    // across and 44 to 56 down, all before the shift to screen coordinates.
    IntPoint at{h + 5, v - 4};
    LocalToGlobal(&at);
    IntPoint centre{h, v};
    LocalToGlobal(&centre);
    const IntRect place{centre.h - 15, centre.v - 6, centre.h + 15, centre.v + 6};
    K_Light* light = row->Light();
    RgbColor colour = light->Colour();
    K_ColorPalettePane fallback;
    // The local palette is set up only when none was given, and is used only if its Init answers
    // 0. With neither, the pick ends without a change.
    const bool made = palette_ == nullptr && fallback.Init(0) == 0;
    K_ColorPalettePane* palette = palette_ ? palette_ : (made ? &fallback : nullptr);
    if (palette && palette->PopUpPicker(at.h, at.v, &colour, &place) != 0) {
        // The comparison has to precede SetColour, after which both would be equal. Picking the
        // same colour again still notifies but does not mark the editor modified.
        if (!(colour == light->Colour()) && editor_) editor_->SetModified(1);
        light->SetColour(colour);
        Notify(light, kLightSelectionKind, 0);
        Invalidate();
    }
    // The early return stands before the flag is set, so every pick that sets it comes through
    // here and clears it.
    gPickingColour = false;
}

void K_LightListPane::ReportSelection() {
    K_LightListRow* row = RowAt(SelectedIndex());
    if (row) Notify(row->Light(), kLightSelectionKind, SelectedIndex());
}

std::int32_t K_LightListPane::SelectedIndex() const {
    // The index counts only while there is a selected cell. The cast is there because
    // GetSelectedCell is called from a const method.
    return const_cast<K_ItemRows&>(rows_).GetSelectedCell() ? rows_.SelectedIndex() : -1;
}

K_LightListRow* K_LightListPane::RowAt(std::int32_t index) const {
    if (index < 0) return nullptr;
    // The cast relies on SetLights and AddRow appending nothing but K_LightListRow cells.
    return static_cast<K_LightListRow*>(rows_.CellAt(index));
}

void K_LightListPane::ClearSelection() {
    rows_.SetAllHighlighted(0);
    rows_.SelectIndex(-1);
}

std::int32_t K_LightListPane::CopySelected() {
    K_Stream* stream = gClipboardStream;
    if (!stream) return -1;
    stream->SetDirection(kStreamWriting);
    // Emptying the stream keeps the tail of a longer earlier copy from following the new content.
    stream->SetLength(0);
    stream->SetPosition(0);
    stream->ClearFailure();
    K_LightListRow* row = RowAt(SelectedIndex());
    // With no row selected the header alone is written, which still replaces the old clipboard.
    return WriteLightClipboard(stream, row ? row->Light() : nullptr);
}

std::int32_t K_LightListPane::Paste() {
    K_Stream* stream = gClipboardStream;
    if (!stream || !lights_) return -1;
    stream->SetDirection(kStreamReading);
    stream->SetPosition(0);
    stream->ClearFailure();
    K_Light* last = nullptr;
    const std::int32_t result = ReadLightClipboard(stream, lights_, &last);
    // Only a light clipboard is answered: another part's content adds nothing and tells no one.
    if (result == -1 && !last) return -1;
    if (last) AddRow(last);
    // Also sent when a light clipboard held no light, where the result is 0 and no row was added.
    Notify(this, kLightApplyKind, kLightApplyCode);
    return result;
}

void K_LightListPane::Notify(K_Object* sender, std::int32_t kind, std::int32_t code) {
    if (editor_) editor_->ReceiveCommand(sender, kind, code, 0);
}
