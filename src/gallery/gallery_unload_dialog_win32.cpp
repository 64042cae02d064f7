/*
 * Runs a modal dialog listing the gallery titles and, after OK, takes the selected ones out of the
 * caller's list. The selected row numbers are used directly as list indices, so the rows must
 * stand in list order. The selection is read while the dialog is still open, and the list is
 * changed only after it has closed. A return of 0 leaves both the list and the caller's index
 * untouched.
 */
#include "gallery/gallery_unload_dialog.h"

#include <new>
#include <vector>

#include "app/gallery_services.h"
#include "ui/button.h"
#include "ui/dialog.h"
#include "ui/dialog_parts_win32.h"

using namespace dialog_parts;

namespace {

constexpr std::int32_t kWidth = 350;
constexpr std::int32_t kHeight = 250;
constexpr std::int32_t kButtonWidth = 61;
constexpr std::int32_t kButtonHeight = 28;
constexpr std::int32_t kButtonGap = 20;
constexpr std::int32_t kTitleSize = 256;

}  // namespace

std::int32_t RunUnloadGalleriesDialog(K_GalleryList* list, std::int32_t* current) {
    if (!list || !current) return 0;
    IntRect rect = Rect(0, 0, kWidth, kHeight);
    FitDialogRect(&rect, kWidth, kHeight, 0);
    auto* dialog = new (std::nothrow) K_Dialog;
    if (!dialog) return 0;
    dialog->SetTitle("Remove galleries from the list");
    if (dialog->Init(rect) != 0) return 0;
    AddLabel(dialog, Rect(15, 15, 330, 60),
             "Select which galleries to unload.  Use Shift and Ctrl to select multiple "
             "galleries.");
    auto* box = new (std::nothrow) K_ExtendedListBox;
    if (box) {
        box->Init();
        box->SetBounds(Rect(30, 65, 200, 180));
        dialog->AddControl(box);
        for (std::int32_t i = 0; i < list->Count(); ++i) {
            char title[kTitleSize] = {};
            list->GalleryTitle(i, title, sizeof title);
            box->AddString(title);
        }
    }
    K_Array* group = NewArray(0, kPointerSize, 4);
    // The buttons sit three quarters of their height above the lower edge: bottom is 250 - 21 =
    // 229 and top 201. They stand 10 either side of the middle, OK from 104 to 165 and Cancel from
    // 185 to 246.
    const std::int32_t bottom = kHeight - kButtonHeight * 3 / 4;
    const std::int32_t top = bottom - kButtonHeight;
    const std::int32_t okRight = kWidth / 2 - kButtonGap / 2;
    const std::int32_t cancelLeft = kWidth / 2 + kButtonGap / 2;
    AddDialogButton(dialog, "OK", Rect(okRight - kButtonWidth, top, okRight, bottom), 1, 1, group,
                    true);
    AddDialogButton(dialog, "Cancel", Rect(cancelLeft, top, cancelLeft + kButtonWidth, bottom), 0,
                    2, group, false);
    dialog->SetFillFlag(1);
    dialog->ShowAndFocus();
    const std::int32_t result = dialog->RunModal() ? 1 : 0;
    std::vector<std::int32_t> chosen;
    if (result && box) {
        // Sized for the case that every row is selected, then cut to the number returned; a
        // negative count is taken as no selection.
        chosen.resize(static_cast<std::size_t>(list->Count()));
        const std::int32_t count =
            chosen.empty()
                ? 0
                : box->GetSelectedItems(static_cast<std::int32_t>(chosen.size()), chosen.data());
        chosen.resize(static_cast<std::size_t>(count > 0 ? count : 0));
    }
    dialog->Close();
    if (!result) return 0;
    // The list is told the current index before the removal and asked for it afterwards, because
    // removing earlier galleries shifts the numbers. An emptied list gives 0.
    list->SetCurrentIndex(*current);
    list->RemoveFiles(static_cast<std::int32_t>(chosen.size()), chosen.data());
    *current = list->Count() > 0 ? list->CurrentIndex() : 0;
    return 1;
}
