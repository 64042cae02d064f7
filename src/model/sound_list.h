// The program's list of named sounds, gSoundList: each entry pairs a sound's name with the full
// path of a ".wav" file.  Names come from the sound attachments of the documents read and from
// the sound page of the object properties; the walk view and the sound page play them.  The
// list is not stored anywhere.
//
// Paths that documents bring in are accepted only as local absolute paths (a drive letter, a
// colon and a separator; no network, device or namespace paths), and a file is opened only when
// its sound is played, so reading a document never touches the file system through them.
#pragma once

#include <cstdint>

#include "core/object.h"

// 1 when `path` is a local absolute file path: "X:\..." or "X:/...", shorter than 260 characters,
// without a reserved device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9) as any part.  0 otherwise.
std::int32_t IsLocalAbsolutePath(const char* path);

class K_SoundEntry : public K_Object {
public:
    // Copies both texts when both are non-empty; otherwise, or without memory, the entry stays
    // invalid and holds nothing.
    void Init(const char* name, const char* path);
    // Frees both texts and the entry.
    virtual void Destroy();

    std::int32_t IsValid() const { return name_ && path_; }
    // 1 and the text for a valid entry, else 0 and null.
    std::int32_t GetName(const char** name) const;
    std::int32_t GetPath(const char** path) const;

private:
    char* name_ = nullptr;
    char* path_ = nullptr;
};

class K_SoundList : public K_Object {
public:
    // Count 0, no array.
    void Init();
    // Destroys every entry and the array, then the list.
    virtual void Destroy();

    // Registers a sound that a document names: 0 when a text is null or empty or the path is not
    // a local absolute path, else the result of Add.  The file is not opened here.
    std::int32_t Register(const char* name, const char* path);
    // 1 when the pair is in the list afterwards (added, or already there); 0 when the name or the
    // path alone is already taken, or without memory.  Names compare exactly (case matters).
    std::int32_t Add(const char* name, const char* path);
    // 1 when the path is not empty and the file opens.
    std::int32_t FileExists(const char* path) const;
    // 1 and the path of the entry with that name; 0 and null when there is none.
    std::int32_t FindPath(const char* name, const char** path) const;
    // 1 and the count; 0 while nothing has been registered.
    std::int32_t Count(std::int32_t* count) const;
    // 1 and the entry's texts; 0 for a bad index or an invalid entry.
    std::int32_t GetAt(std::int32_t index, const char** name, const char** path) const;
    // Plays the named sound: 0 (and the current sound keeps playing) when the name is empty or
    // unknown, enable is 0 or the file does not open; otherwise stops the current sound and
    // returns the player's result.  Volume and the reserved byte are accepted and not used.
    std::int32_t Play(const char* name, std::int32_t loop, std::int32_t volume,
                      std::int32_t reserved, std::int32_t enable);
    // Stops any sound; 1.
    std::int32_t StopAll();

private:
    std::int32_t count_ = 0;
    K_SoundEntry** entries_ = nullptr;
};

// The application-wide list; made at start-up and destroyed at shutdown.
extern K_SoundList* gSoundList;
