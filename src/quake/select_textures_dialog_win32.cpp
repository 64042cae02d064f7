/*
 * Shows a modal list of the names in a texture file's entries and returns copies of the ones the
 * user selects. Run builds the dialog from a fitted rectangle, fills the list box, waits for a
 * button and turns the selection into a new array. Installing hands Run to the texture import as
 * its handler, so the import reaches the dialog through that handler.
 */
#include <new>
#include <vector>

#include "core/array.h"
#include "quake/select_textures_dialog.h"
#include "textures/texture_import.h"
#include "textures/wad2_texture_file.h"
#include "ui/button.h"
#include "ui/dialog_parts_win32.h"

using dialog_parts::AddLabel;
using dialog_parts::NewDialog;
using dialog_parts::Rect;

namespace {

constexpr std::int32_t kDialogWidth = 11 + 2 * 13 + 32 + 350;
constexpr std::int32_t kDialogHeight = 300;
constexpr std::int32_t kTextWidth = 350;
constexpr std::int32_t kLineHeight = 13;

// The dialog's rectangle on the screen, taller by a line for every line of text past the first.
IntRect DialogRect() {
    IntRect rect{};
    const std::int32_t lines = FitDialogRect(&rect, kDialogWidth, kDialogHeight, kTextWidth);
    // Three lines of text, for example, add 4 + 13 * 2 = 30 to the height.
    if (lines > 1) rect.bottom += 4 + kLineHeight * (lines - 1);
    return rect;
}

K_ExtendedListBox* AddNameList(K_Dialog* dialog, const IntRect& rect, const K_Array& entries) {
    auto* list = new (std::nothrow) K_ExtendedListBox;
    if (!list) return nullptr;
    list->Init();
    list->SetBounds(rect);
    dialog->AddControl(list);
    // Row i must stand for entry i, because PickedEntries uses list positions as indexes into the
    // same array.
    for (std::int32_t i = 0; i < entries.Count(); ++i)
        list->AddString(static_cast<const Wad2NameEntry*>(entries.ElementAt(i))->name);
    return list;
}

// Copies of the selected entries in increasing position order.
K_Array* PickedEntries(const K_ExtendedListBox& list, const K_Array& entries) {
    K_Array* picked = NewArray(0, entries.ElementSize(), 1);
    if (!picked) return nullptr;
    const std::int32_t count = list.GetSelectedCount();
    // Nothing selected gives an empty array, which callers can tell from the null of Cancel.
    if (count <= 0) return picked;
    std::vector<std::int32_t> positions(static_cast<std::size_t>(count));
    const std::int32_t got = list.GetSelectedItems(count, positions.data());
    // Marking flags first makes the result follow entry order whatever order the positions come
    // in: 4, 1 gives entries 1, 4. Positions outside the array are dropped, and a repeated one is
    // copied once.
    std::vector<bool> selected(static_cast<std::size_t>(entries.Count()), false);
    for (std::int32_t k = 0; k < got; ++k)
        if (positions[k] >= 0 && positions[k] < entries.Count()) selected[positions[k]] = true;
    for (std::int32_t i = 0; i < entries.Count(); ++i)
        if (selected[i]) picked->Append(entries.ElementAt(i));
    return picked;
}

}  // namespace

K_Array* K_SelectTexturesDialog::Run(const K_Array& entries) {
    const IntRect rect = DialogRect();
    auto* dialog = NewDialog<K_SelectTexturesDialog>(rect, true);
    if (!dialog) return nullptr;
    const std::int32_t width = rect.right - rect.left;
    const std::int32_t height = rect.bottom - rect.top;
    AddLabel(dialog, Rect(11, 13, width - 13, 33), "Select textures");
    K_ExtendedListBox* list = AddNameList(dialog, Rect(11, 33, width - 13, height - 44), entries);
    K_Array* group = NewArray(0, kPointerSize, 4);
    const std::int32_t middle = width / 2;
    AddDialogButton(dialog, "OK", Rect(middle - 64, height - 41, middle - 3, height - 13), 1, 1,
                    group, true);
    AddDialogButton(dialog, "Cancel", Rect(middle + 3, height - 41, middle + 64, height - 13), 0, 2,
                    group, false);
    dialog->SetFillFlag(1);
    dialog->ShowAndFocus();
    const bool accepted = dialog->RunModal() == 1;
    // The selection is read before Close, while the dialog's list box is still in use.
    K_Array* picked = accepted && list ? PickedEntries(*list, entries) : nullptr;
    dialog->Close();
    return picked;
}

void InstallSelectTexturesDialog() {
    InstallSelectTexturesHandler(&K_SelectTexturesDialog::Run);
}
