/*
 * Keeps tagged blocks of data on the heap and moves them to and from a stream. A K_AttachmentList
 * owns a name and an array of K_Attachment pointers, and each attachment owns copies of its key
 * and value, so the getters lend pointers and do not give them away. Init reports failure only by
 * leaving its object invalid, which is why creating code tests IsValid next. Reading checks each
 * size against the bytes left before allocating, then tests the value against its tag and appends
 * it. The anchor functions at the end treat the first '!url' attachment as an optional text.
 */
#include "model/attachment.h"

#include <cstring>

#include "core/memory.h"
#include "core/result.h"
#include "core/stream.h"
#include "model/attachment_records.h"
#include "model/sound_list.h"

namespace {

// Tag, key size and value size: the least one stored attachment takes.
constexpr std::int64_t kAttachmentHeaderSize = 12;

// A zero-filled copy of `size` bytes followed by `padding` zero bytes; null without memory.
std::uint8_t* CopyBlock(const void* bytes, std::uint32_t size, std::uint32_t padding) {
    // The size is widened before the padding is added: where size_t has 64 bits, 0xFFFFFFFF plus 2
    // does not wrap round to 1.
    auto* block =
        static_cast<std::uint8_t*>(AllocateZeroed(static_cast<std::size_t>(size) + padding));
    // Init passes null with size 0 for a missing part, and memcpy must not be given a null
    // pointer.
    if (block && size > 0) std::memcpy(block, bytes, size);
    return block;
}

// Replaces an owned block by a copy of `size` bytes and `padding` zero bytes; without memory the
// block is left absent with size 0.  1 when copied, else 0.
std::int32_t ReplaceBlock(std::uint8_t** block, std::uint32_t* blockSize, const void* bytes,
                          std::uint32_t size, std::uint32_t padding) {
    // The old block is freed before the copy is made, so `bytes` must not point into the block
    // being replaced.
    FreeBlock(*block);
    *block = CopyBlock(bytes, size, padding);
    *blockSize = *block ? size : 0;
    return *block ? 1 : 0;
}

// How many bytes may still be read: to the end of the current chunk, never past the stream.
std::int64_t BytesLeft(K_Stream* stream) {
    std::int64_t left = static_cast<std::int64_t>(stream->Length()) - stream->Position();
    // A chunk length of -1 leaves the end of the stream as the only limit. With 100 bytes to the
    // end of the stream and 40 to the end of the chunk, the result is 40.
    if (stream->ChunkLength() != -1 && stream->ChunkBytesLeft() < left)
        left = stream->ChunkBytesLeft();
    return left > 0 ? left : 0;
}

// A read of exactly n bytes: 0, or a failure for anything short.
std::int32_t ReadExactly(K_Stream* stream, void* buffer, std::int32_t n) {
    // A negative result is handed on unchanged and a positive one becomes kResultFailed, so a
    // caller needs to test only for 0.
    const std::int32_t result = stream->ReadWriteBytes(buffer, n);
    if (result == 0) return 0;
    return result < 0 ? result : kResultFailed;
}

std::int32_t ReadValueExactly(K_Stream* stream, void* value, std::int32_t kind) {
    const std::int32_t result = stream->ReadWriteValue(value, kind);
    if (result == 0) return 0;
    return result < 0 ? result : kResultFailed;
}

bool HoldsZero(const std::uint8_t* bytes, std::uint32_t size) {
    return size > 0 && std::memchr(bytes, 0, size) != nullptr;
}

// Whether a value read from a file has the form its tag promises.
bool ValueFitsTag(std::uint32_t tag, const std::uint8_t* value, std::uint32_t size) {
    // Only values read from a stream pass through here. Add and SetValue take any bytes for any
    // tag, so code that uses a value must still check its size, as CopyQuakeEntity does.
    switch (tag) {
        case kTagQuake:
            return size == static_cast<std::uint32_t>(kQuakeRecordSize);
        // The whole list is decoded just for the verdict; the attachment keeps the stored bytes,
        // not this result.
        case kTagQuakeKeys: {
            QuakeKeptKeys kept;
            return DecodeQuakeKeptKeys(value, size, &kept) != 0;
        }
        // An empty value passes. Otherwise a zero anywhere is enough, since CopyAnchorText stops
        // at the first one.
        case kTagUrl:
        case kTagText:
            return size == 0 || HoldsZero(value, size);
        case kTagWave:
        case kTagSound: {
            SoundAttachmentValue sound{};
            const char* path = nullptr;
            return size == 0 || DecodeSoundValue(value, size, &sound, &path);
        }
        default:
            return true;
    }
}

}  // namespace

// ---- K_Attachment ----------------------------------------------------------------------------

void K_Attachment::Init(std::uint32_t tag, const void* key, std::uint32_t keySize,
                        const void* value, std::uint32_t valueSize) {
    // For a fresh object only: the pointers are overwritten without being freed.
    tag_ = 0;
    key_ = value_ = nullptr;
    keySize_ = valueSize_ = 0;
    const bool hasKey = key && keySize > 0;
    const bool hasValue = value && valueSize > 0;
    if (tag == 0 || (!hasKey && !hasValue)) return;
    // A missing key still gets a block of two zero bytes, so it reads as an empty text instead of
    // a null pointer.
    std::uint8_t* keyCopy = CopyBlock(hasKey ? key : nullptr, hasKey ? keySize : 0, 2);
    std::uint8_t* valueCopy = CopyBlock(hasValue ? value : nullptr, hasValue ? valueSize : 0, 0);
    // Both copies or neither: the fields are set only after this test, so a failure leaves the tag
    // 0 and IsValid false.
    if (!keyCopy || !valueCopy) {
        FreeBlock(keyCopy);
        FreeBlock(valueCopy);
        return;
    }
    tag_ = tag;
    key_ = keyCopy;
    keySize_ = hasKey ? keySize : 0;
    value_ = valueCopy;
    valueSize_ = hasValue ? valueSize : 0;
}

void K_Attachment::Destroy() {
    FreeBlock(key_);
    FreeBlock(value_);
    delete this;
}

// One non-empty block is enough. An attachment with an empty key therefore turns invalid when
// SetValue runs out of memory, and its getters then report nothing although tag_ is still set.
std::int32_t K_Attachment::IsValid() const {
    return tag_ != 0 && ((key_ && keySize_ > 0) || (value_ && valueSize_ > 0));
}

std::int32_t K_Attachment::GetTag(std::uint32_t* tag) const {
    *tag = IsValid() ? tag_ : 0;
    return IsValid();
}

std::int32_t K_Attachment::GetKey(const std::uint8_t** key, std::uint32_t* size) const {
    *key = IsValid() ? key_ : nullptr;
    *size = IsValid() ? keySize_ : 0;
    return IsValid();
}

std::int32_t K_Attachment::GetValue(const std::uint8_t** value, std::uint32_t* size) const {
    *value = IsValid() ? value_ : nullptr;
    *size = IsValid() ? valueSize_ : 0;
    return IsValid();
}

// Takes two tags so that GetSound can accept either sound tag; the other getters pass one tag
// twice. The pointer handed out lasts only until the value is replaced or the attachment
// destroyed.
std::int32_t K_Attachment::ValueOfTag(std::uint32_t tag, std::uint32_t otherTag,
                                      const std::uint8_t** value) const {
    const bool fits = IsValid() && (tag_ == tag || tag_ == otherTag);
    *value = fits ? value_ : nullptr;
    return fits;
}

std::int32_t K_Attachment::GetSound(const std::uint8_t** value) const {
    return ValueOfTag(kTagWave, kTagSound, value);
}

std::int32_t K_Attachment::GetText(const std::uint8_t** value) const {
    return ValueOfTag(kTagText, kTagText, value);
}

std::int32_t K_Attachment::GetUrl(const std::uint8_t** value) const {
    return ValueOfTag(kTagUrl, kTagUrl, value);
}

std::int32_t K_Attachment::GetQuakeEntity(const std::uint8_t** value) const {
    return ValueOfTag(kTagQuake, kTagQuake, value);
}

std::int32_t K_Attachment::CopyQuakeEntity(QuakeEntityRecord* record) const {
    const std::uint8_t* value = nullptr;
    // The value can be null in a valid attachment that has kept only its key. The size test is
    // needed because DecodeQuakeEntityRecord takes no length and reads a whole record; bytes after
    // the record are ignored.
    if (!GetQuakeEntity(&value) || !value ||
        valueSize_ < static_cast<std::uint32_t>(kQuakeRecordSize))
        return 0;
    DecodeQuakeEntityRecord(value, record);
    return 1;
}

std::int32_t K_Attachment::SetKey(const void* bytes, std::uint32_t size) {
    if (!bytes || size == 0 || !IsValid()) return 0;
    return ReplaceBlock(&key_, &keySize_, bytes, size, 2);
}

// No padding, unlike SetKey: a text value must bring its own terminating zero and count it in
// `size`.
std::int32_t K_Attachment::SetValue(const void* bytes, std::uint32_t size) {
    if (!bytes || size == 0 || !IsValid()) return 0;
    return ReplaceBlock(&value_, &valueSize_, bytes, size, 0);
}

// The order must match ReadAttachment, which needs each size before its block. An anchor with an
// empty key and the value "abc" plus its zero takes 4 + 4 + 0 + 4 + 4 = 16 bytes. The padding
// after the key is not stored.
std::int32_t K_Attachment::Write(K_Stream* stream) const {
    if (!stream || !stream->IsWriting() || !IsValid()) return kResultFailed;
    std::uint32_t tag = tag_;
    std::uint32_t keySize = keySize_;
    std::uint32_t valueSize = valueSize_;
    std::int32_t result = stream->ReadWriteValue(&tag, kValueBig32);
    if (result == 0) result = stream->ReadWriteValue(&keySize, kValueBig32);
    if (result == 0 && keySize > 0)
        result = stream->ReadWriteBytes(key_, static_cast<std::int32_t>(keySize));
    if (result == 0) result = stream->ReadWriteValue(&valueSize, kValueBig32);
    if (result == 0 && valueSize > 0)
        result = stream->ReadWriteBytes(value_, static_cast<std::int32_t>(valueSize));
    return result;
}

void K_Attachment::GetExtraWords(std::int32_t words[6]) const {
    // The size is taken from extra_ because `words` is a pointer here, whatever its declaration
    // looks like.
    std::memcpy(words, extra_, sizeof extra_);
}

void K_Attachment::SetExtraWords(const std::int32_t words[6]) {
    std::memcpy(extra_, words, sizeof extra_);
}

// ---- K_AttachmentList ------------------------------------------------------------------------

K_AttachmentList* NewAttachmentList(const char* name) {
    auto* list = new (std::nothrow) K_AttachmentList;
    if (!list) return nullptr;
    list->Init(name);
    // Destroy copes with a list that got only a name, or neither name nor array.
    if (!list->IsValid()) {
        list->Destroy();
        return nullptr;
    }
    return list;
}

void K_AttachmentList::Init(const char* name) {
    // Cleared before SetName, which frees whatever name_ points to. A null name becomes an empty
    // text, since IsValid needs a name block even when its length is 0.
    name_ = nullptr;
    list_ = nullptr;
    nameLength_ = 0;
    if (!SetName(name ? name : "")) return;
    list_ = NewArray(0, kPointerSize, 4);
}

// Each attachment is rebuilt through Add, so the two lists share no blocks. Invalid attachments
// are skipped and the extra words are not carried over. An invalid `other` gives a valid empty
// list with its name.
void K_AttachmentList::InitCopy(const K_AttachmentList& other) {
    Init(other.name_ ? other.name_ : "");
    if (!IsValid() || !other.IsValid()) return;
    for (std::int32_t i = 0; i < other.list_->Count(); ++i) {
        auto* attachment = static_cast<K_Attachment*>(other.list_->PointerAt(i));
        if (!attachment || !attachment->IsValid()) continue;
        std::uint32_t tag = 0;
        const std::uint8_t* key = nullptr;
        const std::uint8_t* value = nullptr;
        std::uint32_t keySize = 0;
        std::uint32_t valueSize = 0;
        attachment->GetTag(&tag);
        attachment->GetKey(&key, &keySize);
        attachment->GetValue(&value, &valueSize);
        // Clearing list_ is what makes IsValid false after a failed copy. The name block stays,
        // and the caller still has to call Destroy to free it.
        if (!Add(tag, key, keySize, value, valueSize)) {
            for (std::int32_t k = 0; k < list_->Count(); ++k)
                static_cast<K_Attachment*>(list_->PointerAt(k))->Destroy();
            list_->Destroy();
            list_ = nullptr;
            return;
        }
    }
}

void K_AttachmentList::Destroy() {
    if (list_) {
        for (std::int32_t i = 0; i < list_->Count(); ++i) {
            if (auto* attachment = static_cast<K_Attachment*>(list_->PointerAt(i)))
                attachment->Destroy();
        }
        list_->Destroy();
    }
    FreeBlock(name_);
    delete this;
}

std::int32_t K_AttachmentList::Count(std::int32_t* count) const {
    *count = IsValid() ? list_->Count() : 0;
    return IsValid();
}

std::int32_t K_AttachmentList::GetAt(std::int32_t i, K_Attachment** attachment) const {
    *attachment = IsValid() ? static_cast<K_Attachment*>(list_->PointerAt(i)) : nullptr;
    return *attachment != nullptr;
}

std::int32_t K_AttachmentList::GetNext(const K_Attachment* attachment, K_Attachment** next) const {
    *next = nullptr;
    // The position is searched anew on each call, so a loop that removes attachments must fetch
    // the next one before it calls Remove.
    const std::int32_t index = IndexOf(attachment);
    return index < 0 ? 0 : GetAt(index + 1, next);
}

std::int32_t K_AttachmentList::SetName(const char* name) {
    if (!name) return 0;
    const std::size_t length = std::strlen(name);
    // The name length is stored as a signed 16-bit number, so 32767 is the longest name that
    // ReadWrite can store and read back.
    if (length > 0x7FFF) return 0;
    auto* copy = reinterpret_cast<char*>(CopyBlock(name, static_cast<std::uint32_t>(length), 2));
    if (!copy) return 0;
    // The old name goes only once the copy exists, so a failure changes nothing and `name` may
    // even point into the current name.
    FreeBlock(name_);
    name_ = copy;
    nameLength_ = static_cast<std::int32_t>(length);
    return 1;
}

std::int32_t K_AttachmentList::IndexOf(const K_Attachment* attachment) const {
    if (!IsValid() || !attachment) return -1;
    const std::int32_t index = list_->FindPointer(attachment);
    return index < 0 ? -1 : index;
}

std::int32_t K_AttachmentList::FindByTag(std::uint32_t tag, K_Attachment** attachment) const {
    *attachment = nullptr;
    if (!IsValid()) return 0;
    // Searches in the order of the array, so with several attachments of one tag the earliest
    // wins. Invalid attachments are passed over because their GetTag returns 0.
    for (std::int32_t i = 0; i < list_->Count(); ++i) {
        auto* candidate = static_cast<K_Attachment*>(list_->PointerAt(i));
        std::uint32_t candidateTag = 0;
        if (candidate && candidate->GetTag(&candidateTag) && candidateTag == tag) {
            *attachment = candidate;
            return 1;
        }
    }
    return 0;
}

std::int32_t K_AttachmentList::Add(std::uint32_t tag, const void* key, std::uint32_t keySize,
                                   const void* value, std::uint32_t valueSize) {
    const bool hasKey = key && keySize > 0;
    const bool hasValue = value && valueSize > 0;
    if (tag == 0 || (!hasKey && !hasValue) || !IsValid()) return 0;
    auto* attachment = new (std::nothrow) K_Attachment;
    if (!attachment) return 0;
    attachment->Init(tag, key, keySize, value, valueSize);
    // Until the append succeeds nothing else owns the attachment, so both failures destroy it
    // here. Nothing looks for an equal tag, so duplicates are allowed.
    if (!attachment->IsValid() || list_->AppendPointer(attachment) < 0) {
        attachment->Destroy();
        return 0;
    }
    return 1;
}

std::int32_t K_AttachmentList::SetKey(K_Attachment* attachment, const void* bytes,
                                      std::uint32_t size) {
    // Membership is established before the pointer is followed, so an attachment of another list
    // is refused and left unchanged.
    if (!attachment || !bytes || size == 0 || IndexOf(attachment) < 0) return 0;
    return attachment->SetKey(bytes, size);
}

std::int32_t K_AttachmentList::SetValue(K_Attachment* attachment, const void* bytes,
                                        std::uint32_t size) {
    if (!attachment || !bytes || size == 0 || IndexOf(attachment) < 0) return 0;
    return attachment->SetValue(bytes, size);
}

std::int32_t K_AttachmentList::Remove(K_Attachment** attachment) {
    if (!attachment) return 0;
    const std::int32_t index = IndexOf(*attachment);
    if (index < 0) return 0;
    // Taken out of the array first, so that the list never holds a pointer to a destroyed
    // attachment.
    list_->Delete(index);
    (*attachment)->Destroy();
    *attachment = nullptr;
    return 1;
}

std::int32_t K_AttachmentList::GetText(char* buffer, std::int32_t capacity) const {
    K_Attachment* label = nullptr;
    const std::uint8_t* key = nullptr;
    std::uint32_t size = 0;
    if (!buffer || capacity < 1 || !FindByTag(kTagText, &label) || !label->GetKey(&key, &size) ||
        !key || size == 0)
        return 0;
    // The key may lack a zero within its size, so the search is bounded. A key "Label" with
    // capacity 4 gives 3 characters and a zero; capacity 1 gives an empty text and still returns
    // 1.
    const std::size_t length = strnlen(reinterpret_cast<const char*>(key), size);
    const std::size_t fitted = length < static_cast<std::size_t>(capacity - 1)
                                   ? length
                                   : static_cast<std::size_t>(capacity - 1);
    std::memcpy(buffer, key, fitted);
    buffer[fitted] = 0;
    return 1;
}

std::int32_t K_AttachmentList::HasTextOrSound() const {
    // Looks at the value, where GetText reads the key, so a label with only a key does not count.
    // For each tag just the first attachment is examined.
    for (const std::uint32_t tag : {kTagText, kTagSound, kTagWave}) {
        K_Attachment* attachment = nullptr;
        const std::uint8_t* value = nullptr;
        std::uint32_t size = 0;
        if (FindByTag(tag, &attachment) && attachment->GetValue(&value, &size) && value && size > 0)
            return 1;
    }
    return 0;
}

std::int32_t K_AttachmentList::ReadWrite(K_Stream* stream) {
    if (!stream || !IsValid()) return kResultFailed;
    if (stream->IsWriting()) {
        // The narrowing loses nothing: SetName and the reading branch both keep the length at
        // 32767 or less.
        std::int16_t nameLength = static_cast<std::int16_t>(nameLength_);
        std::uint32_t count = static_cast<std::uint32_t>(list_->Count());
        std::int32_t result = stream->ReadWriteValue(&nameLength, kValueBig16);
        if (result == 0 && nameLength > 0) result = stream->ReadWriteBytes(name_, nameLength);
        if (result == 0) result = stream->ReadWriteValue(&count, kValueBig32);
        for (std::int32_t i = 0; i < list_->Count() && result >= 0; ++i) {
            auto* attachment = static_cast<const K_Attachment*>(list_->PointerAt(i));
            result = attachment ? attachment->Write(stream) : kResultFailed;
        }
        return result;
    }

    std::int16_t nameLength = 0;
    std::int32_t result = ReadValueExactly(stream, &nameLength, kValueBig16);
    if (result != 0) return result;
    // A negative length must be refused before the cast to size_t below, which would turn it into
    // a huge size.
    if (nameLength < 0 || nameLength > BytesLeft(stream)) return kResultFailed;
    auto* name = static_cast<char*>(AllocateZeroed(static_cast<std::size_t>(nameLength) + 2));
    if (!name) return kResultFailed;
    // The old name is replaced before the new one has been read, so a short read leaves the list
    // valid but with an incomplete name.
    FreeBlock(name_);
    name_ = name;
    nameLength_ = nameLength;
    result = ReadExactly(stream, name_, nameLength);
    if (result != 0) return result;

    std::uint32_t count = 0;
    result = ReadValueExactly(stream, &count, kValueBig32);
    if (result != 0) return result;
    // Dividing avoids a product that could overflow. With 100 bytes left, 100 / 12 allows 8
    // attachments and a count of 9 is refused before any is read.
    if (static_cast<std::int64_t>(count) > BytesLeft(stream) / kAttachmentHeaderSize)
        return kResultFailed;
    for (std::uint32_t i = 0; i < count; ++i) {
        result = ReadAttachment(stream);
        if (result < 0) return result;
    }
    return 0;
}

// Reads one stored attachment and appends it.  0, or a negative result for a damaged one.
std::int32_t K_AttachmentList::ReadAttachment(K_Stream* stream) {
    std::uint32_t tag = 0;
    std::uint32_t keySize = 0;
    std::uint32_t valueSize = 0;
    std::int32_t result = ReadValueExactly(stream, &tag, kValueBig32);
    if (result == 0) result = ReadValueExactly(stream, &keySize, kValueBig32);
    if (result != 0) return result;
    // Compared as 64-bit numbers, so a stored size of 0xFFFFFFFF counts as 4294967295 and not as
    // -1.
    if (keySize > BytesLeft(stream)) return kResultFailed;
    auto* key = static_cast<std::uint8_t*>(AllocateZeroed(static_cast<std::size_t>(keySize) + 2));
    if (!key) return kResultFailed;
    result = ReadExactly(stream, key, static_cast<std::int32_t>(keySize));
    // From the key's allocation on there is no early return: each step runs only while the result
    // is 0, so every failure reaches the two FreeBlock calls at the end.
    if (result == 0) result = ReadValueExactly(stream, &valueSize, kValueBig32);
    if (result == 0 && valueSize > BytesLeft(stream)) result = kResultFailed;
    std::uint8_t* value = nullptr;
    if (result == 0) {
        value = static_cast<std::uint8_t*>(AllocateZeroed(valueSize));
        if (!value) result = kResultFailed;
    }
    if (result == 0) result = ReadExactly(stream, value, static_cast<std::int32_t>(valueSize));
    if (result == 0 && !ValueFitsTag(tag, value, valueSize)) result = kResultFailed;

    if (result == 0) {
        auto* attachment = new (std::nothrow) K_Attachment;
        if (attachment) {
            attachment->Init(tag, key, keySize, value, valueSize);
            // Init leaves the attachment invalid for a tag of 0 or when both sizes are 0, so such
            // an entry makes the whole read fail.
            if (!attachment->IsValid() || list_->AppendPointer(attachment) < 0) {
                attachment->Destroy();
                result = kResultFailed;
            }
        }
    }
    // An empty sound value has passed ValueFitsTag but contains no path to register. The key can
    // be given as text because its buffer ends with two zero bytes.
    if (result == 0 && (tag == kTagWave || tag == kTagSound) && gSoundList && valueSize > 0) {
        SoundAttachmentValue sound{};
        const char* path = nullptr;
        if (DecodeSoundValue(value, valueSize, &sound, &path))
            gSoundList->Register(reinterpret_cast<const char*>(key), path);
    }
    // These are only the reading buffers; Init has made copies of its own.
    FreeBlock(key);
    FreeBlock(value);
    return result;
}

// ---- anchors ---------------------------------------------------------------------------------

std::int32_t SetAnchorText(K_AttachmentList* list, const char* text) {
    if (!list) return 0;
    K_Attachment* anchor = nullptr;
    list->FindByTag(kTagUrl, &anchor);
    const std::size_t length = text ? std::strlen(text) : 0;
    // Removing takes the attachment out entirely, so HoldsAnchor returns 0 afterwards unless a
    // second '!url' attachment follows.
    if (length == 0) return anchor ? list->Remove(&anchor) : 0;
    // The zero is counted in, because ValueFitsTag refuses a non-empty '!url' value without one
    // when the list is read again.
    const auto size = static_cast<std::uint32_t>(length + 1);
    if (anchor) return list->SetValue(anchor, text, size);
    return list->Add(kTagUrl, nullptr, 0, text, size);
}

K_Array* CopyAnchorText(const K_AttachmentList* list) {
    K_Attachment* anchor = nullptr;
    const std::uint8_t* value = nullptr;
    const std::uint8_t* ignored = nullptr;
    std::uint32_t size = 0;
    if (!HoldsAttachments(list) || !list->FindByTag(kTagUrl, &anchor) || !anchor->GetUrl(&value) ||
        !anchor->GetValue(&ignored, &size))
        return nullptr;
    // Bounded by the stored size, since a value set through Add may lack its zero. An anchor with
    // an empty value gives an array of count 0, not null.
    const std::size_t length = strnlen(reinterpret_cast<const char*>(value), size);
    K_Array* copy = NewArray(static_cast<std::int32_t>(length), 1, 16);
    if (copy && length > 0) std::memcpy(copy->Data(), value, length);
    return copy;
}

std::int32_t HoldsAttachments(const K_AttachmentList* list) {
    std::int32_t count = 0;
    return list && list->Count(&count) && count > 0;
}

// Needs only a valid '!url' attachment, so one with a key and an empty value counts as well.
std::int32_t HoldsAnchor(const K_AttachmentList* list) {
    K_Attachment* anchor = nullptr;
    return HoldsAttachments(list) && list->FindByTag(kTagUrl, &anchor);
}
