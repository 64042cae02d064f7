// K_LightListPane: the list of lights in the lighting-model editor, one K_LightListRow per light
// of the working lighting model (the preview's list, not owned), each with an on/off box, a
// directional/ambient box and a colour swatch.  It makes and deletes lights, pops the colour
// palette up for the selected light on a held press, takes the edit commands with the light
// clipboard (light_clipboard.h), and reports every change of selection to its editor as the
// window command (sender, 10, index).  Win32 (light_list_pane_win32.cpp).
#pragma once

#include <cstdint>

#include "app/named_row_list_pane.h"
#include "draw/item_rows.h"
#include "editors/lighting_model_window_rules.h"  // kLightListPaneKind
#include "editors/lighting_notices.h"

class K_ColorPalettePane;
class K_Controller;
class K_Light;
class K_LightList;

// The direction an ambient light gets when it is made directional.
inline constexpr std::int16_t kToggledDirectionZ = 255;

class K_LightListRow : public K_ListCell {
public:
    // The row of `light` (not owned), no editor yet.
    void Init(K_Light* light);
    void SetEditor(K_Controller* editor) { editor_ = editor; }
    // The white field, the on/off box ('L' when on), the kind box ('M' directional, 'N'
    // ambient), the colour swatch and its black triangle.
    void Draw() override;
    // A double click left of 14 switches the light, from 14 to 26 makes it ambient or
    // directional along (0, 0, 255); then the editor hears (none, 10, -2).  A single click
    // reports the selection.
    void Click(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    // Frames the row when it becomes highlighted; un-highlighting draws nothing itself.
    void SetHighlighted(std::int32_t on) override;
    // The list's row height, so that a press finds the row drawn under it.
    std::int32_t Height() override;
    // (0, bottom - 13, 62, bottom + 1).
    void GetRect(IntRect* rect) override;
    K_Light* Light() const { return light_; }

private:
    K_Controller* editor_ = nullptr;
    K_Light* light_ = nullptr;
};

class K_LightListPane : public K_NamedRowListPane {
public:
    void Init(std::int32_t creationFlags) override;
    // Frees the rows (never the lights), then the pane.
    void Destroy() override;
    // The editor places the list as its pane kind 31.
    void AdjustFrame(IntRect* rect, IntPoint* scroll, std::int32_t mode,
                     std::int32_t small) override;
    // Backspace without the button bit deletes the selected light; other keys as the list.
    std::int32_t KeyDown(std::int32_t key, std::int32_t modifiers) override;
    // CLER, COPY, CUTT, DUPL, PAST, UNDO: 1; the list's commands otherwise.
    std::int32_t HandleCommand(std::int32_t code, std::int32_t argument) override;
    // A light with the defaults at the end, selected and reported.
    std::int32_t NewRow() override { return NewLight(); }
    std::int32_t DeleteSelectedRow() override { return DeleteLight(); }
    // The held press picks the selected light's colour.
    void LongPress(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    // Draws the row afresh; the selected row is framed, not inverted, so that its swatch keeps
    // the light's colour.
    void DrawCell(K_ListCell* cell) override;

    // The editor of the pane and of every row.
    void SetEditor(K_Controller* editor);
    // Shows `lights` when no list is shown: a row per light, none selected.
    void SetLights(K_LightList* lights, K_Controller* editor);
    // Forgets the list and its rows (the editor reloads).
    void ClearLights();
    K_LightList* GetLights() const { return lights_; }
    // The palette the held press pops up (the scene's new-object defaults); not owned.
    void SetPalette(K_ColorPalettePane* palette) { palette_ = palette; }

    // 1 with a new light, 0 without a list or memory.
    std::int32_t NewLight();
    // Removes and frees the selected light and its row; the row now at its place, or the last,
    // is selected; the editor hears (none, 10, 0).  0 with nothing selected.
    std::int32_t DeleteLight();
    // Pops the palette up at (h, v) for the selected light: a different colour marks the editor
    // modified; the light takes the colour; the editor hears (light, 10, 0).
    void PickColour(std::int32_t h, std::int32_t v);
    // (light, 10, index) to the editor for the selected row.
    void ReportSelection();
    // The selected row's index, -1 for none.
    std::int32_t SelectedIndex() const;
    K_LightListRow* RowAt(std::int32_t index) const;
    // Clears the selection (rows un-highlighted).
    void ClearSelection();
    // The light clipboard on the stream: the header and the selected light (0 or the transfer's
    // result); the lights read, the last with a row (-1 for a foreign clipboard: nothing added).
    std::int32_t CopySelected();
    std::int32_t Paste();

private:
    // A row for the light at the end, selected and reported (light, 10, 0).
    void AddRow(K_Light* light);
    void Notify(K_Object* sender, std::int32_t kind, std::int32_t code);

    K_Controller* editor_ = nullptr;
    K_LightList* lights_ = nullptr;
    K_ColorPalettePane* palette_ = nullptr;
};
