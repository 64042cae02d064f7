// The map compilers' output files: written beside, put in place in one step, and on a full disk
// (the write fault of core/file_replace.h at every stage of qbsp, light and vis, and natively a
// real file-size limit on the command-line tools) never in place of the old files.
#include "compilers/common/output_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "compiler_test_support.h"
#include "compilers/common/compiler_report.h"
#include "compilers/common/work_threads.h"
#include "compilers/light/light_main.h"
#include "compilers/light/light_messages.h"
#include "compilers/qbsp/qbsp_main.h"
#include "compilers/qbsp/qbsp_messages.h"
#include "compilers/vis/vis_main.h"
#include "core/file_replace.h"
#include "name_holders.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

namespace {

namespace fs = std::filesystem;

const std::string kFolder = "output_file_out";

std::string Path(const std::string& name, const char* extension) {
    return kFolder + "/" + name + extension;
}

// Every file of the map `name` but its .MAP text, temporary files included, with its bytes.
std::map<std::string, std::string> FilesOf(const std::string& name) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(kFolder)) {
        const std::string file = entry.path().filename().string();
        if (file.starts_with(name + ".") && file != name + ".map")
            files[file] = ReadTestFile(kFolder + "/" + file);
    }
    return files;
}

class OutputFileTest : public CompilerTest {
protected:
    static void SetUpTestSuite() { PrepareFixtureFolder(kFolder); }
    static void TearDownTestSuite() { fs::remove_all(kFolder); }
    void TearDown() override {
        SetWriteFault(nullptr, 0);
        CompilerTest::TearDown();
    }

    void Qbsp(const std::string& name, const std::string& text) {
        WriteTestFile(Path(name, ".map"), text);
        QbspMain(Path(name, ".map").c_str(), Path("fixtures", ".wad").c_str(), gCompilerPrintHook,
                 nullptr);
    }
    // A good compile, lit: the old files of a case.
    void CompileAndLight(const std::string& name, const std::string& text) {
        Qbsp(name, text);
        LightMain(Path(name, ".bsp").c_str(), gCompilerPrintHook, nullptr);
        ASSERT_FALSE(CompilerStopped()) << Log();
        ASSERT_TRUE(fs::exists(Path(name, ".bsp"))) << Log();
        ClearLog();
    }
    // The call that reports the failed write of `path`, or "".
    std::string WriteErrorOf(const std::string& path) const {
        for (const std::string& call : Calls())
            if (call.starts_with("Error writing " + path + ": ")) return call;
        return "";
    }
};

TEST_F(OutputFileTest, AnOutputTakesItsPlaceOnlyWhenEveryByteIsWritten) {
    const std::string path = Path("single", ".dat");
    WriteTestFile(path, "old");
    SetWriteFault("single.dat.tmp", 3);
    {
        OutputFile file(path);
        EXPECT_TRUE(file.Write("abc", 3));
        EXPECT_FALSE(file.Write("d", 1));
        EXPECT_FALSE(file.Commit());
    }
    EXPECT_TRUE(CompilerStopped());
    EXPECT_EQ(WriteErrorOf(path), "Error writing " + path + ": " + SystemErrorText(ENOSPC));
    EXPECT_EQ(FilesOf("single"), (std::map<std::string, std::string>{{"single.dat", "old"}}));

    // Without the fault: the new bytes, and nothing beside them.
    SetWriteFault(nullptr, 0);
    ClearCompilerStop();
    EXPECT_TRUE(WriteOutputFile(path.c_str(), "new", 3));
    EXPECT_EQ(FilesOf("single"), (std::map<std::string, std::string>{{"single.dat", "new"}}));

    // A place that cannot be taken (a folder with a file in it): the system says why.
    const std::string folder = Path("occupied", ".dat");
    fs::create_directories(folder + "/inside");
    ClearLog();
    EXPECT_FALSE(WriteOutputFile(folder.c_str(), "x", 1));
    EXPECT_NE(WriteErrorOf(folder), "");
    EXPECT_TRUE(fs::is_directory(folder + "/inside"));
    EXPECT_FALSE(fs::exists(folder + ".tmp"));
    ClearCompilerStop();

    // A group keeps its outputs beside their places until it puts them all there.
    {
        OutputGroup group;
        EXPECT_TRUE(WriteOutputFile(path.c_str(), "grouped", 7));
        EXPECT_EQ(ReadTestFile(path), "new");
        EXPECT_EQ(ReadTestFile(OutputGroup::ReadablePath(path)), "grouped");
        EXPECT_TRUE(group.PutInPlace());
    }
    EXPECT_EQ(ReadTestFile(path), "grouped");
    {
        OutputGroup dropped;
        EXPECT_TRUE(WriteOutputFile(path.c_str(), "dropped", 7));
    }
    EXPECT_EQ(FilesOf("single"), (std::map<std::string, std::string>{{"single.dat", "grouped"}}));
}

// Whatever holds the name of an output's temporary file beside it (a file of the user's, or one a
// killed run left; a folder, a link, a pipe) is passed by and left as it was, by qbsp, light and
// vis alike, and every output still takes its place.
TEST_F(OutputFileTest, AFileUnderATemporaryNameIsLeftAsItWas) {
    using namespace name_holders;
    const char* outputs[] = {".bsp", ".prt", ".pts", ".h1", ".h2"};
    for (const Holder holder : Holders()) {
        SCOPED_TRACE(HolderName(holder));
        const std::string name = std::string("held_") + std::to_string(static_cast<int>(holder));
        for (const char* output : outputs)
            Hold(Path(name, output) + ".tmp", holder);
        Qbsp(name, SealedBoxMap());
        ASSERT_FALSE(CompilerStopped()) << Log();
        const std::string compiled = ReadTestFile(Path(name, ".bsp"));
        EXPECT_FALSE(compiled.empty());
        LightMain(Path(name, ".bsp").c_str(), gCompilerPrintHook, nullptr);
        ASSERT_FALSE(CompilerStopped()) << Log();
        EXPECT_NE(ReadTestFile(Path(name, ".bsp")), compiled) << "the lit .bsp is in place";
        EXPECT_EQ(VisMain(Path(name, ".bsp").c_str()), 0) << Log();
        for (const char* output : outputs) {
            ExpectHeld(Path(name, output) + ".tmp", holder);
            EXPECT_FALSE(fs::exists(Path(name, output) + ".1.tmp")) << output;
            EXPECT_TRUE(fs::is_regular_file(Path(name, output)) || output == std::string(".pts"))
                << output;
        }
    }
}

// A run killed while it puts its files in place (here after its first rename) loses no leak
// trail: the trail went in place as soon as it was written, and the next run, which finds the
// files of two runs beside the older .bsp, removes the others but keeps the trail.
TEST_F(OutputFileTest, ARunKilledBetweenItsRenamesKeepsItsLeakTrail) {
    CompileAndLight("killed", SealedBoxMap());
    const std::string bsp = Path("killed", ".bsp");
    const std::string oldBsp = ReadTestFile(bsp);
    ASSERT_EQ(ReadTestFile(Path("killed", ".pts")), "") << "no leak, no trail";
    SetKillBetweenRenames(1);
    Qbsp("killed", LeakingBoxMap());
    SetKillBetweenRenames(-1);
    EXPECT_TRUE(Logged("leak file written to " + Path("killed", ".pts") + "\n")) << Log();
    const std::string trail = ReadTestFile(Path("killed", ".pts"));
    EXPECT_NE(trail, "") << "the trail is in place";
    EXPECT_EQ(ReadTestFile(bsp), oldBsp);
    EXPECT_TRUE(IsMixedSet(bsp));

    // The next run stops on an error of its map: it writes no trail and keeps the one there.
    ClearLog();
    ClearCompilerStop();
    Qbsp("killed", Worldspawn("") + PointEntity("info_player_start", 0, 0, 0));
    EXPECT_TRUE(Logged("The side files of " + bsp + " came from two compiles")) << Log();
    EXPECT_EQ(ReadTestFile(Path("killed", ".pts")), trail);
    EXPECT_FALSE(fs::exists(Path("killed", ".h1")));
    EXPECT_EQ(ReadTestFile(bsp), oldBsp);
    ClearCompilerStop();
}

// The full disk at each stage: the tool reports the file and why, and every file that was there
// before is as it was.
TEST_F(OutputFileTest, AFullDiskAtAnyStageKeepsEveryOldFile) {
    enum class Tool { kQbsp, kLight, kVis };
    struct Case {
        const char* map;
        Tool tool;
        const char* file;  // the file whose write fails
        std::int32_t bytesAllowed;
    };
    CompileAndLight("sealed", SealedBoxMap());
    CompileAndLight("leaking", LeakingBoxMap());
    const Case cases[] = {
        {"sealed", Tool::kQbsp, ".h1", 0},     {"sealed", Tool::kQbsp, ".h2", 20},
        {"sealed", Tool::kQbsp, ".prt", 4},    {"leaking", Tool::kQbsp, ".pts", 30},
        {"sealed", Tool::kQbsp, ".bsp", 0},    {"sealed", Tool::kQbsp, ".bsp", 5000},
        {"sealed", Tool::kLight, ".bsp", 124}, {"sealed", Tool::kVis, ".bsp", 3000},
    };
    for (const Case& c : cases) {
        const std::string path = Path(c.map, c.file);
        SCOPED_TRACE(path + " after " + std::to_string(c.bytesAllowed) + " bytes");
        const std::map<std::string, std::string> before = FilesOf(c.map);
        ASSERT_TRUE(before.contains(std::string(c.map) + c.file));
        SetWriteFault((std::string(c.file) + ".tmp").c_str(), c.bytesAllowed);
        ClearLog();
        ClearCompilerStop();
        bool failed = false;
        switch (c.tool) {
            case Tool::kQbsp:
                Qbsp(c.map, c.map == std::string("sealed") ? SealedBoxMap() : LeakingBoxMap());
                failed = ClassifyBspMessage(WriteErrorOf(path).c_str()) == BspMessageKind::kError;
                break;
            case Tool::kLight:
                LightMain(path.c_str(), gCompilerPrintHook, nullptr);
                failed =
                    ClassifyLightMessage(WriteErrorOf(path).c_str()) == LightMessageKind::kError;
                break;
            case Tool::kVis:
                failed = VisMain(path.c_str()) == 1 && !WriteErrorOf(path).empty();
                break;
        }
        EXPECT_TRUE(failed) << Log();
        EXPECT_TRUE(CompilerStopped());
        EXPECT_TRUE(FilesOf(c.map) == before) << "the old files changed";
        SetWriteFault(nullptr, 0);
    }
}

TEST_F(OutputFileTest, ACompileThatReportsAnErrorKeepsTheOldFiles) {
    CompileAndLight("emptied", SealedBoxMap());
    const std::map<std::string, std::string> before = FilesOf("emptied");
    Qbsp("emptied", Worldspawn("") + PointEntity("info_player_start", 0, 0, 0));
    EXPECT_TRUE(Logged("Entity with no valid brushes\n"));
    EXPECT_TRUE(Logged("The compile reported an error: " + Path("emptied", ".bsp") +
                       " was not written.  The first error: Entity with no valid brushes\n"));
    EXPECT_TRUE(FilesOf("emptied") == before) << "the old files changed";
}

// A run stopped between its renames (here the .bsp's fails, as a kill there leaves it) leaves the
// new side files beside the old .bsp: vis refuses the pair, and the next run removes them.
TEST_F(OutputFileTest, NoBspIsPairedWithAnotherRunsPortalFile) {
    CompileAndLight("mixed", SealedBoxMap());
    const std::string bsp = Path("mixed", ".bsp");
    const std::string oldBsp = ReadTestFile(bsp);
    const std::string oldPortals = ReadTestFile(Path("mixed", ".prt"));
    SetFlushFault(".bsp.tmp");
    Qbsp("mixed", LiquidRoomMap());
    SetFlushFault(nullptr);
    ASSERT_NE(WriteErrorOf(bsp), "") << Log();
    ASSERT_EQ(ReadTestFile(bsp), oldBsp);
    ASSERT_NE(ReadTestFile(Path("mixed", ".prt")), oldPortals) << "the new portal file is there";
    EXPECT_TRUE(IsMixedSet(bsp));

    ClearLog();
    EXPECT_EQ(VisMain(bsp.c_str()), 1);
    EXPECT_TRUE(Logged("compile the map again")) << Log();
    EXPECT_EQ(ReadTestFile(bsp), oldBsp);

    // A run that puts nothing in place (its map has an error) still takes the side files away,
    // but for the leak file (here empty: the map is sealed), which is about the map.
    ClearLog();
    ClearCompilerStop();
    Qbsp("mixed", Worldspawn("") + PointEntity("info_player_start", 0, 0, 0));
    EXPECT_TRUE(Logged("The side files of " + bsp + " came from two compiles")) << Log();
    EXPECT_EQ(FilesOf("mixed"),
              (std::map<std::string, std::string>{{"mixed.bsp", oldBsp}, {"mixed.pts", ""}}));

    // A good run puts a whole set in place, and no mark stays.
    ClearLog();
    ClearCompilerStop();
    Qbsp("mixed", LiquidRoomMap());
    EXPECT_FALSE(CompilerStopped()) << Log();
    EXPECT_FALSE(IsMixedSet(bsp));
    EXPECT_EQ(VisMain(bsp.c_str()), 0) << Log();
}

// A compile that fails after its leak report (here the .bsp cannot be written) keeps its other
// old files but puts the leak file it named in place, on one thread and on several.
TEST_F(OutputFileTest, AFailedCompileKeepsTheLeakFileItReported) {
    const std::string leak = Path("failing", ".pts");
    for (const std::int32_t threads : {1, 3}) {
        SCOPED_TRACE(threads);
        SetWorkThreadCount(threads);
        CompileAndLight("failing", SealedBoxMap());
        std::map<std::string, std::string> before = FilesOf("failing");
        ASSERT_EQ(before["failing.pts"], "") << "no leak, no trail";
        SetWriteFault(".bsp.tmp", 0);
        ClearCompilerStop();
        Qbsp("failing", LeakingBoxMap());
        SetWriteFault(nullptr, 0);
        ASSERT_NE(WriteErrorOf(Path("failing", ".bsp")), "") << Log();
        EXPECT_TRUE(Logged("leak file written to " + leak + "\n")) << Log();
        std::map<std::string, std::string> after = FilesOf("failing");
        EXPECT_NE(after["failing.pts"], "") << "the trail of the leak";
        after.erase("failing.pts");
        before.erase("failing.pts");
        EXPECT_TRUE(after == before) << "the other old files changed";
        ClearCompilerStop();
    }
    SetWorkThreadCount(0);
}

// What the leak file held at the moment the report named it ("no report" until it does).
std::string gTrailWhenNamed;
CompilerPrintHook gRecordingHook = nullptr;

void NoteTrailWhenNamed(const char* text) {
    if (IsBspLeakFileMessage(text)) {
        std::string path = std::string(text).substr(std::strlen(kLeakFileReport));
        while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
            path.pop_back();
        gTrailWhenNamed = fs::exists(path) ? ReadTestFile(path) : "no file";
    }
    gRecordingHook(text);
}

// The report names the leak file only once the whole trail is at that name, on one thread and
// on several (where the drawing hull is built beside the clipping hulls), over an older empty
// leak file; a trail that cannot be written is not named at all.
TEST_F(OutputFileTest, TheLeakFileHoldsTheTrailWhenTheReportNamesIt) {
    const std::string leak = Path("named", ".pts");
    for (const std::int32_t threads : {1, 4}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        SetWorkThreadCount(threads);
        CompileAndLight("named", SealedBoxMap());
        ASSERT_EQ(ReadTestFile(leak), "") << "no leak, no trail";
        gTrailWhenNamed = "no report";
        gRecordingHook = gCompilerPrintHook;
        gCompilerPrintHook = NoteTrailWhenNamed;
        WriteTestFile(Path("named", ".map"), LeakingBoxMap());
        QbspMain(Path("named", ".map").c_str(), Path("fixtures", ".wad").c_str(),
                 NoteTrailWhenNamed, nullptr);
        gCompilerPrintHook = gRecordingHook;
        const std::string trail = ReadTestFile(leak);
        EXPECT_NE(trail, "") << Log();
        EXPECT_TRUE(gTrailWhenNamed == trail)
            << "when named: " << gTrailWhenNamed.size() << " bytes; at the end: " << trail.size();

        // A full disk for the trail: the report says so, names no leak file, and the old one stays.
        CompileAndLight("named", SealedBoxMap());
        SetWriteFault(".pts.tmp", 30);
        ClearCompilerStop();
        Qbsp("named", LeakingBoxMap());
        SetWriteFault(nullptr, 0);
        EXPECT_NE(WriteErrorOf(leak), "") << Log();
        EXPECT_FALSE(Logged(kLeakFileReport)) << Log();
        EXPECT_EQ(ReadTestFile(leak), "");
        ClearCompilerStop();
        ClearLog();
    }
    SetWorkThreadCount(0);
}

// Files under the temporary names of the outputs (a stopped compile's, or the user's) are named
// once, in one warning of qbsp as it starts, consecutive names as a range, and left as they were;
// light and vis do not name them again.  When every name of an output is held, its write fails
// naming them.
TEST_F(OutputFileTest, FilesUnderTemporaryNamesAreNamedOnceAndKept) {
    const std::string bsp = Path("leftover", ".bsp");
    CompileAndLight("leftover", SealedBoxMap());
    EXPECT_FALSE(Logged(kHeldTemporaryNamesWarning));
    const std::vector<std::string> held = {bsp + ".tmp", bsp + ".1.tmp", bsp + ".2.tmp",
                                           Path("leftover", ".h1") + ".tmp",
                                           Path("leftover", ".h2") + ".4.tmp"};
    for (const std::string& name : held)
        WriteTestFile(name, "left by a stopped compile");
    ClearLog();
    Qbsp("leftover", SealedBoxMap());
    ASSERT_FALSE(CompilerStopped()) << Log();
    LightMain(bsp.c_str(), gCompilerPrintHook, nullptr);
    EXPECT_EQ(VisMain(bsp.c_str()), 0) << Log();
    std::vector<std::string> warnings;
    for (const std::string& call : Calls())
        if (call.starts_with(kHeldTemporaryNamesWarning)) warnings.push_back(call);
    ASSERT_EQ(warnings.size(), 1u) << Log();
    EXPECT_TRUE(warnings[0].ends_with("(5 files, left as they are: remove them by hand): " + bsp +
                                      ".tmp to " + bsp + ".2.tmp, " + held[3] + ", " + held[4] +
                                      "\n"))
        << warnings[0];
    EXPECT_EQ(ClassifyBspMessage(warnings[0].c_str()), BspMessageKind::kWarning);
    for (const std::string& name : held)
        EXPECT_EQ(ReadTestFile(name), "left by a stopped compile") << name;

    const std::string oldBsp = ReadTestFile(bsp);
    for (std::int32_t k = 3; k < kTemporaryNameTries; ++k)
        WriteTestFile(bsp + "." + std::to_string(k) + ".tmp", "");
    ClearLog();
    Qbsp("leftover", SealedBoxMap());
    EXPECT_EQ(WriteErrorOf(bsp), "Error writing " + bsp + ": all 100 temporary names beside it " +
                                     "are held, leftover.bsp.tmp and leftover.bsp.1.tmp to " +
                                     "leftover.bsp.99.tmp (a stopped run may have left them: " +
                                     "remove them to go on)")
        << Log();
    EXPECT_TRUE(Logged(" files, left as they are: remove them by hand): " + bsp + ".tmp to " + bsp +
                       ".99.tmp, "))
        << Log();
    EXPECT_EQ(ReadTestFile(bsp), oldBsp);
    for (std::int32_t k = 0; k < kTemporaryNameTries; ++k)
        fs::remove(TemporaryPathFor(bsp.c_str(), k));
    ClearCompilerStop();
}

// The leak file is about the map: whatever stops the compile after the drawing hull's leak (an
// error in a later entity, here a func_wall's face whose texture scale no cut can serve, or an
// older portal file that cannot be removed when the files are put in place), the file the report
// named is there with the trail, and the other old files stay as they were.
TEST_F(OutputFileTest, TheLeakFileStaysWhateverStopsTheCompileAfterTheLeak) {
    const std::string unsplittable =
        EntityBlock({{"classname", "func_wall"}}, BoxBrush(96, 96, 0, 128, 128, 32, "wall"));
    const std::string wallTooFine = [&] {
        std::string text = unsplittable;
        for (std::size_t at = 0; (at = text.find(" 0 0 0 1 1", at)) != std::string::npos;)
            text.replace(at, 10, " 0 0 0 0.00001 0.00001");
        return text;
    }();
    struct Case {
        const char* name;
        std::string map;
        bool portalFileStuck;  // the old portal file is a folder with a file in it
        const char* error;     // how the error the compile stops on begins
    };
    const std::string leaking = LeakingBoxMap();
    const Case cases[] = {
        {"later_error", leaking + wallTooFine, false, kUnsplitFaceError},
        {"stuck_portals", leaking, true, "Error writing "},
    };
    for (const std::int32_t threads : {1, 3}) {
        SetWorkThreadCount(threads);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(threads) + " threads");
            const std::string leak = Path(c.name, ".pts");
            CompileAndLight(c.name, SealedBoxMap());
            if (c.portalFileStuck) {
                fs::remove(Path(c.name, ".prt"));
                fs::create_directories(Path(c.name, ".prt") + "/inside");
            }
            std::map<std::string, std::string> before = FilesOf(c.name);
            ClearCompilerStop();
            ClearLog();
            Qbsp(c.name, c.map);
            EXPECT_TRUE(Logged("leak file written to " + leak + "\n")) << Log();
            bool stopped = false;
            for (const std::string& call : Calls())
                stopped = stopped || (call.starts_with(c.error) &&
                                      ClassifyBspMessage(call.c_str()) == BspMessageKind::kError);
            EXPECT_TRUE(stopped) << Log();
            std::map<std::string, std::string> after = FilesOf(c.name);
            EXPECT_NE(after[c.name + std::string(".pts")], "") << "the trail of the leak";
            after.erase(c.name + std::string(".pts"));
            before.erase(c.name + std::string(".pts"));
            // Stopped while it put its files in place, the run leaves the mark of a mixed set.
            if (c.portalFileStuck) after.erase(c.name + std::string(".bsp.mixed"));
            EXPECT_TRUE(after == before) << "the other old files changed";
            fs::remove_all(Path(c.name, ".prt"));
            fs::remove(MixedSetMarkFor(Path(c.name, ".bsp")));
        }
    }
    ClearCompilerStop();
    SetWorkThreadCount(0);
}

// Side files of a mixed set that cannot be removed (here a portal file that is a folder with a
// file in it, as a read-only folder holds every file even for an administrator) are named with
// the system's reason, beside those that were removed; the mark stays, so vis still refuses the
// pair.  An older side file this run did not make that cannot be removed fails the run too.
TEST_F(OutputFileTest, AMixedSetNamesTheSideFilesThatCouldNotBeRemoved) {
    CompileAndLight("stuck", SealedBoxMap());
    const std::string bsp = Path("stuck", ".bsp");
    const std::string oldBsp = ReadTestFile(bsp);
    const std::string portals = Path("stuck", ".prt");
    const std::string hull1 = Path("stuck", ".h1");
    const std::string hull2 = Path("stuck", ".h2");
    const std::string leak = Path("stuck", ".pts");
    WriteTestFile(MixedSetMarkFor(bsp), "");
    fs::remove(portals);
    fs::create_directories(portals + "/inside");
    const std::string lead = "The side files of " + bsp +
                             " came from two compiles (one was stopped while it put its files in "
                             "place): ";
    const auto reported = [&](const std::string& outcome) {
        for (const std::string& call : Calls())
            if (call.starts_with(lead)) return call.substr(lead.size());
        return "no report of the mixed set; wanted: " + outcome;
    };

    ClearLog();
    Qbsp("stuck", SealedBoxMap());
    const std::string partly = reported("some removed");
    // The leak file is about the map, not about the .bsp: it is not one of them.
    EXPECT_TRUE(partly.starts_with(hull1 + " and " + hull2 + " removed, " + portals + " ("))
        << partly;
    EXPECT_TRUE(partly.ends_with(") could not be removed.\n")) << partly;
    EXPECT_NE(WriteErrorOf(portals), "") << Log();
    EXPECT_TRUE(IsMixedSet(bsp));
    EXPECT_EQ(ReadTestFile(bsp), oldBsp);
    ClearLog();
    EXPECT_EQ(VisMain(bsp.c_str()), 1);
    EXPECT_TRUE(Logged("compile the map again")) << Log();

    // Nothing could be removed; the leaking map makes no portal file, and the old one that stays
    // fails the run instead of standing beside a .bsp it does not describe.
    for (const std::string& side : {leak, hull1, hull2})
        fs::remove(side);
    ClearCompilerStop();
    ClearLog();
    Qbsp("stuck", LeakingBoxMap());
    const std::string none = reported("none removed");
    EXPECT_TRUE(none.starts_with("none could be removed: " + portals + " (")) << none;
    EXPECT_TRUE(none.ends_with(").\n")) << none;
    EXPECT_NE(WriteErrorOf(portals), "") << Log();
    EXPECT_EQ(ReadTestFile(bsp), oldBsp);
    EXPECT_TRUE(IsMixedSet(bsp));

    // Once the folder is gone the set is removed as before, and a good run leaves no mark.
    fs::remove_all(portals);
    ClearCompilerStop();
    ClearLog();
    Qbsp("stuck", SealedBoxMap());
    EXPECT_EQ(reported("all removed"), "removed.\n");
    EXPECT_FALSE(CompilerStopped()) << Log();
    EXPECT_FALSE(IsMixedSet(bsp));
    EXPECT_TRUE(fs::is_regular_file(portals));
}

#ifndef _WIN32
// Runs a tool with every file it writes limited to `fileLimit` bytes, as a nearly full disk
// does; its exit status, or -1 when it did not exit.  Its output (through a pipe, which the limit
// does not cut) goes to `output`.
int RunWithFileLimit(const std::vector<std::string>& command, rlim_t fileLimit,
                     std::string* output) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], 1);
        dup2(pipeEnds[1], 2);
        close(pipeEnds[0]);
        // Past the limit a write fails with EFBIG instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{fileLimit, fileLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::vector<char*> arguments;
        for (const std::string& argument : command)
            arguments.push_back(const_cast<char*>(argument.c_str()));
        arguments.push_back(nullptr);
        execv(arguments[0], arguments.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    char buffer[4096];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output->append(buffer, static_cast<std::size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_F(OutputFileTest, TheToolsExitWithAnErrorOnAFullDiskAndKeepEveryOldFile) {
    struct Case {
        const char* tool;
        const char* failing;  // the first file the limit stops
        rlim_t limit;
    };
    CompileAndLight("tool", SealedBoxMap());
    // The .MAP that mapimport writes back has an older file too.
    WriteTestFile(Path("tool", ".out.map"), "// the older map\n");
    const std::map<std::string, std::string> before = FilesOf("tool");
    for (const Case& c :
         {Case{MW_QBSP_PATH, ".h1", 64}, Case{MW_LIGHT_PATH, ".bsp", 1024},
          Case{MW_VISMZW_PATH, ".bsp", 1024}, Case{MW_MAPIMPORT_PATH, ".out.map", 1024}}) {
        SCOPED_TRACE(c.tool);
        std::vector<std::string> command = {c.tool};
        if (c.tool == std::string(MW_QBSP_PATH)) {
            command.push_back(Path("tool", ".map"));
            command.push_back(Path("fixtures", ".wad"));
        } else if (c.tool == std::string(MW_MAPIMPORT_PATH)) {
            command.push_back(Path("tool", ".map"));
            command.push_back(Path("tool", ".out.map"));
        } else {
            command.push_back(Path("tool", ".bsp"));
        }
        std::string output;
        EXPECT_NE(RunWithFileLimit(command, c.limit, &output), 0);
        EXPECT_NE(
            output.find("Error writing " + Path("tool", c.failing) + ": " + SystemErrorText(EFBIG)),
            std::string::npos)
            << output;
        EXPECT_TRUE(FilesOf("tool") == before) << "the old files changed";
    }
}

// qbsp given a WAD2 file larger than one read may take (a sparse file) refuses it from its
// header as an error that names it: it exits with an error and writes no level.
TEST_F(OutputFileTest, QbspExitsWithAnErrorForAWad2FileLargerThanOneReadMayTake) {
    const std::vector<std::uint8_t> fixture = FixtureWad();
    const std::string wad = Path("huge", ".wad");
    WriteTestFile(wad, std::string(fixture.begin(), fixture.begin() + 12));
    fs::resize_file(wad, std::uintmax_t{1} << 30);
    WriteTestFile(Path("huge_wad", ".map"), SealedBoxMap());
    fs::remove(Path("huge_wad", ".bsp"));
    std::string output;
    EXPECT_EQ(
        RunWithFileLimit({MW_QBSP_PATH, Path("huge_wad", ".map"), wad}, RLIM_INFINITY, &output), 1);
    EXPECT_NE(output.find("Error reading " + wad + ": it is larger than one read may take\n"),
              std::string::npos)
        << output;
    EXPECT_FALSE(fs::exists(Path("huge_wad", ".bsp")));
    fs::remove(wad);
}
#endif

}  // namespace
