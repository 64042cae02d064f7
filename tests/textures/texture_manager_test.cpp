#include "textures/texture_manager.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/alert.h"
#include "core/array.h"
#include "core/file.h"
#include "core/file_reference.h"
#include "core/file_replace.h"
#include "core/file_system_headless.h"
#include "core/four_char_code.h"
#include "core/read_meter.h"
#include "draw/offscreen.h"
#include "name_holders.h"
#include "stream_test_support.h"
#include "textures/texture_item.h"
#include "textures/texture_list.h"
#include "textures/texture_record.h"
#include "textures_test_support.h"
#include "ui/alert_headless.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#else
#include <unistd.h>
#endif

namespace {

// Users as the world model moves them between records.
void MoveObject(void* user, TextureRecord* from, TextureRecord* to) {
    from->RemoveObjectUser(user);
    if (to) to->AddObjectUser(user);
}

class TextureTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        gTextureManager = new TextureManager;
        ASSERT_EQ(gTextureManager->Init(), 0);
        ASSERT_EQ(written_.Init(), 0);
        ASSERT_EQ(read_.Init(), 0);
        gTextureUserHooks.replaceOnObject = MoveObject;
    }
    void TearDown() override {
        gTextureUserHooks.replaceOnObject = nullptr;
        written_.DisposeAll();
        read_.DisposeAll();
        gTextureManager->Dispose();
    }

    TextureRecord* NewRecord(K_TextureList* list, const char* name) {
        auto* record = new TextureRecord;
        EXPECT_EQ(record->Init(list), 0);
        record->SetName(name);
        return record;
    }
    // An embedded 16 x 8 picture of texels x + y.
    void GivePicture(TextureRecord* record) {
        ASSERT_EQ(record->AttachEmbedded(), 0);
        K_MemoryOffscreen* picture = NewMemoryOffscreen();
        ASSERT_EQ(picture->Init(IntRect{0, 0, 16, 8}, 8), 0);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                picture->GetRowTable()[y][x] = static_cast<std::uint8_t>(x + y);
        ASSERT_EQ(record->SetPicture(picture), 0);
        picture->Dispose();
    }
    // The 'TXTB' chunk of every numbered texture of the list.
    Bytes WriteTable(K_TextureList* list, const std::vector<TextureRecord*>& numbered) {
        gTextureManager->BeginDocument(nullptr, list);
        for (TextureRecord* record : numbered)
            gTextureManager->AssignTransferNumber(record);
        std::int32_t result = -1;
        Bytes bytes =
            WriteBytes([&](K_Stream* s) { return gTextureManager->TransferChunk(s); }, &result);
        EXPECT_EQ(result, 0);
        gTextureManager->EndDocument(nullptr);
        return bytes;
    }
    // Reads a table into `list` after placeholders for `users` (number, user) were made, as the
    // world's reader makes them.
    std::int32_t ReadTable(const Bytes& bytes, K_TextureList* list,
                           const std::vector<std::pair<std::int32_t, void*>>& users = {}) {
        gTextureManager->BeginDocument(nullptr, list);
        for (const auto& [number, user] : users)
            gTextureManager->GetTextureByNumber(number)->AddObjectUser(user);
        const std::int32_t result =
            ReadBytes(bytes, [&](K_Stream* s) { return gTextureManager->TransferChunk(s); });
        gTextureManager->EndDocument(nullptr);
        return result;
    }
    static Bytes Entry(const Bytes& number, const std::vector<Bytes>& rest) {
        Bytes payload = number.empty() ? Bytes{} : Chunk("TXID", number);
        for (const Bytes& part : rest)
            payload = Join({payload, part});
        return Chunk("TXTE", payload);
    }
    static Bytes Name(const std::string& name) {
        Bytes field(64, 0);
        std::copy(name.begin(), name.end(), field.begin());
        return Chunk("TXNM", field);
    }

    K_TextureList written_;
    K_TextureList read_;
};

TEST_F(TextureTableTest, ANewRecordWritesItsNameAndDefaultSettings) {
    TextureRecord* record = NewRecord(&written_, "stone");
    const Bytes table = WriteTable(&written_, {record});
    const Bytes entry = PayloadOf(PayloadOf(table, "TXTB"), "TXTE");
    EXPECT_EQ(TagsOf(entry), (std::vector<std::string>{"TXID", "TXNM", "TXST"}));
    EXPECT_EQ(PayloadOf(entry, "TXID"), Be32(1));
    const Bytes expected =
        Join({{0x00, 0x01, 0x00}, Zeros(16), {0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
                                              0x0A, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x02,
                                              0x00, 0x02, 0x01, 0x01, 0x00, 0x05, 0x00}});
    EXPECT_EQ(PayloadOf(entry, "TXST"), expected);
    EXPECT_EQ(record->TransferNumber(), -1);  // numbers end with the transfer
}

TEST_F(TextureTableTest, TablesComeBackAsTheyWereWritten) {
    TextureRecord* picture = NewRecord(&written_, "picture");
    GivePicture(picture);
    picture->settings.offsetH = -3 * kFixedOne;
    picture->settings.fillFlagC = 1;
    TextureRecord* placeholder = NewRecord(&written_, "lost");
    NewRecord(&written_, "unused");  // not numbered: not written
    const Bytes first = WriteTable(&written_, {picture, placeholder});
    // A memory stream carries the picture itself.
    EXPECT_EQ(TagsOf(PayloadOf(PayloadOf(first, "TXTB"), "TXTE")),
              (std::vector<std::string>{"TXID", "TXNM", "TXPD", "TXST"}));

    int user = 0;
    ASSERT_EQ(ReadTable(first, &read_, {{1, &user}}), 0);
    ASSERT_EQ(read_.Count(), 2);
    TextureRecord* back = read_.FindByName("picture");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->settings, picture->settings);
    EXPECT_EQ(back->holdCount, 1);
    EXPECT_EQ(back->UseCount(), 1);
    IntRect bounds;
    back->GetImageBounds(&bounds, 0);
    EXPECT_EQ(bounds, (IntRect{0, 0, 16, 8}));
    EXPECT_EQ(back->GetImage(0)->GetRowTable()[7][15], 22);
    EXPECT_EQ(read_.FindByName("lost")->GetImage(0), nullptr);

    std::vector<TextureRecord*> all = {read_.RecordAt(0), read_.RecordAt(1)};
    EXPECT_EQ(WriteTable(&read_, all), first);
    back->RemoveObjectUser(&user);
    // Both builds write these bytes.
    std::uint64_t digest = 0xCBF29CE484222325ull;
    for (const std::uint8_t byte : first)
        digest = (digest ^ byte) * 0x100000001B3ull;
    EXPECT_EQ(first.size(), 2126u);
    EXPECT_EQ(digest, 12644723048920283123ull);
}

TEST_F(TextureTableTest, AShortSettingsChunkReadsFillFlagCAsZeroOrLeavesTheDefaults) {
    TextureRecord* record = NewRecord(&written_, "short");
    record->settings.fillFlagC = 1;
    record->settings.tileMode = -2;
    const Bytes table = WriteTable(&written_, {record});
    const Bytes entry = PayloadOf(PayloadOf(table, "TXTB"), "TXTE");
    const Bytes settings = PayloadOf(entry, "TXST");
    const auto tableWith = [&](const Bytes& cut) {
        return Chunk("TXTB", Entry(Be32(1), {Name("short"), Chunk("TXST", cut)}));
    };
    ASSERT_EQ(ReadTable(tableWith(Bytes(settings.begin(), settings.begin() + 43)), &read_), 0);
    ASSERT_EQ(read_.Count(), 1);
    EXPECT_EQ(read_.RecordAt(0)->settings.fillFlagC, 0);
    EXPECT_EQ(read_.RecordAt(0)->settings.tileMode, -2);  // sign-extended
    read_.DisposeAll();
    ASSERT_EQ(ReadTable(tableWith(Bytes(settings.begin(), settings.begin() + 10)), &read_), 0);
    EXPECT_EQ(read_.RecordAt(0)->settings, TextureSettings{});
}

TEST_F(TextureTableTest, AnEntryOfAnExistingNameMergesItsUsersAndNamesCompareExactly) {
    TextureRecord* wall = NewRecord(&read_, "Wall");
    wall->settings.repeatH = 3 * kFixedOne;
    const Bytes table =
        Chunk("TXTB", Join({Entry(Be32(1), {Name("Wall")}), Entry(Be32(2), {Name("wall")})}));
    int first = 0, second = 0;
    ASSERT_EQ(ReadTable(table, &read_, {{1, &first}, {2, &second}}), 0);
    ASSERT_EQ(read_.Count(), 2);
    EXPECT_EQ(read_.RecordAt(0), wall);
    EXPECT_EQ(wall->ObjectUserCount(&first), 1);
    EXPECT_EQ(wall->settings.repeatH, 3 * kFixedOne);
    EXPECT_EQ(read_.FindByName("wall")->ObjectUserCount(&second), 1);
}

TEST_F(TextureTableTest, DamagedEntriesAreLeftOutAndTheRestIsRead) {
    const Bytes table = Chunk(
        "TXTB", Join({
                    // Sub-chunks before the number name no record.
                    Chunk("TXTE", Join({Name("early"), Chunk("TXID", Be32(1)), Name("one")})),
                    Entry({}, {Name("no number")}),
                    Entry(Be32(1), {Name("taken")}),  // an earlier entry took 1
                    Entry(Be32(2), {Name("void"), Chunk("TXVD", {})}),
                    // A reference to the default texture file, which lacks this texture: the record
                    // keeps its name and users without an image.  Without that file, it is dropped.
                    Entry(Be32(3), {Name("missing.bmp"), Chunk("TXRF", Chunk("FPTH", Zeros(4)))}),
                    Entry(Be32(4), {Name("four")}),
                }));
    int user = 0, dropped = 0;
    ASSERT_EQ(ReadTable(table, &read_, {{2, &dropped}, {3, &user}}), 0);
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < read_.Count(); ++i)
        names.emplace_back(read_.RecordAt(i)->Name());
    K_File probe;
    ASSERT_EQ(probe.Init(kFileDirect, 0, 0, "", ""), 0);
    if (PointAtDefaultTextureFile(&probe) != 0) {
        EXPECT_EQ(names, (std::vector<std::string>{"one", "four"}));
        GTEST_SKIP() << "no default texture file beside the test";
    }
    EXPECT_EQ(names, (std::vector<std::string>{"missing.bmp", "one", "four"}));
    EXPECT_EQ(read_.FindByName("missing.bmp")->ObjectUserCount(&user), 1);
    EXPECT_EQ(read_.FindByName("missing.bmp")->GetImage(0), nullptr);
}

// A picture that cannot be read ends the table with the reader's failure, without asking for
// the huge image its damaged header describes.
TEST_F(TextureTableTest, ADamagedPictureEndsTheTable) {
    const Bytes header =
        Join({Be16(32767), Be16(32767), Be16(8), Be16(0), Be32(32767), Be32(0x7FFF0001)});
    const Bytes table = Chunk("TXTB", Join({Entry(Be32(1), {Name("huge"), Chunk("TXPD", header)}),
                                            Entry(Be32(2), {Name("after")})}));
    EXPECT_EQ(ReadTable(table, &read_), -1);
    EXPECT_EQ(read_.FindByName("huge"), nullptr);
}

// A disk file holds a WAD2 texture by reference, a picture embedded and a texture without an
// image by name alone; reading it and writing again gives the same bytes.
TEST_F(TextureTableTest, ADiskFileKeepsReferencesPicturesAndPlaceholders) {
    K_File probe;
    ASSERT_EQ(probe.Init(kFileDirect, 0, 0, "", ""), 0);
    if (PointAtDefaultTextureFile(&probe) != 0) GTEST_SKIP() << "no default texture file";
    char wadPath[kMaxPathLength];
    probe.FullPathText(wadPath);
    K_Path path = {};
    path.SetText(wadPath);
    TextureRecord* brick = NewRecord(&written_, "brick1");
    ASSERT_EQ(brick->AttachFileByReference(path), 0);
    TextureRecord* picture = NewRecord(&written_, "picture");
    GivePicture(picture);
    TextureRecord* lost = NewRecord(&written_, "lost");
    const auto writeFile = [&](const char* name, K_TextureList* list,
                               const std::vector<TextureRecord*>& numbered) {
        K_File file;
        EXPECT_EQ(file.Init(kFileWrite, FourCC("MZW\0"), kMazewrightCreator, "", ""), 0);
        file.SetName(name);
        file.SetDirection(kStreamWriting);
        EXPECT_EQ(file.Open(), 0);
        gTextureManager->BeginDocument(&file, list);
        for (TextureRecord* record : numbered)
            gTextureManager->AssignTransferNumber(record);
        EXPECT_EQ(gTextureManager->TransferChunk(&file), 0);
        gTextureManager->EndDocument(&file);
        EXPECT_EQ(file.Close(), 0);
        std::ifstream in(std::string(name) + ".MZW", std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const Bytes first = writeFile("first", &written_, {brick, picture, lost});
    std::vector<std::string> tags;
    for (const ChunkView& entry : ChunksOf(PayloadOf(first, "TXTB")))
        tags.push_back(TagsOf(entry.payload)[2]);
    EXPECT_EQ(tags, (std::vector<std::string>{"TXRF", "TXPD", "TXST"}));
    // A memory stream, as the clipboard's, carries the WAD2 texture's picture instead.
    const Bytes memory = WriteTable(&written_, {brick});
    EXPECT_EQ(TagsOf(PayloadOf(PayloadOf(memory, "TXTB"), "TXTE"))[2], "TXPD");
    EXPECT_EQ(brick->GetImage(0), nullptr);  // loaded for the write only

    int user = 0;
    ASSERT_EQ(ReadTable(first, &read_, {{1, &user}}), 0);
    ASSERT_EQ(read_.Count(), 3);
    TextureRecord* back = read_.FindByName("brick1");
    ASSERT_NE(back, nullptr);
    IntRect held;
    back->GetImageRect(&held, 0);
    EXPECT_EQ(held, (IntRect{0, 0, 64, 64}));  // loaded for its user
    std::vector<TextureRecord*> all = {read_.RecordAt(0), read_.RecordAt(1), read_.RecordAt(2)};
    EXPECT_EQ(writeFile("second", &read_, all), first);
    back->RemoveObjectUser(&user);
    std::remove("first.MZW");
    std::remove("second.MZW");
}

// The held texels of a record's image; empty without one.
std::vector<std::uint8_t> Texels(const TextureRecord* record) {
    K_Offscreen* image = record->GetImage(0);
    if (!image) return {};
    IntRect bounds;
    image->GetBounds(&bounds);
    std::vector<std::uint8_t> texels;
    for (std::int32_t y = 0; y < SpanHeight(bounds); ++y)
        for (std::int32_t x = 0; x < SpanWidth(bounds); ++x)
            texels.push_back(image->GetRowTable()[y][x]);
    return texels;
}

// A level's textures from a WAD2 file of its own, saved in a document beside it, come back with
// that file's images, also when the document and the file moved together.  For a file that is
// gone the default texture file gives the textures it holds; the others keep their names and
// users without an image, and the file is reported once.  A file that lacks textures is
// reported once too.
TEST_F(TextureTableTest, TexturesComeBackFromTheWad2FileTheyCameFrom) {
    namespace fs = std::filesystem;
    const fs::path root =
        fs::temp_directory_path() /
        ("mzw-texture-references-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::remove_all(root);
    fs::create_directories(root / "level");
    const auto writeWad = [](const fs::path& path, const std::vector<MipTextureImage>& textures) {
        const WadBytes bytes = BuildWad2File(textures);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    };
    const std::vector<MipTextureImage> own = {TestMipTexture("wall", 32, 16),
                                              TestMipTexture("floor", 16, 16),
                                              TestMipTexture("sky1", 16, 32)};
    const fs::path wad = root / "level" / "level.wad";
    writeWad(wad, own);

    // A document file at `path`, written with every texture of `list`, or read into it after
    // a placeholder for each of `users` (one user per texture number), as the world's reader
    // makes them.
    const auto transfer = [](const fs::path& path, K_TextureList* list, std::vector<int>* users) {
        K_File file;
        EXPECT_EQ(file.InitForPath(path.string().c_str()), 0);
        if (!users) file.SetKind(kFileWrite, "");
        EXPECT_EQ(file.Open(), 0);
        gTextureManager->BeginDocument(&file, list);
        for (std::int32_t i = 0; !users && i < list->Count(); ++i)
            gTextureManager->AssignTransferNumber(list->RecordAt(i));
        for (std::size_t n = 0; users && n < users->size(); ++n)
            gTextureManager->GetTextureByNumber(static_cast<std::int32_t>(n) + 1)
                ->AddObjectUser(&(*users)[n]);
        EXPECT_EQ(gTextureManager->TransferChunk(&file), 0);
        gTextureManager->EndDocument(&file);
        EXPECT_EQ(file.Close(), 0);
    };
    K_Path path;
    ASSERT_EQ(path.SetText(wad.string().c_str()), 0);
    std::vector<std::vector<std::uint8_t>> images;
    for (const MipTextureImage& texture : own) {
        TextureRecord* record = NewRecord(&written_, texture.name.c_str());
        ASSERT_EQ(record->AttachFileByReference(path), 0);
        ASSERT_EQ(record->LoadImage(), 0);
        images.push_back(Texels(record));
        record->UnloadImage();
    }
    transfer(root / "level" / "level.mzw", &written_, nullptr);

    K_File probe;
    ASSERT_EQ(probe.Init(kFileDirect, 0, 0, "", ""), 0);
    const bool programFile = PointAtDefaultTextureFile(&probe) == 0;
    char programWad[kMaxPathLength] = {};
    probe.FullPathText(programWad);
    const std::string gone = "The texture file \"level.wad\" could not be found.";
    const std::string lacks =
        "The WAD2 file \"level.wad\" does not contain the textures \"wall\", \"sky1\".";
    struct Case {
        const char* name;
        std::function<void()> change;   // what happened to the files since the save
        const char* folder;             // the document's folder then
        std::vector<std::string> from;  // where each texture's image comes from, "" none
        std::vector<std::string> alerts;
    };
    const std::string moved = (root / "moved" / "level.wad").string();
    const std::string level = wad.string();
    const Case cases[] = {
        {"where they were", [] {}, "level", {level, level, level}, {}},
        {"moved together",
         [&] { fs::rename(root / "level", root / "moved"); },
         "moved",
         {moved, moved, moved},
         {}},
        {"gone",
         [&] { fs::remove(root / "moved" / "level.wad"); },
         "moved",
         {"", "", programWad},
         {gone}},
        {"lacking two",
         [&] { writeWad(root / "moved" / "level.wad", {TestMipTexture("floor", 16, 16)}); },
         "moved",
         {"", moved, ""},
         {lacks}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        if (!programFile && std::string(c.name) == "gone") continue;
        ResetHeadlessAlerts();
        std::vector<int> users(3);
        transfer(root / c.folder / "level.mzw", &read_, &users);
        EXPECT_EQ(HeadlessAlertTexts(), c.alerts);
        ASSERT_EQ(read_.Count(), 3);
        for (std::int32_t i = 0; i < 3; ++i) {
            TextureRecord* record = read_.FindByName(own[i].name.c_str());
            ASSERT_NE(record, nullptr);
            SCOPED_TRACE(record->Name());
            EXPECT_EQ(record->ObjectUserCount(&users[i]), 1);
            K_Path from;
            record->GetFilePath(&from);
            EXPECT_EQ(std::string(from.text), c.from[i]);
            if (c.from[i] == level || c.from[i] == moved) {
                EXPECT_EQ(Texels(record), images[i]);
            } else if (c.from[i].empty()) {
                EXPECT_EQ(record->GetImage(0), nullptr);
            }
            record->RemoveObjectUser(&users[i]);
        }
        read_.DisposeAll();
    }
    fs::remove_all(root);
}

// A picture file that is not a picture: each read alerts, is counted and notes whether the
// file was opened for reading only.
std::int32_t gPictureReads = 0;
std::int32_t gReadOnlyPictureReads = 0;
std::int32_t NoPictureReader(std::int32_t, K_File* file, K_Offscreen**) {
    ++gPictureReads;
    if (file->IsReadOnly()) ++gReadOnlyPictureReads;
    ShowAlert("This is not a picture.");
    return -1;
}

// Opening a document whose textures name files that are gone, refused or unusable shows one
// alert for all of them, naming the first few of each kind and counting the rest; a picture
// file that is not a picture is tried, and alerts, once however many textures name it.  Every
// file is opened for reading only.
TEST_F(TextureTableTest, FilesThatCannotBeUsedAreReportedInOneAlert) {
    namespace fs = std::filesystem;
    const fs::path root =
        fs::temp_directory_path() /
        ("mzw-unusable-references-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "-" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::remove_all(root);
    fs::create_directories(root / "program" / "textures");
    const WadBytes program = BuildWad2File({TestMipTexture("floor", 16, 16)});
    std::ofstream(root / "program" / "textures" / "torvex.wad", std::ios::binary)
        .write(reinterpret_cast<const char*>(program.data()),
               static_cast<std::streamsize>(program.size()));
    std::ofstream(root / "junk.wad") << "not a WAD2 file at all";
    std::ofstream(root / "bad.bmp") << "BM but no picture";
    SetHeadlessModulePath((root / "program" / "MZW.exe").string().c_str());
    const TexturePictureReader previousReader = gTexturePictureReader;
    gTexturePictureReader = NoPictureReader;
    gPictureReads = gReadOnlyPictureReads = 0;

    // The 'TXRF' chunk naming `path`.
    const auto reference = [](const fs::path& path) {
        K_File file;
        EXPECT_EQ(file.InitForPath(path.string().c_str()), 0);
        std::int32_t result = -1;
        const Bytes fpth =
            WriteBytes([&](K_Stream* s) { return WriteFileReference(s, file, nullptr); }, &result);
        EXPECT_EQ(result, 0);
        return Chunk("TXRF", fpth);
    };
    const std::int32_t kGone = 1000;
    Bytes entries;
    std::int32_t number = 0;
    const auto add = [&](const std::string& name, const fs::path& path) {
        entries = Join({entries, Entry(Be32(++number), {Name(name), reference(path)})});
    };
    for (std::int32_t k = 0; k < kGone; ++k)
        add("t" + std::to_string(k), root / "gone" / ("f" + std::to_string(k) + ".wad"));
    add("floor", root / "NUL.wad");
    add("u1", root / "junk.wad");
    add("u2", root / "junk.wad");
    add("p1", root / "bad.bmp");
    add("p2", root / "bad.bmp");
    ResetHeadlessAlerts();
    ASSERT_EQ(ReadTable(Chunk("TXTB", entries), &read_), 0);

    EXPECT_EQ(gPictureReads, 1);
    EXPECT_EQ(gReadOnlyPictureReads, 1);
    EXPECT_EQ(HeadlessAlertTexts(),
              (std::vector<std::string>{
                  "This is not a picture.",
                  "The texture files \"f0.wad\", \"f1.wad\", \"f2.wad\" and 997 more could not "
                  "be found.\n"
                  "The texture file \"junk.wad\" is not a WAD2 file.\n"
                  "The texture file \"NUL.wad\" was not followed: Windows keeps that name for a "
                  "device."}));
    // The refused reference's texture comes from the default file, which holds it; the others
    // keep their names without an image.
    ASSERT_NE(read_.FindByName("floor"), nullptr);
    K_Path from;
    read_.FindByName("floor")->GetFilePath(&from);
    EXPECT_EQ(fs::path(from.text), root / "program" / "textures" / "torvex.wad");
    for (const char* name : {"t0", "t999", "u1", "p2"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(read_.FindByName(name), nullptr);
        EXPECT_EQ(read_.FindByName(name)->GetImage(0), nullptr);
    }
    read_.DisposeAll();
    gTexturePictureReader = previousReader;
    SetHeadlessModulePath((fs::current_path() / "MZW.exe").string().c_str());
    fs::remove_all(root);
}

// However many of a table's textures name one WAD2 file, its directory is read once: each
// texture more takes a few names compared in the file's name index (a binary search), not
// another reading and sorting of its directory, and every texture gets its image.
TEST_F(TextureTableTest, ManyTexturesOfOneWad2FileReadItsDirectoryOnce) {
    namespace fs = std::filesystem;
    const fs::path root =
        fs::temp_directory_path() /
        ("mzw-one-wad-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "-" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::remove_all(root);
    fs::create_directories(root);
    constexpr std::int32_t kInFile = 2000;
    std::vector<MipTextureImage> textures;
    for (std::int32_t k = 0; k < kInFile; ++k)
        textures.push_back(TestMipTexture("t" + std::to_string(k), 16, 16));
    const WadBytes wad = BuildWad2File(textures);
    std::ofstream(root / "many.wad", std::ios::binary)
        .write(reinterpret_cast<const char*>(wad.data()), static_cast<std::streamsize>(wad.size()));
    K_File file;
    ASSERT_EQ(file.InitForPath((root / "many.wad").string().c_str()), 0);
    std::int32_t result = -1;
    const Bytes fpth =
        WriteBytes([&](K_Stream* s) { return WriteFileReference(s, file, nullptr); }, &result);
    ASSERT_EQ(result, 0);
    const auto steps = [&](std::int32_t count) {
        Bytes entries;
        std::vector<int> users(static_cast<std::size_t>(count));
        std::vector<std::pair<std::int32_t, void*>> named;
        for (std::int32_t i = 0; i < count; ++i) {
            entries = Join({entries, Entry(Be32(i + 1), {Name("t" + std::to_string(i * 7)),
                                                         Chunk("TXRF", fpth)})});
            named.emplace_back(i + 1, &users[static_cast<std::size_t>(i)]);
        }
        ResetHeadlessAlerts();
        const std::int64_t before = Wad2NameIndex::Steps();
        EXPECT_EQ(ReadTable(Chunk("TXTB", entries), &read_, named), 0);
        const std::int64_t taken = Wad2NameIndex::Steps() - before;
        EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{});
        EXPECT_EQ(read_.Count(), count);
        for (std::int32_t i = 0; i < read_.Count(); ++i)
            EXPECT_NE(read_.RecordAt(i)->GetImage(0), nullptr) << read_.RecordAt(i)->Name();
        read_.DisposeAll();
        return taken;
    };
    const std::int64_t some = steps(10);
    const std::int64_t more = steps(40);
    EXPECT_GE(some, kInFile);
    EXPECT_LT(more - some, kInFile);
    fs::remove_all(root);
}

// A texture file whose directory would take more than the document's read has room for is
// refused from its header, named in the one alert; the read goes on without it, its meter
// not passed.
TEST_F(TextureTableTest, AWad2FileLargerThanTheReadMayTakeIsRefusedByName) {
    namespace fs = std::filesystem;
    const fs::path root =
        fs::temp_directory_path() /
        ("mzw-large-wad-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "-" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::remove_all(root);
    fs::create_directories(root);
    constexpr std::int64_t kRoom = std::int64_t{4} << 20;
    WadBytes wad = BuildWad2File({TestMipTexture("wall", 16, 16)});
    const std::int32_t count = static_cast<std::int32_t>(kRoom / kWad2EntryReadCost) + 1;
    wad.resize(DirectoryEntryAt(wad, count), 0);  // empty entries after the texture's
    PutLittleLong(wad, 4, count);
    std::ofstream(root / "big.wad", std::ios::binary)
        .write(reinterpret_cast<const char*>(wad.data()), static_cast<std::streamsize>(wad.size()));
    K_File file;
    ASSERT_EQ(file.InitForPath((root / "big.wad").string().c_str()), 0);
    std::int32_t result = -1;
    const Bytes fpth =
        WriteBytes([&](K_Stream* s) { return WriteFileReference(s, file, nullptr); }, &result);
    ASSERT_EQ(result, 0);
    const Bytes table = Chunk("TXTB", Entry(Be32(1), {Name("wall"), Chunk("TXRF", fpth)}));

    ResetHeadlessAlerts();
    ReadMeter meter(kRoom);
    meter.Start();
    EXPECT_EQ(ReadTable(table, &read_), 0);
    meter.Stop();
    EXPECT_FALSE(meter.IsPassed());
    EXPECT_EQ(
        HeadlessAlertTexts(),
        (std::vector<std::string>{"The WAD2 file \"big.wad\" is larger than one read may take."}));
    ASSERT_NE(read_.FindByName("wall"), nullptr);
    EXPECT_EQ(read_.FindByName("wall")->GetImage(0), nullptr);
    read_.DisposeAll();
    // With room for its directory, the file gives the texture.
    ResetHeadlessAlerts();
    EXPECT_EQ(ReadTable(table, &read_), 0);
    EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{});
    read_.DisposeAll();
    fs::remove_all(root);
}

// Keeps every other open of the file from reading it: on Windows a handle that shares nothing,
// held until UnlockLockedFiles; elsewhere no permission at all.
#ifdef _WIN32
std::vector<int> gLockedFiles;
void LockFileAgainstReading(const std::filesystem::path& path) {
    gLockedFiles.push_back(_wsopen(path.wstring().c_str(), _O_RDONLY | _O_BINARY, _SH_DENYRW));
    ASSERT_GE(gLockedFiles.back(), 0);
}
void UnlockLockedFiles() {
    for (const int file : gLockedFiles)
        if (file >= 0) _close(file);
    gLockedFiles.clear();
}
#else
void LockFileAgainstReading(const std::filesystem::path& path) {
    std::filesystem::permissions(path, std::filesystem::perms::none);
}
void UnlockLockedFiles() {}
#endif

// A WAD2 file a document names that cannot be used is named in the one alert with its true
// cause: damaged, every texture of it damaged, a link that leads to no file (gone), or one the
// system would not open (locked, with the system's reason), never "not a WAD2 file".
TEST_F(TextureTableTest, AnUnusableWad2FileIsReportedWithItsTrueCause) {
    namespace fs = std::filesystem;
    const fs::path root =
        fs::temp_directory_path() /
        ("mzw-wad-causes-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "-" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::remove_all(root);
    fs::create_directories(root / "program" / "textures");
    const auto write = [](const fs::path& path, const WadBytes& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    };
    write(root / "program" / "textures" / "torvex.wad",
          BuildWad2File({TestMipTexture("floor", 16, 16)}));
    SetHeadlessModulePath((root / "program" / "MZW.exe").string().c_str());
    const WadBytes good = BuildWad2File({TestMipTexture("wall", 16, 16)});
    WadBytes lies = good;
    PutLittleLong(lies, 8, 1 << 24);  // the directory past the end
    WadBytes broken = good;
    PutLittleLong(broken, LittleLongAt(good, DirectoryEntryAt(good, 0)) + 16, 0);  // no width

    struct Case {
        const char* file;
        std::function<void(const fs::path&)> make;
        std::string alert;
    };
    std::vector<Case> cases = {
        {"lies.wad", [&](const fs::path& path) { write(path, lies); },
         "The WAD2 file \"lies.wad\" is damaged: its directory does not fit the file."},
        {"broken.wad", [&](const fs::path& path) { write(path, broken); },
         "Every texture of the WAD2 file \"broken.wad\" is damaged."},
    };
#ifndef _WIN32
    cases.push_back({"link.wad",
                     [](const fs::path& path) { fs::create_symlink("nothing.wad", path); },
                     "The texture file \"link.wad\" could not be found."});
    // The system opens any file for its administrator: a file is locked only for others.
    const bool canLock = geteuid() != 0;
#else
    const bool canLock = true;
#endif
    if (canLock)
        cases.push_back(
            {"locked.wad",
             [&](const fs::path& path) {
                 write(path, good);
                 LockFileAgainstReading(path);
             },
             "The texture file \"locked.wad\" was not opened: " + SystemErrorText(EACCES) + "."});
    for (const Case& test : cases) {
        SCOPED_TRACE(test.file);
        test.make(root / test.file);
        K_File file;
        ASSERT_EQ(file.InitForPath((root / test.file).string().c_str()), 0);
        std::int32_t result = -1;
        const Bytes fpth =
            WriteBytes([&](K_Stream* s) { return WriteFileReference(s, file, nullptr); }, &result);
        ASSERT_EQ(result, 0);
        ResetHeadlessAlerts();
        EXPECT_EQ(
            ReadTable(Chunk("TXTB", Entry(Be32(1), {Name("wall"), Chunk("TXRF", fpth)})), &read_),
            0);
        EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{test.alert});
        ASSERT_NE(read_.FindByName("wall"), nullptr);
        EXPECT_EQ(read_.FindByName("wall")->GetImage(0), nullptr);
        read_.DisposeAll();
    }
    UnlockLockedFiles();
    SetHeadlessModulePath((fs::current_path() / "MZW.exe").string().c_str());
    fs::remove_all(root);
}

#ifndef _WIN32
// A document's texture files that are pipes or a folder are refused by their names, never opened
// (an open of a pipe would wait for ever for a writer and hold File > Open): one alert names
// each, and the default texture file gives the textures it holds.
TEST_F(TextureTableTest, ATextureFileThatIsNoFileIsRefusedWithoutAnOpen) {
    namespace fs = std::filesystem;
    const fs::path root =
        fs::temp_directory_path() /
        ("mzw-pipe-references-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "-" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::remove_all(root);
    fs::create_directories(root / "program" / "textures");
    fs::create_directories(root / "folder.wad");
    const WadBytes program = BuildWad2File({TestMipTexture("floor", 16, 16)});
    std::ofstream(root / "program" / "textures" / "torvex.wad", std::ios::binary)
        .write(reinterpret_cast<const char*>(program.data()),
               static_cast<std::streamsize>(program.size()));
    SetHeadlessModulePath((root / "program" / "MZW.exe").string().c_str());
    Bytes entries;
    std::int32_t number = 0;
    for (const auto& [name, file] : std::vector<std::pair<std::string, std::string>>{
             {"floor", "pipe.wad"}, {"wall", "folder.wad"}, {"p1", "pipe.bmp"}}) {
        K_File reference;
        ASSERT_EQ(reference.InitForPath((root / file).string().c_str()), 0);
        std::int32_t result = -1;
        const Bytes fpth = WriteBytes(
            [&](K_Stream* s) { return WriteFileReference(s, reference, nullptr); }, &result);
        ASSERT_EQ(result, 0);
        entries = Join({entries, Entry(Be32(++number), {Name(name), Chunk("TXRF", fpth)})});
    }
    for (const char* pipe : {"pipe.wad", "pipe.bmp"})
        ASSERT_EQ(mkfifo((root / pipe).string().c_str(), 0600), 0);
    {
        name_holders::PipeReaderWatch wad(root / "pipe.wad");
        name_holders::PipeReaderWatch bmp(root / "pipe.bmp");
        ResetHeadlessAlerts();
        EXPECT_EQ(ReadTable(Chunk("TXTB", entries), &read_), 0);
        EXPECT_EQ(wad.ReadersLetGo() + bmp.ReadersLetGo(), 0) << "a pipe was opened";
    }
    const std::string why =
        " was not followed: it names something other than a file (a folder, "
        "a pipe or a device).";
    EXPECT_EQ(HeadlessAlertTexts(),
              std::vector<std::string>{"The texture file \"pipe.wad\"" + why +
                                       "\nThe texture file \"folder.wad\"" + why +
                                       "\nThe texture file \"pipe.bmp\"" + why});
    ASSERT_NE(read_.FindByName("floor"), nullptr);
    K_Path from;
    read_.FindByName("floor")->GetFilePath(&from);
    EXPECT_EQ(fs::path(from.text), root / "program" / "textures" / "torvex.wad");
    read_.DisposeAll();
    SetHeadlessModulePath((fs::current_path() / "MZW.exe").string().c_str());
    fs::remove_all(root);
}
#endif

}  // namespace

namespace {

std::vector<std::pair<K_Object*, TextureRecord*>> gEndedRecords;

void RecordEndedTransfer(K_Object* owner, TextureRecord* record) {
    gEndedRecords.push_back({owner, record});
}

TEST_F(TextureTableTest, TheEndOfATransferTellsTheHookOfEveryRecordOfAnOwnedList) {
    gTextureTransferEndedHook = RecordEndedTransfer;
    gEndedRecords.clear();
    TextureRecord* stone = NewRecord(&written_, "stone");
    TextureRecord* brick = NewRecord(&written_, "brick");
    // Without an owner (the program's own lists) nobody is told.
    WriteTable(&written_, {stone});
    EXPECT_TRUE(gEndedRecords.empty());
    // An owned list's records are all told, numbered in the transfer or not.
    K_Object owner;
    written_.SetOwner(&owner);
    WriteTable(&written_, {stone});
    EXPECT_EQ(gEndedRecords, (std::vector<std::pair<K_Object*, TextureRecord*>>{{&owner, stone},
                                                                                {&owner, brick}}));
    written_.SetOwner(nullptr);
    gTextureTransferEndedHook = nullptr;
}

// Reading a table looks each entry up by its number and its name, never through the records
// before it: twice the entries, with twice the users that named them first (as the world's reader
// makes them) and a name met twice, take at most twice the steps (array elements visited), where
// a walk of the list for each entry made it four times.  The records keep their order.
TEST_F(TextureTableTest, ATableIsReadInStepsLinearInItsEntries) {
    const auto steps = [&](std::int32_t count) {
        K_TextureList list;
        EXPECT_EQ(list.Init(), 0);
        Bytes entries;
        std::vector<int> users(static_cast<std::size_t>(count));
        std::vector<std::pair<std::int32_t, void*>> named;
        for (std::int32_t i = 0; i < count; ++i) {
            entries = Join({entries, Entry(Be32(i + 1), {Name("t" + std::to_string(i))})});
            if (i % 2 == 0) named.emplace_back(i + 1, &users[static_cast<std::size_t>(i)]);
        }
        // The last entry names the first's texture again: merged into it.
        entries = Join({entries, Entry(Be32(count + 1), {Name("t0")})});
        const std::int64_t before = ArrayElementVisits();
        EXPECT_EQ(ReadTable(Chunk("TXTB", entries), &list, named), 0);
        const std::int64_t taken = ArrayElementVisits() - before;
        // Those named first (the even ones) come first, then the rest in the table's order.
        EXPECT_EQ(list.Count(), count);
        for (std::int32_t i = 0; i < list.Count(); ++i) {
            const std::int32_t half = (count + 1) / 2;
            const std::int32_t entry = i < half ? 2 * i : 2 * (i - half) + 1;
            EXPECT_EQ(list.RecordAt(i)->Name(), "t" + std::to_string(entry));
        }
        EXPECT_EQ(list.FindByName("t0")->ObjectUserCount(&users[0]), 1);
        list.DisposeAll();
        return taken;
    };
    const std::int64_t some = steps(400);
    const std::int64_t twice = steps(800);
    EXPECT_GE(some, 400);
    EXPECT_LE(twice, 2 * some + some / 4);
}

// The list finds a record by name and by transfer number as those change, the first of a name
// in list order, and loses a record as it leaves.
TEST_F(TextureTableTest, TheListFindsRecordsByTheirNamesAndNumbersAsTheyChange) {
    TextureRecord* a = NewRecord(&read_, "a");
    TextureRecord* b = NewRecord(&read_, "b");
    TextureRecord* c = NewRecord(&read_, "c");
    b->SetName("a");
    EXPECT_EQ(read_.FindByName("a"), a);
    EXPECT_EQ(read_.FindByNameExcept("a", a), b);
    EXPECT_EQ(read_.FindByName("b"), nullptr);
    a->SetName("z");
    EXPECT_EQ(read_.FindByName("a"), b);
    a->SetName("a");
    EXPECT_EQ(read_.FindByName("a"), a);  // still first in the list
    c->SetTransferNumber(7);
    a->SetTransferNumber(7);
    EXPECT_EQ(read_.FindByTransferNumber(7), a);
    a->SetTransferNumber(-1);
    EXPECT_EQ(read_.FindByTransferNumber(7), c);
    c->Dispose();
    EXPECT_EQ(read_.FindByTransferNumber(7), nullptr);
    EXPECT_EQ(read_.Count(), 2);
    b->MakeUniqueName();
    EXPECT_STREQ(b->Name(), "a 2");
    EXPECT_EQ(read_.FindByName("a 2"), b);
    read_.ReleaseAll(0);  // no record is held: all are let go
    EXPECT_EQ(read_.Count(), 0);
    EXPECT_EQ(read_.FindByName("a"), nullptr);
}

}  // namespace
