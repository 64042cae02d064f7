// Documents whose compressed body would inflate to hundreds of megabytes: each is refused as
// damaged at its first inflated piece, without taking the memory its body claims.  This test runs
// under a memory limit (natively the sanitizer's limit on the resident size, set in the CMake
// file): a read that inflated the whole body before looking at it would pass it and end the test.
#include <gtest/gtest.h>

#include <cstdint>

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
        DocumentPtr document = NewDocument();
        const std::int32_t result = ReadBytes(CompressedDocument(c.cmpd),
                                              [&](K_Stream* s) { return document->ReadWrite(s); });
        EXPECT_EQ(result, -1);  // damaged, not a lack of memory
    }
}
