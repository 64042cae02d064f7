/*
 * Runs disk files through their whole life and checks the bytes left in a temporary folder against
 * what the file object reports. One sample writer feeds both a memory stream and a disk file, so
 * the memory bytes serve as the expected contents. A subclass that limits how much can be written
 * and the system's full device make saves fail midway. The tests share program-wide limits, queued
 * dialogs and alerts, which the fixture resets around each test. Direction is set before opening,
 * because it decides how the file is opened, and contents are compared after closing, when
 * buffered bytes have been written out.
 */
#include "core/file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "core/file_replace.h"
#include "core/four_char_code.h"
#include "core/memory.h"
#include "core/result.h"
#include "file_test_support.h"

using namespace file_test;

namespace {

using DiskFile = FileTest;

// Streams are released through their own Destroy(), so a unique_ptr holding one needs this in
// place of plain delete.
struct StreamDeleter {
    void operator()(K_Stream* stream) const { stream->Destroy(); }
};

// Nested chunks with odd lengths, every value kind and a scrambled stretch: the bytes a document
// transfer produces.
void WriteSample(K_Stream& s) {
    // This outer chunk stays open while NAME and DATA are written inside it. Each EndChunk closes
    // the innermost open chunk, so the last call of the function closes this one.
    s.BeginChunk(FourCC("MZW "));
    std::uint32_t form = FourCC("KMDL");
    s.ReadWriteValue(&form, kValueBig32);
    s.BeginChunk(FourCC("NAME"));
    // The leading 5 counts the letters that follow it; the rest of the array is zero.
    std::uint8_t text[128] = {5, 'H', 'o', 'u', 's', 'e'};
    s.ReadWriteValue(text, kValueText);
    s.EndChunk();
    s.BeginChunk(FourCC("DATA"));
    std::uint16_t half = 0x1234;
    s.ReadWriteValue(&half, kValueBig16);
    std::uint64_t wide = 0x0102030405060708ull;
    s.ReadWriteValue(&wide, kValueBig64);
    // Only the 700 bytes up to ScrambleOff are scrambled. A reader has to switch scrambling on and
    // off at the same two points to get them back.
    s.ScrambleOn();
    std::uint8_t block[700];
    for (int k = 0; k < 700; ++k)
        block[k] = static_cast<std::uint8_t>(k * 7);
    s.ReadWriteBytes(block, 700);
    s.ScrambleOff();
    s.EndChunk();
    s.EndChunk();
}

// The bytes that reach the disk, written through a memory stream.
Bytes MemoryBytes(const std::function<void(K_Stream&)>& write) {
    std::unique_ptr<K_Stream, StreamDeleter> stream(NewMemoryStream(kStreamWriting));
    write(*stream);
    // The bytes belong to the stream, which is destroyed on return, so they are copied into a
    // vector first.
    return Bytes(stream->Bytes(), stream->Bytes() + stream->Length());
}

// A disk whose writes stop reaching it after `capacity` bytes, like a full disk.
class FillingDisk : public K_File {
public:
    // Bytes that may still be written. Each write lowers it and a test may raise it again; at the
    // initial 0 nothing gets through.
    std::int32_t capacity = 0;
    std::int32_t WriteBlock(const void* buffer, std::int32_t size, std::int32_t count) override {
        // Room is counted in whole items, so size must not be zero. With capacity 10 and size 4,
        // two items fit, 8 bytes are written and a capacity of 2 is left, too little for another
        // item. A negative capacity counts as none.
        const std::int32_t room = std::max(0, capacity) / size;
        const std::int32_t written = K_File::WriteBlock(buffer, size, std::min(count, room));
        // Charges what the base class reports as written, not what was asked for, so a real short
        // write is counted correctly too.
        capacity -= written * size;
        return written;
    }
};

std::string NameOf(const K_File& file) {
    char name[kFileNameLength];
    file.GetName(name);
    return name;
}

// Drops the result of FullPathText, which is -1 when the path is too long, so use it only for
// paths known to fit.
std::string FullPath(const K_File& file) {
    char path[kMaxPathLength];
    file.FullPathText(path);
    return path;
}

// The failing disk of this system: /dev/full (Wine shows it as Z:\dev\full).
#ifdef _WIN32
constexpr char kFullDiskFolder[] = "Z:\\dev\\";
#else
constexpr char kFullDiskFolder[] = "/dev/";
#endif

}  // namespace

TEST_F(DiskFile, SetUpTakesTheExtensionFromTheTypeAndTheDirectionFromTheKind) {
    // The kind argument carries a flag as well: set-up splits it, so Kind() gives plain kFileSave
    // and NewRequested() gives 1.
    FilePtr document = MakeFile(kFileSave | kFileNewRequestedBit, FourCC("MZW\0"),
                                "Mazewright (*.MZW)|*.MZW|", "Save As");
    EXPECT_STREQ(document->Extension(), "MZW");
    EXPECT_STREQ(document->DefaultExtension(), "MZW");
    EXPECT_TRUE(document->HasExtension());
    EXPECT_EQ(document->Kind(), kFileSave);
    EXPECT_EQ(document->NewRequested(), 1);
    EXPECT_EQ(document->IsWriting(), kStreamWriting);
    EXPECT_EQ(NameOf(*document), "");  // "Untitled" reads as empty until named
    EXPECT_EQ(document->StreamKind(), 2);
    EXPECT_EQ(document->UsedFlag(), 0);

    FilePtr bare = MakeFile(kFileWrite);
    EXPECT_FALSE(bare->HasExtension());
    EXPECT_EQ(bare->IsWriting(), kStreamReading);  // set-up writes only for kinds 1 to 3

    // The entry for a kind is at kind - 1. Each kind is tried from both directions, because from
    // one alone a kind that leaves the direction unchanged could look like one that sets it.
    const int writes[] = {1, 1, 1, 1, 0, 0, -1, -1, 0, 0, -1, 1};  // -1: unchanged
    for (int kind = 1; kind <= 12; ++kind) {
        for (int before : {kStreamReading, kStreamWriting}) {
            bare->SetDirection(before);
            bare->SetKind(kind, "Prompt");
            const int expected = writes[kind - 1] < 0 ? before : writes[kind - 1];
            EXPECT_EQ(bare->IsWriting(), expected) << "kind " << kind;
        }
    }
    // A kind beyond the table is still stored, together with its prompt.
    bare->SetKind(13, "Other");
    EXPECT_EQ(bare->Kind(), 13);
    EXPECT_STREQ(bare->Prompt(), "Other");

    document->AddFilter(FourCC("SLB\0"), "Library (*.SLB)|*.SLB|");
    EXPECT_STREQ(document->FilterText(), "Mazewright (*.MZW)|*.MZW|Library (*.SLB)|*.SLB|");
    // The joined text is 47 characters long, but the length stays 25, that of the first filter
    // alone: AddFilter does not raise it.
    EXPECT_EQ(document->FilterLength(), 25);
    EXPECT_STREQ(document->Extension(), "MZW");  // it had one: kept
    // Unlike AddFilter, this replaces the filter list, its length and the extension already set.
    document->SetTypeAndFilter(FourCC("MAP\0"), "Quake (*.MAP)|*.MAP|");
    EXPECT_STREQ(document->FilterText(), "Quake (*.MAP)|*.MAP|");
    EXPECT_EQ(document->FilterLength(), 20);
    EXPECT_STREQ(document->Extension(), "MAP");

    SetAllocationFailureAfter(1);  // the file object, but not its filter list
    FilePtr starved = MakeFile(kFileOpen, FourCC("MZW\0"), "Mazewright (*.MZW)|*.MZW|", "Open");
    // Failure is switched off before the checks, which allocate memory themselves.
    SetAllocationFailureAfter(-1);
    ASSERT_TRUE(starved);
    EXPECT_STREQ(starved->FilterText(), "");
    EXPECT_EQ(starved->FilterLength(), 0);
    EXPECT_EQ(starved->Choose(), kChooseCancelled);  // a dialog without filters
    EXPECT_TRUE(LastFileDialog().filters.empty());
}

TEST_F(DiskFile, NamesLoseTheirExtensionAndKeepToTheLongestName) {
    FilePtr file = MakeFile(kFileDirect, FourCC("MZW\0"));
    // Only the first text loses anything. The last one keeps its inner extension and final dot,
    // which the backup names further down depend on: HOUSE.MZW. with the extension TMP becomes
    // HOUSE.MZW..TMP.
    const struct {
        const char* text;
        const char* name;
    } cases[] = {{"house.mzw", "house"},
                 {"house", "house"},
                 {"photo.jpeg", "photo.jpeg"},
                 {"house.mzw.", "house.mzw."}};
    for (const auto& c : cases) {
        file->SetName(c.text);
        EXPECT_EQ(NameOf(*file), c.name);
    }
    EXPECT_EQ(file->UsedFlag(), 1);

    // These limits are program-wide; the fixture's TearDown puts them back for the next test.
    gMaxNameLength = 8;
    gMaxSuffixLength = 3;
    file->SetName("photo.jpeg");
    EXPECT_EQ(NameOf(*file), "photo.jp");
    file->AppendToName("1");  // exactly the longest: the suffix replaces the end
    EXPECT_EQ(NameOf(*file), "photo.j1");
    file->SetName("ab");
    file->AppendToName("12");
    EXPECT_EQ(NameOf(*file), "ab12");
    file->AppendToName("1234");  // longer than a suffix may be
    EXPECT_EQ(NameOf(*file), "ab12");
    file->AppendToName("xyz");
    EXPECT_EQ(NameOf(*file), "ab12xyz");
    file->AppendToName("Q");
    EXPECT_EQ(NameOf(*file), "ab12xyzQ");
    // The name already has 8 characters, so two are given up for the suffix: ab12xy is kept and RS
    // follows it.
    file->AppendToName("RS");
    EXPECT_EQ(NameOf(*file), "ab12xyRS");
}

TEST_F(DiskFile, PathsComeApartAndGoBackTogether) {
    FilePtr file = MakeFile(kFileDirect);
    K_Path path;
    path.SetText("C:\\GAMES\\MAPS\\level.mzw");
    file->SetPath(path);
    EXPECT_STREQ(file->Folder(), "C:\\GAMES\\MAPS\\");
    EXPECT_EQ(NameOf(*file), "level");
    EXPECT_STREQ(file->Extension(), "mzw");
    EXPECT_EQ(FullPath(*file), "C:\\GAMES\\MAPS\\level.mzw");
    EXPECT_EQ(file->HasPath("C:\\GAMES\\MAPS\\level.mzw"), 1);
    // The comparison is by exact letters: a difference in case alone makes it another path.
    EXPECT_EQ(file->HasPath("C:\\GAMES\\MAPS\\LEVEL.mzw"), 0);

    K_Path back;
    ASSERT_EQ(file->GetPath(&back), 0);
    // The folder takes 14 characters with its final separator, and the 5 of the name put the dot
    // at index 19. The extension length of 4 includes the dot, so the file name has 5 + 4 = 9.
    EXPECT_EQ(back.folderLength, 14);
    EXPECT_EQ(back.nameLength, 5);
    EXPECT_EQ(back.dotPosition, 19);
    EXPECT_EQ(back.extensionLength, 4);
    EXPECT_EQ(back.fileNameLength, 9);

    path.SetText("/srv/maps/README");  // no extension: no dot either
    file->SetPath(path);
    EXPECT_FALSE(file->HasExtension());
    EXPECT_EQ(FullPath(*file), "/srv/maps/README");
    char name[kFileNameLength];
    file->NameWithExtension(name);
    EXPECT_STREQ(name, "README");

    path.SetText("x.textures");  // an extension longer than the field stays in the name
    // The split is set by hand so that SetPath meets an over-long extension: a name of one letter,
    // the dot at index 1 and nine characters in .textures. The full path must still come out
    // whole.
    path.dotPosition = 1;
    path.nameLength = 1;
    path.extensionLength = 9;
    file->SetPath(path);
    EXPECT_EQ(FullPath(*file), "x.textures");

    // A folder of 250 characters and a name of 18 are too much for one path, so both ways of
    // asking for it answer -1 rather than give a shortened one.
    file->SetFolder(std::string(250, 'f').c_str());
    file->SetName("a-rather-long-name");
    EXPECT_EQ(file->FullPathText(name), -1);
    EXPECT_EQ(file->GetPath(&back), -1);

    // An object made with plain new is not ready until InitForPath has run; it fills in the kind
    // and creator that NewFile would be given as arguments.
    FilePtr fromPath(new K_File);
    ASSERT_EQ(fromPath->InitForPath("/srv/maps/house.mzw"), 0);
    EXPECT_EQ(fromPath->Kind(), kFileExisting);
    EXPECT_EQ(fromPath->NewRequested(), 1);
    EXPECT_EQ(fromPath->CreatorCode(), kMazewrightCreator);
    EXPECT_EQ(FullPath(*fromPath), "/srv/maps/house.mzw");
}

TEST_F(DiskFile, AChunkStreamOnDiskHoldsTheMemoryStreamsBytesAndReadsBack) {
    TempFolder folder;
    FilePtr file = FileIn(folder, "house.mzw", kFileWrite);
    file->SetDirection(kStreamWriting);
    ASSERT_EQ(file->Open(), 0);
    // The file is itself a K_Stream, so the function that fills the memory stream writes it
    // unchanged.
    WriteSample(*file);
    EXPECT_EQ(file->Failure(), 0);
    EXPECT_EQ(file->Close(), 0);
    const Bytes expected = MemoryBytes(WriteSample);
    EXPECT_EQ(folder.Read("house.mzw"), expected);

    file->SetDirection(kStreamReading);
    ASSERT_EQ(file->Open(), 0);
    EXPECT_EQ(file->IsReadOnly(), 0);
    EXPECT_EQ(file->Length(), static_cast<std::int32_t>(expected.size()));
    // Reading a tag also enters that chunk. The values inside carry no names, so they must be read
    // in the order and sizes in which WriteSample wrote them.
    ASSERT_EQ(file->ReadChunkTag(), FourCC("MZW "));
    std::uint32_t form = 0;
    file->ReadWriteValue(&form, kValueBig32);
    EXPECT_EQ(form, FourCC("KMDL"));
    ASSERT_EQ(file->ReadChunkTag(), FourCC("NAME"));
    file->EndChunk();  // skipped unread
    ASSERT_EQ(file->ReadChunkTag(), FourCC("DATA"));
    std::uint16_t half = 0;
    std::uint64_t wide = 0;
    file->ReadWriteValue(&half, kValueBig16);
    file->ReadWriteValue(&wide, kValueBig64);
    EXPECT_EQ(half, 0x1234);
    EXPECT_EQ(wide, 0x0102030405060708ull);
    file->ScrambleOn();
    std::uint8_t block[700] = {};
    EXPECT_EQ(file->ReadWriteBytes(block, 700), 0);
    file->ScrambleOff();
    // The pattern keeps only the low byte: 699 * 7 = 4893, which leaves 29. A match on the last
    // byte shows the scrambling stayed in step over the whole block.
    EXPECT_EQ(block[699], static_cast<std::uint8_t>(699 * 7));
    // Reading 10 bytes with 4 left in the chunk delivers the 4 and reports a short read.
    const std::int32_t fourBeforeTheEnd = file->ChunkDataStart() + file->ChunkLength() - 4;
    file->SetPosition(fourBeforeTheEnd);
    std::uint8_t tail[10] = {};
    EXPECT_EQ(file->ReadWriteBytes(tail, 10), kStreamShortRead);
    EXPECT_EQ(Bytes(tail, tail + 4),
              Bytes(expected.begin() + fourBeforeTheEnd, expected.begin() + fourBeforeTheEnd + 4));
    // A short read leaves the rest of the caller's buffer as it was.
    EXPECT_EQ(tail[4], 0);
    EXPECT_EQ(file->ChunkBytesLeft(), 0);
    file->EndChunk();
    // MZW holds only two chunks, so asking for a third gives 0.
    EXPECT_EQ(file->ReadChunkTag(), 0u);
    file->EndChunk();
    // Neither the short read nor the search past the last chunk marks the file as failed, whereas
    // a short write does.
    EXPECT_EQ(file->Failure(), 0);
    EXPECT_EQ(file->Close(), 0);
}

TEST_F(DiskFile, AFileThatCannotBeWrittenOpensReadOnly) {
    // The running test program: no system lets anyone write it, whoever runs the test.
    const std::string self = ::testing::internal::GetArgvs()[0];
    FilePtr program(new K_File);
    ASSERT_EQ(program->InitForPath(self.c_str()), 0);
    ASSERT_EQ(program->Open(), 0) << self;
    // Open still succeeds when writing is refused; this flag is how a caller learns that the file
    // can only be read.
    EXPECT_EQ(program->IsReadOnly(), 1);
    std::uint8_t first = 0;
    EXPECT_EQ(program->ReadWriteBytes(&first, 1), 0);
    EXPECT_EQ(program->Close(), 0);
}

// A file the program only reads is opened without the right to write, though it could be
// written; a file set for writing is not opened that way.
TEST_F(DiskFile, AFileOpenedToReadIsOpenedReadOnly) {
    TempFolder folder;
    folder.Write("base.wad", {7, 8, 9});
    FilePtr file = FileIn(folder, "base.wad");
    file->SetDirection(kStreamReading);
    ASSERT_EQ(file->Open(), 0);
    // Plain Open keeps the right to write even for a file set to read, so the direction can be
    // changed while it is open.
    EXPECT_EQ(file->IsReadOnly(), 0);
    EXPECT_EQ(file->Close(), 0);
    ASSERT_EQ(file->OpenToRead(), 0);
    EXPECT_EQ(file->IsReadOnly(), 1);
    std::uint8_t bytes[3] = {};
    EXPECT_EQ(file->ReadWriteBytes(bytes, 3), 0);
    EXPECT_EQ(bytes[2], 9);
    EXPECT_EQ(file->Close(), 0);
    file->SetDirection(kStreamWriting);
    // The refusal comes before anything is opened, so the contents survive, as the last check
    // shows.
    EXPECT_EQ(file->OpenToRead(), 1);
    EXPECT_FALSE(file->IsOpen());
    EXPECT_EQ(folder.Read("base.wad"), (Bytes{7, 8, 9}));
}

TEST_F(DiskFile, AnOpenFileIsNeitherOpenedNorChosenAgain) {
    TempFolder folder;
    folder.Write("house.mzw", {1, 2, 3});
    FilePtr file = FileIn(folder, "house.mzw");
    file->SetDirection(kStreamReading);
    ASSERT_EQ(file->Open(), 0);
    file->SetDirection(kStreamWriting);
    EXPECT_EQ(file->Open(), 1);  // "wb+" would have emptied it
    EXPECT_EQ(file->Choose(), kChooseCancelled);
    // The first text comes from Open and the second from Choose, in the order of the calls above.
    EXPECT_EQ(HeadlessAlertTexts(), (std::vector<std::string>{"This file is already open!",
                                                              "File problem! File already open!"}));
    EXPECT_TRUE(file->IsOpen());
    EXPECT_EQ(file->Close(), 0);
    EXPECT_EQ(folder.Read("house.mzw"), (Bytes{1, 2, 3}));
    EXPECT_EQ(file->Close(), 0);  // closing a closed file is harmless
}

TEST_F(DiskFile, AFullDiskFailsTheTransfer) {
    FilePtr small = MakeFile(kFileWrite);
    small->SetFolder(kFullDiskFolder);
    small->SetName("full");
    small->SetDirection(kStreamWriting);
    if (small->Open() != 0) GTEST_SKIP() << "no full-disk device on this system";
    // A small write waits in the buffer: the failure shows when the file is closed.
    WriteSample(*small);
    EXPECT_EQ(small->Close(), -1);
    EXPECT_NE(small->Failure(), 0);

    FilePtr large = MakeFile(kFileWrite);
    large->SetFolder(kFullDiskFolder);
    large->SetName("full");
    large->SetDirection(kStreamWriting);
    ASSERT_EQ(large->Open(), 0);
    // Large enough not to wait in the buffer, so the failure shows in the write itself and not
    // only on closing.
    Bytes body(64 * 1024, 0x5A);
    EXPECT_EQ(large->ReadWriteBytes(body.data(), static_cast<std::int32_t>(body.size())),
              kStreamShortWrite);
    // The position does not move for a write that fell short, even if part of it was accepted.
    EXPECT_EQ(large->Position(), 0);
    EXPECT_EQ(large->Failure(), kStreamShortWrite);
    std::uint8_t one = 1;
    EXPECT_EQ(large->ReadWriteBytes(&one, 1), kStreamShortWrite);  // and every write after it
    EXPECT_EQ(large->Close(), -1);
}

TEST_F(DiskFile, AWriteThatStopsShortIsReportedAndNotCounted) {
    TempFolder folder;
    FillingDisk disk;
    disk.Init(kFileWrite, FourCC("MZW\0"), kMazewrightCreator, "", "");
    disk.SetFolder(folder.Folder().c_str());
    disk.SetName("house");
    disk.SetDirection(kStreamWriting);
    // The first 50 bytes fit. The next 300 find room for 50 at most, so that write fails and the
    // position stays at 50.
    disk.capacity = 100;
    ASSERT_EQ(disk.Open(), 0);
    Bytes body(300, 1);
    EXPECT_EQ(disk.ReadWriteBytes(body.data(), 50), 0);
    EXPECT_EQ(disk.ReadWriteBytes(body.data(), 300), kStreamShortWrite);
    EXPECT_EQ(disk.Position(), 50);
    disk.capacity = 1000;  // even when the disk has room again, the transfer stays failed
    EXPECT_EQ(disk.ReadWriteBytes(body.data(), 10), kStreamShortWrite);
    disk.ScrambleOn();
    EXPECT_EQ(disk.ReadWriteBytes(body.data(), 10), kStreamShortWrite);
    EXPECT_EQ(disk.Close(), -1);

    // Opening again starts a new transfer; scrambled writes stop short just the same.
    disk.capacity = 280;
    ASSERT_EQ(disk.Open(), 0);
    // The failure outlives Close; only the new Open clears it.
    EXPECT_EQ(disk.Failure(), 0);
    EXPECT_EQ(disk.ReadWriteBytes(body.data(), 300), kStreamShortWrite);
    EXPECT_EQ(disk.Close(), -1);
}

TEST_F(DiskFile, AFailedSaveLeavesThePreviousFileInItsFolder) {
    TempFolder folder;
    const Bytes previous = MemoryBytes(WriteSample);
    folder.Write("HOUSE.MZW", previous);
    // The current folder is elsewhere: every step must act in the document's folder.
    ASSERT_NE(std::filesystem::current_path(), std::filesystem::path(folder.Folder()));

    for (const bool diskFills : {true, false}) {
        SCOPED_TRACE(diskFills ? "failing save" : "good save");
        FillingDisk document;
        document.Init(kFileWrite, FourCC("MZW\0"), kMazewrightCreator, "", "");
        document.SetFolder(folder.Folder().c_str());
        document.SetName("HOUSE");
        // 40 bytes cannot hold the body of 200, while 1 << 20 leaves ample room.
        document.capacity = diskFills ? 40 : 1 << 20;
        document.SetDirection(kStreamWriting);

        // The backup copy: HOUSE.MZW..TMP beside the document.
        FilePtr backup = MakeFile(kFileDirect, FourCC("TMP\0"));
        backup->SetFolder(folder.Folder().c_str());
        backup->SetName("HOUSE.MZW.");
        // Exists answers 0 when the file is there, so anything else means no backup is left over
        // from the round before.
        ASSERT_NE(backup->Exists(), 0);
        // The copy must be made before the document is opened for writing, since opening empties
        // it. Reading from the document uses none of its capacity, which only WriteBlock lowers.
        ASSERT_EQ(backup->CopyContentsFrom(&document), 0);
        EXPECT_EQ(folder.Read("HOUSE.MZW..TMP"), previous);
        EXPECT_EQ(document.IsWriting(), kStreamWriting);  // the source's direction came back

        ASSERT_EQ(document.Open(), 0);
        Bytes body(200, 0xEE);
        const std::int32_t written =
            document.ReadWriteBytes(body.data(), static_cast<std::int32_t>(body.size()));
        const std::int32_t closed = document.Close();
        // Both results count: a write can seem to succeed while its bytes wait in the buffer, and
        // then only Close reports the loss.
        if (written == 0 && closed == 0) {
            EXPECT_EQ(backup->Delete(), 0);
            EXPECT_EQ(folder.Read("HOUSE.MZW"), body);
        } else {
            // The incomplete document goes first, which frees its name for the backup to take.
            EXPECT_EQ(document.Delete(), 0);
            EXPECT_EQ(backup->Rename("HOUSE.MZW"), 0);
            // Rename also updates the object: the name HOUSE.MZW. with extension TMP becomes HOUSE
            // with extension MZW.
            EXPECT_EQ(NameOf(*backup), "HOUSE");
            EXPECT_STREQ(backup->Extension(), "MZW");
            EXPECT_EQ(folder.Read("HOUSE.MZW"), previous);
        }
        EXPECT_FALSE(folder.Has("HOUSE.MZW..TMP"));
        folder.Write("HOUSE.MZW", previous);
    }
}

TEST_F(DiskFile, ABackupThatCannotBeCompletedIsNotLeftBehind) {
    TempFolder folder;
    folder.Write("HOUSE.MZW", Bytes(3000, 7));
    FilePtr source = FileIn(folder, "HOUSE.MZW");

    FillingDisk backup;
    backup.Init(kFileDirect, FourCC("TMP\0"), kMazewrightCreator, "", "");
    backup.SetFolder(folder.Folder().c_str());
    backup.SetName("HOUSE.MZW.");
    // Half of the 3000 bytes fit, so the copy breaks off midway and has to remove its own partial
    // file and close the source.
    backup.capacity = 1500;
    EXPECT_EQ(backup.CopyContentsFrom(source.get()), -1);
    EXPECT_FALSE(folder.Has("HOUSE.MZW..TMP"));
    EXPECT_FALSE(source->IsOpen());

    FilePtr missing = FileIn(folder, "GONE.MZW");
    FilePtr copy = FileIn(folder, "copy.tmp");
    EXPECT_EQ(copy->CopyContentsFrom(missing.get()), -1);
    // A missing source must not leave an empty target behind.
    EXPECT_FALSE(folder.Has("copy.tmp"));

    FilePtr whole = FileIn(folder, "whole.tmp");
    // The source of the failed copy can be used again at once.
    EXPECT_EQ(whole->CopyContentsFrom(source.get()), 0);
    EXPECT_EQ(folder.Read("whole.tmp"), Bytes(3000, 7));
}

TEST_F(DiskFile, DeleteRenameAndExistsActOnTheFilesOwnFolder) {
    TempFolder folder;
    folder.Write("photo.jpeg", {1});
    FilePtr file = FileIn(folder, "photo.jpeg");
    EXPECT_EQ(NameOf(*file), "photo.jpeg");
    EXPECT_EQ(file->Exists(), 0);
    ASSERT_EQ(file->Rename("picture.jpeg"), 0);
    EXPECT_EQ(FullPath(*file), folder.Path("picture.jpeg"));
    EXPECT_TRUE(folder.Has("picture.jpeg"));
    ASSERT_EQ(file->Rename("PICTURE"), 0);
    EXPECT_FALSE(file->HasExtension());
    EXPECT_TRUE(folder.Has("PICTURE"));
    // A new name may not lead out of the folder. The refusal leaves the object's name alone, so
    // the Delete that follows still finds PICTURE.
    EXPECT_EQ(file->Rename("../elsewhere"), -1);
    EXPECT_EQ(file->Delete(), 0);
    EXPECT_EQ(file->Exists(), -1);
    EXPECT_EQ(file->Delete(), -1);
    EXPECT_EQ(file->Rename("again"), -1);

    FilePtr unnamed = MakeFile(kFileDirect, FourCC("MZW\0"));
    EXPECT_EQ(unnamed->Exists(), -1);
}

// A file written in place goes beside the file of its name and takes its place only once whole:
// a full disk or a failed write leaves the older file byte for byte and no temporary file, and
// the file object names its own file again either way.
TEST_F(DiskFile, AFileWrittenInPlaceReplacesTheOldOneOnlyWhenWhole) {
    TempFolder folder;
    folder.Write("txtr0001.jpg", {'o', 'l', 'd'});
    FilePtr file = FileIn(folder, "txtr0001.jpg");
    file->SetKind(kFileWrite, "");
    const auto writeNew = [](K_File* into) {
        std::uint8_t bytes[] = {'n', 'e', 'w', '!'};
        return into->ReadWriteBytes(bytes, 4);
    };
    // The order matters: the file is not written afresh between cases, and the first two expect
    // the old contents, so the case that replaces them comes last.
    const struct {
        const char* name;
        std::function<std::int32_t(K_File*)> write;
        bool diskFull;
        std::int32_t result;
    } cases[] = {{"the disk fills up", writeNew, true, kStreamShortWrite},
                 {"the write fails", [](K_File*) { return kResultCancelled; }, false, -2},
                 {"whole", writeNew, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.diskFull) SetWriteFault(".tmp", 2);
        // The callback's own result is passed on unchanged, which lets a caller tell a cancelled
        // write from a full disk.
        EXPECT_EQ(WriteFileInPlace(file.get(), c.write), c.result);
        // The fault is lifted before the checks so that it cannot reach the next case.
        SetWriteFault(nullptr, 0);
        EXPECT_EQ(FullPath(*file), folder.Path("txtr0001.jpg"));
        const Bytes expected = c.result == 0 ? Bytes{'n', 'e', 'w', '!'} : Bytes{'o', 'l', 'd'};
        EXPECT_EQ(folder.Read("txtr0001.jpg"), expected);
        EXPECT_FALSE(folder.Has("txtr0001.jpg.tmp"));
    }
}

TEST_F(DiskFile, FoldersAreMadeLevelByLevelAndTested) {
    TempFolder folder;
    FilePtr file = MakeFile(kFileWrite, FourCC("MZW\0"));
    // The folder is given without a final separator and two levels deep, and neither level exists
    // yet.
    file->SetFolder(
        (folder.Folder() + "TORVEX" + SeparatorFor(folder.Folder().c_str()) + "PREFS").c_str());
    ASSERT_EQ(file->CreateFolder(), 0);
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path("TORVEX")));
    EXPECT_TRUE(
        std::filesystem::is_directory(std::filesystem::path(folder.Path("TORVEX")) / "PREFS"));
    EXPECT_EQ(file->CreateFolder(), 0);  // already there

    FilePtr settings = MakeFile(kFileWrite, FourCC("MZW\0"));
    settings->SetFolder(folder.Folder().c_str());
    settings->SetName("TORVEX");
    // This call does more than test: when the name turns out to be a folder, it is moved onto the
    // end of the object's folder and the name is cleared.
    EXPECT_EQ(settings->FolderExists(), 0);
    EXPECT_EQ(std::string(settings->Folder()),
              folder.Path("TORVEX") + SeparatorFor(folder.Folder().c_str()));
    EXPECT_EQ(NameOf(*settings), "");
    // The object now stands in TORVEX, so this looks for MISSING inside it.
    settings->SetName("MISSING");
    EXPECT_EQ(settings->FolderExists(), -1);

    folder.Write("plain", {1});
    FilePtr blocked = MakeFile(kFileWrite);
    blocked->SetFolder(folder.Path("plain").c_str());
    EXPECT_EQ(blocked->CreateFolder(), -1);  // a file stands where the folder should be

    SetHeadlessWindowsFolder(folder.Path("WINDOWS").c_str());
    // Only the folder text is set; the test never makes a WINDOWS folder on disk.
    EXPECT_EQ(file->SetFolderToWindows(), 0);
    EXPECT_EQ(std::string(file->Folder()),
              folder.Path("WINDOWS") + SeparatorFor(folder.Folder().c_str()));
    SetHeadlessWindowsFolder("");
    EXPECT_EQ(file->SetFolderToWindows(), -1);
}

TEST_F(DiskFile, BytesMoveInsideTheFileAndDeletingShortensIt) {
    TempFolder folder;
    folder.Write("data", {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'});
    FilePtr file = FileIn(folder, "data");
    file->SetDirection(kStreamReading);
    ASSERT_EQ(file->Open(), 0);
    file->SetPosition(5);
    // Everything from offset 2 moves up by 3 and the gap keeps its old bytes, so abcdefgh becomes
    // abcdecdefgh. The caller's position and direction are restored afterwards.
    EXPECT_EQ(file->InsertBytes(2, 3), 0);
    EXPECT_EQ(file->Position(), 5);
    EXPECT_EQ(file->Length(), 11);
    EXPECT_EQ(file->IsWriting(), kStreamReading);
    EXPECT_EQ(file->InsertBytes(11, 4), 0);  // at the end nothing moves
    EXPECT_EQ(file->DeleteBytes(0, 2), 0);
    EXPECT_EQ(file->Length(), 9);
    // Offset 8 plus 5 bytes passes the end at 9, so the request is refused whole rather than cut
    // down to the one byte left.
    EXPECT_EQ(file->DeleteBytes(8, 5), kStreamFailed);
    EXPECT_EQ(file->DeleteBytes(7, 2), 0);  // the end: only shortened
    EXPECT_EQ(file->Length(), 7);
    // Written after a cut, the bytes land at the new end, not behind stale ones.
    file->SetDirection(kStreamWriting);
    file->SetPosition(file->Length());
    char last = 'Z';
    EXPECT_EQ(file->ReadWriteBytes(&last, 1), 0);
    // A negative length is refused and the contents stay as they are.
    EXPECT_EQ(file->SetLength(-1), kStreamFailed);
    EXPECT_EQ(file->Close(), 0);
    const std::string text = [&] {
        const Bytes bytes = folder.Read("data");
        return std::string(bytes.begin(), bytes.end());
    }();
    EXPECT_EQ(text, "cdecdefZ");  // "abcdecdefgh" without its first two and last two bytes
    std::int32_t length = 5;
    EXPECT_EQ(file->GetLength(&length), -1);  // closed
    // On failure the result is set to 0, so the caller's earlier 5 does not survive.
    EXPECT_EQ(length, 0);
}
