// The Alias triangle reader: corners from the right words of each record, objects in file order,
// and damaged files answered with an error (the triangles read before it kept), never with a
// read past the file or past the 2048 triangles it keeps.
#include "export/alias_triangles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compilers/common/compiler_report.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The most significant byte goes first whatever the host's own order: 0x01020304 becomes 01 02 03
// 04 as the shift runs 24, 16, 8, 0, the cast keeping the low eight bits each time.
void PutWord(Bytes* bytes, std::uint32_t word) {
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes->push_back(static_cast<std::uint8_t>(word >> shift));
}

void PutFloat(Bytes* bytes, float value) {
    std::uint32_t word = 0;
    // Copies the bits and not the number, so 99999.0f is stored as the word 0x47C34F80; a plain
    // cast to an integer would store 99999 instead.
    std::memcpy(&word, &value, sizeof word);
    PutWord(bytes, word);
}

void PutText(Bytes* bytes, const std::string& text) {
    bytes->insert(bytes->end(), text.begin(), text.end());
    // none
    bytes->push_back(0);
}

// A record whose word k holds the float `first` + k, so each corner shows where it came from.
void PutRecord(Bytes* bytes, float first) {
    // The values are whole numbers small enough for a float to hold exactly, so word 14 of a
    // record begun at 1000 is exactly 1014 and the tests may compare with equality.
    for (int k = 0; k < kAliasRecordWords; ++k)
        PutFloat(bytes, first + static_cast<float>(k));
}

Bytes Magic() {
    Bytes bytes;
    PutWord(&bytes, kAliasMagic);
    return bytes;
}

// An object with `count` records whose first words count on from `first` by 100.
void PutObject(Bytes* bytes, std::int32_t count, float first) {
    // An object is its marker 99999, a name, a count, a second text and then the records. The
    // tests build damaged files by breaking this order at one point.
    PutFloat(bytes, 99999.0f);
    PutText(bytes, "box");
    // The cast keeps the bits, so a signed count reaches the file as its two's complement word.
    PutWord(bytes, static_cast<std::uint32_t>(count));
    // With a count of 0 the next thing in the file is another marker, so a second text here would
    // be taken for one.
    if (count != 0) PutText(bytes, "material");
    for (std::int32_t k = 0; k < count; ++k)
        PutRecord(bytes, first + 100.0f * static_cast<float>(k));
}

// A close is a marker and one text, with neither a count nor records after it.
void PutClose(Bytes* bytes) {
    PutFloat(bytes, -99999.0f);
    PutText(bytes, "end");
}

// The triangle of a record made by PutRecord(first): the words at 12, 56 and 100 bytes.
AliasTriangle Expected(float first) {
    AliasTriangle triangle{};
    // Byte offsets divided by four: 12 is word 3, 56 is word 14 and 100 is word 25, each the first
    // of three words that make one corner.
    const int words[9] = {3, 4, 5, 14, 15, 16, 25, 26, 27};
    for (int k = 0; k < 9; ++k)
        triangle.values[k] = first + static_cast<float>(words[k]);
    return triangle;
}

std::vector<std::string> gMessages;
void KeepMessage(const char* text) {
    // Stores a copy of the text, one entry for each call of the hook. A message and its line end
    // come in separate calls and therefore count as two entries.
    gMessages.emplace_back(text);
}

// Collects the reader's messages by putting KeepMessage into the program-wide print hook for the
// length of a test. The old hook is put back afterwards so that other tests in the same program
// print as before.
class AliasTriangles : public ::testing::Test {
protected:
    void SetUp() override {
        gMessages.clear();
        saved_ = gCompilerPrintHook;
        gCompilerPrintHook = KeepMessage;
    }
    void TearDown() override { gCompilerPrintHook = saved_; }
    std::int32_t Read(const Bytes& bytes) {
        return ReadTriangleBytes(bytes.data(), bytes.size(), "t.tri", &triangles_);
    }
    void ExpectTriangles(const std::vector<float>& firsts) {
        // Stops this helper when the sizes differ, which keeps the loop below from indexing past
        // the shorter list. The calling test still runs on.
        ASSERT_EQ(triangles_.size(), firsts.size());
        for (std::size_t k = 0; k < firsts.size(); ++k)
            for (int v = 0; v < 9; ++v)
                EXPECT_EQ(triangles_[k].values[v], Expected(firsts[k]).values[v]) << k << " " << v;
    }

    std::vector<AliasTriangle> triangles_;
    CompilerPrintHook saved_ = nullptr;
};

TEST_F(AliasTriangles, OneObjectGivesItsTrianglesCornersFromTheirOffsets) {
    Bytes bytes = Magic();
    PutObject(&bytes, 3, 1000.0f);
    EXPECT_EQ(Read(bytes), kAliasRead);
    ExpectTriangles({1000.0f, 1100.0f, 1200.0f});
    EXPECT_TRUE(gMessages.empty());
}

TEST_F(AliasTriangles, ObjectsClosesAndRepeatedMarkersComeInFileOrder) {
    Bytes bytes = Magic();
    PutObject(&bytes, 3, 0.0f);
    PutClose(&bytes);
    // Leaves the count at 2, the number of records that the marker 1.0 further down has to bring.
    PutObject(&bytes, 2, 5000.0f);
    // Any other marker repeats the last opened object's count, even after its close.
    PutClose(&bytes);
    PutFloat(&bytes, 1.0f);
    PutRecord(&bytes, 9000.0f);
    PutRecord(&bytes, 9100.0f);
    // An object of no triangles has no second text and changes the count to 0.
    PutObject(&bytes, 0, 0.0f);
    // With the count at 0 this marker is followed by no record, so the file may end right after it
    // and still be read without an error.
    PutFloat(&bytes, 2.0f);
    EXPECT_EQ(Read(bytes), kAliasRead);
    ExpectTriangles({0.0f, 100.0f, 200.0f, 5000.0f, 5100.0f, 9000.0f, 9100.0f});
}

TEST_F(AliasTriangles, SwappingTurnsEveryWordOfARecord) {
    std::int32_t words[kAliasRecordWords];
    for (int k = 0; k < kAliasRecordWords; ++k) {
        // The bytes lie in file order, most significant first. For k = 5 they are 01 02 03 05, and
        // the swap has to turn them into the host's number 0x01020305.
        const std::uint8_t big[4] = {0x01, 0x02, 0x03, static_cast<std::uint8_t>(k)};
        std::memcpy(&words[k], big, 4);
    }
    SwapTriangleWords(words);
    for (int k = 0; k < kAliasRecordWords; ++k)
        EXPECT_EQ(words[k], 0x01020300 + k) << k;
}

TEST_F(AliasTriangles, ExactlyTheBufferIsReadWithoutComplaint) {
    Bytes bytes = Magic();
    // The limit itself is allowed: the last record fills the last place and nothing is left over
    // to complain about.
    PutObject(&bytes, kMaxAliasTriangles, 0.0f);
    EXPECT_EQ(Read(bytes), kAliasRead);
    EXPECT_EQ(triangles_.size(), static_cast<std::size_t>(kMaxAliasTriangles));
    EXPECT_TRUE(gMessages.empty());
}

TEST_F(AliasTriangles, ATriangleBeyondTheBufferKeepsTheFirstOnesAndIsReportedOnce) {
    Bytes bytes = Magic();
    // Leaves one free place, so the first record of the next object still fits and its second is
    // the one refused.
    PutObject(&bytes, kMaxAliasTriangles - 1, 0.0f);
    PutObject(&bytes, 5, 7.0f);
    EXPECT_EQ(Read(bytes), kAliasTooManyTriangles);
    ASSERT_EQ(triangles_.size(), static_cast<std::size_t>(kMaxAliasTriangles));
    // The last triangle kept comes from the second object: its first value is word 3 of the record
    // begun at 7, which is 10.
    EXPECT_EQ(triangles_.back().values[0], Expected(7.0f).values[0]);
    // Four records do not fit, yet only one message and its line end are printed.
    EXPECT_EQ(gMessages,
              (std::vector<std::string>{"Error: too many triangles; increase MAXTRIANGLES", "\n"}));
}

// One damaged or borderline file with the result it must give and the number of triangles that
// must remain in the caller's vector.
struct DamageCase {
    const char* name;
    Bytes bytes;
    std::int32_t result;
    std::size_t kept;
};

std::vector<DamageCase> DamageCases() {
    std::vector<DamageCase> cases;
    Bytes wrong;
    PutWord(&wrong, kAliasMagic + 1);
    // The object after the wrong word is whole, so nothing but the magic can cause the failure.
    PutObject(&wrong, 1, 0.0f);
    cases.push_back({"wrong magic", wrong, kAliasWrongMagic, 0});
    // A file too short to hold the magic counts as one with the wrong magic, not as a damaged one.
    cases.push_back({"empty file", Bytes{}, kAliasWrongMagic, 0});

    // Two whole triangles stand before each later fault, so a kept count of 2 shows that the
    // failure did not throw them away.
    Bytes good = Magic();
    PutObject(&good, 2, 0.0f);

    Bytes unended = good;
    PutFloat(&unended, 99999.0f);
    // The file ends inside the text, so a search for the closing zero has to stop at the last
    // byte.
    unended.insert(unended.end(), {'a', 'b', 'c'});
    cases.push_back({"a name without its zero", unended, kAliasDamaged, 2});

    Bytes longText = good;
    PutFloat(&longText, 99999.0f);
    // The text has its zero and a complete object follows it, which leaves the length as the only
    // fault.
    PutText(&longText, std::string(300, 'x'));
    PutWord(&longText, 1);
    PutText(&longText, "m");
    PutRecord(&longText, 0.0f);
    cases.push_back({"a 300-character text", longText, kAliasDamaged, 2});

    Bytes longest = good;  // 255 characters still fit
    PutFloat(&longest, 99999.0f);
    PutText(&longest, std::string(255, 'x'));
    PutWord(&longest, 1);
    PutText(&longest, "m");
    PutRecord(&longest, 0.0f);
    cases.push_back({"a 255-character text", longest, kAliasRead, 3});

    Bytes cut = good;  // the marker repeats the count of 2: the second record is cut
    PutFloat(&cut, 3.0f);
    PutRecord(&cut, 0.0f);
    PutRecord(&cut, 0.0f);
    // One byte less spoils only the second repeated record. The two triangles of the good part and
    // the first repeated one make 3.
    cut.resize(cut.size() - 1);
    cases.push_back({"a cut record", cut, kAliasDamaged, 3});

    Bytes cutMarker = good;
    // Half of a four-byte marker: these are the first two bytes of 99999.0f.
    cutMarker.insert(cutMarker.end(), {0x47, 0xC3});
    cases.push_back({"a cut marker", cutMarker, kAliasDamaged, 2});

    Bytes cutCount = good;
    PutFloat(&cutCount, 99999.0f);
    PutText(&cutCount, "n");
    // One byte where the count needs four.
    cutCount.push_back(0);
    cases.push_back({"a cut count", cutCount, kAliasDamaged, 2});

    Bytes negative = good;
    PutFloat(&negative, 99999.0f);
    PutText(&negative, "n");
    // The lowest 32-bit signed number, which also has no positive counterpart to turn it into.
    PutWord(&negative, 0x80000000u);
    PutText(&negative, "m");
    cases.push_back({"a negative count", negative, kAliasDamaged, 2});

    Bytes stray = Magic();
    // No object has been opened, so there is no count to repeat; the whole record that follows
    // does not make the file valid.
    PutFloat(&stray, 5.0f);
    PutRecord(&stray, 0.0f);
    cases.push_back({"a stray marker first", stray, kAliasDamaged, 0});
    return cases;
}

TEST_F(AliasTriangles, DamagedFilesEndInAnErrorWithTheTrianglesReadSoFar) {
    for (const DamageCase& c : DamageCases()) {
        gMessages.clear();
        // Seven old triangles go in, so a case that keeps none fails if the reader leaves the
        // vector as it was.
        triangles_.assign(7, AliasTriangle{});  // emptied by the read
        EXPECT_EQ(Read(c.bytes), c.result) << c.name;
        EXPECT_EQ(triangles_.size(), c.kept) << c.name;
        // One message (its text and its line end) for each failure.
        EXPECT_EQ(gMessages.size(), c.result == kAliasRead ? 0u : 2u) << c.name;
    }
}

TEST_F(AliasTriangles, AFileIsReadAsItsBytesAndAMissingOneIsAnError) {
    namespace fs = std::filesystem;
    const fs::path path = fs::temp_directory_path() / "mzw-alias-triangles-test.tri";
    Bytes bytes = Magic();
    PutObject(&bytes, 2, 30.0f);
    {
        // The inner block closes the stream at its end, so the bytes are in the file before the
        // loader opens it.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    EXPECT_EQ(LoadTriangleFile(path.string().c_str(), &triangles_), kAliasRead);
    ExpectTriangles({30.0f, 130.0f});
    fs::remove(path);

    // The vector still holds the two triangles of the first load here, so the check for an empty
    // one shows that a failed open clears it too.
    EXPECT_EQ(LoadTriangleFile(path.string().c_str(), &triangles_), kAliasCannotOpen);
    EXPECT_TRUE(triangles_.empty());
    ASSERT_FALSE(gMessages.empty());
    EXPECT_EQ(gMessages[0], "reader: could not open file '" + path.string() + "'");
}

}  // namespace
