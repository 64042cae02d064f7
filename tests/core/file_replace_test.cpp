// The one-step replace of a file, its flush to the disk, and the tests' write and flush faults,
// which disk files honour.
#include "core/file_replace.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "core/file.h"
#include "file_test_support.h"
#include "name_holders.h"

namespace {

using namespace file_test;
using namespace name_holders;

class FileReplace : public FileTest {
protected:
    void TearDown() override {
        SetWriteFault(nullptr, 0);
        SetFlushFault(nullptr);
        FileTest::TearDown();
    }
};

TEST_F(FileReplace, ANewFileTakesTheOldOnesPlaceOrNothingChanges) {
    TempFolder folder;
    folder.Write("room.bsp", {1, 2, 3});
    folder.Write("room.bsp.tmp", {4, 5});
    std::string why = "untouched";
    ASSERT_EQ(ReplaceFileWith(folder.Path("room.bsp").c_str(),
                              TemporaryPathFor(folder.Path("room.bsp").c_str()).c_str(), &why),
              0);
    EXPECT_EQ(folder.Read("room.bsp"), (Bytes{4, 5}));
    EXPECT_FALSE(folder.Has("room.bsp.tmp"));
    EXPECT_EQ(why, "untouched");

    // A source that is not there: the target stays and the system says why.
    EXPECT_EQ(
        ReplaceFileWith(folder.Path("room.bsp").c_str(), folder.Path("gone.tmp").c_str(), &why),
        -1);
    EXPECT_FALSE(why.empty());
    EXPECT_NE(why, "untouched");
    EXPECT_EQ(folder.Read("room.bsp"), (Bytes{4, 5}));
    // A new file beside no old one simply takes its name.
    folder.Write("new.tmp", {6});
    ASSERT_EQ(ReplaceFileWith(folder.Path("new.map").c_str(), folder.Path("new.tmp").c_str()), 0);
    EXPECT_EQ(folder.Read("new.map"), (Bytes{6}));
}

// A file that cannot be put on the disk never takes another's place: the old file stays.
TEST_F(FileReplace, AFlushThatFailsStopsEveryReplace) {
    TempFolder folder;
    const std::string ioError = SystemErrorText(EIO);
    std::string why;
    EXPECT_EQ(FlushFileToDisk(folder.Path("gone.tmp").c_str(), &why), -1);
    EXPECT_FALSE(why.empty());

    SetFlushFault(".TMP");
    folder.Write("room.bsp", {1, 2, 3});
    folder.Write("room.bsp.tmp", {4, 5});
    why.clear();
    EXPECT_EQ(
        ReplaceFileWith(folder.Path("room.bsp").c_str(), folder.Path("room.bsp.tmp").c_str(), &why),
        -1);
    EXPECT_EQ(why, ioError);
    EXPECT_EQ(folder.Read("room.bsp"), (Bytes{1, 2, 3}));
    EXPECT_TRUE(folder.Has("room.bsp.tmp"));

    // The preferences' rename of their new file, and a backup copy.
    FilePtr fresh = FileIn(folder, "room.bsp.tmp");
    EXPECT_EQ(fresh->Rename("fresh.bsp"), -1);
    EXPECT_TRUE(folder.Has("room.bsp.tmp"));
    EXPECT_FALSE(folder.Has("fresh.bsp"));
    FilePtr source = FileIn(folder, "room.bsp");
    FilePtr copy = FileIn(folder, "copy.tmp");
    EXPECT_EQ(copy->CopyContentsFrom(source.get()), -1);
    EXPECT_FALSE(folder.Has("copy.tmp"));

    SetFlushFault(nullptr);
    EXPECT_EQ(fresh->Rename("fresh.bsp"), 0);
    EXPECT_EQ(folder.Read("fresh.bsp"), (Bytes{4, 5}));
}

// A temporary file takes the first name nothing holds, whatever holds the others, and nothing
// there is opened, written or followed; with every name taken there is no temporary file, and
// the reason names the names held.
TEST_F(FileReplace, ATemporaryFileTakesOnlyANameNothingHolds) {
    for (const Holder holder : Holders()) {
        SCOPED_TRACE(HolderName(holder));
        TempFolder folder;
        const std::string target = folder.Path("room.bsp");
        Hold(folder.Path("room.bsp.tmp"), holder);
        EXPECT_TRUE(PathIsTaken(folder.Path("room.bsp.tmp").c_str()));
        std::string temporary;
        std::FILE* file = OpenTemporaryFor(target.c_str(), &temporary);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(temporary, folder.Path("room.bsp.1.tmp"));
        EXPECT_GE(std::fputs("new", file), 0);
        EXPECT_EQ(std::fclose(file), 0);
        ASSERT_EQ(ReplaceFileWith(target.c_str(), temporary.c_str()), 0);
        EXPECT_EQ(folder.Read("room.bsp"), (Bytes{'n', 'e', 'w'}));
        ExpectHeld(folder.Path("room.bsp.tmp"), holder);
        // A name of its own is made and left empty for writers that open it themselves.
        ASSERT_EQ(CreateTemporaryFor(target.c_str(), &temporary), 0);
        EXPECT_EQ(temporary, folder.Path("room.bsp.1.tmp"));
        EXPECT_TRUE(folder.Read("room.bsp.1.tmp").empty());
        // A new file only where nothing is: a name taken answers 1 and changes nothing.
        EXPECT_EQ(CreateNewFile(folder.Path("room.bsp.tmp").c_str()), 1);
        ExpectHeld(folder.Path("room.bsp.tmp"), holder);
    }

    TempFolder folder;
    folder.Write("plain", {1});
    for (const char* free : {"absent", "absent/inner", "plain/inner"})
        EXPECT_FALSE(PathIsTaken(folder.Path(free).c_str())) << free;
    EXPECT_FALSE(PathIsTaken(""));
    std::string why;
    EXPECT_EQ(CreateNewFile(folder.Path("absent/inner").c_str(), &why), -1);
    EXPECT_FALSE(why.empty());

    const std::string target = folder.Path("full.map");
    for (std::int32_t k = 0; k < kTemporaryNameTries; ++k)
        folder.Write(k == 0 ? "full.map.tmp" : "full.map." + std::to_string(k) + ".tmp", {9});
    std::string temporary = "untouched";
    why.clear();
    EXPECT_EQ(OpenTemporaryFor(target.c_str(), &temporary, &why), nullptr);
    EXPECT_EQ(temporary, "untouched");
    EXPECT_EQ(why,
              "all 100 temporary names beside it are held, full.map.tmp and full.map.1.tmp "
              "to full.map.99.tmp (a stopped run may have left them: remove them to go on)");
    EXPECT_EQ(folder.Read("full.map.tmp"), (Bytes{9}));
    EXPECT_FALSE(folder.Has("full.map"));
}

// What holds a name is looked up by the name alone: a file (or a link to one) is a file; a
// folder, a pipe and a link that leads nowhere hold the name but are no file.  A disk file of
// such a name neither exists nor opens, in either direction, and a pipe is never opened to see.
TEST_F(FileReplace, ANameIsLookedUpWithoutAnOpen) {
    TempFolder folder;
    folder.Write("plain", {1});
    EXPECT_EQ(WhatHoldsName(folder.Path("absent").c_str()), NameHolder::kNothing);
    EXPECT_EQ(WhatHoldsName(folder.Path("plain/inner").c_str()), NameHolder::kNothing);
    EXPECT_EQ(WhatHoldsName(""), NameHolder::kNothing);
#ifndef _WIN32
    std::filesystem::create_symlink(folder.Path("plain"), folder.Path("link"));
    EXPECT_EQ(WhatHoldsName(folder.Path("link").c_str()), NameHolder::kFile);
#endif
    for (const Holder holder : Holders()) {
        SCOPED_TRACE(HolderName(holder));
        const std::string held = folder.Path("held.wad");
        Hold(held, holder);
        const NameHolder expected =
            holder == Holder::kFile ? NameHolder::kFile : NameHolder::kOther;
        {
#ifndef _WIN32
            std::unique_ptr<PipeReaderWatch> watch;
            if (holder == Holder::kPipe) watch = std::make_unique<PipeReaderWatch>(held);
#endif
            EXPECT_EQ(WhatHoldsName(held.c_str()), expected);
            EXPECT_TRUE(PathIsTaken(held.c_str()));
            EXPECT_EQ(NamesAFile(held.c_str()), expected == NameHolder::kFile);
            FilePtr file = FileIn(folder, "held.wad");
            EXPECT_EQ(file->Exists(), expected == NameHolder::kFile ? 0 : -1);
            if (expected == NameHolder::kOther) {
                EXPECT_EQ(file->OpenToRead(), 1);
                file->SetKind(kFileWrite, "");
                EXPECT_EQ(file->Open(), 1);
            }
#ifndef _WIN32
            if (watch) {
                EXPECT_EQ(watch->ReadersLetGo(), 0) << "the pipe was opened";
            }
#endif
        }
        ExpectHeld(held, holder);
        std::filesystem::remove_all(held);
    }
}

#ifndef _WIN32
// A name that is a symbolic link (to a file in another folder, or to a link to one) is replaced
// where the link leads: the temporary file goes beside the file led to, the file led to takes
// the new bytes, and the link stays a link that names it, whether the write is whole or fails
// (WriteFileInPlace, as the exports and the document's new files use it).
TEST_F(FileReplace, AFileReplacedThroughALinkIsReplacedWhereTheLinkLeads) {
    namespace fs = std::filesystem;
    const auto writeNew = [](K_File* into) {
        std::uint8_t bytes[] = {'n', 'e', 'w', '!'};
        return into->ReadWriteBytes(bytes, 4);
    };
    for (const bool chain : {false, true}) {
        SCOPED_TRACE(chain ? "a link to a link" : "a link");
        TempFolder names;
        TempFolder files;
        files.Write("real.map", {'o', 'l', 'd'});
        const fs::path link = names.Path("room.map");
        fs::create_symlink(
            fs::path("..") / fs::path(files.Folder()).parent_path().filename() / "real.map",
            chain ? names.Path("middle.map") : link.string());
        if (chain) fs::create_symlink("middle.map", link);
        ASSERT_EQ(fs::canonical(link), fs::canonical(files.Path("real.map")));
        EXPECT_EQ(PlaceOfFile(link.c_str()), fs::canonical(files.Path("real.map")).string());
        EXPECT_EQ(PlaceOfFile(files.Path("real.map").c_str()), files.Path("real.map"));

        FilePtr file = FileIn(names, "room.map");
        file->SetKind(kFileWrite, "");
        for (const bool whole : {false, true}) {
            SCOPED_TRACE(whole ? "whole" : "the disk fills up");
            if (!whole) SetWriteFault(".tmp", 2);
            EXPECT_EQ(WriteFileInPlace(file.get(), writeNew), whole ? 0 : kStreamShortWrite);
            SetWriteFault(nullptr, 0);
            EXPECT_TRUE(fs::is_symlink(link));
            EXPECT_EQ(fs::canonical(link), fs::canonical(files.Path("real.map")));
            const Bytes expected = whole ? Bytes{'n', 'e', 'w', '!'} : Bytes{'o', 'l', 'd'};
            EXPECT_EQ(files.Read("real.map"), expected);
            char named[kMaxPathLength] = {};
            file->FullPathText(named);
            EXPECT_EQ(std::string(named), names.Path("room.map"));
            EXPECT_FALSE(names.Has("room.map.tmp"));
            EXPECT_FALSE(files.Has("real.map.tmp"));
        }
        // The compilers' and the .bsp copy's own steps: a temporary file beside the file led
        // to, which replaces it there.
        std::string temporary;
        std::FILE* out = OpenTemporaryFor(link.c_str(), &temporary);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(fs::path(temporary).filename(), "real.map.tmp");
        EXPECT_EQ(fs::canonical(fs::path(temporary).parent_path()), fs::canonical(files.Folder()));
        EXPECT_GE(std::fputs("bsp", out), 0);
        EXPECT_EQ(std::fclose(out), 0);
        ASSERT_EQ(ReplaceFileWith(link.c_str(), temporary.c_str()), 0);
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(files.Read("real.map"), (Bytes{'b', 's', 'p'}));
    }
}
#endif

TEST_F(FileReplace, TheWriteFaultStrikesMatchingFilesAfterTheSparedOnes) {
    struct Case {
        const char* path;
        std::int32_t limit;
    };
    SetWriteFault(".BSP.tmp", 10, 1);
    for (const Case& c : {Case{"a/room.map", -1}, Case{"a/room.bsp.tmp", -1},
                          Case{"a/room.bsp.tmp", 10}, Case{"a/ROOM.BSP.TMP", 10}})
        EXPECT_EQ(WriteFaultLimitFor(c.path), c.limit) << c.path;
    SetWriteFault(nullptr, 0);
    EXPECT_EQ(WriteFaultLimitFor("a/room.bsp.tmp"), -1);

    // A disk file stops taking bytes at the limit, and its close reports the failure.
    TempFolder folder;
    SetWriteFault("full.dat", 4);
    FilePtr file = FileIn(folder, "full.dat", kFileWrite);
    file->SetDirection(kStreamWriting);
    ASSERT_EQ(file->Open(), 0);
    std::uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(file->ReadWriteBytes(bytes, 3), 0);
    EXPECT_EQ(file->ReadWriteBytes(bytes, 3), kStreamShortWrite);
    EXPECT_EQ(file->Close(), -1);
    SetWriteFault(nullptr, 0);
    FilePtr again = FileIn(folder, "full.dat", kFileWrite);
    again->SetDirection(kStreamWriting);
    ASSERT_EQ(again->Open(), 0);
    EXPECT_EQ(again->ReadWriteBytes(bytes, 6), 0);
    EXPECT_EQ(again->Close(), 0);
    EXPECT_EQ(folder.Read("full.dat"), (Bytes{1, 2, 3, 4, 5, 6}));
}

}  // namespace
