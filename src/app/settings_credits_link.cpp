// The export section's link to a credits file: its chunks 'KGRS', 'KGRP' and 'KGRT'.
#include <cstdio>

#include "app/settings.h"
#include "app/settings_values.h"
#include "core/alert.h"
#include "core/array.h"
#include "core/file.h"
#include "core/four_char_code.h"
#include "core/result.h"
#include "core/stream.h"

namespace {

constexpr std::uint32_t kTagKgrs = FourCC("KGRS");
constexpr std::uint32_t kTagKgrp = FourCC("KGRP");
constexpr std::uint32_t kTagKgrt = FourCC("KGRT");
constexpr std::uint32_t kCreditsFileType = FourCC("PIC\0");
constexpr std::uint32_t kCreditsFileCreator = FourCC("ttxt");
constexpr char kMissingQuestion[] = "Credits file \"%s\" is missing. Do you want to locate it?";
constexpr char kLocatePrompt[] = "Locate %s";

// The value is saved as the second word of 'KGRS', so renumbering these would change what existing
// files mean.
enum CreditsMode : std::uint16_t { kCreditsNone = 1, kCreditsText = 2, kCreditsFile = 3 };

// EndChunk runs even when the object's own transfer failed, so a chunk once begun is closed; the
// object's result is what the caller gets.
std::int32_t WriteChunk(K_Stream* stream, std::uint32_t tag, K_Object* object) {
    std::int32_t result = stream->BeginChunk(tag);
    if (result != 0) return result;
    result = object->ReadWrite(stream);
    stream->EndChunk();
    return result;
}

// What the chunks read, kept apart until all of them were read whole.
struct CreditsLinkRead {
    std::uint16_t link;
    std::uint16_t mode;
    K_File* file = nullptr;
    K_Array* text = nullptr;

    // For a read that is given up. After a complete read the section takes both pointers over, and
    // this must not run.
    void Free() {
        if (file) file->Destroy();
        if (text) text->Destroy();
        file = nullptr;
        text = nullptr;
    }
};

// The file reference in 'KGRP'.  A reference that finds no file is no error: the file is asked
// for afterwards.
std::int32_t ReadCreditsFile(K_Stream* stream, CreditsLinkRead* read) {
    K_File* file = NewFile(kFileDirect, kCreditsFileType, kCreditsFileCreator, "", "");
    if (!file) return kResultNoMemory;
    file->ReadWrite(stream);
    if (stream->IsDamaged()) {
        file->Destroy();
        // Failure() may be 0 on a damaged stream; kResultFailed then keeps the caller from seeing
        // a success.
        return stream->Failure() ? stream->Failure() : kResultFailed;
    }
    // A repeated 'KGRP' replaces the earlier one, which is destroyed here because only `read`
    // holds it.
    if (read->file) read->file->Destroy();
    read->file = file;
    return 0;
}

// The text's bytes, the whole of 'KGRT'.
std::int32_t ReadCreditsText(K_Stream* stream, CreditsLinkRead* read) {
    // One-byte elements, as many as the chunk is long, so the chunk must still be open here.
    K_Array* text = NewArray(stream->ChunkLength(), 1, 16);
    if (!text) return kResultNoMemory;
    const std::int32_t result = text->ReadWrite(stream);
    if (result != 0) {
        text->Destroy();
        return result;
    }
    if (read->text) read->text->Destroy();
    read->text = text;
    return 0;
}

// The user may point the link at the file again; a file that stays missing is dropped.
void LocateMissingFile(CreditsLinkRead* read) {
    char path[kMaxPathLength] = {};
    if (read->file->FullPathText(path) != 0) read->file->NameWithExtension(path);
    // The size of the format covers its text and the terminator, so a path that fits `path` is
    // shown uncut.
    char question[kMaxPathLength + sizeof kMissingQuestion];
    std::snprintf(question, sizeof question, kMissingQuestion, path);
    // Answer 1 leads to the file chooser. Any other answer, a cancelled choice or a chosen file
    // that does not exist falls through to the drop below.
    if (ShowQuestionAlert(question, "Forget", "Locate", 0) == 1) {
        char name[kFileNameLength] = {};
        read->file->NameWithExtension(name);
        char prompt[kFileNameLength + sizeof kLocatePrompt];
        std::snprintf(prompt, sizeof prompt, kLocatePrompt, name);
        read->file->SetKind(kFileOpen, prompt);
        if (read->file->Choose() == kChooseOk && read->file->Exists() == 0) return;
    }
    read->file->Destroy();
    read->file = nullptr;
}

}  // namespace

// Writing puts out 'KGRS' first, then 'KGRP' and 'KGRT' only for the objects that exist. Reading
// takes the chunks in any order into a local record and changes the section only once the whole
// stream was read without error.
std::int32_t K_ExportSettings::TransferCreditsLink(K_Stream* stream) {
    if (stream->IsWriting()) {
        std::int32_t result = stream->BeginChunk(kTagKgrs);
        if (result != 0) return result;
        result = TransferU16(stream, &creditsLink);
        if (result == 0) result = TransferU16(stream, &creditsMode);
        stream->EndChunk();
        if (result == 0 && creditsFile) result = WriteChunk(stream, kTagKgrp, creditsFile);
        if (result == 0 && creditsText) result = WriteChunk(stream, kTagKgrt, creditsText);
        return result;
    }

    // Starting from the current words means a stream without 'KGRS' keeps them, while the file and
    // text start as null and are replaced regardless.
    CreditsLinkRead read{creditsLink, creditsMode};
    std::int32_t result = 0;
    while (result == 0) {
        const std::uint32_t tag = stream->ReadChunkTag();
        if (tag == 0) break;
        if (tag == kTagKgrs) {
            result = TransferU16(stream, &read.link);
            if (result == 0) result = TransferU16(stream, &read.mode);
        } else if (tag == kTagKgrp) {
            result = ReadCreditsFile(stream, &read);
        } else if (tag == kTagKgrt) {
            result = ReadCreditsText(stream, &read);
        }
        // This also closes chunks whose tag is not known, which is how they are skipped.
        stream->EndChunk();
    }
    // A tag of 0 ends the loop without telling a normal end from damage, so that is asked here.
    if (result == 0 && stream->IsDamaged())
        result = stream->Failure() ? stream->Failure() : kResultFailed;
    if (result != 0) {
        read.Free();
        return result;
    }
    // This comes before the mode check because it may set the file to null: mode 3 with a
    // forgotten file then becomes kCreditsNone.
    if (read.file && read.file->Exists() != 0) LocateMissingFile(&read);
    if ((read.mode == kCreditsText && !read.text) || (read.mode == kCreditsFile && !read.file))
        read.mode = kCreditsNone;
    // The link read replaces the whole link.
    creditsLink = read.link;
    creditsMode = read.mode;
    if (creditsFile) creditsFile->Destroy();
    creditsFile = read.file;
    if (creditsText) creditsText->Destroy();
    creditsText = read.text;
    return 0;
}
