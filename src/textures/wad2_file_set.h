// The WAD2 files one import takes its textures from: each is opened and its directory read once.
// While a set lives, a WAD2 texture whose file the set read takes its image through the set
// (K_Wad2TextureSource) instead of opening the file and reading its directory again.  One set
// lives at a time, on the stack of its import.
//
// A list may name more files than a process may hold open, so the set holds at most
// kMostHeldWad2Files open at once: opening one more closes the one used longest ago, which keeps
// its directory and is opened again when a texture is read from it.  A list of up to that many
// files opens each once; a longer one opens a file again only when its textures are read after
// it was let go (ResolveImportedTextures reads them file by file, so at most once again).  When
// the system has no descriptor left the set lets its held files go, oldest first, and tries
// again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class K_Offscreen;

inline constexpr std::int32_t kMostHeldWad2Files = 16;

class Wad2FileSet {
public:
    // What opening a file found.
    enum class Opened : std::int32_t {
        kOk,
        kMissing,          // no file of that name is there
        kNotOpened,        // the system refused to open it: SystemReason says why
        kNotWad2,          // kNotWad2FileAlert
        kNoTextures,       // kNoWad2TexturesAlert
        kTooLarge,         // kWad2TooLargeAlert: its directory is larger than one read may take
        kDamaged,          // kWad2DamagedAlert: its directory does not fit the file
        kTexturesDamaged,  // kWad2TexturesDamagedAlert: every texture it lists is damaged
        kNoMemory,
    };

    Wad2FileSet();
    // Closes every file; the set lived before this one is current again.
    ~Wad2FileSet();
    Wad2FileSet(const Wad2FileSet&) = delete;
    Wad2FileSet& operator=(const Wad2FileSet&) = delete;

    // Opens the file at `path` and reads its directory; a path asked for again answers as it
    // did the first time, without opening anything.
    Opened Open(const std::string& path);
    // The system's text for a file that answered kNotOpened; "" for any other.
    std::string SystemReason(const std::string& path) const;
    // Whether the file at `path` is open in the set and holds a texture of that name (letter case
    // ignored).
    bool Holds(const std::string& path, const char* name) const;
    // Whether the set read the directory of the file at `path`, so that its textures are read
    // through the set.
    bool HasRead(const std::string& path) const;
    // The named texture of the file at `path` as a new 8-bit image of colour-table entries,
    // opening the file again when the set let it go: 0, or -1 (after the alert when the file
    // does not hold it or cannot be read or opened again).
    std::int32_t ReadTexture(const std::string& path, const char* name, K_Offscreen** picture);
    // How many of the set's files are open now (at most kMostHeldWad2Files).
    std::int32_t HeldCount() const;

    // The set that lives, or null.
    static Wad2FileSet* Current();

private:
    struct OpenFile;
    OpenFile* Find(const std::string& path) const;
    OpenFile* FindKey(const std::string& key) const;
    // Opens the entry's file, first letting the oldest held file go when the set holds its
    // most, and again whenever the system has no descriptor left: 0, or the system's error
    // number (ENOENT when the file is not there).
    int OpenHeld(OpenFile* entry);
    // Closes the held file used longest ago (never `keep`): false when none is held.
    bool LetOldestGo(const OpenFile* keep);

    std::vector<std::unique_ptr<OpenFile>> files_;
    std::uint64_t uses_ = 0;
    Wad2FileSet* previous_ = nullptr;
};

// The text of the alert for a file that opened but cannot be used, or null.
const char* Wad2OpenedText(Wad2FileSet::Opened opened);
