/*
 * Turns attachments in an edit target's list into plain text fields and switches, and back again.
 * The load functions clear their outputs first, find an attachment by tag and copy its counted
 * bytes out as terminated strings. The store functions remove the attachment when their input is
 * empty. Otherwise they build the value bytes and change the attachment found or add a new one.
 * State lives in the list the caller passes in, so a store followed by a load goes through the
 * same keys and values. Sounds take an extra step, because a file path must be known before
 * anything is written.
 */
#include "editors/object_property_values.h"

#include <cstring>
#include <vector>

#include "model/attachment.h"
#include "model/attachment_records.h"
#include "model/sound_list.h"

namespace {

// Copies at most size - 1 bytes of `bytes` (stopping at a zero) and a terminating zero.
void CopyBounded(const std::uint8_t* bytes, std::uint32_t count, char* out, std::size_t size) {
    if (!out || size == 0) return;
    std::size_t length = 0;
    // Testing length + 1 against size keeps the last byte for the terminator: with size 4,
    // "abcdef" becomes "abc". The count test comes before the byte is read, because attachment
    // bytes need not end in a zero.
    while (bytes && length < count && length + 1 < size && bytes[length] != 0) {
        out[length] = static_cast<char>(bytes[length]);
        ++length;
    }
    out[length] = '\0';
}

// Lets the load functions return early with empty strings in the caller's buffers; a null or
// zero-sized buffer is passed over.
void ClearText(char* out, std::size_t size) {
    if (out && size > 0) out[0] = '\0';
}

// Null counts as empty, and the scan stops at the limit, so a text of 300 characters is stored as
// its first 256.
std::size_t BoundedLength(const char* text) {
    return text ? strnlen(text, kPropertyTextLimit) : 0;
}

// The text followed by two zero bytes.
std::vector<std::uint8_t> TextValue(const char* text) {
    const std::size_t length = BoundedLength(text);
    std::vector<std::uint8_t> value(length + 2, 0);
    // "ab" gives the four bytes a, b, 0, 0. A null or empty text gives just the two zeros, and the
    // copy is skipped because text may then be null.
    if (length > 0) std::memcpy(value.data(), text, length);
    return value;
}

// Gives an existing attachment the key and value, or adds one with `tag`.
std::int32_t PutAttachment(K_AttachmentList* list, K_Attachment* existing, std::uint32_t tag,
                           const void* key, std::uint32_t keySize,
                           const std::vector<std::uint8_t>& value) {
    const auto valueSize = static_cast<std::uint32_t>(value.size());
    if (!existing) return list->Add(tag, key, keySize, value.data(), valueSize);
    // An empty key cannot be set on an attachment: give it a fresh one instead.
    if (keySize == 0) {
        list->Remove(&existing);
        return list->Add(tag, key, keySize, value.data(), valueSize);
    }
    // The key goes first, and a refusal returns before the value is touched.
    if (list->SetKey(existing, key, keySize) == 0) return 0;
    return list->SetValue(existing, value.data(), valueSize);
}

std::int32_t RemoveTagged(K_AttachmentList* list, std::uint32_t tag) {
    K_Attachment* found = nullptr;
    // Nothing found gives 0, which the store functions pass on as "nothing was changed".
    if (list->FindByTag(tag, &found) == 0) return 0;
    return list->Remove(&found);
}

// The path of the sound record of `existing` when its key is `name` (copied into *storage), or
// null.
const char* KeptPath(const K_Attachment* existing, const char* name,
                     std::vector<std::uint8_t>* storage) {
    const std::uint8_t* key = nullptr;
    std::uint32_t keySize = 0;
    // The key is counted bytes without a promised terminator, so sizes are compared first and the
    // bytes after. A stored "bell" therefore does not match the name "bells" or "bel".
    if (!existing->GetKey(&key, &keySize) || keySize != std::strlen(name) ||
        std::memcmp(key, name, keySize) != 0)
        return nullptr;
    const std::uint8_t* value = nullptr;
    std::uint32_t valueSize = 0;
    SoundAttachmentValue record{};
    const char* path = nullptr;
    if (!existing->GetValue(&value, &valueSize) ||
        !DecodeSoundValue(value, valueSize, &record, &path))
        return nullptr;
    // The terminator is copied too. The result points into *storage, so it stays valid until the
    // caller changes or destroys that vector.
    storage->assign(path, path + std::strlen(path) + 1);
    return reinterpret_cast<const char*>(storage->data());
}

}  // namespace

std::int32_t LoadLabelAttachment(const K_AttachmentList* list, char* label, std::size_t labelSize,
                                 char* text, std::size_t textSize) {
    ClearText(label, labelSize);
    ClearText(text, textSize);
    K_Attachment* found = nullptr;
    if (!list || list->FindByTag(kTagText, &found) == 0) return 0;
    const std::uint8_t* key = nullptr;
    std::uint32_t keySize = 0;
    if (found->GetKey(&key, &keySize) && keySize > 0) CopyBounded(key, keySize, label, labelSize);
    const std::uint8_t* value = nullptr;
    std::uint32_t valueSize = 0;
    if (found->GetValue(&value, &valueSize)) CopyBounded(value, valueSize, text, textSize);
    // Reports that an attachment exists, even when its key or value gave no text.
    return 1;
}

std::int32_t StoreLabelAttachment(K_AttachmentList* list, const char* label, const char* text) {
    if (!list) return 0;
    const std::size_t labelLength = BoundedLength(label);
    if (labelLength == 0 && BoundedLength(text) == 0) return RemoveTagged(list, kTagText);
    K_Attachment* existing = nullptr;
    // The result is not tested, since a null existing already tells PutAttachment to add.
    list->FindByTag(kTagText, &existing);
    // The key size leaves out the terminator while the value carries two zeros: label "Hi" with
    // text "There" gives a key of 2 bytes and a value of 7. An empty label beside a non-empty text
    // sends PutAttachment down its remove-and-add path.
    return PutAttachment(list, existing, kTagText, label, static_cast<std::uint32_t>(labelLength),
                         TextValue(text));
}

std::int32_t LoadUrlAttachment(const K_AttachmentList* list, char* url, std::size_t size) {
    ClearText(url, size);
    K_Attachment* found = nullptr;
    if (!list || list->FindByTag(kTagUrl, &found) == 0) return 0;
    const std::uint8_t* value = nullptr;
    std::uint32_t valueSize = 0;
    if (found->GetValue(&value, &valueSize)) CopyBounded(value, valueSize, url, size);
    return 1;
}

std::int32_t StoreUrlAttachment(K_AttachmentList* list, const char* url) {
    if (!list) return 0;
    if (BoundedLength(url) == 0) return RemoveTagged(list, kTagUrl);
    K_Attachment* existing = nullptr;
    list->FindByTag(kTagUrl, &existing);
    const std::vector<std::uint8_t> value = TextValue(url);
    // Sets the value directly, because PutAttachment with an empty key would remove the attachment
    // and add another.
    if (existing)
        return list->SetValue(existing, value.data(), static_cast<std::uint32_t>(value.size()));
    return list->Add(kTagUrl, nullptr, 0, value.data(), static_cast<std::uint32_t>(value.size()));
}

// The order of the two searches decides which sound counts when a list holds both tags: '@wav'
// wins, for loading, storing and removing alike.
K_Attachment* FindSoundAttachment(const K_AttachmentList* list) {
    if (!list) return nullptr;
    K_Attachment* found = nullptr;
    if (list->FindByTag(kTagWave, &found)) return found;
    if (list->FindByTag(kTagSound, &found)) return found;
    return nullptr;
}

std::int32_t LoadSoundAttachment(const K_AttachmentList* list, char* name, std::size_t nameSize,
                                 SoundChoice* choice) {
    ClearText(name, nameSize);
    if (choice) *choice = SoundChoice{};
    K_Attachment* found = FindSoundAttachment(list);
    if (!found) return 0;
    const std::uint8_t* key = nullptr;
    std::uint32_t keySize = 0;
    if (found->GetKey(&key, &keySize)) CopyBounded(key, keySize, name, nameSize);
    const std::uint8_t* value = nullptr;
    std::uint32_t valueSize = 0;
    SoundAttachmentValue record{};
    const char* path = nullptr;
    // A null choice skips the decoding. When the value cannot be read or decoded, the switches
    // keep the cleared state set above and the function still returns 1 with the name.
    if (choice && found->GetValue(&value, &valueSize) &&
        DecodeSoundValue(value, valueSize, &record, &path)) {
        choice->loop = record.loop != 0;
        choice->playOnEntry = record.playOnEntry != 0;
        choice->playOnCollision = record.playOnCollision != 0;
        choice->playOnActivation = record.playOnActivation != 0;
    }
    return 1;
}

std::int32_t StoreSoundAttachment(K_AttachmentList* list, const char* name,
                                  const SoundChoice& choice, const K_SoundList* sounds) {
    if (!list) return kSoundUnchanged;
    K_Attachment* existing = FindSoundAttachment(list);
    // Removal comes before the path lookup, so it needs no sound list.
    if (!name || name[0] == '\0') {
        if (!existing) return kSoundUnchanged;
        return list->Remove(&existing) ? kSoundRemoved : kSoundUnchanged;
    }
    const char* path = nullptr;
    // A failed lookup resets path to null so that the fallback below is tried.
    if (!sounds || sounds->FindPath(name, &path) == 0) path = nullptr;
    // A sound the list does not know keeps the file its own record names.
    std::vector<std::uint8_t> kept;
    if ((!path || path[0] == '\0') && existing) {
        // kept is declared outside this block because path points into it until the value is
        // encoded.
        path = KeptPath(existing, name, &kept);
    }
    // Leaves before the list is changed, so a sound already stored keeps its name, switches and
    // path.
    if (!path || path[0] == '\0') return kSoundWithoutPath;
    // Starting from the default record fills the fields that the four switches do not cover.
    SoundAttachmentValue record = DefaultSoundValue();
    record.loop = choice.loop != 0;
    record.playOnEntry = choice.playOnEntry != 0;
    record.playOnCollision = choice.playOnCollision != 0;
    record.playOnActivation = choice.playOnActivation != 0;
    std::uint32_t tag = kTagWave;
    if (existing) existing->GetTag(&tag);
    // name is not empty here, so the key size is above zero and PutAttachment changes an existing
    // attachment in place.
    const auto keySize = static_cast<std::uint32_t>(std::strlen(name));
    return PutAttachment(list, existing, tag, name, keySize, EncodeSoundValue(record, path))
               ? kSoundStored
               : kSoundUnchanged;
}

void SoundNameFromFileTitle(const char* title, char* name, std::size_t size) {
    if (!name || size == 0) return;
    name[0] = '\0';
    if (!title) return;
    std::size_t length = std::strlen(title);
    // The last dot decides: "door.open.wav" gives "door.open", "bell" stays whole and ".wav" gives
    // an empty name.
    if (const char* dot = std::strrchr(title, '.')) length = static_cast<std::size_t>(dot - title);
    // Cuts to leave room for the terminator: "bell" with size 4 becomes "bel".
    if (length >= size) length = size - 1;
    std::memcpy(name, title, length);
    name[length] = '\0';
}
