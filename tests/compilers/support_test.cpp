// The compilers' support library: reporting, paths, tokens, numbers, byte order, CRC, files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "compiler_test_support.h"
#include "compilers/common/compiler_files.h"
#include "compilers/common/compiler_math.h"
#include "compilers/common/compiler_report.h"
#include "compilers/common/compiler_text.h"
#include "compilers/common/work_threads.h"

namespace {

using SupportTest = CompilerTest;

TEST_F(SupportTest, ErrorHandsTextAndLineBreakToTheHookInTwoCalls) {
    // The line break comes as a hook call of its own, after the text. A hook that counts calls
    // sees two for one error.
    CompilerError("abc");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"abc", "\n"}));
    EXPECT_FALSE(CompilerStopped());
}

TEST_F(SupportTest, StopReportsAndMarksTheRunUntilCleared) {
    // The stop adds the line end itself: the format has none, yet the log ends in one. The mark
    // then stays set until ClearCompilerStop, so a caller that goes on after a stop has to clear
    // it first.
    CompilerStop("table %s full at %i", "planes", 8192);
    EXPECT_EQ(Log(), "table planes full at 8192\n");
    EXPECT_TRUE(CompilerStopped());
    ClearCompilerStop();
    EXPECT_FALSE(CompilerStopped());
}

TEST_F(SupportTest, FormattedMessagesAreCutAtTheBufferSize) {
    // The text must be longer than the message buffer for the cut to show. What is left is one
    // character less than the buffer, as the terminating zero takes the last place.
    std::string huge(5000, 'x');
    CompilerPrint("%s", huge.c_str());
    EXPECT_EQ(Log().size(), static_cast<std::size_t>(kCompilerMessageBufferSize - 1));
}

// While a run holds the limit, each kind of report (its format) reaches the hook the first few
// times with its line end; plain texts always; the count of the rest follows when the outermost
// limit ends, and afterwards nothing is held back.
TEST_F(SupportTest, RepeatedReportsOfAKindStopAfterTheFirstFewAndAreCounted) {
    {
        const RepeatedReportLimit run;
        {
            const RepeatedReportLimit parse;  // only the outermost counts and reports
            for (int k = 0; k < 8; ++k)
                CompilerErrorF("Point %i off plane", k);
        }
        // The two kinds alternate, so each must keep its own count. The warnings show t0 to t4 and
        // lose two; the CompilerPrint lines are not held back and all seven appear.
        for (int k = 0; k < 7; ++k) {
            CompilerWarning("WARNING: texture %s not found\n", ("t" + std::to_string(k)).c_str());
            CompilerPrint("%i brushes read\n", k);
        }
        // The text matches what the format "Point %i off plane" would give for 9. It still gets
        // through, because a kind is told by its format and not by the finished text.
        CompilerError("Point 9 off plane");  // a kind of its own: no format
    }
    // This kind had used up its five inside the limit. It appears again here because the outermost
    // limit has ended.
    CompilerErrorF("Point %i off plane", 10);
    std::string expected;
    // Five of each kind are shown, which gives the counts at the end: 8 - 5 = 3 points and 7 - 5 =
    // 2 warnings. Each count quotes the first text of its kind, without the line end.
    for (int k = 0; k < 5; ++k)
        expected += "Point " + std::to_string(k) + " off plane\n";
    for (int k = 0; k < 7; ++k) {
        if (k < 5) expected += "WARNING: texture t" + std::to_string(k) + " not found\n";
        expected += std::to_string(k) + " brushes read\n";
    }
    expected +=
        "Point 9 off plane\n"
        "(3 more like \"Point 0 off plane\" left out)\n"
        "(2 more like \"WARNING: texture t0 not found\" left out)\n"
        "Point 10 off plane\n";
    EXPECT_EQ(Log(), expected);
}

TEST_F(SupportTest, AReportNamesItsBrushUnlessItsTextDoes) {
    const struct {
        const char* text;
        std::int32_t line;
        const char* described;
    } cases[] = {
        {"Mixed face contents in leafnode", 12,
         "Mixed face contents in leafnode (brush on line 12)"},
        {"Brush on line 12: more than 64 corners", 12, "Brush on line 12: more than 64 corners"},
        {"Brush on line 120: x", 12, "Brush on line 120: x (brush on line 12)"},
        {"WARNING: texture a not found\n", 0, "WARNING: texture a not found"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DescribeReport(c.text, c.line), c.described);
}

TEST_F(SupportTest, PathRoutinesTakeBothSeparators) {
    struct Case {
        const char* path;
        const char* withExtension;
        const char* withoutExtension;
        const char* folder;
        const char* base;
    };
    // A dot counts as an extension only in the last part of the path, so "my.maps/e1m1" still gets
    // ".bsp". With two dots the routines differ: for "x.tar.map" RemoveExtension cuts at the last
    // one and leaves "x.tar", while ExtractBaseName stops at the first and gives "x".
    const Case cases[] = {
        {"maps/e1m1", "maps/e1m1.bsp", "maps/e1m1", "maps/", "e1m1"},
        {"maps/e1m1.map", "maps/e1m1.map", "maps/e1m1", "maps/", "e1m1"},
        {"my.maps/e1m1", "my.maps/e1m1.bsp", "my.maps/e1m1", "my.maps/", "e1m1"},
        {"a.b/c", "a.b/c.bsp", "a.b/c", "a.b/", "c"},
        {"C:\\Game.1\\maps\\start", "C:\\Game.1\\maps\\start.bsp", "C:\\Game.1\\maps\\start",
         "C:\\Game.1\\maps\\", "start"},
        {"C:\\maps\\x.tar.map", "C:\\maps\\x.tar.map", "C:\\maps\\x.tar", "C:\\maps\\", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string path = c.path;
        AddDefaultExtension(path, ".bsp");
        EXPECT_EQ(path, c.withExtension);
        // AddDefaultExtension and RemoveExtension change the string in place, so the second one
        // needs a new copy of the path.
        path = c.path;
        RemoveExtension(path);
        EXPECT_EQ(path, c.withoutExtension);
        EXPECT_EQ(ExtractFolder(c.path), c.folder);
        EXPECT_EQ(ExtractBaseName(c.path), c.base);
    }
    std::string path = "maps/e1m1.map";
    // The result is the position of the separator, 4 in "maps/e1m1.map", which is also the length
    // left after the cut. The separator itself goes too.
    EXPECT_EQ(CutLastPathPart(path), 4);
    EXPECT_EQ(path, "maps");
    EXPECT_EQ(ExtractExtensionOf("maps/e1m1.map"), "map");
    EXPECT_EQ(ExtractExtensionOf("maps/e1m1"), "");
}

TEST_F(SupportTest, ToolFoldersComeFromTheFirstQuakeInThePath) {
    // The tool folder ends right after the "QUAKE" part and the game folder one part further down.
    // Both keep their closing separator, so a file name can be appended directly.
    SetToolFoldersFromPath("C:\\Games\\QUAKE\\id1\\maps\\start.map");
    EXPECT_EQ(gToolFolder, "C:\\Games\\QUAKE\\");
    EXPECT_EQ(gGameFolder, "C:\\Games\\QUAKE\\id1\\");
    EXPECT_EQ(ExpandPath("gfx.wad"), "C:\\Games\\QUAKE\\gfx.wad");
    // A path that starts at the root is handed back unchanged; the relative one above gets the
    // tool folder put in front.
    EXPECT_EQ(ExpandPath("/abs/gfx.wad"), "/abs/gfx.wad");
    // Both folders are globals and outlive this test. Left set, they would change what ExpandPath
    // gives to whatever runs later in the process.
    gToolFolder.clear();
    gGameFolder.clear();
}

TEST_F(SupportTest, ParseTokenSplitsQuotesBracesAndComments) {
    const char* text = "{ \"classname\" \"light\" }";
    std::vector<std::string> tokens;
    // ParseToken returns the place to go on from and leaves the token in gParseToken. Each call
    // overwrites that buffer, so the token is copied before the next one. Null means the text
    // ended without another token.
    while ((text = ParseToken(text)) != nullptr)
        tokens.push_back(gParseToken);
    EXPECT_EQ(tokens, (std::vector<std::string>{"{", "classname", "light", "}"}));
    EXPECT_TRUE(gParseEndOfText);

    tokens.clear();
    // The comment is skipped up to the line break, with the parenthesis inside it. The single
    // quote is a token by itself, but a double quote in the middle of a word does not open a
    // string, so e"f stays in one piece.
    text = "a(b)// note ( x\n  c:d'e\"f";
    while ((text = ParseToken(text)) != nullptr)
        tokens.push_back(gParseToken);
    EXPECT_EQ(tokens, (std::vector<std::string>{"a", "(", "b", ")", "c", ":", "d", "'", "e\"f"}));
}

TEST_F(SupportTest, ParseTokenKeepsTheStartOfAnOverlongToken) {
    std::string text(kMaxParseToken + 10, 'q');
    const char* after = ParseToken(text.c_str());
    EXPECT_EQ(std::strlen(gParseToken), static_cast<std::size_t>(kMaxParseToken));
    // The whole run of characters is consumed, not just the part that was kept. The ten extra ones
    // are dropped and do not come back as a second token.
    EXPECT_EQ(*after, 0);
    EXPECT_EQ(Log(), "ParseToken: token too long\n");
}

TEST_F(SupportTest, NumbersInHexAndDecimal) {
    EXPECT_EQ(ParseNumberText("$1F"), 31);
    EXPECT_EQ(ParseNumberText("0x1f"), 31);
    EXPECT_EQ(ParseNumberText("31"), 31);
    EXPECT_EQ(Log(), "");
    // A bad digit is reported but still takes its place with the value 0: "1g" gives 1 * 16 + 0 =
    // 16.
    EXPECT_EQ(ParseHexNumber("1g"), 0x10);
    EXPECT_EQ(Log(), "Bad hex number: 1g\n");
    EXPECT_EQ(LeadingInteger("12.75"), 12);
    // Overflow is handled differently by the two routines: the integer stops at the largest 32-bit
    // value, while the decimal falls back to 0 and not to infinity.
    EXPECT_EQ(LeadingInteger("99999999999"), INT32_MAX);
    EXPECT_EQ(LeadingDecimal("1e999"), 0.0);
    EXPECT_EQ(CompareNoCase("Sky4", "SKY4"), 0);
    EXPECT_EQ(CompareNoCaseN("skyline", "SKY", 3), 0);
    // When one text is the beginning of the other, the shorter sorts first. The call with a length
    // of 3 above sees the two as equal.
    EXPECT_EQ(CompareNoCase("sky", "skyline"), -1);
}

TEST_F(SupportTest, ByteOrderOfFilesIsLittleEndian) {
    // The expected values hold on a little-endian machine, where the big-endian routines reverse
    // the bytes and the little-endian ones return their argument as it is.
    EXPECT_EQ(LongFromBigEndian(0x01020304), 0x04030201);
    EXPECT_EQ(ShortFromBigEndian(0x0102), 0x0201);
    EXPECT_EQ(LongFromLittleEndian(0x01020304), 0x01020304);
    EXPECT_EQ(FloatFromLittleEndian(1.5f), 1.5f);
    // One swap of 1.5f, whose bytes are 3F C0 00 00, gives a tiny number that says little by
    // itself. Swapping twice must bring the first value back.
    EXPECT_EQ(FloatFromBigEndian(FloatFromBigEndian(1.5f)), 1.5f);
}

TEST_F(SupportTest, CrcOfTheNineDigitsIsTheCheckValue) {
    std::uint16_t crc;
    CrcStart(&crc);
    for (const char* c = "123456789"; *c; ++c)
        CrcAddByte(&crc, static_cast<std::uint8_t>(*c));
    // This is the well-known check value of the 16-bit CRC with polynomial 0x1021 that starts from
    // 0xFFFF. Starting from 0 would give 0x31C3, so the test covers CrcStart as well as the steps.
    EXPECT_EQ(CrcResult(crc), 0x29B1);
}

TEST_F(SupportTest, NormalizingTheZeroVectorLeavesItAlone) {
    float zero[3] = {0, 0, 0};
    // Dividing by a length of 0 would fill the vector with NaN. The returned 0 tells the caller
    // that there was no direction.
    EXPECT_EQ(VectorNormalize(zero), 0.0);
    EXPECT_EQ(zero[0], 0.0f);
    float v[3] = {3, 0, 4};
    EXPECT_DOUBLE_EQ(VectorNormalize(v), 5.0);
    EXPECT_FLOAT_EQ(v[0], 0.6f);
    float a[3] = {1, 2, 3};
    // The two values of b lie on either side of the tolerance: a difference of 0.0009 still counts
    // as equal, 0.0011 does not.
    float b[3] = {1.0009f, 2, 3};
    EXPECT_EQ(VectorsNearlyEqual(a, b), 1);
    b[0] = 1.0011f;
    EXPECT_EQ(VectorsNearlyEqual(a, b), 0);
}

TEST_F(SupportTest, SineAndCosineOfWholeDegrees) {
    const struct {
        std::int32_t degrees;
        double sine, cosine;
    } rightAngles[] = {{0, 0, 1},    {90, 1, 0},  {180, 0, -1}, {270, -1, 0},
                       {-90, -1, 0}, {360, 0, 1}, {450, 1, 0},  {-720, 0, 1}};
    // These are compared exactly. The C library's sine of pi as a double is about 1.2e-16 and not
    // 0, so passing radians straight through would fail here.
    for (const auto& c : rightAngles) {
        double s, co;
        SineCosineOfDegrees(c.degrees, &s, &co);
        EXPECT_EQ(s, c.sine) << c.degrees;
        EXPECT_EQ(co, c.cosine) << c.degrees;
    }
    // Every other angle agrees with the C library to the last bits, and to every bit between
    // the two flavours: the bytes of the float values hash to one number.
    std::uint32_t hash = 2166136261u;
    for (std::int32_t degrees = -720; degrees <= 720; ++degrees) {
        double s, co;
        SineCosineOfDegrees(degrees, &s, &co);
        // The remainder keeps the sign of a negative angle in C++, so 360 is added and the
        // remainder taken again: -90 becomes 270, and 360 becomes 0.
        const double radians = ((degrees % 360 + 360) % 360) / 180.0 * 3.14159265358979323846;
        EXPECT_NEAR(s, std::sin(radians), 1e-15) << degrees;
        EXPECT_NEAR(co, std::cos(radians), 1e-15) << degrees;
        // The division and the rounding to float are part of what is hashed, so a difference in
        // either shows up too. The bytes also hold the sign of a zero, which the exact comparisons
        // above ignore.
        const float values[2] = {static_cast<float>(s / 3), static_cast<float>(co / 2.25)};
        unsigned char bytes[sizeof values];
        std::memcpy(bytes, values, sizeof values);
        for (unsigned char b : bytes)
            hash = (hash ^ b) * 16777619u;
    }
    // The number depends on the order and range of the loop: 1441 angles with 8 bytes each.
    // Changing the range, the divisors or the order of the two values calls for a new number.
    EXPECT_EQ(hash, 71197467u);
}

TEST_F(SupportTest, WholeFilesRoundTripWithATerminatingZero) {
    ASSERT_TRUE(WriteWholeFile("support_whole.bin", "ab\0c", 4));
    std::vector<char> buffer;
    EXPECT_EQ(ReadWholeFile("support_whole.bin", &buffer), 4);
    // The length is passed because the data has a zero in the middle; without it the string would
    // end after "ab". The buffer holds five characters for a file of four, the last being the
    // added zero.
    EXPECT_EQ(std::string(buffer.data(), 5), std::string("ab\0c\0", 5));
    EXPECT_GE(FileModifiedTime("support_whole.bin"), 0);
    EXPECT_EQ(Log(), "");
}

TEST_F(SupportTest, MissingFilesAreReportedNeverUsed) {
    std::vector<char> buffer;
    // The failure value is -1, so that a missing file can be told from an empty one.
    EXPECT_EQ(ReadWholeFile("no_such_folder/no_such_file.map", &buffer), -1);
    EXPECT_TRUE(buffer.empty());
    // Searching backwards from position 0 tests whether the log begins with this text. What
    // follows the colon is left open.
    EXPECT_EQ(Log().rfind("Error opening no_such_folder/no_such_file.map: ", 0), 0u);
    EXPECT_EQ(OpenFileForReading(""), nullptr);
    EXPECT_FALSE(ReadFileExactly(nullptr, buffer.data(), 0));
    EXPECT_EQ(FileModifiedTime("no_such_folder/no_such_file.map"), -1);
}

TEST_F(SupportTest, FoldersOfAPathAreMadeOnce) {
    // The source is the file that WholeFilesRoundTripWithATerminatingZero writes, so that test has
    // to run earlier in the same folder.
    CopyFileMakingFolders("support_whole.bin", "support_made/a/b/copy.bin");
    EXPECT_EQ(ReadTestFile("support_made/a/b/copy.bin"), std::string("ab\0c", 4));
    // The folders exist by now, and finding them there must not be logged as a failed mkdir.
    CreateFoldersOfPath("support_made/a/b/again.bin");
    EXPECT_FALSE(Logged("mkdir"));
}

// One way of running the work: the number handed to SetWorkThreadCount, and whether the run starts
// its own threads or uses the kept ones. The tests below must give the same texts for each of
// them.
struct WorkRun {
    std::int32_t threads;
    ItemThreads itemThreads;
};

// Runs `count` items as `how` says: each compute prints "c<item>", each commit "m<item>";
// `computeAlso` runs inside each compute.  The commits in their order.
std::vector<int> RunPrintingItems(const WorkRun& how, std::int32_t count,
                                  const std::function<void(std::int32_t)>& computeAlso) {
    SetWorkThreadCount(how.threads);
    std::vector<int> commits;
    RunOrderedWork(
        count,
        [&](std::int32_t item, std::int32_t thread) {
            EXPECT_LT(thread, how.threads);
            CompilerPrint("c%i ", item);
            computeAlso(item);
        },
        [&](std::int32_t item) {
            CompilerPrint("m%i ", item);
            // The vector is filled without a lock. That relies on commits running one at a time,
            // which is also what makes their order testable.
            commits.push_back(item);
        },
        {}, how.itemThreads);
    // The thread count is a global setting and 0 puts back the default. An exception from the run
    // leaves before this line, so a test that expects one has to reset the count itself.
    SetWorkThreadCount(0);
    return commits;
}

std::string ComputeCommitLog(int items) {
    std::string log;
    for (int k = 0; k < items; ++k)
        log += "c" + std::to_string(k) + " m" + std::to_string(k) + " ";
    return log;
}

class WorkThreadsTest : public CompilerTest, public ::testing::WithParamInterface<WorkRun> {};

TEST_P(WorkThreadsTest, CommitsFollowTheItemsWithTheirComputesTextsJustBefore) {
    std::vector<int> commits = RunPrintingItems(GetParam(), 60, [](std::int32_t) {});
    ASSERT_EQ(commits.size(), 60u);
    EXPECT_EQ(Log(), ComputeCommitLog(60));
    EXPECT_FALSE(CompilerStopped());
    // Kept threads must not count as running once the run is over, so 0 is expected in those modes
    // too.
    EXPECT_EQ(RunningWorkThreads(), 0);
}

TEST_P(WorkThreadsTest, AStopInAnItemEndsTheRunAtThatItemsCommit) {
    std::vector<int> commits = RunPrintingItems(GetParam(), 60, [](std::int32_t item) {
        // The stop takes effect at the item's turn. Items 0 to 7 are committed, eight in all, and
        // "full" lands between c7 and m7, even if item 9 was computed earlier on another thread.
        if (item == 7) CompilerStop("full");
        // A later item stopping too is never seen: the run ended before its turn.
        if (item == 9) CompilerStop("later");
    });
    EXPECT_EQ(commits.size(), 8u);
    std::string expected = ComputeCommitLog(7) + "c7 full\nm7 ";
    EXPECT_EQ(Log(), expected);
    EXPECT_TRUE(CompilerStopped());
    EXPECT_EQ(RunningWorkThreads(), 0);
}

TEST_P(WorkThreadsTest, ACancelEndsTheRunWithTheCommitsSoFarInOrder) {
    std::vector<int> commits = RunPrintingItems(GetParam(), 2000, [](std::int32_t item) {
        if (item == 20) RequestCompilerCancel();
    });
    EXPECT_TRUE(CompilerStopped());
    // Item 20 asked for the cancel before its turn came, so nothing after it is committed.
    EXPECT_LE(commits.size(), 21u);
    // How many items are committed depends on timing, so the count has just an upper limit.
    // Whatever was committed must still be 0, 1, 2 and so on without a gap.
    for (std::size_t k = 0; k < commits.size(); ++k)
        EXPECT_EQ(commits[k], static_cast<int>(k));
    EXPECT_EQ(RunningWorkThreads(), 0);
    ClearCompilerStop();
    EXPECT_FALSE(CompilerStopped());
}

TEST_P(WorkThreadsTest, AnExceptionOfAComputeReachesTheCallerAfterEveryThreadEnded) {
    EXPECT_THROW(RunPrintingItems(GetParam(), 50,
                                  [](std::int32_t item) {
                                      // An exception that leaves a thread's own function ends the
                                      // program. It therefore has to be carried over to the
                                      // calling thread and thrown again there.
                                      if (item == 3) throw std::bad_alloc();
                                  }),
                 std::bad_alloc);
    EXPECT_EQ(RunningWorkThreads(), 0);
    SetWorkThreadCount(0);
}

// A run inside an item of a run on the kept threads finds them taken and starts its own; what it
// prints, on whichever thread, lands in the outer item's texts in its order.
TEST_P(WorkThreadsTest, ARunInsideAnItemKeepsItsTextsInThatItem) {
    const WorkRun how = GetParam();
    std::string expected;
    for (int outer = 0; outer < 12; ++outer) {
        expected += "c" + std::to_string(outer) + " ";
        for (int inner = 0; inner < 6; ++inner)
            expected += std::to_string(outer) + "." + std::to_string(inner) + " ";
        expected += "m" + std::to_string(outer) + " ";
    }
    // The inner run prints from its commits, so its texts have a fixed order: outer item 0 gives
    // "c0 0.0 0.1 0.2 0.3 0.4 0.5 m0 ".
    RunPrintingItems(how, 12, [&](std::int32_t outer) {
        RunOrderedWork(
            6, [](std::int32_t, std::int32_t) {},
            [outer](std::int32_t inner) { CompilerPrint("%i.%i ", outer, inner); }, {},
            how.itemThreads);
    });
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(RunningWorkThreads(), 0);
}

// The texts of each item's hook call, with the brush the hook was told they are about.
std::vector<std::pair<std::string, std::int32_t>> gTextsWithBrush;
// The hook is a plain function and cannot carry state, so the pairs go to a global list. The brush
// is asked for during the call, while it still belongs to this text.
void RecordTextWithBrush(const char* text) {
    gTextsWithBrush.emplace_back(text, CompilerMessageBrushLine());
}

// Reports computed on the work threads are counted in the items' order when their turn comes,
// each with the brush its item named.
TEST_P(WorkThreadsTest, ReportsOfItemsAreCountedInTurnWithTheirBrushes) {
    const WorkRun how = GetParam();
    SetWorkThreadCount(how.threads);
    gTextsWithBrush.clear();
    gCompilerPrintHook = RecordTextWithBrush;
    {
        const RepeatedReportLimit run;
        RunOrderedWork(
            40,
            [](std::int32_t item, std::int32_t) {
                // The brush applies as long as this object lives, so it must be declared before
                // the report. A report held until its item's turn reaches the hook after the
                // object is gone, so the brush has to be kept with the text.
                const CompilerMessageBrush about(100 + item);
                CompilerErrorF("face %i of the brush is bad", item);
            },
            [](std::int32_t) {}, {}, how.itemThreads);
    }
    SetWorkThreadCount(0);
    std::vector<std::pair<std::string, std::int32_t>> expected;
    for (std::int32_t item = 0; item < kRepeatedReportsShown; ++item) {
        expected.emplace_back("face " + std::to_string(item) + " of the brush is bad", 100 + item);
        // The line end is a hook call of its own and must name the same brush as the text before
        // it.
        expected.emplace_back("\n", 100 + item);
    }
    // Of 40 reports five are shown, which leaves 35. The count is written when the limit ends,
    // outside any item, so it has no brush and its line is 0.
    expected.emplace_back("(35 more like \"face 0 of the brush is bad\" left out)\n", 0);
    EXPECT_EQ(gTextsWithBrush, expected);
}

// One thread gives the plain sequential order that the others must reproduce. Eight threads leave
// more room for items to finish out of turn.
INSTANTIATE_TEST_SUITE_P(Threads, WorkThreadsTest,
                         ::testing::Values(WorkRun{1, ItemThreads::kStartedPerRun},
                                           WorkRun{2, ItemThreads::kStartedPerRun},
                                           WorkRun{8, ItemThreads::kStartedPerRun},
                                           WorkRun{2, ItemThreads::kKeptWithCaller},
                                           WorkRun{8, ItemThreads::kKeptWithCaller}));

TEST(WorkThreadCountTest, OptionTakesWholeNumbersUpToTheLimit) {
    struct Case {
        const char* text;
        bool valid;
        std::int32_t count;
    };
    const Case cases[] = {{"0", true, 0},   {"1", true, 1},   {"8", true, 8},
                          {"64", true, 64}, {"65", false, 0}, {"-1", false, 0},
                          {"", false, 0},   {"2x", false, 0}, {"99999999999", false, 0}};
    for (const Case& c : cases) {
        // The starting value is one that no valid text gives, so a call that reports success
        // without storing a count is noticed.
        std::int32_t count = -5;
        EXPECT_EQ(ParseWorkThreadCount(c.text, &count), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(count, c.count) << c.text;
        }
    }
    SetWorkThreadCount(0);
    EXPECT_EQ(WorkThreadCount(), CoreCount());
    SetWorkThreadCount(3);
    EXPECT_EQ(WorkThreadCount(), 3);
    SetWorkThreadCount(0);
}

// The tree stages of the compilers recurse as deep as their trees (thousands of levels) on the
// caller's thread: the main thread must hold a few megabytes of frames in both flavours (the
// windows program asks for its stack size at link time; Windows' default is 1 MB).
[[gnu::noinline]] std::uint32_t RecurseWithFrames(int depth) {
    // Volatile keeps the compiler from dropping the array, and the addition after the inner call
    // keeps the recursion from becoming a loop. Without either, the stack would hardly be used.
    volatile std::uint8_t frame[512];
    for (std::size_t k = 0; k < sizeof frame; ++k)
        frame[k] = static_cast<std::uint8_t>(depth + k);
    const std::uint32_t below = depth > 0 ? RecurseWithFrames(depth - 1) : 0;
    return below + frame[depth % sizeof frame];
}

TEST(CompilerStackTest, MainThreadHoldsRecursionThousandsDeep) {
    // 8001 frames of at least 512 bytes make about 4.1 million bytes. A stack that is too small
    // crashes during the recursion; the comparison just makes use of the result.
    EXPECT_GT(RecurseWithFrames(8000), 0u);  // over 4 MB of frames
}

}  // namespace
