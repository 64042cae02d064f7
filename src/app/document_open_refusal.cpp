/*
 * Turns a failed open into the sentence shown to the user. A transfer code goes through
 * OpenRefusalText, which for a general error adds the chunk bound recorded by this thread's last
 * read. A path that could not be read goes through CannotLoadText, which asks WhyFileDoesNotOpen
 * to probe the file. The recorded bound is state outside these functions, so the text has to be
 * asked for before another read on the thread changes it.
 */
#include "app/document_open_refusal.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "app/document_file.h"
#include "app/document_tags.h"
#include "core/chunk_framing_check.h"
#include "core/file_replace.h"
#include "core/four_char_code.h"
#include "core/read_budget.h"

namespace {

constexpr std::int32_t kTextSize = 512;

// What the chunks of `tag` hold, as the user knows it.
std::string ChunksOfTag(std::uint32_t tag) {
    // Tags that share a wording, as the two settings ones do, each need their own row, because the
    // search compares single tags.
    static const struct {
        std::uint32_t tag;
        const char* what;
    } kNames[] = {{kTagTracing, "tracing templates"},
                  {kTagLayers, "layers"},
                  {kTagViewpoints, "saved viewpoints"},
                  {kTagCredits, "credits"},
                  {FourCC("KPRF"), "observer and its tour"},
                  {FourCC("PREF"), "settings"},
                  {FourCC("CPRF"), "settings"},
                  {FourCC("TXTB"), "texture table"},
                  {FourCC("ROOT"), "worlds"}};
    for (const auto& name : kNames)
        if (name.tag == tag) return name.what;
    // The highest byte is the first letter: 0x41424344 reads "'ABCD' chunks".
    const char letters[] = {static_cast<char>(tag >> 24), static_cast<char>(tag >> 16),
                            static_cast<char>(tag >> 8), static_cast<char>(tag), 0};
    return std::string("'") + letters + "' chunks";
}

// Why the last read on this thread was refused at a bound of its chunks: "" when none refused
// it.
std::string ChunkBoundReason() {
    const ChunkBoundRefusal refusal = LastChunkBoundRefusal();
    char text[kTextSize];
    using Kind = ChunkBoundRefusal::Kind;
    // The text buffer is filled only inside the cases, so a new kind needs a case of its own
    // before the return below.
    switch (refusal.kind) {
        case Kind::kBytes:
            std::snprintf(text, sizeof text,
                          "Its %s take more than the %s that File > Open reads of them.",
                          ChunksOfTag(refusal.tag).c_str(), ReadSizeText(refusal.most).c_str());
            break;
        case Kind::kCount:
            // With layers and a bound of 100 this reads "It holds more layers than the 100 that
            // File > Open reads."
            std::snprintf(text, sizeof text,
                          "It holds more %s than the %lld that File > Open reads.",
                          ChunksOfTag(refusal.tag).c_str(), static_cast<long long>(refusal.most));
            break;
        case Kind::kBlockPool:
            std::snprintf(text, sizeof text,
                          "The names, data and anchors of its objects take more than the %s that "
                          "File > Open reads of them.",
                          ReadSizeText(refusal.most).c_str());
            break;
        case Kind::kAttachmentPool:
            std::snprintf(text, sizeof text,
                          "The attachment lists of its objects take more than the %s that File > "
                          "Open reads of them.",
                          ReadSizeText(refusal.most).c_str());
            break;
        case Kind::kOthers:
            std::snprintf(text, sizeof text,
                          "The parts of it this program does not read take more than the %s it "
                          "passes over.",
                          ReadSizeText(refusal.most).c_str());
            break;
        case Kind::kNone:
            return "";
    }
    return text;
}

}  // namespace

std::string OpenRefusalText(std::int32_t code, const char* name) {
    char text[kTextSize];
    switch (code) {
        case kTransferNoMemory:
            std::snprintf(text, sizeof text, "There was not enough memory to load \"%s.\"", name);
            return text;
        case kTransferPastBound:
            PastBoundText(name, text, kTextSize);
            return text;
        default: {
            std::snprintf(text, sizeof text, "Error in loading file \"%s.\"", name);
            const std::string reason = ChunkBoundReason();
            // The reason is joined as a string, outside the fixed buffer, so a long name that
            // snprintf cuts at 511 characters shortens the first sentence and not the reason.
            return reason.empty() ? std::string(text) : std::string(text) + "  " + reason;
        }
    }
}

std::string WhyFileDoesNotOpen(const char* path) {
    using std::filesystem::file_type;
    std::error_code error;
    // The overload with an error code does not throw. A missing path is reported as a type of its
    // own and falls to the default, where the open below finds the system's reason.
    switch (std::filesystem::status(path, error).type()) {
        case file_type::directory:
            return kFolderReason;
        case file_type::block:
        case file_type::character:
        case file_type::fifo:
        case file_type::socket:
        case file_type::unknown:
            // Never opened: a pipe or a device would keep the open waiting.
            return kNotAFileReason;
        default:
            break;
    }
    // Cleared so that an error left by an earlier call is not taken for this one's; if fopen fails
    // and sets nothing, ENOENT stands in.
    errno = 0;
    if (std::FILE* file = std::fopen(path, "rb")) {
        std::fclose(file);
        return "";
    }
    // The C runtime's own words for why it did not open ("No such file or directory").
    return SystemErrorText(errno != 0 ? errno : ENOENT) + ".";
}

std::string CannotLoadText(const char* path, const std::string& reason) {
    return std::string("Cannot load \"") + path + ".\"  " + reason;
}

std::string CannotLoadText(const char* path) {
    const std::string reason = WhyFileDoesNotOpen(path);
    // An empty reason means the file did open, so what is wrong lies in its contents.
    return CannotLoadText(path, reason.empty() ? std::string(kNotADocumentReason) : reason);
}
