// The light clipboard: the form in which the light list copies one light into the internal
// clipboard and pastes lights back.  The check value 'LGHT' and the format version 0x01000000
// (both big-endian), then an 'LGHT' chunk with the light's payload (K_Light::ReadWrite) and an
// 'ELGT' chunk with its on flag.  Portable.
#pragma once

#include <cstdint>

class K_Light;
class K_LightList;
class K_Stream;

inline constexpr std::uint32_t kLightClipboardCheck = 0x4C474854;  // 'LGHT'

// Writes the header and, when a light is given, its two chunks at the stream's position.  0, or
// the first failing transfer's result.
std::int32_t WriteLightClipboard(K_Stream* stream, K_Light* light);

// Reads from the stream's position: the header must be the check value and the version (else -1,
// nothing added); then each 'LGHT' chunk appends a new light to `list` and an 'ELGT' chunk sets
// the on flag of the light read last; other chunks are skipped.  *last (when given) receives the
// last light added, or null.  0, -1 for a foreign or damaged clipboard, -4 without memory; the
// lights read before a failure stay in the list.
std::int32_t ReadLightClipboard(K_Stream* stream, K_LightList* list, K_Light** last);
