// The BSP compiler's records and their pools.
#include <gtest/gtest.h>

#include <vector>

#include "compiler_test_support.h"
#include "compilers/qbsp/compile_records.h"

namespace {

using CompileRecordsTest = CompilerTest;

TEST_F(CompileRecordsTest, ARecordMadeAgainFromItsPoolIsZeroFilled) {
    // Enough faces and windings to fill whole blocks, dirtied, freed and made again.
    std::vector<CompileFace*> faces;
    std::vector<Winding*> windings;
    for (int k = 0; k < 600; ++k) {
        faces.push_back(AllocFace());
        faces.back()->numpoints = 7;
        faces.back()->points[5][1] = 3;
        faces.back()->contents[1] = -2;
        windings.push_back(NewWinding(8));
        windings.back()->numpoints = 3;
        windings.back()->points[2][2] = 9;
    }
    for (int k = 0; k < 600; ++k) {
        FreeFace(faces[static_cast<std::size_t>(k)]);
        ReleaseWinding(windings[static_cast<std::size_t>(k)]);
    }
    for (int k = 0; k < 600; ++k) {
        CompileFace* face = AllocFace();
        Winding* winding = NewWinding(4);
        ASSERT_EQ(face->planenum, -1);
        ASSERT_EQ(face->numpoints, 0);
        ASSERT_EQ(face->points[5][1], 0);
        ASSERT_EQ(face->contents[1], 0);
        ASSERT_EQ(face->next, nullptr);
        ASSERT_EQ(winding->numpoints, 0);
        ASSERT_EQ(winding->maxpoints, 4);
        ASSERT_EQ(winding->points[2][2], 0);
        faces[static_cast<std::size_t>(k)] = face;
        windings[static_cast<std::size_t>(k)] = winding;
    }
    for (int k = 0; k < 600; ++k) {
        FreeFace(faces[static_cast<std::size_t>(k)]);
        ReleaseWinding(windings[static_cast<std::size_t>(k)]);
    }
    EXPECT_EQ(FaceCounts().live, 0);
    EXPECT_EQ(WindingCounts().live, 0);
    ReleaseRecordPools();
}

#if defined(__SANITIZE_ADDRESS__)
TEST_F(CompileRecordsTest, AFreedRecordStaysOutOfBoundsForTheAddressSanitizer) {
    EXPECT_DEATH(
        {
            CompileFace* face = AllocFace();
            FreeFace(face);
            volatile std::int32_t points = face->numpoints;
            (void)points;
        },
        "use-after-poison");
}
#endif

}  // namespace
