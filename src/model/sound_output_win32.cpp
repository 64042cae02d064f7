// Sound files on Windows: _lopen for the open test, PlaySound of WINMM for playback.
#include <windows.h>

#include <mmsystem.h>

#include "model/sound_output.h"

std::int32_t SoundFileOpens(const char* path) {
    if (!path || path[0] == 0) return 0;
    const HFILE file = _lopen(path, OF_READ | OF_SHARE_DENY_NONE);
    if (file == HFILE_ERROR) return 0;
    _lclose(file);
    return 1;
}

std::int32_t PlaySoundFile(const char* path, std::int32_t loop) {
    DWORD flags = SND_FILENAME | SND_NODEFAULT | SND_ASYNC;
    if (loop != 0) flags |= SND_LOOP;
    return PlaySoundA(path, nullptr, flags) ? 1 : 0;
}

void StopSoundPlayback() {
    PlaySoundA(nullptr, nullptr, 0);
}
