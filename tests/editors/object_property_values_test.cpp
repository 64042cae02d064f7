// The bytes the Object Properties pages store: labels, anchors and sound records, and what a
// page shows of them again.
#include "editors/object_property_values.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/attachment.h"
#include "model/attachment_records.h"
#include "model/sound_list.h"
#include "model_test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The number of closing zeros is the caller's choice, since keys have none, label and URL values
// two, and a sound's path three.
Bytes TextBytes(const char* text, std::size_t zeros) {
    Bytes bytes(text, text + std::strlen(text));
    bytes.insert(bytes.end(), zeros, 0);
    return bytes;
}

std::int32_t CountOf(const K_AttachmentList* list) {
    std::int32_t count = 0;
    list->Count(&count);
    return count;
}

class PropertyValues : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test starts with no attachments and a sound list that knows the single name
        // "bell", so any other name has no path to be found.
        list_ = NewAttachmentList("");
        ASSERT_NE(list_, nullptr);
        sounds_ = new K_SoundList;
        sounds_->Init();
        ASSERT_EQ(sounds_->Add("bell", "C:\\S\\a.wav"), 1);
    }
    void TearDown() override {
        list_->Destroy();
        sounds_->Destroy();
    }
    K_Attachment* Find(std::uint32_t tag) const {
        K_Attachment* found = nullptr;
        list_->FindByTag(tag, &found);
        return found;
    }

    K_AttachmentList* list_ = nullptr;
    K_SoundList* sounds_ = nullptr;
};

TEST_F(PropertyValues, LabelsAndAnchorsAreTheirTextsAndTwoZeros) {
    ASSERT_EQ(StoreLabelAttachment(list_, "Door", "Opens"), 1);
    K_Attachment* label = Find(kTagText);
    ASSERT_NE(label, nullptr);
    // Four bytes for a label of four letters: the key has no terminating zero, unlike the value
    // checked next.
    EXPECT_EQ(AttachmentKey(label), (Bytes{0x44, 0x6F, 0x6F, 0x72}));
    EXPECT_EQ(AttachmentValue(label), TextBytes("Opens", 2));

    // A label alone still stores, with the value of two zero bytes; the one attachment is reused.
    ASSERT_EQ(StoreLabelAttachment(list_, "Gate", ""), 1);
    // Storing again changes the attachment in place; a second one under the same tag would raise
    // the count to 2.
    EXPECT_EQ(CountOf(list_), 1);
    EXPECT_EQ(AttachmentValue(Find(kTagText)), (Bytes{0, 0}));
    char shown[kPropertyTextLimit];
    char text[kPropertyTextLimit];
    EXPECT_EQ(LoadLabelAttachment(list_, shown, sizeof shown, text, sizeof text), 1);
    EXPECT_STREQ(shown, "Gate");
    EXPECT_STREQ(text, "");

    // A text without a label: an empty key.
    ASSERT_EQ(StoreLabelAttachment(list_, "", "note"), 1);
    EXPECT_EQ(CountOf(list_), 1);
    EXPECT_TRUE(AttachmentKey(Find(kTagText)).empty());
    EXPECT_EQ(LoadLabelAttachment(list_, shown, sizeof shown, text, sizeof text), 1);
    EXPECT_STREQ(shown, "");
    EXPECT_STREQ(text, "note");

    ASSERT_EQ(StoreUrlAttachment(list_, "http://a/b"), 1);
    K_Attachment* url = Find(kTagUrl);
    ASSERT_NE(url, nullptr);
    // A URL has no label of its own, so its key is empty and the address is the value.
    EXPECT_TRUE(AttachmentKey(url).empty());
    EXPECT_EQ(AttachmentValue(url), TextBytes("http://a/b", 2));
    ASSERT_EQ(StoreUrlAttachment(list_, "x"), 1);
    // The shorter value replaces the longer one completely, leaving 1 + 2 = 3 bytes and no tail of
    // the old address.
    EXPECT_EQ(AttachmentValue(Find(kTagUrl)), TextBytes("x", 2));
    // The label and the URL sit side by side under their own tags, and storing one leaves the
    // other alone.
    EXPECT_EQ(CountOf(list_), 2);
}

TEST_F(PropertyValues, EmptyTextsRemoveAndAddNothing) {
    // The result is 0 when there was nothing to remove and, further down, 1 when an attachment was
    // removed. The caller can tell from it whether the list changed.
    EXPECT_EQ(StoreLabelAttachment(list_, "", ""), 0);
    EXPECT_EQ(StoreUrlAttachment(list_, ""), 0);
    EXPECT_EQ(CountOf(list_), 0);
    StoreLabelAttachment(list_, "a", "b");
    StoreUrlAttachment(list_, "u");
    EXPECT_EQ(StoreLabelAttachment(list_, "", ""), 1);
    // A null URL counts as an empty one and removes the attachment.
    EXPECT_EQ(StoreUrlAttachment(list_, nullptr), 1);
    EXPECT_EQ(CountOf(list_), 0);
}

TEST_F(PropertyValues, ASoundRecordHoldsTheSwitchesAndThePath) {
    SoundChoice choice;
    choice.loop = 1;
    choice.playOnEntry = 1;
    ASSERT_EQ(StoreSoundAttachment(list_, "bell", choice, sounds_), kSoundStored);
    K_Attachment* sound = Find(kTagWave);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(AttachmentKey(sound), TextBytes("bell", 0));
    // The fixed part of the record is 22 bytes. The path adds 10 characters and three zeros, which
    // makes the 35 checked below.
    Bytes expected{1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x7F, 0, 1, 0, 0, 0};
    const Bytes path = TextBytes("C:\\S\\a.wav", 3);
    expected.insert(expected.end(), path.begin(), path.end());
    EXPECT_EQ(AttachmentValue(sound), expected);
    EXPECT_EQ(expected.size(), 35u);

    char name[kPropertyTextLimit];
    SoundChoice loaded;
    // Reading back gives the name from the key and the switches from the record; the two switches
    // that were not set must come back as 0.
    EXPECT_EQ(LoadSoundAttachment(list_, name, sizeof name, &loaded), 1);
    EXPECT_STREQ(name, "bell");
    EXPECT_EQ(loaded.loop, 1);
    EXPECT_EQ(loaded.playOnEntry, 1);
    EXPECT_EQ(loaded.playOnCollision, 0);
    EXPECT_EQ(loaded.playOnActivation, 0);
}

TEST_F(PropertyValues, ASoundStoredOverSndKeepsItsTagAndNoSoundRemovesEither) {
    // Both tags mark a sound. Whichever is present keeps its place when another sound is stored,
    // and each pass ends with an empty list, so the second starts afresh.
    for (std::uint32_t tag : {kTagSound, kTagWave}) {
        const Bytes old = TextBytes("other", 0);
        // The old value is a single byte, too short for a full record, and storing over it still
        // has to work.
        ASSERT_EQ(list_->Add(tag, old.data(), 5, "x", 1), 1);
        ASSERT_EQ(StoreSoundAttachment(list_, "bell", SoundChoice{}, sounds_), kSoundStored);
        EXPECT_EQ(CountOf(list_), 1);
        K_Attachment* sound = Find(tag);
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(AttachmentKey(sound), TextBytes("bell", 0));
        EXPECT_EQ(StoreSoundAttachment(list_, "", SoundChoice{}, sounds_), kSoundRemoved);
        EXPECT_EQ(CountOf(list_), 0);
    }
    // With no sound there, removing is reported as unchanged, which differs from the removal in
    // the loop. A null name counts as an empty one.
    EXPECT_EQ(StoreSoundAttachment(list_, nullptr, SoundChoice{}, sounds_), kSoundUnchanged);
}

TEST_F(PropertyValues, ANameWithoutAPathLeavesTheSoundAsItWas) {
    SoundChoice choice;
    choice.loop = 1;
    ASSERT_EQ(StoreSoundAttachment(list_, "bell", choice, sounds_), kSoundStored);
    const Bytes before = AttachmentValue(Find(kTagWave));
    // The path is missing in two ways: the list does not know the name, or there is no list. Both
    // must be refused before the stored sound is touched, since a record without a path would name
    // no file.
    EXPECT_EQ(StoreSoundAttachment(list_, "unknown", SoundChoice{}, sounds_), kSoundWithoutPath);
    EXPECT_EQ(StoreSoundAttachment(list_, "other", SoundChoice{}, nullptr), kSoundWithoutPath);
    EXPECT_EQ(AttachmentKey(Find(kTagWave)), TextBytes("bell", 0));
    EXPECT_EQ(AttachmentValue(Find(kTagWave)), before);

    // The stored sound itself, unknown to the list, keeps its own file.
    list_->Destroy();
    // The member is replaced as well, so that TearDown destroys the new list and not the one just
    // destroyed.
    list_ = NewAttachmentList("");
    SoundAttachmentValue old = DefaultSoundValue();
    const Bytes record = EncodeSoundValue(old, "C:\\g.wav");
    ASSERT_EQ(
        list_->Add(kTagSound, "ghost", 5, record.data(), static_cast<std::uint32_t>(record.size())),
        1);
    choice.loop = 1;
    // The name equals the stored key, so the path is taken from the stored record where "unknown"
    // above was refused.
    EXPECT_EQ(StoreSoundAttachment(list_, "ghost", choice, sounds_), kSoundStored);
    old.loop = 1;
    // The expected record differs from the old one only in its loop switch; the tag and the path
    // stay as they were.
    EXPECT_EQ(AttachmentValue(Find(kTagSound)), EncodeSoundValue(old, "C:\\g.wav"));
}

TEST(SoundFileTitle, IsCutAtItsLastDot) {
    struct Case {
        const char* title;
        const char* name;
    };
    // A title without a dot stays whole, and one that starts with its only dot leaves an empty
    // name.
    const Case cases[] = {
        {"door.bell.wav", "door.bell"}, {"bell.wav", "bell"}, {"bell", "bell"}, {".wav", ""}};
    for (const Case& c : cases) {
        char name[kPropertyTextLimit];
        SoundNameFromFileTitle(c.title, name, sizeof name);
        EXPECT_STREQ(name, c.name) << c.title;
    }
    // Four bytes hold three letters and the terminating zero, so a name that is too long is cut to
    // fit and still ends properly.
    char small[4];
    SoundNameFromFileTitle("abcdef.wav", small, sizeof small);
    EXPECT_STREQ(small, "abc");
}

}  // namespace
