// The headless "Select textures" dialog: each dialog takes the next queued answer (a cancel when
// the queue is empty) and keeps the names it offered, for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The next dialog ends with OK and the entries at these positions selected (any order; the
// dialog answers them in list order; positions outside the list are ignored).
void QueueSelectTexturesPick(const std::vector<std::int32_t>& positions);
// The next dialog ends with Cancel.
void QueueSelectTexturesCancel();
// Empties the queue and forgets the dialogs shown.
void ResetHeadlessSelectTextures();
std::int32_t HeadlessSelectTexturesShown();
// The names the last dialog offered, in order.
const std::vector<std::string>& LastSelectTexturesNames();
