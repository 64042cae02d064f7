// The commands the design views and palettes send their editor window beyond the document's
// notices (app/notice_codes.h): the palette request and the layer commands.  Portable.
#pragma once

#include <cstdint>

#include "app/notice_codes.h"

// The kind of a zoom or tool palette request: its code is a tool code.
inline constexpr std::int32_t kCommandKindPalette = 1012;
// The layer commands (HandleLayerCommand): delete, move the selection into the layer, flags
// changed; the code says which flag: the render flag or the lock and hide flags.
inline constexpr std::int32_t kLayerCommandDelete = 4;
inline constexpr std::int32_t kLayerCommandMoveSelection = 5;
inline constexpr std::int32_t kLayerCommandFlags = 6;
inline constexpr std::int32_t kLayerCodeRender = kCodeAppearance;
inline constexpr std::int32_t kLayerCodeLockOrHide = kCodeSelection;
