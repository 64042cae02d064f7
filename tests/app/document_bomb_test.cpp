// Documents whose compressed body would inflate to hundreds of megabytes: each is refused as
// damaged at its first inflated piece, without taking the memory its body claims.  This test runs
// under a memory limit (natively the sanitizer's limit on the resident size, set in the CMake
// file): a read that inflated the whole body before looking at it would pass it and end the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/document.h"
#include "document_test_support.h"
#include "inflation_bombs.h"
#include "stream_test_support.h"

namespace {

// A document of the current version whose compressed part holds `cmpd`.
Bytes CompressedDocument(const Bytes& cmpd) {
    return Chunk("MZW ", Join({{'K', 'M', 'D', 'L'},
                               Chunk("VERS", Be32(0x02000000)),
                               Chunk("CMPR", Join({Chunk("ZLIB", {}), Chunk("CMPD", cmpd)}))}));
}

std::int32_t ReadDocument(const Bytes& bytes) {
    DocumentPtr document = NewDocument();
    return ReadBytes(bytes, [&](K_Stream* s) { return document->ReadWrite(s); });
}

// The peak resident size since the last reset (ResetPeakResident), in bytes; -1 where the system
// does not tell it (only Linux does here).
std::int64_t PeakResidentBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
    return -1;
}

void ResetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// What reading a document took: its result, its time and the growth of the peak resident size
// (-1 where the system does not tell it).
struct ReadCost {
    std::int32_t result = 0;
    double seconds = 0;
    std::int64_t peakGrowth = -1;
};

ReadCost MeasuredRead(const Bytes& file) {
    ResetPeakResident();
    const std::int64_t before = PeakResidentBytes();
    const auto start = std::chrono::steady_clock::now();
    ReadCost cost;
    cost.result = ReadDocument(file);
    cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (before >= 0) cost.peakGrowth = PeakResidentBytes() - before;
    return cost;
}

// A body of `megabytes` at 250:1 that starts with one well-formed header of each of `tags`, each
// claiming all that follows it (a surface or a feature inside it first gives its 16-bit index).
Bytes NestedBomb(const std::vector<std::string>& tags, std::int64_t megabytes = 500) {
    const auto leadBytes = [&](std::size_t i) -> std::int64_t {
        return i + 1 < tags.size() && (tags[i] == "SURF" || tags[i] == "FEAT") ? 2 : 0;
    };
    std::int64_t headBytes = 0;
    for (std::size_t i = 0; i < tags.size(); ++i)
        headBytes += 8 + leadBytes(i);
    Bytes head;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        const std::int64_t claimed =
            headBytes - 8 - static_cast<std::int64_t>(head.size()) + (megabytes << 20);
        head = Join({head, Bytes(tags[i].begin(), tags[i].end()), Be32(claimed),
                     Bytes(static_cast<std::size_t>(leadBytes(i)), 0)});
    }
    return CompressedDocument(inflation_bombs::ZlibOfSparseBytes(megabytes, 1000, head));
}

std::string FormName(const std::vector<std::string>& tags) {
    std::string form;
    for (const std::string& tag : tags)
        form += tag + " ";
    return form;
}

}  // namespace

TEST(DocumentBombTest, ABodyThatIsNoChunksIsRefusedAtOnce) {
    const struct {
        const char* what;
        Bytes cmpd;
    } cases[] = {
        // 2 MB inflating to 500 MB at 250:1, under the ratio a chunk may inflate by.
        {"zeros with a byte every 1,000", inflation_bombs::ZlibOfSparseBytes(500, 1000)},
        // Half a megabyte, which may inflate to 128 MB.
        {"zeros", inflation_bombs::ZlibOfZeros(std::int64_t{512} << 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadDocument(CompressedDocument(c.cmpd)), -1);  // damaged, not short of memory
    }
}

// A body that starts with one well-formed chunk claiming all of its 500 MB: whatever the tag, the
// chunk cannot hold that much, and the document is refused at its first inflated piece.
TEST(DocumentBombTest, OneWellFormedChunkHeaderCannotMakeTheBodyInflate) {
    for (const char* tag : {"ABCD", "KPRF", "PREF", "LAYR", "TXTB"}) {
        SCOPED_TRACE(tag);
        const ReadCost cost = MeasuredRead(NestedBomb({tag}));
        EXPECT_EQ(cost.result, -1);
        EXPECT_LT(cost.seconds, 0.5);
        EXPECT_LT(cost.peakGrowth, std::int64_t{64} << 20);
    }
}

// Every tag the reader knows, and one it does not, as the leaf claiming the body inside the world,
// an object, a group, a surface, a feature and containers nested to the depth the check follows
// and one past it: no chunk the reader takes can hold that much where it stands (a shape or an
// attachment list no more than its own counts need), and a chunk it does not take there is passed
// over within a small allowance.  The bodies are of 96 MB, past the growth allowed.
TEST(DocumentBombTest, EveryTagClaimingTheBodyInsideContainersIsRefused) {
    const char* const tags[] = {
        "ABCD", "NAME", "DATA", "UNIT", "LGHT", "COLR", "PLGR", "POLY", "MESH", "SLIC", "PLTX",
        "SURF", "POSN", "VRAN", "TDAT", "PRSM", "PGRP", "CONN", "LOCK", "RIGD", "LNUM", "ELGT",
        "ESLC", "SUTX", "SFTX", "TXID", "TXOD", "TATR", "SUGR", "MZWD", "MZPL", "FEAT", "PREF",
        "CPRF", "KPRF", "LAYR", "TRAC", "CRED", "VWPT", "TXTB", "CMPR", "VERS", "ROOT"};
    const std::vector<std::vector<std::string>> containers = {{"ROOT"},
                                                              {"ROOT", "PRSM"},
                                                              {"ROOT", "PGRP"},
                                                              {"ROOT", "PRSM", "SURF"},
                                                              {"ROOT", "PRSM", "SURF", "FEAT"}};
    // Containers as deep as the check follows them, and one deeper, around a few leaves.
    std::vector<std::vector<std::string>> forms;
    for (const auto& around : containers) {
        for (const char* tag : tags) {
            forms.push_back(around);
            forms.back().push_back(tag);
        }
    }
    for (const std::size_t depth : {64, 65}) {
        for (const char* tag : {"ABCD", "NAME", "MESH", "SURF", "TDAT", "PRSM"}) {
            forms.push_back({"ROOT"});
            forms.back().resize(depth, "PRSM");
            forms.back().push_back(tag);
        }
    }
    double slowest = 0;
    std::int64_t largest = 0;
    for (const auto& form : forms) {
        SCOPED_TRACE(FormName(form));
        const ReadCost cost = MeasuredRead(NestedBomb(form, 96));
        EXPECT_EQ(cost.result, -1);
        EXPECT_LT(cost.seconds, 0.5);
        EXPECT_LT(cost.peakGrowth, std::int64_t{64} << 20);
        slowest = std::max(slowest, cost.seconds);
        largest = std::max(largest, cost.peakGrowth);
    }
    std::printf("slowest refusal %.3f s, largest growth of the peak resident size %" PRId64 " KB\n",
                slowest, largest / 1024);
}

// Many chunks of one tag in one container, each within what one such chunk may hold: a tag that
// its container's reader takes once is bounded once, so the repeats are refused at the first
// header past that bound.
TEST(DocumentBombTest, RepeatedChunksOfOneTagCannotMakeTheBodyInflate) {
    constexpr std::int64_t kChunkMegabytes = 16;
    constexpr std::int64_t kChunks = 30;
    const Bytes megabyte = inflation_bombs::SparseMegabyte(1000);
    const struct {
        std::vector<std::string> containers;
        const char* tag;
    } cases[] = {{{"ROOT", "PRSM"}, "DATA"},
                 {{"ROOT", "PRSM"}, "NAME"},
                 {{"ROOT"}, "TDAT"},
                 {{"ROOT", "PRSM", "SURF"}, "VRAN"},
                 {{"ROOT", "PRSM", "SURF", "FEAT"}, "DATA"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(FormName(c.containers) + c.tag);
        // 30 chunks of 16 MB, zeros with a byte every 1,000, after a surface's or a feature's
        // index.
        const Bytes header = Join({Bytes(c.tag, c.tag + 4), Be32(kChunkMegabytes << 20)});
        std::int64_t length = (8 + (kChunkMegabytes << 20)) * kChunks;
        Bytes head;
        for (auto tag = c.containers.rbegin(); tag != c.containers.rend(); ++tag) {
            const bool indexed = *tag == "SURF" || *tag == "FEAT";
            length += indexed ? 2 : 0;
            head = Join(
                {Bytes(tag->begin(), tag->end()), Be32(length), Bytes(indexed ? 2 : 0, 0), head});
            length += 8;
        }
        std::vector<inflation_bombs::Part> parts = {{&head, 1}};
        for (std::int64_t k = 0; k < kChunks; ++k) {
            parts.push_back({&header, 1});
            parts.push_back({&megabyte, kChunkMegabytes});
        }
        const ReadCost cost = MeasuredRead(CompressedDocument(inflation_bombs::ZlibOfParts(parts)));
        EXPECT_EQ(cost.result, -1);
        EXPECT_LT(cost.peakGrowth, std::int64_t{64} << 20);
        std::printf("%s%s x 30 refused in %.3f s, peak resident size +%" PRId64 " KB\n",
                    FormName(c.containers).c_str(), c.tag, cost.seconds, cost.peakGrowth / 1024);
    }
}

// A chunk the reader does not know is passed over beside what it knows; a body of nothing it
// knows, or where every object is left out, is damaged, not an empty document.
TEST(DocumentBombTest, ABodyOfNothingTheReaderKnowsIsRefused) {
    const Bytes unknown = Chunk("ABCD", Bytes(100, 7));
    const Bytes layers = Chunk("LAYR", Be16(0));
    // A flat triangle on the third axis, one unit thick; an object of nothing but a name.
    const Bytes prism = Chunk("PRSM", Chunk("POLY", Join({Be16(0),
                                                          {3, 1},
                                                          Be16(0),
                                                          Be32(0x10000),
                                                          Be32(0),
                                                          Bytes(16, 0),
                                                          Be16(3),
                                                          Be32(0),
                                                          Be32(0),
                                                          Be32(0x10000),
                                                          Be32(0),
                                                          Be32(0),
                                                          Be32(0x10000)})));
    const Bytes named = Chunk("PRSM", Chunk("NAME", Bytes(4, 'a')));
    const struct {
        const char* what;
        Bytes body;
        std::int32_t result;
    } cases[] = {
        {"an unknown chunk alone", unknown, -1},
        {"two unknown chunks", Join({unknown, Chunk("WXYZ", {})}), -1},
        {"an unknown chunk beside the layers", Join({unknown, layers}), 0},
        {"a world holding nothing known", Chunk("ROOT", Chunk("PRSM", unknown)), -1},
        {"a world holding its colours", Chunk("ROOT", Join({unknown, Chunk("COLR", Bytes(16, 0))})),
         0},
        {"a world holding a shape, which only an object takes",
         Chunk("ROOT", Chunk("MESH", Join({Be16(0), Be16(0)}))), -1},
        {"a world whose only object is left out", Chunk("ROOT", named), -1},
        {"a world keeping one of its two objects", Chunk("ROOT", Join({named, prism})), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadDocument(CompressedDocument(inflation_bombs::ZlibOfRepeats(c.body, 1))),
                  c.result);
    }
}
