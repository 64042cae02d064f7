/*
 * Builds attachment payloads byte by byte, passes them through a memory stream into an attachment
 * list and compares what the list holds, or writes back, with the bytes that went in. Small
 * helpers compose the stored form, so that a test can damage one size, count or terminator and
 * leave the rest intact. Reading a list also registers sounds in a global sound list, which the
 * fixture replaces for each test. The last tests leave lists aside and pin the fixed layout of the
 * two binary values that attachments carry.
 */
#include "model/attachment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/stream.h"
#include "model/attachment_records.h"
#include "model/sound_list.h"
#include "model/sound_output_headless.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kTdat = FourCC("TDAT");

// Writes the highest byte first, so 5 becomes 00 00 00 05. The shift is signed because the loop
// ends when it falls to -8.
void PutBig32(Bytes* bytes, std::uint32_t value) {
    for (std::int32_t shift = 24; shift >= 0; shift -= 8)
        bytes->push_back(static_cast<std::uint8_t>(value >> shift));
}

// One stored attachment: tag, key size, key, value size, value.
Bytes StoredAttachment(std::uint32_t tag, const Bytes& key, const Bytes& value) {
    // Both sizes are taken from the data, so they are right by construction. Cases with a false
    // size have to spell out their bytes or cut the result afterwards.
    Bytes bytes;
    PutBig32(&bytes, tag);
    PutBig32(&bytes, static_cast<std::uint32_t>(key.size()));
    bytes.insert(bytes.end(), key.begin(), key.end());
    PutBig32(&bytes, static_cast<std::uint32_t>(value.size()));
    bytes.insert(bytes.end(), value.begin(), value.end());
    return bytes;
}

// A payload with an empty name and the given attachments.
Bytes Payload(const std::vector<Bytes>& attachments) {
    // The two zero bytes are the length of the name, which is 16 bits wide, while the count after
    // it has 32.
    Bytes bytes = {0, 0};
    PutBig32(&bytes, static_cast<std::uint32_t>(attachments.size()));
    for (const Bytes& attachment : attachments)
        bytes.insert(bytes.end(), attachment.begin(), attachment.end());
    return bytes;
}

// Leaves out the terminator, which suits keys, whose length is stored, and values that are meant
// to be refused for lacking one.
Bytes Text(const std::string& text) {
    return {text.begin(), text.end()};
}

// The added zero is part of the value and counts in its stored size: "ok" is stored with size 3.
Bytes Terminated(const std::string& text) {
    Bytes bytes = Text(text);
    bytes.push_back(0);
    return bytes;
}

// Reads `payload` from inside a 'TDAT' chunk into a new list; returns the result.
std::int32_t ReadPayload(const Bytes& payload, K_AttachmentList** list) {
    // The payload is written first, then the same stream is turned round and rewound for reading.
    // The list is handed to the caller even when reading fails, so the caller has to destroy it in
    // both cases.
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    stream->BeginChunk(kTdat);
    stream->ReadWriteBytes(const_cast<std::uint8_t*>(payload.data()),
                           static_cast<std::int32_t>(payload.size()));
    // Closing the chunk fixes its length, which gives the reader an end that false sizes and
    // counts can be held against.
    stream->EndChunk();
    stream->SetDirection(kStreamReading);
    stream->SetPosition(0);
    *list = NewAttachmentList("");
    // This value stays if the chunk's tag is not found, in which case the list has read nothing.
    std::int32_t result = -99;
    if (stream->ReadChunkTag() == kTdat) {
        result = (*list)->ReadWrite(stream);
        stream->EndChunk();
    }
    stream->Destroy();
    return result;
}

// ReadWrite follows the stream's direction, so the call that reads in ReadPayload writes here. The
// bytes are copied out before the stream that owns them is destroyed.
Bytes WritePayload(K_AttachmentList* list) {
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    EXPECT_EQ(list->ReadWrite(stream), 0);
    Bytes bytes(stream->Bytes(), stream->Bytes() + stream->Length());
    stream->Destroy();
    return bytes;
}

// The sound list is a global that reading an attachment list adds to. A fresh one for each test
// keeps a path registered by one from being found by another.
class AttachmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetHeadlessSound();
        gSoundList = new K_SoundList;
        gSoundList->Init();
    }
    void TearDown() override {
        gSoundList->Destroy();
        gSoundList = nullptr;
        // Lifts the allocation limit even if a test stopped at an assertion while it was in force.
        SetAllocationFailureAfter(-1);
    }
};

TEST_F(AttachmentTest, UrlPayloadIsStoredAsItsBytes) {
    K_AttachmentList* list = NewAttachmentList("");
    const char text[] = "abc";
    ASSERT_EQ(list->Add(kTagUrl, nullptr, 0, text, 4), 1);
    // In order: name length 0, count 1, the tag, key size 0 and value size 4. The four bytes of
    // the value include the terminator, as the size passed to Add did.
    Bytes expected = {0, 0, 0, 0, 0, 1, '!', 'u', 'r', 'l', 0, 0, 0, 0, 0, 0, 0, 4};
    expected.insert(expected.end(), {0x61, 0x62, 0x63, 0x00});
    EXPECT_EQ(WritePayload(list), expected);
    list->Destroy();
}

TEST_F(AttachmentTest, PayloadRoundTripRegistersLocalSounds) {
    SoundAttachmentValue sound = DefaultSoundValue();
    sound.playOnEntry = 1;
    // The first path starts with a drive letter and the second names a network share, which is the
    // difference the checks on the sound list turn on.
    const Bytes door = EncodeSoundValue(sound, "C:\\sounds\\door.wav");
    const Bytes remote = EncodeSoundValue(sound, "\\\\server\\share\\bell.wav");
    QuakeEntityRecord record{};
    record.entityKind = 5;
    Bytes quake(kQuakeRecordSize);
    EncodeQuakeEntityRecord(record, quake.data());
    const Bytes payload = Payload({StoredAttachment(kTagWave, Text("Door"), door),
                                   StoredAttachment(kTagSound, Text("Bell"), remote),
                                   StoredAttachment(kTagQuake, Text("QUAKE"), quake),
                                   StoredAttachment(kTagText, Text("label"), Terminated("label"))});
    K_AttachmentList* list = nullptr;
    ASSERT_EQ(ReadPayload(payload, &list), 0);
    std::int32_t count = 0;
    ASSERT_EQ(list->Count(&count), 1);
    EXPECT_EQ(count, 4);
    // Equality of all the bytes also shows that the attachments keep their order and that the
    // sound paths are written back unchanged.
    EXPECT_EQ(WritePayload(list), payload);

    // Only the local path is registered, and no file was opened to do it.
    const char* path = nullptr;
    EXPECT_EQ(gSoundList->FindPath("Door", &path), 1);
    EXPECT_STREQ(path, "C:\\sounds\\door.wav");
    EXPECT_EQ(gSoundList->FindPath("Bell", &path), 0);
    EXPECT_TRUE(HeadlessSoundOpenedPaths().empty());

    K_Attachment* attachment = nullptr;
    ASSERT_EQ(list->FindByTag(kTagQuake, &attachment), 1);
    QuakeEntityRecord copy{};
    EXPECT_EQ(attachment->CopyQuakeEntity(&copy), 1);
    EXPECT_EQ(copy.entityKind, 5);
    const std::uint8_t* key = nullptr;
    std::uint32_t size = 0;
    ASSERT_EQ(attachment->GetKey(&key, &size), 1);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(key[5], 0);  // the key read from the file is followed by two zero bytes
    EXPECT_EQ(key[6], 0);
    char label[4];
    EXPECT_EQ(list->GetText(label, sizeof label), 1);
    EXPECT_STREQ(label, "lab");  // cut to the buffer and terminated
    EXPECT_EQ(list->HasTextOrSound(), 1);
    list->Destroy();
}

TEST_F(AttachmentTest, DamagedPayloadsAreRefused) {
    const Bytes quake(kQuakeRecordSize, 0);
    const Bytes shortSound(kSoundValueHeaderSize, 0);
    // The whole value is 22 bytes of header, 8 characters and 3 closing bytes. Cutting it to 30
    // keeps the full path and drops just the terminator.
    Bytes unterminatedSound = EncodeSoundValue(DefaultSoundValue(), "C:\\a.wav");
    unterminatedSound.resize(kSoundValueHeaderSize + 8);
    Bytes hugeKey = {0, 0, 0, 0, 0, 1, '!', 'u', 'r', 'l', 0xFF, 0xFF, 0xFF, 0xFF, 'x'};
    Bytes hugeValue = {0, 0, 0, 0, 0, 1, '!', 'u', 'r', 'l', 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    // The stored size still says 8, but only 4 bytes of the value are left in the chunk.
    Bytes cutValue = Payload({StoredAttachment(kTagUrl, {}, Terminated("abcdefg"))});
    cutValue.resize(cutValue.size() - 4);
    // The largest positive 32-bit count with no attachment after it: the reader has to fail at the
    // end of the chunk and not rely on the count.
    Bytes hugeCount = {0, 0, 0x7F, 0xFF, 0xFF, 0xFF};
    Bytes negativeName = {0xFF, 0xFF, 0, 0, 0, 0};
    // The length says 100 while 6 bytes follow.
    Bytes longName = {0x00, 0x64, 'a', 'b', 0, 0, 0, 0};
    struct Case {
        const char* what;
        Bytes payload;
    };
    const Case cases[] = {
        {"key size 0xFFFFFFFF", hugeKey},
        {"value size 0xFFFFFFFF", hugeValue},
        {"a value cut short", cutValue},
        {"a count beyond the chunk", hugeCount},
        {"a negative name length", negativeName},
        {"a name longer than the chunk", longName},
        {"a '!qke' of 10 bytes", Payload({StoredAttachment(kTagQuake, Text("QUAKE"), Bytes(10))})},
        {"a '!qke' one byte too long",
         Payload({StoredAttachment(kTagQuake, Text("QUAKE"), Bytes(kQuakeRecordSize + 1))})},
        {"an unterminated '!url'", Payload({StoredAttachment(kTagUrl, {}, Text("abc"))})},
        {"an unterminated '!txt'", Payload({StoredAttachment(kTagText, Text("k"), Text("abc"))})},
        {"a '@wav' of 22 bytes", Payload({StoredAttachment(kTagWave, Text("a"), shortSound)})},
        {"a '@wav' path without terminator",
         Payload({StoredAttachment(kTagWave, Text("a"), unterminatedSound)})},
        {"tag 0", Payload({StoredAttachment(0, Text("k"), Text("v"))})},
        {"both sizes 0", Payload({StoredAttachment(kTagUrl, {}, {})})},
    };
    for (const Case& c : cases) {
        K_AttachmentList* list = nullptr;
        // A refusal is any negative result; the text names the case when one is accepted.
        EXPECT_LT(ReadPayload(c.payload, &list), 0) << c.what;
        list->Destroy();
    }
    EXPECT_TRUE(HeadlessSoundOpenedPaths().empty());
}

TEST_F(AttachmentTest, AttachmentsBeforeADamagedOneStay) {
    // The second value has 3 bytes where a record needs 2148, so reading fails after the first
    // attachment has already been added.
    const Bytes payload = Payload({StoredAttachment(kTagUrl, {}, Terminated("ok")),
                                   StoredAttachment(kTagQuake, Text("QUAKE"), Bytes(3))});
    K_AttachmentList* list = nullptr;
    EXPECT_LT(ReadPayload(payload, &list), 0);
    std::int32_t count = 0;
    list->Count(&count);
    EXPECT_EQ(count, 1);
    list->Destroy();
}

TEST_F(AttachmentTest, ListOperations) {
    K_AttachmentList* list = NewAttachmentList("");
    // Tag 0 is refused even with a key, and so is a null value that comes with a size other than
    // 0.
    EXPECT_EQ(list->Add(0, "k", 1, nullptr, 0), 0);
    EXPECT_EQ(list->Add(kTagText, nullptr, 0, nullptr, 5), 0);
    ASSERT_EQ(list->Add(kTagText, "first", 5, "one", 4), 1);
    ASSERT_EQ(list->Add(kTagText, "second", 6, "two", 4), 1);
    K_Attachment* found = nullptr;
    ASSERT_EQ(list->FindByTag(kTagText, &found), 1);
    const std::uint8_t* value = nullptr;
    ASSERT_EQ(found->GetText(&value), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(value), "one");  // the first of the tag
    // Asking for another type than the attachment has returns 0 and also clears the pointer, which
    // still held the text from the call above.
    EXPECT_EQ(found->GetQuakeEntity(&value), 0);
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(found->GetUrl(&value), 0);

    K_AttachmentList* copy = new K_AttachmentList;
    copy->InitCopy(*list);
    std::int32_t count = 0;
    EXPECT_EQ(copy->Count(&count), 1);
    EXPECT_EQ(count, 2);
    // The copy's first attachment has the same content as the list's own but is a different
    // object. The refusals below show that a list goes by identity, not by equal content.
    K_Attachment* foreign = nullptr;
    copy->GetFirst(&foreign);
    EXPECT_EQ(list->SetValue(foreign, "x", 2), 0);  // not in this list
    EXPECT_EQ(list->Remove(&foreign), 0);
    copy->Destroy();

    EXPECT_EQ(list->SetValue(found, "uno", 4), 1);
    found->GetText(&value);
    EXPECT_STREQ(reinterpret_cast<const char*>(value), "uno");
    // With 0 allocations allowed the very next one fails. SetValue then returns 0 and the earlier
    // value "uno" is gone as well, so a failed change does not keep the old value.
    SetAllocationFailureAfter(0);
    EXPECT_EQ(list->SetValue(found, "dos", 4), 0);
    SetAllocationFailureAfter(-1);
    // Starts at 99 so that the 0 below can only come from GetValue.
    std::uint32_t size = 99;
    found->GetValue(&value, &size);
    EXPECT_EQ(size, 0u);  // the block is absent; the key keeps the attachment valid
    EXPECT_EQ(found->IsValid(), 1);

    // Takes the address of the pointer so that it can clear it, which leaves the caller no handle
    // to the removed attachment.
    EXPECT_EQ(list->Remove(&found), 1);
    EXPECT_EQ(found, nullptr);
    list->Count(&count);
    EXPECT_EQ(count, 1);
    list->Destroy();
}

TEST(QuakeEntityRecordTest, StoredBytesMatchTheFileLayout) {
    // The structures have to match the stored sizes exactly, so padding or a field of another
    // width stops the build here.
    static_assert(sizeof(QuakeEntityRecord) == 2148);
    static_assert(sizeof(SoundAttachmentValue) == 22);
    QuakeEntityRecord record{};
    record.entityKind = 1;
    record.skillEasy = 1;
    // As 32 bits this is FFFFFFA6, stored lowest byte first as A6 FF FF FF at offset 28. The
    // record uses this order although the sizes around it in the payload are stored highest byte
    // first.
    record.angle = -90;
    record.mangle[0] = 1;
    record.mangle[1] = 2;
    record.mangle[2] = 0x01020304;
    record.flags = kQuakeCustomHasGeometry | kQuakeSolidGeometry;
    std::strcpy(record.name, "door");
    std::strcpy(record.comment, "hi");
    std::memset(record.importBox, 'z', sizeof record.importBox);  // no terminator

    // Everything not listed in the pieces is expected to be zero, so a field written at a wrong
    // offset fails the comparison twice: where it landed and where it is missing.
    Bytes golden(kQuakeRecordSize, 0);
    const std::pair<std::size_t, Bytes> pieces[] = {
        {0, {0x01, 0x00, 0x00, 0x00}},  {4, {0x01, 0x00, 0x00, 0x00}},
        {28, {0xA6, 0xFF, 0xFF, 0xFF}}, {32, {0x01, 0, 0, 0, 0x02, 0, 0, 0}},
        {40, {0x04, 0x03, 0x02, 0x01}}, {96, {0x00, 0x04, 0x00, 0x01}},
        {100, {'d', 'o', 'o', 'r'}},    {1124, {'h', 'i'}},
    };
    for (const auto& [offset, bytes] : pieces)
        std::copy(bytes.begin(), bytes.end(), golden.begin() + offset);
    // The last field fills bytes 1892 to 2147, which is 256 bytes. Decoding gives up the last one
    // for a terminator, hence the length of 255 below.
    std::fill(golden.begin() + 1892, golden.end(), 'z');

    Bytes stored(kQuakeRecordSize);
    EncodeQuakeEntityRecord(record, stored.data());
    EXPECT_EQ(stored, golden);

    QuakeEntityRecord decoded{};
    DecodeQuakeEntityRecord(golden.data(), &decoded);
    EXPECT_EQ(decoded.angle, -90);
    EXPECT_EQ(decoded.mangle[2], 0x01020304);
    EXPECT_STREQ(decoded.name, "door");
    EXPECT_EQ(std::strlen(decoded.importBox), 255u);  // cut and terminated
}

TEST(QuakeEntityRecordTest, SoundValueLayout) {
    SoundAttachmentValue value = DefaultSoundValue();
    value.loop = 1;
    const Bytes bytes = EncodeSoundValue(value, "C:\\a.wav");
    // The path starts right after the 22 bytes of the header, at offset 22, and its 8 characters
    // end before the zero at 30.
    ASSERT_EQ(bytes.size(), 22u + 8u + 3u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[16], 127);
    EXPECT_EQ(bytes[17], 0);
    EXPECT_EQ(bytes[18], 1);
    EXPECT_EQ(bytes[22], 'C');
    EXPECT_EQ(bytes[30], 0);
    SoundAttachmentValue decoded{};
    const char* path = nullptr;
    ASSERT_EQ(
        DecodeSoundValue(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &decoded, &path),
        1);
    EXPECT_STREQ(path, "C:\\a.wav");
    const std::int32_t enable = decoded.enable;  // a packed field: read it out first
    EXPECT_EQ(enable, 1);
    // The header alone is refused, since a value without a path is not a complete sound.
    EXPECT_EQ(DecodeSoundValue(bytes.data(), 22, &decoded, &path), 0);
}

}  // namespace
