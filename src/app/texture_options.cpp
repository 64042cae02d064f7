/*
 * Edits a texture's name and settings through two copies: changes go to the working one, and the
 * saved one stays as Begin read it, so Cancel can undo even what Apply wrote. Begin also picks the
 * file that Cancel may attach again, and records whether the edit owns it. Finish only settles the
 * values; SendClosingNotices then tells users and document, and must run before End, which forgets
 * both.
 */
#include "app/texture_options.h"

#include <cstdio>
#include <cstring>

#include "app/controller.h"
#include "core/file.h"
#include "core/four_char_code.h"
#include "textures/texture_item.h"
#include "textures/texture_list.h"

namespace {

// With the terminator this fills at most 255 of the 256 bytes in kSourceTextSize.
constexpr std::int32_t kSourceTextLimit = 254;

}  // namespace

void TextureOptionsBlock::CopyFrom(const TextureRecord& texture) {
    texture.CopyName(name);
    name[kTextureNameSize - 1] = '\0';
    settings = texture.settings;
}

void TextureOptionsBlock::CopyInto(TextureRecord* texture) const {
    texture->SetName(name);
    texture->settings = settings;
}

void TextureOptionsEdit::Begin(TextureRecord* texture, K_Controller* document) {
    // Releases the file of an earlier edit before its pointer is overwritten.
    End();
    texture_ = texture;
    document_ = document;
    if (!texture) return;
    saved_.CopyFrom(*texture);
    working_ = saved_;
    openedItem_ = texture->Item();
    K_TextureSource* source = openedItem_ ? openedItem_->Source() : nullptr;
    // The fileBased check must precede the cast below. Without a file source imageFile_ stays
    // null, so SourceText falls back to the size text and Finish attaches nothing.
    if (!source || !source->fileBased) return;
    auto* fileSource = static_cast<K_TextureFileSource*>(source);
    // This file belongs to the source; ownsImageFile_ stays false, so End leaves it open.
    if (openedItem_->Kind() != kTextureEmbeddedFile) {
        imageFile_ = fileSource->File();
        return;
    }
    // A picture kept in a document file: a file of its own at the document's path.
    imageFile_ = NewFile(kFileOpenOnce, FourCC("????"), FourCC("????"), "", "");
    if (!imageFile_) return;
    ownsImageFile_ = true;
    storeNumber_ = openedItem_->GetStoreNumber();
    K_Path path;
    fileSource->GetFilePath(&path);
    imageFile_->SetPath(path);
    // As the picture itself is read: a file that cannot be had leaves nothing to attach later.
    if (imageFile_->Choose() == kChooseOk) imageFile_->Open();
}

void TextureOptionsEdit::End() {
    // Only a file made by Begin is closed and destroyed. Clearing the members lets Begin and the
    // destructor call this repeatedly.
    if (imageFile_ && ownsImageFile_) {
        imageFile_->Close();
        imageFile_->Destroy();
    }
    imageFile_ = nullptr;
    ownsImageFile_ = false;
    storeNumber_ = -1;
    openedItem_ = nullptr;
    texture_ = nullptr;
    document_ = nullptr;
}

void TextureOptionsEdit::ChooseTile() {
    working_.settings.tileH = working_.settings.tileV = 1;
    working_.settings.tileMode = 5;
}

void TextureOptionsEdit::ChooseFit() {
    working_.settings.tileH = working_.settings.tileV = 0;
    working_.settings.tileMode = 0;
}

void TextureOptionsEdit::TakeName(const char* text) {
    std::snprintf(working_.name, sizeof working_.name, "%s", text ? text : "");
}

void TextureOptionsEdit::Apply() {
    if (!texture_) return;
    working_.CopyInto(texture_);
    // Comes after the copy, so that users refresh from the new values.
    texture_->RefreshUsers();
    TellDocument();
}

bool TextureOptionsEdit::NameTaken() const {
    if (!texture_ || !texture_->OwningList()) return false;
    // An unchanged name passes even if another texture shares it; the search below leaves out the
    // texture itself.
    if (std::strcmp(working_.name, saved_.name) == 0) return false;
    return texture_->OwningList()->FindByNameExcept(working_.name, texture_) != nullptr;
}

std::int32_t TextureOptionsEdit::Finish(std::int32_t result) {
    if (result == kTextureOptionsOk) {
        if (texture_) working_.CopyInto(texture_);
        if (document_) document_->SetModified(1);
        return 1;
    }
    // Any other result changes nothing and keeps the dialog open.
    if (result != kTextureOptionsCancel) return 0;
    if (!texture_) return 1;
    saved_.CopyInto(texture_);
    // Attaching the same file again would give a WAD2 texture a second item of the same picture
    // and leave the image counted on the first: only an image that changed is attached again.
    if (imageFile_ && texture_->Item() != openedItem_) {
        // An embedded picture goes back with the store number read in Begin, any other image by
        // its file alone.
        if (ownsImageFile_)
            texture_->ReplaceEmbeddedFile(imageFile_, storeNumber_);
        else
            texture_->ReplaceFile(imageFile_);
    }
    return 1;
}

void TextureOptionsEdit::SendClosingNotices() {
    if (texture_) texture_->RefreshUsers();
    TellDocument();
}

void TextureOptionsEdit::TellDocument() {
    if (!document_) return;
    for (std::int32_t code : kTextureOptionsNoticeCodes)
        document_->ReceiveCommand(nullptr, kTextureOptionsNoticeKind, code, 0);
}

const char* TextureOptionsEdit::UseText() const {
    return texture_ && texture_->IsUsedInScene(nullptr) ? "(in use)" : "(not in use)";
}

void TextureOptionsEdit::SourceText(char* buffer) const {
    // Starts zeroed, so with neither a file nor an item the result is an empty string.
    char text[kMaxPathLength + kSizeTextSize] = {};
    if (imageFile_) {
        imageFile_->FullPathText(text);
    } else if (texture_ && texture_->Item()) {
        char size[kSizeTextSize] = {};
        texture_->GetSizeText(size);
        std::snprintf(text, sizeof text, "VDIG %s", size);
    }
    BreakAfterSlashes(text, buffer);
}

void BreakAfterSlashes(const char* text, char* buffer) {
    std::int32_t written = 0;
    for (const char* c = text ? text : ""; *c && written < kSourceTextLimit; ++c) {
        buffer[written++] = *c;
        // Turns "a/b" into "a/ b". The limit is tested again because the slash may have been the
        // 254th character, which then gets no blank.
        if ((*c == '/' || *c == '\\') && written < kSourceTextLimit) buffer[written++] = ' ';
    }
    buffer[written] = '\0';
}
