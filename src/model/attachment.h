// Attachments: typed blocks of data hung on model objects, surfaces and surface features, keyed
// by a four-character tag ('!qke' Quake settings, '!qkk' kept .MAP keys, '!url' anchor, '!txt'
// label, '@wav' and '@snd' sounds), and K_AttachmentList, the named list that each holder keeps.
//
// An attachment owns a copy of its key (always followed by two zero bytes, so a text key is
// terminated) and of its value (exactly the given bytes).  The list travels as the payload of its
// holder's 'TDAT' chunk; values are stored byte for byte (see attachment_records.h).
//
// Reading refuses a damaged payload with -1: sizes that do not fit what is left of the chunk, a
// negative name length, a short read, a '!qke' value that is not exactly one record, a '!qkk'
// value that is not one whole list of kept keys, a '!url' or '!txt' value without a terminating
// zero, and a sound value without a terminated path.  Other tags are kept as they are.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/four_char_code.h"
#include "core/object.h"

class K_Stream;
struct QuakeEntityRecord;

inline constexpr std::uint32_t kTagQuake = FourCC("!qke");
inline constexpr std::uint32_t kTagQuakeKeys = FourCC("!qkk");
inline constexpr std::uint32_t kTagUrl = FourCC("!url");
inline constexpr std::uint32_t kTagText = FourCC("!txt");
inline constexpr std::uint32_t kTagWave = FourCC("@wav");
inline constexpr std::uint32_t kTagSound = FourCC("@snd");

// The key of a '!qke' attachment.
inline constexpr char kQuakeAttachmentKey[] = "QUAKE";

class K_Attachment : public K_Object {
public:
    // Copies the key (keySize bytes and two zero bytes) and the value when the tag is not 0 and
    // a key or a value is present (pointer set, size above 0); otherwise, or without memory, the
    // attachment stays empty.
    void Init(std::uint32_t tag, const void* key, std::uint32_t keySize, const void* value,
              std::uint32_t valueSize);
    // Frees both blocks, then the attachment.
    virtual void Destroy();

    // Tag not 0 and a key or a value held.
    std::int32_t IsValid() const;
    // Each: 1 and the values for a valid attachment, else 0 and null or 0 outputs.
    std::int32_t GetTag(std::uint32_t* tag) const;
    std::int32_t GetKey(const std::uint8_t** key, std::uint32_t* size) const;
    std::int32_t GetValue(const std::uint8_t** value, std::uint32_t* size) const;
    // The value block and 1 when the attachment is valid and has the right tag: '@wav' or '@snd',
    // '!txt', '!url', '!qke'.  Otherwise null and 0.
    std::int32_t GetSound(const std::uint8_t** value) const;
    std::int32_t GetText(const std::uint8_t** value) const;
    std::int32_t GetUrl(const std::uint8_t** value) const;
    std::int32_t GetQuakeEntity(const std::uint8_t** value) const;
    // Copies the held Quake record into `record` (each text terminated); 1 for a valid '!qke'
    // holding a whole record, else 0 and nothing is copied.
    std::int32_t CopyQuakeEntity(QuakeEntityRecord* record) const;

    // Replace the key or the value: 0 when the pointer is null, the size is 0 or the attachment
    // is empty; without memory the block is left absent (size 0) and 0 is returned; else 1.
    std::int32_t SetKey(const void* bytes, std::uint32_t size);
    std::int32_t SetValue(const void* bytes, std::uint32_t size);

    // Writes tag, key size, key, value size and value.  -1 when the stream is missing or
    // reading, or the attachment is empty; else 0 or the stream's result.
    std::int32_t Write(K_Stream* stream) const;

    // Six spare words, neither used nor stored.
    void GetExtraWords(std::int32_t words[6]) const;
    void SetExtraWords(const std::int32_t words[6]);

private:
    // The value block and 1 when the attachment is valid and has either tag.
    std::int32_t ValueOfTag(std::uint32_t tag, std::uint32_t otherTag,
                            const std::uint8_t** value) const;

    std::uint32_t tag_ = 0;
    std::uint8_t* key_ = nullptr;
    std::uint32_t keySize_ = 0;
    std::uint8_t* value_ = nullptr;
    std::uint32_t valueSize_ = 0;
    std::int32_t extra_[6] = {};
};

class K_AttachmentList : public K_Object {
public:
    // Copies the name and makes the empty array; without memory the list stays invalid.
    void Init(const char* name);
    // Copies `other`'s name and a copy of each of its valid attachments; when a copy fails,
    // everything copied is destroyed and the list is left invalid.
    void InitCopy(const K_AttachmentList& other);
    // Destroys every attachment, the array and the name, then the list.
    virtual void Destroy();

    // Both the name and the array exist.
    std::int32_t IsValid() const { return name_ && list_; }
    // 1 and the number of attachments; 0 for an invalid list.
    std::int32_t Count(std::int32_t* count) const;
    // 1 and the attachment at index i; 0 and null for a bad index or an invalid list.
    std::int32_t GetAt(std::int32_t i, K_Attachment** attachment) const;
    std::int32_t GetFirst(K_Attachment** attachment) const { return GetAt(0, attachment); }
    // 1 and the attachment after `attachment`; 0 and null when there is none.
    std::int32_t GetNext(const K_Attachment* attachment, K_Attachment** next) const;
    const char* GetName() const { return name_; }
    // Replaces the name; 0 without memory (the old name stays), else 1.
    std::int32_t SetName(const char* name);
    // 1 and the first attachment with the tag; 0 and null when there is none.
    std::int32_t FindByTag(std::uint32_t tag, K_Attachment** attachment) const;

    // Appends a new attachment; 1, or 0 when the tag is 0, neither block is present, the list is
    // invalid or memory runs out.
    std::int32_t Add(std::uint32_t tag, const void* key, std::uint32_t keySize, const void* value,
                     std::uint32_t valueSize);
    // Replace the key or value of an attachment of this list; 1 on success, 0 when an argument
    // is null or 0, the attachment is not in the list, or the copy fails.
    std::int32_t SetKey(K_Attachment* attachment, const void* bytes, std::uint32_t size);
    std::int32_t SetValue(K_Attachment* attachment, const void* bytes, std::uint32_t size);
    // Deletes and destroys the attachment and clears the caller's pointer; 1, or 0 when it is not
    // in the list.
    std::int32_t Remove(K_Attachment** attachment);

    // The 'TDAT' payload: name length (16-bit), name, count, then each attachment.  Writing needs
    // a valid list; reading appends to what the list holds and registers the sounds it meets
    // with gSoundList.  0, or -1 (invalid list, missing stream, damaged payload, no memory).
    // Attachments read before a failure stay in the list.
    std::int32_t ReadWrite(K_Stream* stream) override;

    // Copies the label (the key of the first '!txt' attachment) into `buffer` of `capacity`
    // bytes, cut to fit and terminated; 1 when there is a label with a key, else 0.
    std::int32_t GetText(char* buffer, std::int32_t capacity) const;
    // 1 when a '!txt', '@snd' or '@wav' attachment holds a value block.
    std::int32_t HasTextOrSound() const;

private:
    std::int32_t IndexOf(const K_Attachment* attachment) const;
    std::int32_t ReadAttachment(K_Stream* stream);

    char* name_ = nullptr;
    std::int32_t nameLength_ = 0;
    K_Array* list_ = nullptr;
};

// A new list named `name` on the heap; null without memory or when it cannot be set up.
K_AttachmentList* NewAttachmentList(const char* name);

// The anchor ('!url') of a holder's list.  A non-empty text replaces the value of the first
// '!url' attachment (the text and its terminating zero) or adds one with an empty key; an empty
// or null text removes it.  Returns the list operation's result: 1 done, 0 failed or (for an
// empty text) nothing to remove; 0 for a null list.
std::int32_t SetAnchorText(K_AttachmentList* list, const char* text);
// A new byte array holding the anchor text of the list without its terminator (the count is the
// length), or null when the list holds no attachments or no anchor, or memory is short.
K_Array* CopyAnchorText(const K_AttachmentList* list);
// The list exists and holds at least one attachment.
std::int32_t HoldsAttachments(const K_AttachmentList* list);
// The list holds an anchor ('!url') attachment.
std::int32_t HoldsAnchor(const K_AttachmentList* list);
