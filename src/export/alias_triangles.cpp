// The Alias triangle reader over a file or over bytes in memory: one parser, two sources.
#include "export/alias_triangles.h"

#include <cstdio>
#include <cstring>

#include "compilers/common/compiler_report.h"
#include "compilers/common/compiler_text.h"

namespace {

// Both markers are whole numbers below 2^24, which a float holds exactly, so Parse may compare
// them with == and needs no tolerance.
constexpr float kOpenMarker = 99999.0f;
constexpr float kCloseMarker = -99999.0f;
// Where a record's corners begin, in words (byte offsets 12, 56 and 100).
constexpr std::int32_t kCornerWords[3] = {3, 14, 25};

// Where the parser takes its bytes from; both sources stop at the end of their bytes.
class TriangleSource {
public:
    virtual ~TriangleSource() = default;
    // The number of bytes copied into `to`, fewer than `count` only at the end.
    virtual std::size_t Read(void* to, std::size_t count) = 0;
};

class FileSource : public TriangleSource {
public:
    explicit FileSource(std::FILE* file) : file_(file) {}
    std::size_t Read(void* to, std::size_t count) override {
        return std::fread(to, 1, count, file_);
    }

private:
    std::FILE* file_;
};

class MemorySource : public TriangleSource {
public:
    MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::size_t Read(void* to, std::size_t count) override {
        // at_ never passes size_, so this cannot wrap. With size_ 10, at_ 8 and count 4, left is
        // 2, two bytes are copied, and the next call returns 0.
        const std::size_t left = size_ - at_;
        const std::size_t taken = count < left ? count : left;
        // An empty source may have a null data_, which memcpy must not be given even for zero
        // bytes.
        if (taken > 0) std::memcpy(to, data_ + at_, taken);
        at_ += taken;
        return taken;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

class TriangleParser {
public:
    // The source, name and list are borrowed and must outlive the parser. A null name becomes ""
    // because Damaged prints it with %s.
    TriangleParser(TriangleSource& source, const char* name, std::vector<AliasTriangle>* triangles)
        : source_(source), name_(name ? name : ""), triangles_(triangles) {}

    std::int32_t Parse() {
        triangles_->clear();
        std::int32_t magic = 0;
        // A file too short for the magic number gets the same answer as one with a wrong number.
        if (!ReadWord(&magic) || magic != kAliasMagic) {
            CompilerError(
                "File is not a Alias object separated triangle file, magic number is wrong.");
            return kAliasWrongMagic;
        }
        // ReadRecords stops at this many triangles, so push_back never has to move the list.
        triangles_->reserve(kMaxAliasTriangles);
        bool opened = false;
        // Kept outside the loop because later markers reuse it: after an object with count 2, a
        // marker such as 1.0 brings two more records.
        std::int32_t count = 0;
        for (;;) {
            std::int32_t word = 0;
            // Read directly and not through ReadWord, since the two short cases differ: 0 bytes is
            // the regular end of the file, 1 to 3 bytes is damage.
            const std::size_t got = source_.Read(&word, sizeof word);
            if (got == 0) return kAliasRead;
            offset_ += got;
            if (got < sizeof word) return Damaged("the file ends inside a marker");
            // Turned as a word: a float passed around may change the bits of a NaN.
            word = LongFromBigEndian(word);
            float marker = 0;
            std::memcpy(&marker, &word, sizeof marker);
            // A NaN equals neither marker, so it is handled as an ordinary marker word.
            if (marker == kOpenMarker) {
                if (!SkipText()) return kAliasDamaged;
                if (!ReadWord(&count)) return Damaged("the file ends inside a triangle count");
                if (count < 0) return Damaged("a negative triangle count");
                if (count != 0 && !SkipText()) return kAliasDamaged;
                opened = true;
            } else if (marker == kCloseMarker) {
                if (!SkipText()) return kAliasDamaged;
                // A closing marker leaves opened and count alone, so an ordinary marker after it
                // still reads records by the last count.
                continue;
            } else if (!opened) {
                return Damaged("triangles before the first object");
            }
            const std::int32_t result = ReadRecords(count);
            if (result != kAliasRead) return result;
        }
    }

private:
    // Reports nothing, so that each caller can word its own message. On a short read *value stays
    // unchanged, while offset_ still counts the bytes that came.
    bool ReadWord(std::int32_t* value) {
        std::int32_t word = 0;
        const std::size_t got = source_.Read(&word, sizeof word);
        offset_ += got;
        if (got < sizeof word) return false;
        *value = LongFromBigEndian(word);
        return true;
    }

    // A zero-ended text of at most kMaxAliasTextLength characters; false (reported) otherwise.
    bool SkipText() {
        // The <= allows 256 reads: 255 characters and the ending zero. A 256th byte other than
        // zero fails.
        for (std::int32_t length = 0; length <= kMaxAliasTextLength; ++length) {
            char c = 0;
            if (source_.Read(&c, 1) == 0) {
                Damaged("the file ends inside a name");
                return false;
            }
            ++offset_;
            if (c == '\0') return true;
        }
        Damaged("a name longer than 255 characters");
        return false;
    }

    std::int32_t ReadRecords(std::int32_t count) {
        for (std::int32_t k = 0; k < count; ++k) {
            std::int32_t words[kAliasRecordWords];
            const std::size_t got = source_.Read(words, sizeof words);
            offset_ += got;
            if (got < sizeof words) return Damaged("the file ends inside a triangle record");
            // Tested only after a whole record has arrived: exactly 2048 triangles pass, the
            // 2049th complete record fails, and a cut-off one counts as damage instead.
            if (static_cast<std::int32_t>(triangles_->size()) == kMaxAliasTriangles) {
                CompilerError("Error: too many triangles; increase MAXTRIANGLES");
                return kAliasTooManyTriangles;
            }
            SwapTriangleWords(words);
            AliasTriangle triangle{};
            // Copies three floats per corner bit by bit: corner 1 takes words 14 to 16 into values
            // 3 to 5.
            for (std::int32_t corner = 0; corner < 3; ++corner)
                std::memcpy(&triangle.values[corner * 3], &words[kCornerWords[corner]],
                            3 * sizeof(float));
            triangles_->push_back(triangle);
        }
        return kAliasRead;
    }

    // Hands back the code so a caller can report and return in one statement. The offset lies
    // behind the last byte received, not at the start of the bad item.
    std::int32_t Damaged(const char* what) {
        CompilerErrorF("Error: damaged triangle file '%s' at byte %lu: %s", name_,
                       static_cast<unsigned long>(offset_), what);
        return kAliasDamaged;
    }

    TriangleSource& source_;
    const char* name_;
    std::vector<AliasTriangle>* triangles_;
    std::size_t offset_ = 0;
};

}  // namespace

// Works on integers, before any word is viewed as a float, so no bit pattern can change on the
// way.
void SwapTriangleWords(std::int32_t words[kAliasRecordWords]) {
    for (std::int32_t k = 0; k < kAliasRecordWords; ++k)
        words[k] = LongFromBigEndian(words[k]);
}

std::int32_t ReadTriangleBytes(const std::uint8_t* data, std::size_t size, const char* name,
                               std::vector<AliasTriangle>* triangles) {
    MemorySource source(data, size);
    return TriangleParser(source, name, triangles).Parse();
}

std::int32_t LoadTriangleFile(const char* path, std::vector<AliasTriangle>* triangles) {
    // Parse empties the list too, but a failed open never gets that far and would leave old
    // triangles behind.
    triangles->clear();
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        CompilerErrorF("reader: could not open file '%s'", path);
        return kAliasCannotOpen;
    }
    FileSource source(file);
    const std::int32_t result = TriangleParser(source, path, triangles).Parse();
    // The file is closed whatever the parse gave. A failed close replaces only a success, so an
    // earlier failure keeps its code.
    if (std::fclose(file) != 0 && result == kAliasRead) return kAliasCloseFailed;
    return result;
}
