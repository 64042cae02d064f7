// The WAD2 files one import takes its textures from: each is opened and its directory read once,
// and it stays open while the import's textures take their images from it.  While a set lives,
// a WAD2 texture whose file the set holds reads its image through the set instead of opening
// the file again (K_Wad2TextureSource).  One set lives at a time, on the stack of its import.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class K_Offscreen;

class Wad2FileSet {
public:
    // What opening a file found.
    enum class Opened : std::int32_t {
        kOk,
        kMissing,     // no file of that name could be opened
        kNotWad2,     // kNotWad2FileAlert
        kNoTextures,  // kNoWad2TexturesAlert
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
    // Whether the file at `path` is open in the set and holds a texture of that name (letter case
    // ignored).
    bool Holds(const std::string& path, const char* name) const;
    bool IsOpen(const std::string& path) const;
    // The named texture of the open file at `path` as a new 8-bit image of colour-table entries:
    // 0, or -1 (after the alert when the file does not hold it or cannot be read).
    std::int32_t ReadTexture(const std::string& path, const char* name, K_Offscreen** picture);

    // The set that lives, or null.
    static Wad2FileSet* Current();

private:
    struct OpenFile;
    const OpenFile* Find(const std::string& path) const;
    const OpenFile* FindKey(const std::string& key) const;

    std::vector<std::unique_ptr<OpenFile>> files_;
    Wad2FileSet* previous_ = nullptr;
};

// The text of the alert for a file that opened but cannot be used, or null.
const char* Wad2OpenedText(Wad2FileSet::Opened opened);
