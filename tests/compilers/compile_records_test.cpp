// The BSP compiler's records and their pools.
#include <gtest/gtest.h>

#include <vector>

#include "compiler_test_support.h"
#include "compilers/qbsp/compile_records.h"
#include "core/sanitizer.h"

namespace {

using CompileRecordsTest = CompilerTest;

// All 600 faces and windings go back before the first is made again, so the second pass can be
// served from used slots as well as unused ones. The values written in the first pass differ from
// the ones asserted in the second, so a field that kept its old value fails at once.
TEST_F(CompileRecordsTest, ARecordMadeAgainFromItsPoolHasItsFieldsCleared) {
    // Enough faces and windings to fill whole blocks, dirtied, freed and made again.
    std::vector<CompileFace*> faces;
    std::vector<Winding*> windings;
    for (int k = 0; k < 600; ++k) {
        faces.push_back(AllocFace());
        faces.back()->numpoints = 7;
        faces.back()->points[5][1] = 3;
        faces.back()->contents[1] = -2;
        // The room is 8 here and 4 in the second pass, so a maxpoints kept from the first use
        // would show up as 8.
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
        // A cleared face is not all zeros: planenum starts at -1, so filling the record with zero
        // bytes is not enough.
        ASSERT_EQ(face->planenum, -1);
        ASSERT_EQ(face->numpoints, 0);
        ASSERT_EQ(face->contents[1], 0);
        ASSERT_EQ(face->next, nullptr);
        ASSERT_EQ(winding->numpoints, 0);
        ASSERT_EQ(winding->maxpoints, 4);
        faces[static_cast<std::size_t>(k)] = face;
        windings[static_cast<std::size_t>(k)] = winding;
    }
    for (int k = 0; k < 600; ++k) {
        FreeFace(faces[static_cast<std::size_t>(k)]);
        ReleaseWinding(windings[static_cast<std::size_t>(k)]);
    }
    // Each kind was made 1,200 times and given back 1,200 times, so any other count means a record
    // was lost or returned twice.
    EXPECT_EQ(FaceCounts().live, 0);
    EXPECT_EQ(WindingCounts().live, 0);
    ReleaseRecordPools();
}

TEST_F(CompileRecordsTest, WindingsOfEveryRoomKeepTheirPointsApart) {
    // Rooms at and past each size class's edge, every point written with its winding's tag, all
    // live at once; then every other one given back and as many made again from freed and fresh
    // slots.
    const std::int32_t rooms[] = {0, 4, 8, 9, 16, 17, 32, 33, kMaxWindingPoints};
    struct Tagged {
        Winding* winding;
        float tag;
    };
    std::vector<Tagged> windings;
    float nextTag = 0;
    // The first round makes 9 rooms x 100 copies = 900 windings and keeps 450; the second adds
    // 900, checks 1,350 and keeps 675. The check therefore also covers older windings whose
    // neighbours were freed and reused.
    for (int round = 0; round < 2; ++round) {
        for (int copy = 0; copy < 100; ++copy) {
            for (std::int32_t room : rooms) {
                Winding* winding = NewWinding(room);
                ASSERT_EQ(winding->numpoints, 0);
                ASSERT_EQ(winding->maxpoints, room);
                // Point i holds tag + i, so tags 100 apart keep the values of different windings
                // distinct for rooms up to 100. The last tag is 180000, well below 2^24, so a
                // float holds every value exactly and ASSERT_EQ can compare without a tolerance.
                nextTag += 100;
                for (std::int32_t i = 0; i < room; ++i) {
                    for (int k = 0; k < 3; ++k)
                        winding->points[i][k] = nextTag + static_cast<float>(i);
                }
                winding->numpoints = room;
                windings.push_back({winding, nextTag});
            }
        }
        for (const Tagged& w : windings) {
            for (std::int32_t i = 0; i < w.winding->numpoints; ++i)
                ASSERT_EQ(w.winding->points[i][0], w.tag + static_cast<float>(i));
        }
        std::vector<Tagged> kept;
        for (std::size_t w = 0; w < windings.size(); ++w) {
            // Nine rooms is an odd number, so in the first round a room at an even position in one
            // copy is at an odd one in the next: every room is both freed and kept.
            if (w % 2 == 0) {
                ReleaseWinding(windings[w].winding);
            } else {
                kept.push_back(windings[w]);
            }
        }
        windings = kept;
    }
    for (const Tagged& w : windings)
        ReleaseWinding(w.winding);
    EXPECT_EQ(WindingCounts().live, 0);
    ReleaseRecordPools();
}

TEST_F(CompileRecordsTest, ACopiedFaceHasTheFieldsAndUsedPointsOfItsOriginal) {
    CompileFace* face = AllocFace();
    face->planenum = 12;
    face->planeside = 1;
    face->texturenum = 3;
    face->contents[0] = -1;
    face->contents[1] = -2;
    // Pointing the face at itself shows that the copy keeps the pointer as it was and does not
    // turn it into one to the copy.
    face->counterpart = face;
    face->outputnumber = 7;
    face->numpoints = 3;
    for (std::int32_t i = 0; i < 3; ++i) {
        face->points[i][0] = static_cast<float>(i);
        face->points[i][1] = static_cast<float>(i * 2);
        face->points[i][2] = static_cast<float>(i * 3);
        face->edges[i] = 10 + i;
    }
    CompileFace other = {};
    // The copy keeps this link too, and it leads to a face on the stack. That is why the faces
    // below are freed one by one and not as a list.
    face->next = &other;
    CompileFace* copy = CopyOfFace(face);
    EXPECT_EQ(copy->next, &other);
    EXPECT_EQ(copy->planenum, 12);
    EXPECT_EQ(copy->planeside, 1);
    EXPECT_EQ(copy->texturenum, 3);
    EXPECT_EQ(copy->contents[0], -1);
    EXPECT_EQ(copy->contents[1], -2);
    EXPECT_EQ(copy->counterpart, face);
    EXPECT_EQ(copy->outputnumber, 7);
    ASSERT_EQ(copy->numpoints, 3);
    for (std::int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(copy->points[i][2], static_cast<float>(i * 3));
        EXPECT_EQ(copy->edges[i], 10 + i);
    }
    face->numpoints = -1;  // a merged face: no points to copy
    CompileFace* merged = CopyOfFace(face);
    EXPECT_EQ(merged->numpoints, -1);
    FreeFace(merged);
    FreeFace(copy);
    FreeFace(face);
    EXPECT_EQ(FaceCounts().live, 0);
    ReleaseRecordPools();
}

#ifdef MW_ADDRESS_SANITIZER
TEST_F(CompileRecordsTest, AFreedRecordStaysOutOfBoundsForTheAddressSanitizer) {
    // The block runs in a child process that has to die with this text in its error output. The
    // volatile local keeps the compiler from dropping a read whose result is not used.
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
