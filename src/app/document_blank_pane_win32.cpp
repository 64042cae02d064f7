/*
 * Erases the whole content rectangle whatever the draw arguments, and adjusts no frame.
 */
#include "app/document_blank_pane.h"

#include <windows.h>

#include "draw/port_win32.h"

void K_DocumentBlankPane::DrawContents(std::int32_t, std::int32_t, std::int32_t) {
    EraseRect(ContentRect());
}

void K_DocumentBlankPane::AdjustFrame(IntRect*, IntPoint*, std::int32_t, std::int32_t) {}
