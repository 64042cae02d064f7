// Start-up and shutdown of the program's subsystems, in order, and the process-wide values they
// make: the untitled-frame counter, the texture list and manager, the sound list, the
// rasteriser (its procedure sets, dither tables and work buffers), the camera's work buffers, the
// undo records' families, the default document type, the start-up frame, the internal clipboard and
// the undo stack.  Portable: the start-up frame is made through a hook the windowed shell gives.
#pragma once

#include <cstdint>

class K_Stream;

// Frame numbering for untitled frames; -1 numbers none.
extern std::int32_t gUntitledCounter;
// The default document type, 'MZW '.
extern std::uint32_t gDocumentType;
// The internal clipboard, a memory stream.
extern K_Stream* gClipboardStream;

inline constexpr std::uint32_t kDocumentTypeMzw = 0x4D5A5720;  // 'MZW '

// Makes every subsystem in order; `makeStartupFrame` (when given) makes the start-up frame and
// answers 0 or a negative result.  0, or the first failure's result, with everything made so far
// stopped again.
std::int32_t StartSubsystems(std::int32_t (*makeStartupFrame)() = nullptr);
// Releases what StartSubsystems made; safe to call more than once.
void StopSubsystems();
