// The pieces the program's own dialogs are put together from: labels, icons, the titled dialog,
// the modal run and the screen's measures.  Shared by the alerts and the questions and prompts.
#pragma once

#include <cstdint>
#include <new>
#include <span>

#include "math/int_types.h"
#include "ui/dialog.h"
#include "ui/dialog_layout.h"
#include "ui/window_host.h"

namespace dialog_parts {

IntRect Rect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);

// The width of a text in the current font.
std::int32_t TextWidth(const char* text);

// The screen's usable rectangle.
IntRect UsableScreen();

void AddLabel(K_Dialog* dialog, const IntRect& rect, const char* text);
void AddIcon(K_Dialog* dialog, const IntRect& rect, std::int32_t iconId);

// The answers' buttons, in one group, in order; an answer that needs memory is disabled while
// memory is low.
void AddDialogChoices(K_Dialog* dialog, std::span<const DialogChoice> choices);

// Shows the dialog, runs it, closes it and answers its result.
std::int32_t RunAndClose(K_Dialog* dialog);

// A dialog of the given class at the rectangle, titled with the active frame's application title
// when `titled`; null when its window cannot be made.
template <typename Dialog = K_Dialog>
Dialog* NewDialog(const IntRect& rect, bool titled) {
    auto* dialog = new (std::nothrow) Dialog;
    if (!dialog) return nullptr;
    if (titled) {
        char title[kDialogTitleSize];
        ShellAppTitle(title);
        dialog->SetTitle(title);
    }
    return dialog->Init(rect) == 0 ? dialog : nullptr;
}

}  // namespace dialog_parts
