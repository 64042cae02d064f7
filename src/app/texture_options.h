// TextureOptionsEdit: what the Texture Options dialog does to one texture of a document, without
// the dialog.  It keeps a saved and a working copy of the texture's name and settings: the tile
// and fit choices change the working copy, Apply tries it on the texture, Revert goes back to the
// saved copy, and the end of the dialog keeps the working copy (OK, the document modified) or puts
// the saved one back (Cancel).  The document is told (kind 5: 1002, 1008, 1015, 1013) after each
// Apply and once more after the dialog closes, and passes the notices to its windows.  Also the
// texts the dialog shows.  Portable.
#pragma once

#include <cstdint>

#include "app/notice_codes.h"
#include "textures/texture_record.h"

class K_Controller;
class K_File;
class K_TextureItem;

// The texture's first block: its name and its settings, copied as a whole.
struct TextureOptionsBlock {
    char name[kTextureNameSize] = {};
    TextureSettings settings;

    void CopyFrom(const TextureRecord& texture);
    void CopyInto(TextureRecord* texture) const;
    bool operator==(const TextureOptionsBlock&) const = default;
};

// The notices the document gets after Apply and after the dialog closes, in this order.
inline constexpr std::int32_t kTextureOptionsNoticeKind = kNoticeChange;
inline constexpr std::int32_t kTextureOptionsNoticeCodes[4] = {kCodeSelection, kCodeEditStep,
                                                               kCodeAppearance, kCodeLayerContents};

// The end of one modal run: OK keeps the working settings, Cancel restores the saved ones.
enum TextureOptionsResult : std::int32_t {
    kTextureOptionsCancel = 0,
    kTextureOptionsOk = 1,
};

inline constexpr char kTextureNameTakenAlert[] =
    "That name is already used by another texture.  Please choose another.";

class TextureOptionsEdit {
public:
    TextureOptionsEdit() = default;
    TextureOptionsEdit(const TextureOptionsEdit&) = delete;
    TextureOptionsEdit& operator=(const TextureOptionsEdit&) = delete;
    ~TextureOptionsEdit() { End(); }

    // Takes the texture's block as the saved and the working copy, and the file its image can be
    // attached again from: for a picture kept in a document file (kind 4) a file of its own,
    // chosen and opened; for another file-based image the source's own file; else none.
    void Begin(TextureRecord* texture, K_Controller* document);
    // Closes and frees the file the edit made; the texture and document are forgotten.
    void End();

    // The tile button: both tile flags 1 and the tile mode 5.  The fit button: 0, 0 and 0.
    void ChooseTile();
    void ChooseFit();
    // The working copy fits the texture to each side (its horizontal tile flag is 0).
    bool Fitted() const { return working_.settings.tileH == 0; }
    // The name label's text becomes the working name (cut to 63 characters).
    void TakeName(const char* text);
    // Apply: the working copy into the texture, its users refreshed, the document told; not
    // marked modified.
    void Apply();
    // Revert: the working copy becomes the saved copy again; the texture keeps what Apply gave it.
    void Revert() { working_ = saved_; }
    // OK's check: the working name is another texture's of the same list.  A name the texture had
    // when the dialog opened is never refused: the dialog shows the name and cannot change it.
    bool NameTaken() const;
    // The end of one modal run: OK keeps the working copy and marks the document modified; Cancel
    // puts the saved copy back and, when the texture's image no longer comes from the image
    // file, attaches it again.  1 when the dialog may close, 0 for any other result.
    std::int32_t Finish(std::int32_t result);
    // After the dialog: the texture's users refreshed, the document told.
    void SendClosingNotices();

    TextureRecord* Texture() const { return texture_; }
    const TextureOptionsBlock& Saved() const { return saved_; }
    const TextureOptionsBlock& Working() const { return working_; }
    K_File* ImageFile() const { return imageFile_; }
    bool OwnsImageFile() const { return ownsImageFile_; }

    // ---- the texts the dialog shows ----
    // "(in use)" while the texture is held, else "(not in use)".
    const char* UseText() const;
    // "Format:" and "Dimensions:" with an image file, else "Type:" and "Channel:".
    const char* FormatCaption() const { return imageFile_ ? "Format:" : "Type:"; }
    const char* DimensionsCaption() const { return imageFile_ ? "Dimensions:" : "Channel:"; }
    // The image file's full path, or "VDIG " and the image's size text, with a blank after each
    // slash and backslash; nothing for a texture without an image (one its file lacked); into
    // 256 bytes.
    void SourceText(char* buffer) const;

private:
    void TellDocument();

    TextureRecord* texture_ = nullptr;
    K_Controller* document_ = nullptr;
    TextureOptionsBlock saved_;
    TextureOptionsBlock working_;
    K_File* imageFile_ = nullptr;
    bool ownsImageFile_ = false;
    std::int32_t storeNumber_ = -1;
    K_TextureItem* openedItem_ = nullptr;
};

inline constexpr std::int32_t kSourceTextSize = 256;
// Copies `text` with a blank after every '/' and '\' (where the label may break the line),
// stopping once 254 characters are written; terminated.
void BreakAfterSlashes(const char* text, char* buffer);
