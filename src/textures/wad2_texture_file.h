// WAD2 texture files on the textures' side: K_Wad2File checks a file, keeps its mip-texture
// directory and hands out one texture's full-size rows; K_Wad2Importer turns one named texture
// into an 8-bit image of colour-table entries; ListWad2Textures lists a file's textures for the
// import; gQuakePalette is the game's palette as three 16-bit channels.  The directory is read
// and checked by the compilers' own reader (compilers/common/wad2_file.h), so both sides leave
// out the same damaged entries.  A file is read piece by piece (header, directory, the lumps
// used), never whole.  Every failure alerts once, or hands its text to a caller that gathers
// them into one report, and answers -1.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "compilers/common/wad2_file.h"
#include "core/array.h"
#include "draw/image_handler.h"
#include "draw/raster_file.h"
#include "math/int_types.h"

class K_File;
class K_MemoryOffscreen;
class K_Offscreen;
class K_Stream;

inline constexpr std::int32_t kWad2TextureNameLength = 16;

// The alerts of a file that cannot be used (callers that gather them compare the texts).
inline constexpr char kWad2DamagedAlert[] =
    "This WAD2 file is damaged: its directory does not fit the file.";
inline constexpr char kWad2TexturesDamagedAlert[] = "Every texture of this WAD2 file is damaged.";
inline constexpr char kNotWad2FileAlert[] = "This file is not a WAD2 file.";
inline constexpr char kNoWad2TexturesAlert[] = "This WAD file contains no textures.";
inline constexpr char kWad2TooLargeAlert[] = "This WAD2 file is larger than one read may take.";
// The alert for a texture whose header declares more pixels than its reader takes (the name,
// width, height and the most pixels allowed).
inline constexpr char kWad2TextureTooLargeText[] =
    "The WAD2 texture \"%s\" is too large to load: it is %d x %d pixels, and a texture may have "
    "%lld at most.";

// The alert for a file refused with `failure` (one of the texts above): a file too large to read
// is named ("The WAD2 file "NAME" is larger than one read may take.") when `stream` is a named
// file.
std::string Wad2FailureText(K_Stream* stream, const char* failure);

// The game's 256 colours, each 8-bit component times 256; null until built.
extern K_Array* gQuakePalette;
// Builds gQuakePalette afresh: 0, or -1 without memory.
std::int32_t BuildQuakePalette();
void SetPaletteEntry(std::int32_t entry, std::int32_t red, std::int32_t green, std::int32_t blue);
void DisposeQuakePalette();

// A WAD2 file as a raster file: opening reads and checks its directory (the usable mip
// textures in file order); choosing a texture sets the bounds, and its full-size rows, 8-bit
// indices into the game's palette (the file's colour table), are then read row by row.
class K_Wad2File : public K_RasterFile {
public:
    // One usable mip texture: where its full-size level lies and its size.
    struct Texture {
        char name[kWad2TextureNameLength + 1];  // as the directory spells it
        std::int32_t filepos;
        std::int32_t level;  // file offset of the full-size level
        std::int32_t width;
        std::int32_t height;
    };

    // Reads the stream from its start and its directory; alerts "This file is not a WAD2
    // file.", "This WAD file contains no textures.", that its directory does not fit it, that
    // every texture it lists is damaged or, for a directory larger than one read may take
    // (checked from its count before any of it is read), that the file is too large, and answers
    // -1 when it cannot be used.
    std::int32_t OpenRead(K_Stream* stream) override;
    // OpenRead without the alert: the alert's text into *failure (null when memory ran out).
    // The header is read first, so a file that is not WAD2 costs its first 12 bytes; then the
    // directory a slice at a time and each texture's header, never the whole file.
    std::int32_t OpenQuietly(K_Stream* stream, const char** failure);
    // WAD2 files are not written: -1.
    std::int32_t OpenWrite(K_Stream*, const IntRect&, std::int32_t, K_Array*) override;
    // Free the file object: 0.
    std::int32_t Close() override;
    void Abort() override;
    // The place in Textures() of the first texture of that name (letter case ignored, looked up
    // by index), or -1 (also for an empty name or one longer than a directory's).
    std::int32_t PlaceOf(const char* name) const;
    // Chooses the first texture of that name and reads its full-size level; alerts and answers
    // -1 when there is none, when its header declares more pixels than SetLargestPicture allows
    // (before any of it is read), or when it cannot be read.
    std::int32_t FindTexture(const char* name);
    // The next row of the chosen texture (at most `n` bytes of it): 0, or -1 once every row was
    // read.
    std::int32_t ReadRawRow(std::uint8_t* row, std::int32_t n) override;
    std::int32_t WriteRawRow(const std::uint8_t*, std::int32_t) override;

    const std::vector<Texture>& Textures() const { return textures_; }

private:
    ~K_Wad2File() override = default;

    // Reads the directory's entries a slice at a time, keeping the usable textures: false when
    // a slice cannot be read.
    bool ReadTextures(K_Stream* stream, const Wad2Directory& directory, std::int32_t length);

    std::unique_ptr<std::uint8_t[]> level_;  // the chosen texture's full-size level
    std::vector<Texture> textures_;
    Wad2NameIndex names_;  // upper-cased names: the first texture of each
    const Texture* chosen_ = nullptr;
    // The directory's entries that lie outside the file or are mip textures that cannot be used.
    std::int32_t damagedEntries_ = 0;
};

// A new WAD2 file object (freed by Close or Abort); null without memory.
K_Wad2File* NewWad2File();
// The alert kWad2TextureTooLargeText for the texture and the most pixels its reader takes.
std::string Wad2TextureTooLargeText(const K_Wad2File::Texture& texture, std::int64_t largestPixels);

// Turns one named texture of a WAD2 file into an 8-bit memory off-screen of colour-table
// entries, through the off-screen's depth converter.
class K_Wad2Importer : public K_ImageHandler {
public:
    ~K_Wad2Importer() override;
    void InitForFile(K_Stream* file);
    // -1 when the name is longer than 16 characters.
    std::int32_t SetTextureName(const char* name);
    // 0 or -1 (after the file's alert).
    std::int32_t Import(std::int32_t depth);
    // Import from a file whose directory was read already (K_Wad2File::OpenQuietly), which
    // stays open for more: 0 or -1 (after the alert).  A texture of more pixels than
    // SetLargestPicture allows is refused from its header.
    std::int32_t ImportFrom(K_Wad2File* wad, std::int32_t depth);
    std::int32_t CreateImage(const IntRect& bounds, std::int32_t depth);
    void DisposeImage();
    // The image made, now the caller's.
    K_Offscreen* TakeImage();

private:
    char name_[kWad2TextureNameLength + 1] = {};
};

// One listed texture: its name and its place in the list (0, 1, 2 ...).
struct Wad2NameEntry {
    char name[64];
    std::int32_t number;
};

// A list of Wad2NameEntry whose Sort places animated and liquid textures among the plain ones
// by the rest of their names.
class K_Wad2NameList : public K_Array {
public:
    std::int32_t Compare(const void* a, const void* b) override;
    // 1 when `a` sorts after `b`: a leading "+" and the frame character (and an "_" after
    // them), or a leading "*", are passed over, and the rest compared ignoring letter case.
    static std::int32_t CompareNames(const char* a, const char* b);
    const Wad2NameEntry& EntryAt(std::int32_t index) const {
        return *static_cast<const Wad2NameEntry*>(ElementAt(index));
    }
};

// The file's textures in file order, each name once (the first lump of a name); entries without
// a name or a size are left out.  0 and the new list (the caller destroys it), or -1 after the
// file's alert, or with the alert's text in *failure instead when `failure` is given.
std::int32_t ListWad2Textures(K_Stream* file, K_Wad2NameList** list,
                              const char** failure = nullptr);

// The names of the textures a WAD2 file holds, in lower case (a texture is found ignoring letter
// case, Wad2NameKey); the file is opened and closed again.  False, after the file's one alert,
// when it cannot be opened or read, or with the alert's text in *failure instead when
// `failure` is given.  The file is opened for reading only.
bool ReadWad2TextureNames(K_File* file, std::set<std::string>* names,
                          const char** failure = nullptr);
// A texture name as ReadWad2TextureNames keeps it: in lower case.
std::string Wad2NameKey(const char* name);

// The alert "This WAD2 file does not contain the texture "NAME"." for a texture a file lacks.
void AlertMissingWad2Texture(const char* name);
// One report of the textures a WAD2 file lacks: "The WAD2 file "NAME" does not contain the
// textures "a", "b", "c" and 5 more." (the first few named, the rest counted); "" for none.
std::string MissingWad2TexturesText(const char* fileName, const std::vector<std::string>& names);
// The same for textures none of several files holds: "The WAD2 files "a.wad", "b.wad" do not
// contain the texture "x"."; the one-file sentence for one file.
std::string MissingWad2TexturesText(const std::vector<std::string>& fileNames,
                                    const std::vector<std::string>& names);
