/*
 * Measures text and screen for the layouts and fills a dialog with controls at the rectangles it
 * is given. A caller makes the dialog with NewDialog, adds labels, icons and buttons, and ends
 * with RunAndClose.
 */
#include "ui/dialog_parts_win32.h"

#include <windows.h>

#include <cstring>

#include "core/memory_status.h"
#include "draw/port_win32.h"
#include "ui/control.h"
#include "ui/icon_control.h"

namespace dialog_parts {

IntRect Rect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    IntRect rect;
    return rect.Set(left, top, right, bottom);
}

std::int32_t TextWidth(const char* text) {
    return MeasureTextWidth(text, 0, static_cast<std::int32_t>(std::strlen(text)));
}

IntRect UsableScreen() {
    IntRect screen;
    GetScreenRect(&screen);
    return screen;
}

void AddDialogChoices(K_Dialog* dialog, std::span<const DialogChoice> choices) {
    // One array is passed for all the buttons of the call, which makes them a single group.
    K_Array* group = NewArray(0, kPointerSize, 4);
    for (const DialogChoice& choice : choices) {
        K_DialogButton* button = AddDialogButton(dialog, choice.title, choice.rect, choice.result,
                                                 choice.id, group, choice.isDefault);
        // The button keeps its place and is merely disabled. A null button is skipped.
        if (button && choice.needsMemory && LowMemoryLevel() >= 2) button->SetEnabled(0);
    }
}

void AddLabel(K_Dialog* dialog, const IntRect& rect, const char* text) {
    auto* label = new (std::nothrow) K_TextLabel;
    // When memory runs out the dialog simply goes without its label; AddIcon does the same.
    if (!label) return;
    label->Init();
    label->SetBounds(rect);
    label->SetText(text);
    dialog->AddControl(label);
}

void AddIcon(K_Dialog* dialog, const IntRect& rect, std::int32_t iconId) {
    auto* icon = new (std::nothrow) K_IconControl;
    if (!icon) return;
    icon->Init();
    icon->SetBounds(rect);
    icon->LoadSystemIcon(iconId);
    dialog->AddControl(icon);
}

std::int32_t RunAndClose(K_Dialog* dialog) {
    dialog->SetFillFlag(1);
    dialog->ShowAndFocus();
    // The answer is taken before the dialog closes.
    const std::int32_t result = dialog->RunModal();
    dialog->Close();
    return result;
}

}  // namespace dialog_parts
