// Documents whose compressed body would inflate to hundreds of megabytes: each is refused as
// damaged at its first inflated piece, without taking the memory its body claims.  This test runs
// under a memory limit (natively the sanitizer's limit on the resident size, set in the CMake
// file): a read that inflated the whole body before looking at it would pass it and end the test.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>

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
    constexpr std::int64_t kMegabytes = 500;
    for (const char* tag : {"ABCD", "KPRF", "PREF", "LAYR", "TXTB"}) {
        SCOPED_TRACE(tag);
        const Bytes head = Join({Bytes(tag, tag + 4), Be32(kMegabytes << 20)});
        const Bytes file =
            CompressedDocument(inflation_bombs::ZlibOfSparseBytes(kMegabytes, 1000, head));
        ResetPeakResident();
        const std::int64_t before = PeakResidentBytes();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(ReadDocument(file), -1);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took.count(), 0.5);
        if (before >= 0) {
            EXPECT_LT(PeakResidentBytes() - before, std::int64_t{64} << 20);
        }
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadDocument(CompressedDocument(inflation_bombs::ZlibOfRepeats(c.body, 1))),
                  c.result);
    }
}
