// Documents whose compressed body would inflate to hundreds of megabytes: each is refused as
// damaged at its first inflated piece, without taking the memory its body claims.  This test runs
// under a memory limit (natively the sanitizer's limit on the resident size, set in the CMake
// file): a read that inflated the whole body before looking at it would pass it and end the test.
#include <gtest/gtest.h>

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

// A body of 500 MB at 250:1 that starts with one well-formed header of each of `tags`, each
// claiming all that follows it.
Bytes NestedBomb(const std::vector<std::string>& tags) {
    constexpr std::int64_t kMegabytes = 500;
    const std::int64_t headersBytes = 8 * static_cast<std::int64_t>(tags.size());
    Bytes head;
    for (const std::string& tag : tags) {
        const std::int64_t claimed =
            headersBytes - 8 - static_cast<std::int64_t>(head.size()) + (kMegabytes << 20);
        head = Join({head, Bytes(tag.begin(), tag.end()), Be32(claimed)});
    }
    return CompressedDocument(inflation_bombs::ZlibOfSparseBytes(kMegabytes, 1000, head));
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

// The same chunk inside one or two containers: the chunks are bounded by tag at every depth, and
// containers that hold nothing the reader knows are no document.
TEST(DocumentBombTest, AChunkInsideContainersCannotMakeTheBodyInflate) {
    const std::vector<std::string> forms[] = {
        {"ROOT", "ABCD"}, {"ROOT", "PRSM", "ABCD"}, {"OBJT", "ROOT", "ABCD"}, {"ROOT", "NAME"}};
    for (const auto& tags : forms) {
        std::string form;
        for (const std::string& tag : tags)
            form += tag + " ";
        SCOPED_TRACE(form);
        const ReadCost cost = MeasuredRead(NestedBomb(tags));
        EXPECT_EQ(cost.result, -1);
        EXPECT_LT(cost.peakGrowth, std::int64_t{64} << 20);
        std::printf("%srefused in %.3f s, peak resident size +%" PRId64 " KB\n", form.c_str(),
                    cost.seconds, cost.peakGrowth / 1024);
    }
}

// A chunk the reader does not know is passed over beside what it knows; a body of nothing it
// knows is damaged, not an empty document.
TEST(DocumentBombTest, ABodyOfNothingTheReaderKnowsIsRefused) {
    const Bytes unknown = Chunk("ABCD", Bytes(100, 7));
    const Bytes layers = Chunk("LAYR", Be16(0));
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadDocument(CompressedDocument(inflation_bombs::ZlibOfRepeats(c.body, 1))),
                  c.result);
    }
}
