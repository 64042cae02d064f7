// The window commands the lighting editor's panes and menu send it, over the document's notices
// (app/notice_codes.h).  Portable.
#pragma once

#include <cstdint>

#include "app/notice_codes.h"

// From the Light menu and the preview: load the lights again, add or delete one (code
// kLightMenuCode), apply the working lights (the code says from where).
inline constexpr std::int32_t kLoadKind = kNoticeEvent;
inline constexpr std::int32_t kNewLightKind = kNoticeComing;
inline constexpr std::int32_t kDeleteLightKind = kNoticeRemoval;
inline constexpr std::int32_t kApplyKind = kNoticeEdit;
inline constexpr std::int32_t kLightMenuCode = kCodeLightCommand;
inline constexpr std::int32_t kApplyFromMenu = kCodeAppearance;
inline constexpr std::int32_t kApplyAfterRevert = kCodePreferences;
inline constexpr std::int32_t kApplyFromFace = kCodeMoveEnded;
// From the light list: a row's selection (code kLightRowToggled when a box was toggled), and
// the apply after a change of a light.
inline constexpr std::int32_t kLightSelectionKind = kNoticePaneClicked;
inline constexpr std::int32_t kLightRowToggled = -2;
inline constexpr std::int32_t kLightApplyKind = kNoticeEdit;
inline constexpr std::int32_t kLightApplyCode = kCodeSelection;
