// The upper pane of a document's Textures bar: the scene's textures as a grid of 32 x 32 icons,
// four to a row, headed by an empty "No Texture" cell.  It keeps one selection, tells the info
// pane below it which texture is selected, lets a cell be dragged to another place in the list,
// and sends its context (the document, or the window that bound the bar) the notice (6, 1007)
// on a double click unless it is marked disabled.  Each cell is a K_TextureSwatch, which does
// not own its texture.  Win32 (texture_list_pane_win32.cpp); the list's rules are
// texture_list_rules.h, the grid's arithmetic texture_grid.h.
#pragma once

#include <cstdint>

#include "app/named_row_list_pane.h"
#include "app/notice_codes.h"
#include "app/texture_list_rules.h"
#include "draw/item_rows.h"
#include "model/free_notice.h"
#include "textures/texture_record.h"

class K_Controller;
class K_TextureInfoPane;
class K_TextureListPane;

// The command that selects the "No Texture" cell.
inline constexpr std::int32_t kSelectNoTextureCommand = 0x534E5458;  // 'SNTX'
// The notice a double click sends.
inline constexpr std::int32_t kTextureDoubleClickKind = kNoticeEdit;
inline constexpr std::int32_t kTextureDoubleClickCode = kCodeSelectedTexture;
// The pane's drag kind: texture cells.
inline constexpr std::int32_t kTextureDragKind = 2;

// A cell as the pane draws it.
class K_TextureSwatch : public K_TextureCell {
public:
    // Stores the flag and redraws the cell through its pane: a raised bevel and two green
    // outlines round the icon box when on.
    void SetHighlighted(std::int32_t on) override;
    // The outline of the icon box without a texture, else the texture's icon in it.
    void Draw() override;
    // The cell's rectangle in its pane.
    void GetRect(IntRect* rect) override;

    void SetOwnerPane(K_TextureListPane* pane) { pane_ = pane; }

private:
    K_TextureListPane* pane_ = nullptr;
};

class K_TextureListPane : public K_NamedRowListPane {
public:
    // No context, no selection (-1), draggable cells, drag kind 2, not disabled.
    void Init(std::int32_t creationFlags) override;
    // Clear the disabled flag, then the pane's own enabling.
    void Enable() override;
    // Set the disabled flag, then the pane's own disabling.
    void Disable();
    // White, then the cells from the first visible row (a scroll moves what is shown).
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    // Below the bar's 20-pixel tab strip and above its info pane; the column width follows.
    void AdjustFrame(IntRect* rect, IntPoint* scroll, std::int32_t mode,
                     std::int32_t small) override;
    void ComputeScrollLimits() override;
    void GetContentBounds(IntRect* out) override;
    // A double click sends (6, 1007) to the context unless disabled; a press selects the cell
    // under it and, but with the right button, drags it.
    void MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    // After a drop on this pane, the dragged cell moves to the cell under the release.
    void MouseUp(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    void MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                   std::int32_t inside) override;
    // 'SNTX' selects the "No Texture" cell: 1; others 0.
    std::int32_t HandleCommand(std::int32_t code, std::int32_t argument) override;
    // Only cells of this pane.
    std::int32_t AcceptsDrop(K_Pane* source) override;
    void Drop(std::int32_t h, std::int32_t v, K_Pane* source, std::int32_t argument) override;
    // Lays out and draws the visible cells from `first`; the selected one highlighted.
    void DrawRows(std::int32_t first, std::int32_t reason) override;
    // Selects and answers the cell under the point.
    std::int32_t RowAt(std::int32_t h, std::int32_t v) override;
    // Grid rows: the cells / 4, rounded up.
    std::int32_t RowCount() override;
    std::int32_t RowHeight() override;
    // Stores the context and hands it to every cell.
    void SetContext(K_Controller* controller) override;
    // Deletes the selected cell (the one now at its place, or the last, selected) and tells the
    // info pane.  1.
    std::int32_t DeleteSelectedRow() override;
    // A long press shows no menu here.
    void LongPress(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    // The rows' redraw of one cell: the cell as the grid shows it.
    void DrawCell(K_ListCell* cell) override;

    void SetInfoPane(K_TextureInfoPane* pane) { infoPane_ = pane; }
    K_TextureInfoPane* InfoPane() const { return infoPane_; }
    // Inserts the empty "No Texture" cell at index 0 and selects it.
    void AddNoTextureRow();
    // A cell for the texture unless one shows it already (compared by identity).
    void AddTexture(TextureRecord* texture);
    // A cell for the texture right after the selected one (index 0 without a selection), which
    // becomes selected; nothing for a name ending in ".bmp" or ".BMP".
    void AddRow(TextureRecord* texture);
    // The same at a given index (clamped to the cells), without the name test.
    void AddTextureAt(TextureRecord* texture, std::int32_t index);
    // Selects the cell (clamped to the last; -1 for an empty list); when the selection changed
    // the info pane shows the new one.  The selected index.
    std::int32_t SelectRow(std::int32_t index);
    // Selects the first cell showing the texture (null: the "No Texture" cell); nothing when no
    // cell shows it.
    void SelectTexture(TextureRecord* texture);
    K_TextureSwatch* GetSelectedSwatch() const;
    // The selected cell's texture; null for none and for the "No Texture" cell.
    TextureRecord* GetSelectedTexture() const;
    std::int32_t CellCount() const { return rows_.RowCount(); }
    K_TextureSwatch* SwatchAt(std::int32_t index) const;
    // The index of the first cell showing the texture (null: "No Texture"), or -1.
    std::int32_t IndexOfTexture(const TextureRecord* texture) const;
    // -1 before the first cell exists.
    std::int32_t SelectedIndex() const { return rows_.RowCount() > 0 ? rows_.SelectedIndex() : -1; }
    std::int32_t ColumnWidth() const { return columnWidth_; }
    std::int32_t FirstVisibleRow() const { return firstRow_; }
    // Set while a double click is to send nothing (also by the document, without disabling).
    void SetDisabledFlag(std::int32_t flag) { disabled_ = flag; }
    std::int32_t DisabledFlag() const { return disabled_; }
    // Draws one cell into the pane, highlighted as its flag says.
    void DrawSwatch(K_TextureSwatch* swatch);

private:
    // A new cell at the index (clamped), selected; nothing out of memory.
    void InsertSwatch(std::int32_t index, const char* name, TextureRecord* texture);
    void TellInfoPane();

    K_TextureInfoPane* infoPane_ = nullptr;
    std::int32_t disabled_ = 0;
    std::int32_t columnWidth_ = 0;
    std::int32_t firstRow_ = 0;
    std::int32_t dropped_ = 0;  // a drop on this pane: the release moves the dragged cell
    // A texture freed anywhere takes its cells with it, and the info pane shows the selection
    // again.
    void LetGoOf(const void* thing);
    K_FreeRelay<K_TextureListPane, &K_TextureListPane::LetGoOf> keeper_{this};
};
