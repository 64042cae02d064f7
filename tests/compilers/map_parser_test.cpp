// Reading .MAP text for the BSP compiler: entities, brushes, mappings, and bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <string>
#include <vector>

#include "compiler_test_support.h"
#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_report.h"
#include "compilers/qbsp/map_parser.h"

namespace {

using MapParserTest = CompilerTest;

// Walks the chain of face records from the brush's head to its null end. Only records the parser
// kept are linked there, so lines it dropped do not count. The brush itself must not be null.
int FaceCount(const MapBrush* brush) {
    int count = 0;
    for (const MapFace* face = brush->faces; face; face = face->next)
        ++count;
    return count;
}

// A floor face line at height 0 with the given texture and mapping fields.
std::string FloorLine(const std::string& fields) {
    // Gives one line of text with one plane, facing +z. The fields are the texture, the two
    // offsets, the rotation and the two scales. The caller adds the braces, and some bad-input
    // cases leave the closing one off on purpose.
    return "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) " + fields + "\n";
}

// Follows one text through the tables and the lists. The tables are filled in text order, while
// each list puts the newest item at its head, so the two orders have to be checked apart.
TEST_F(MapParserTest, EntitiesBrushesAndPairsInTheirListOrder) {
    const std::string text =
        WorldMap(BoxBrush(0, 0, 0, 64, 64, 64) + BoxBrush(64, 0, 0, 128, 64, 64, "*water")) +
        "{\n\"classname\" \"light\"\n\"origin\" \"16 -8 24.5\"\n}\n";
    // An assertion, because the lines below index tables that hold these entries only after a
    // complete parse.
    ASSERT_TRUE(Parse(text));
    EXPECT_EQ(Log(), "");
    ASSERT_EQ(gNumMapEntities, 2);
    EXPECT_EQ(gNumMapBrushes, 2);
    // The brush list runs in the reverse order of the text.
    const MapBrush* first = gMapEntities[0].brushes;
    ASSERT_NE(first, nullptr);
    // Entry 1 is the second box of the text: it was linked in front of entry 0.
    EXPECT_EQ(first, &gMapBrushes[1]);
    EXPECT_EQ(FaceCount(first), 6);
    EXPECT_EQ(gNumMipTex, 2);
    EXPECT_STREQ(gMipTexNames[1], "*water");
    // Box faces: the floor and ceiling rows share one mapping, and so do the two walls of an axis.
    EXPECT_EQ(gBsp.numTexInfo, 6);

    const MapEntity& light = gMapEntities[1];
    EXPECT_STREQ(GetKeyValue(&light, "classname"), "light");
    // An absent key reads as an empty string and not as null, so the result can be compared
    // without a check.
    EXPECT_STREQ(GetKeyValue(&light, "missing"), "");
    EXPECT_FLOAT_EQ(light.origin[0], 16);
    EXPECT_FLOAT_EQ(light.origin[1], -8);
    EXPECT_FLOAT_EQ(light.origin[2], 24.5f);
    EXPECT_STREQ(light.epairs->key, "origin") << "pairs run in reverse order";

    // The face records of a brush run in the reverse order of its lines: the first record is
    // the last line (-y), whose plane is y = 0 facing -y.
    const MapFace* last = gMapBrushes[0].faces;
    EXPECT_FLOAT_EQ(last->plane.normal[1], -1);
    EXPECT_FLOAT_EQ(last->plane.dist, 0);
}

// Covers three rules of the written text: an entity without pairs is skipped, a new key goes to
// the head of its list, and a known key gets its new value where it stands.
TEST_F(MapParserTest, EntityTextRunsInReverseOrderWithAddedKeysFirst) {
    ASSERT_TRUE(
        Parse("{\n\"classname\" \"worldspawn\"\n\"wad\" \"gfx.wad\"\n}\n"
              "{\n}\n"
              "{\n\"classname\" \"info_null\"\n}\n"));
    // "model" is new to this entity, so it comes out before "classname".
    PutKeyValue(&gMapEntities[2], "model", "*1");
    // "wad" exists already. It comes out first because it was the last pair read, not because it
    // was changed.
    PutKeyValue(&gMapEntities[0], "wad", "other.wad");
    EntitiesToText();
    const std::string expected =
        "{\n\"wad\" \"other.wad\"\n\"classname\" \"worldspawn\"\n}\n"
        "{\n\"model\" \"*1\"\n\"classname\" \"info_null\"\n}\n";
    EXPECT_EQ(std::string(gBsp.entData), expected);
    // The size of the lump includes the terminating zero, hence one more than the visible text.
    EXPECT_EQ(gBsp.entDataSize, static_cast<std::int32_t>(expected.size() + 1));
}

TEST_F(MapParserTest, TooMuchEntityTextStopsWithAnEmptyLump) {
    std::string text;
    // Each block is written as 137 bytes, so 600 of them need 82,200. The entity count and each
    // value stay within their own limits, which leaves the total length as the one thing that can
    // fail.
    for (int k = 0; k < 600; ++k)
        text += "{\n\"message\" \"" + std::string(120, 'm') + "\"\n}\n";
    // The parse accepts the text: the limit is met only when the entities are written out again.
    ASSERT_TRUE(Parse(text));
    EntitiesToText();
    EXPECT_EQ(Log(), "Entity text too long\n");
    EXPECT_EQ(gBsp.entDataSize, 0);
    EXPECT_TRUE(CompilerStopped());
}

TEST_F(MapParserTest, LinesWithoutAPlaneOfTheirOwnAreDropped) {
    const std::string box = BoxBrush(0, 0, 0, 64, 64, 64);
    std::string brush = box.substr(0, box.size() - 2);                // without the closing brace
    // The three points lie on one diagonal, so their cross product is zero and gives no direction
    // for a normal.
    brush += "( 0 0 0 ) ( 32 32 32 ) ( 64 64 64 ) wall 0 0 0 1 1\n";  // colinear
    brush += "( 0 0 64 ) ( 10 0 64 ) ( 0 10 64 ) wall 0 0 0 1 1\n";   // the top again
    brush += "}\n";
    // Both lines are well formed, so dropping them costs a warning each and the parse still
    // succeeds.
    ASSERT_TRUE(Parse(WorldMap(brush)));
    EXPECT_EQ(Log(),
              "WARNING: brush plane with no normal\n"
              "WARNING: brush with duplicate plane\n");
    EXPECT_EQ(FaceCount(gMapEntities[0].brushes), 6);
}

// A brush of fewer than four planes bounds nothing: it is refused by its line, not compiled into
// a level that is all solid.
TEST_F(MapParserTest, ABrushOfFewerThanFourPlanesIsRefusedByItsLine) {
    const std::string open =
        "{\n( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) wall 0 0 0 1 1\n"
        "( 0 0 64 ) ( 64 0 64 ) ( 0 64 64 ) wall 0 0 0 1 1\n"
        "( 0 0 0 ) ( 64 0 0 ) ( 0 0 64 ) wall 0 0 0 1 1\n}\n";
    ASSERT_TRUE(Parse(WorldMap(open + BoxBrush(0, 0, 0, 64, 64, 64))));
    EXPECT_EQ(Log(), "Brush on line 3: 3 planes enclose nothing, the brush is left out\n");
    // The message counts as an error although Parse returned true: a refused brush does not end
    // the reading of the rest.
    EXPECT_EQ(ClassifyBspMessage(Calls().front().c_str()), BspMessageKind::kError);
    // The refused brush keeps its table entry and its place in the list. Code that walks the
    // brushes has to look at leftOut.
    ASSERT_EQ(gNumMapBrushes, 2);
    // The head of the list is the sound box, which came later in the text. The open brush is next.
    EXPECT_FALSE(gMapEntities[0].brushes->leftOut);
    EXPECT_TRUE(gMapEntities[0].brushes->next->leftOut);
}

// A damaged text prints each kind of message only the first few times, then how many more.
TEST_F(MapParserTest, RepeatedMessagesAreCutShort) {
    std::string text;
    for (int k = 0; k < 2000; ++k)
        text += "{\n";
    // The result is not checked, since this test is about how much is printed.
    Parse(text);
    // Whole calls are compared, so the closing summary that quotes the same words is not counted.
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "parsing brush"), 5);
    EXPECT_LT(Calls().size(), 60u);
    EXPECT_TRUE(Logged(" more like \"parsing brush\" left out)\n")) << Log();
    EXPECT_TRUE(Logged(" more like \"Line 3 is incomplete\" left out)\n")) << Log();
}

// Plane points keep their fractions; the offsets and the rotation are the leading integers of
// their tokens.
TEST_F(MapParserTest, PointsKeepTheirFractionsAndOffsetsAreWholeNumbers) {
    ASSERT_TRUE(
        Parse(WorldMap("{\n( 64.5 0 64 ) ( 64.5 64 0 ) ( 64.5 0 0 ) wall 3.7 -2.9 45.5 "
                       "0.5 2.25\n}\n")));
    const MapFace* face = gMapEntities[0].brushes->faces;
    EXPECT_FLOAT_EQ(face->plane.normal[0], 1);
    EXPECT_FLOAT_EQ(face->plane.dist, 64.5);
    // The face holds an index into the mapping table, not a mapping of its own.
    const BspTexInfo& mapping = gBsp.texInfo[face->texinfo];
    // Row 2 (+x): s = (0 1 0), t = (0 0 -1), rotated by 45 degrees in y and z.
    const double c = std::cos(std::numbers::pi / 4);
    // The axis is divided by its scale, so a smaller scale gives a longer vector: 0.7071 / 0.5 is
    // about 1.414. Unlike the offsets, the scales keep their fractions.
    EXPECT_FLOAT_EQ(mapping.vecs[0][1], static_cast<float>(c / 0.5));
    EXPECT_FLOAT_EQ(mapping.vecs[0][2], static_cast<float>(c / 0.5));
    EXPECT_FLOAT_EQ(mapping.vecs[1][1], static_cast<float>(c / 2.25));
    EXPECT_FLOAT_EQ(mapping.vecs[1][2], static_cast<float>(-c / 2.25));
    EXPECT_EQ(mapping.vecs[0][3], 3);
    // The cut is toward zero: -2.9 becomes -2, where rounding down would give -3.
    EXPECT_EQ(mapping.vecs[1][3], -2);
}

TEST_F(MapParserTest, RightAngleRotationsAreExact) {
    // A brush of one plane is left out of the compile, but its mapping is stored all the same, so
    // a single line is enough to examine entry 0.
    ASSERT_TRUE(Parse(WorldMap("{\n" + FloorLine("wall 0 0 90 1 1") + "}\n")));
    const BspTexInfo& mapping = gBsp.texInfo[0];
    // Floor: s = (1 0 0), t = (0 -1 0); a quarter turn gives s = (0 1 0), t = (1 0 0).
    const float s[3] = {0, 1, 0};
    const float t[3] = {1, 0, 0};
    for (int k = 0; k < 3; ++k) {
        // Exact comparison is intended. The cosine of a rounded pi / 2 is a tiny number and not
        // zero, so a rotation that went through it would leave residue in these vectors.
        EXPECT_EQ(mapping.vecs[0][k], s[k]);
        EXPECT_EQ(mapping.vecs[1][k], t[k]);
    }
}

TEST_F(MapParserTest, SpecialFlagFollowsTheStartOfTheTextureName) {
    // The flag needs a leading "*" or a leading "sky" in either case. The last three rows have the
    // star at the end, "sky" in the middle, and a name shorter than the prefix.
    const struct {
        const char* name;
        std::int32_t flags;
    } cases[] = {{"*water1", 1}, {"*lava", 1}, {"sky4", 1},     {"SKY1", 1},
                 {"Skyline", 1}, {"wall*", 0}, {"blue_sky", 0}, {"sk", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each parse starts with empty tables, so entry 0 belongs to the case at hand.
        ASSERT_TRUE(Parse(WorldMap("{\n" + FloorLine(std::string(c.name) + " 0 0 0 1 1") + "}\n")));
        EXPECT_EQ(gBsp.texInfo[0].flags, c.flags);
    }
}

// The axis vectors are divided by the scales, so a zero used as it stands would give no finite
// mapping.
TEST_F(MapParserTest, ScaleZeroCountsAsOne) {
    ASSERT_TRUE(
        Parse(WorldMap("{\n" + FloorLine("wall 0 0 0 0 0") + FloorLine("wall 0 0 0 1 1") + "}\n")));
    EXPECT_EQ(gBsp.numTexInfo, 1);
}

TEST_F(MapParserTest, CommentsAndLineBreaksCountLines) {
    const std::string text =
        "// banner\n"
        "{\n"
        "\"classname\" \"worldspawn\"\n"
        "// a comment between brushes\n"
        "{\n"
        "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) wall 0 0 0\n"
        "1 1\n"
        "}\n"
        "}\n";
    ASSERT_TRUE(Parse(text));
    EXPECT_EQ(Log(),
              "Line 6 is incomplete\n"
              "Brush on line 5: 1 planes enclose nothing, the brush is left out\n");
    // The face is reported as incomplete but still kept: its missing fields are taken from the
    // next line.
    EXPECT_EQ(FaceCount(gMapEntities[0].brushes), 1);
}

// The export writes the wad list with full paths, which can run past a hundred characters.
TEST_F(MapParserTest, LongValuesAreKept) {
    // A value of 211 characters. The backslashes are plain characters to the parser and come back
    // unchanged.
    const std::string wad = "C:\\" + std::string(200, 'd') + "\\gfx.wad";
    ASSERT_TRUE(Parse("{\n\"classname\" \"worldspawn\"\n\"wad\" \"" + wad + "\"\n}\n"));
    EXPECT_EQ(GetKeyValue(&gMapEntities[0], "wad"), wad);
}

TEST_F(MapParserTest, KeyValueAccess) {
    ASSERT_TRUE(Parse("{\n\"origin\" \"1 2\"\n\"speed\" \"2.5e1\"\n}\n"));
    MapEntity& entity = gMapEntities[0];
    // Left unset on purpose: the zero expected in v[2] has to be written by GetKeyVector, as the
    // value holds just two numbers.
    float v[3];
    GetKeyVector(&entity, "origin", v);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 2);
    EXPECT_EQ(v[2], 0);
    EXPECT_EQ(GetKeyNumber(&entity, "speed"), 25);
    // A known key keeps its place in the list and a new one goes to the head, which is the order
    // the printout below shows.
    PutKeyValue(&entity, "speed", "3");
    PutKeyValue(&entity, "model", "*2");
    EXPECT_STREQ(GetKeyValue(&entity, "speed"), "3");
    EXPECT_STREQ(entity.epairs->key, "model");
    PrintEntityPairs(&entity);
    // Keys are set flush right in 20 columns: 15 spaces before "model", 14 before "origin".
    EXPECT_EQ(Log(),
              "               model : *2\n"
              "               speed : 3\n"
              "              origin : 1 2\n");
}

TEST_F(MapParserTest, MapFilesAreReadAndCounted) {
    WriteTestFile("parser_room.map", WorldMap(BoxBrush(0, 0, 0, 64, 64, 64)));
    LoadMapFile("parser_room.map");
    EXPECT_EQ(Log(),
              "--- LoadMapFile ---\n"
              "parser_room.map\n"
              "    1 brushes\n"
              "    1 entities\n"
              "    1 miptex\n"
              "    3 texinfo\n");
    LoadMapFile("no_such.map");
    // The text after the colon is the system's reason, which differs between platforms, so only
    // the start is compared.
    EXPECT_TRUE(Logged("Error opening no_such.map: "));
    EXPECT_TRUE(CompilerStopped());
    // The count of the room read before must not survive a failed load.
    EXPECT_EQ(gNumMapEntities, 0);
}

// The classes today's editors write for the compile are settled as each entity is read: the
// groups' brushes join the world's (in the reverse of the text's order), the keys the game would
// read that go with a group are named once, by the group's line, and the illusionary details
// become the game's func_illusionary, passed through.
TEST_F(MapParserTest, CompileOnlyClassesAreSettledAsTheyAreRead) {
    // Six brushes, one to an entity, so a brush's table index tells which entity it came from: 0
    // to 3 end in the world, 4 is the illusionary detail, 5 the func_wall.
    const std::string text =
        WorldMap(BoxBrush(0, 0, 0, 64, 64, 16)) +
        EntityBlock(
            {{"classname", "func_group"}, {"targetname", "a"}, {"_tb_id", "1"}, {"target", "b"}},
            BoxBrush(0, 0, 16, 64, 64, 32)) +
        EntityBlock({{"classname", "func_detail"}, {"_phong", "1"}},
                    BoxBrush(0, 0, 32, 64, 64, 48)) +
        EntityBlock({{"classname", "func_detail_wall"}}, BoxBrush(0, 0, 48, 64, 64, 64)) +
        EntityBlock({{"classname", "func_detail_illusionary"}, {"_tb_id", "2"}},
                    BoxBrush(0, 0, 64, 64, 64, 80)) +
        EntityBlock({{"classname", "func_wall"}}, BoxBrush(0, 0, 80, 64, 64, 96));
    ASSERT_TRUE(Parse(text));
    const std::size_t group = text.find("\"func_group\"");
    // Searches back from the class name to the brace that opens its entity. The line breaks before
    // that brace, plus one, give its line.
    const int groupLine =
        1 + static_cast<int>(std::count(text.begin(), text.begin() + text.rfind('{', group), '\n'));
    // The two keys are named in text order. The keys that begin with an underscore, "_tb_id" and
    // "_phong", are not named, and the details that join get no warning.
    EXPECT_EQ(Log(), "WARNING: entity on line " + std::to_string(groupLine) +
                         ": the func_group joins the world without its keys \"targetname\" "
                         "\"target\"\n");
    EXPECT_EQ(ClassifyBspMessage(Calls().front().c_str()), BspMessageKind::kWarning);
    EXPECT_EQ(gNumJoinedEntities, 3);
    EXPECT_EQ(gNumIllusionaryEntities, 1);
    // The world, the illusionary detail and the func_wall remain. The three joined entities leave
    // no gap, so the later ones move up to indexes 1 and 2.
    ASSERT_EQ(gNumMapEntities, 3);
    std::vector<std::ptrdiff_t> worldBrushes;
    for (const MapBrush* brush = gMapEntities[0].brushes; brush; brush = brush->next)
        worldBrushes.push_back(brush - gMapBrushes);
    EXPECT_EQ(worldBrushes, (std::vector<std::ptrdiff_t>{3, 2, 1, 0}));
    const MapEntity& illusionary = gMapEntities[1];
    EXPECT_STREQ(GetKeyValue(&illusionary, "classname"), "func_illusionary");
    EXPECT_STREQ(GetKeyValue(&illusionary, "_tb_id"), "2");
    EXPECT_TRUE(illusionary.passable);
    // Joining changes which list a brush is in but does not move it in the table, so this one
    // still has index 4.
    EXPECT_EQ(illusionary.brushes, &gMapBrushes[4]);
    EXPECT_STREQ(GetKeyValue(&gMapEntities[2], "classname"), "func_wall");
    EXPECT_FALSE(gMapEntities[2].passable);
}

// The entity table holds the entities left after the joins: a level of 1024 entities and as many
// groups again compiles, the 1025th entity of any other class ends the parse.
TEST_F(MapParserTest, JoinedGroupsTakeNoPlaceInTheEntityTable) {
    std::string text = WorldMap(BoxBrush(0, 0, 0, 64, 64, 16));
    // Makes 1023 point entities and 1023 details. With the world that is exactly 1024 entities
    // left, and the group added after the loop brings the joined ones to 1024.
    for (int k = 1; k < kMaxMapEntities; ++k) {
        text += PointEntity("info_null", k, 0, 0);
        text += EntityBlock({{"classname", "func_detail"}}, BoxBrush(k, 0, 16, k + 1, 1, 32));
    }
    // By now the table is full, so this group can be read only if an entity that will join needs
    // no free entry.
    text += EntityBlock({{"classname", "func_group"}}, BoxBrush(0, 0, 32, 1, 1, 48));
    ASSERT_TRUE(Parse(text));
    EXPECT_EQ(gNumMapEntities, kMaxMapEntities);
    EXPECT_EQ(gNumJoinedEntities, kMaxMapEntities);
    int worldBrushes = 0;
    for (const MapBrush* brush = gMapEntities[0].brushes; brush; brush = brush->next)
        ++worldBrushes;
    // One brush of the world's own and one from each joined entity, 1025 in all.
    EXPECT_EQ(worldBrushes, 1 + kMaxMapEntities);

    ClearLog();
    EXPECT_FALSE(Parse(text + PointEntity("info_null", 0, 0, 0)));
    EXPECT_EQ(Log(), "num_entities == MAX_MAP_ENTITIES\n");
    EXPECT_EQ(gNumMapEntities, kMaxMapEntities);
}

// Bad input ends the parse with its message and stops the run; nothing is stored past a table.
TEST_F(MapParserTest, BadInputEndsTheParse) {
    std::string manyEntities;
    // One more than the table holds. Empty entities take an entry too.
    for (int k = 0; k < 1025; ++k)
        manyEntities += "{\n}\n";
    std::string manyBrushes;
    for (int k = 0; k < 4097; ++k)
        manyBrushes += "{\n}\n";
    std::string widePlanes = "{\n";
    for (int k = 0; k <= 256; ++k) {
        const std::string x = std::to_string(k);
        widePlanes += "( " + x + " 0 0 ) ( " + x + " 64 0 ) ( " + x + " 0 64 ) wall 0 0 0 1 1\n";
    }
    widePlanes += "}\n";
    std::string manyNames = "{\n";
    // Every line has the same plane. That does not matter here, as a texture name is stored even
    // when its line is then dropped as a duplicate.
    for (int k = 0; k <= 4096; ++k)
        manyNames += FloorLine("t" + std::to_string(k) + " 0 0 0 1 1");
    manyNames += "}\n";
    std::string manyMappings;  // distinct planes, 100 to a brush
    // The first offset is k, which makes every mapping different. 100 faces to a brush stay below
    // the limit of 256, so the mapping table is the first to fill.
    for (int k = 0; k <= 4096; ++k) {
        const std::string z = std::to_string(k % 100);
        // Opens the first brush at 0, then closes one and opens the next at 100, 200 and so on.
        if (k % 100 == 0) manyMappings += k ? "}\n{\n" : "{\n";
        manyMappings += "( 0 0 " + z + " ) ( 0 64 " + z + " ) ( 64 0 " + z + " ) wall " +
                        std::to_string(k) + " 0 0 1 1\n";
    }
    manyMappings += "}\n";

    // Most limits are tried at the first size that fails. A token of 1024 characters is refused by
    // the tokenizer, while one of 1023 gets through it and is refused as a value. NaN compares
    // false with both ends of the range, so a check that only looks for points outside it would
    // let NaN in.
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"unterminated quote", "{\n\"classname\" \"worldsp", "EOF inside quoted token\n"},
        {"1024-character token", "{\n" + std::string(1024, 'k') + " \"v\"\n}\n",
         "Token too large on line 2\n"},
        {"1024-character quoted token", "{\n\"k\" \"" + std::string(1024, 'v') + "\"\n}\n",
         "Token too large on line 2\n"},
        {"1023-character value", "{\n\"k\" \"" + std::string(1023, 'v') + "\"\n}\n",
         "ParseEpar: token too long\n"},
        {"1025 entities", manyEntities, "num_entities == MAX_MAP_ENTITIES\n"},
        {"4097 brushes", WorldMap(manyBrushes), "nummapbrushes == MAX_MAP_BRUSHES\n"},
        {"257-plane brush", WorldMap(widePlanes), "Brush with more than 256 faces on line 260\n"},
        {"bracketed face line",
         WorldMap("{\n" + FloorLine("wall [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1") + FloorLine("x")),
         "Line 4: the face is in the bracketed form (texture axes \"[ x y z offset ]\"); open the "
         "map with File > Quake Import, or convert it with mapimport IN.MAP OUT.MAP, first\n"},
        {"16-character texture name", WorldMap("{\n" + FloorLine("abcdefghijklmnop 0 0 0 1 1")),
         "Texture name too long: abcdefghijklmnop\n"},
        {"4097 texture names", WorldMap(manyNames), "nummiptex == MAX_MAP_TEXINFO\n"},
        {"4097 mappings", WorldMap(manyMappings), "numtexinfo == MAX_MAP_TEXINFO\n"},
        {"31-character key", "{\n" + std::string(31, 'k') + " \"v\"\n}\n",
         "ParseEpar: token too long\n"},
        {"end inside a brush", "{\n{\n" + FloorLine("wall 0 0 0 1 1"),
         "ParseEntity: EOF without closing brace\n"},
        {"end inside a face line", "{\n{\n( 0 0 0 ) ( 0 64",
         "Line 3 is incomplete\nParseEntity: EOF without closing brace\n"},
        {"NaN plane point", WorldMap("{\n( 0 0 nan ) ( 0 64 0 ) ( 64 0 0 ) wall 0 0 0 1 1\n}\n"),
         "Plane point nan on line 4 is not a number from -18000 to 18000\n"},
        {"infinite plane point",
         WorldMap("{\n" + FloorLine("wall 0 0 0 1 1") +
                  "( 0 0 0 ) ( 0 -INF 0 ) ( 64 0 0 ) wall 0 0 0 1 1\n}\n"),
         "Plane point -INF on line 5 is not a number from -18000 to 18000\n"},
        {"plane point too large for a double",
         WorldMap("{\n( 1e999 0 0 ) ( 0 64 0 ) ( 64 0 0 ) wall 0 0 0 1 1\n}\n"),
         "Plane point 1e999 on line 4 is not a number from -18000 to 18000\n"},
        {"plane point past the range",
         WorldMap("{\n( 0 0 0 ) ( 0 64 0 ) ( 18001 0 0 ) wall 0 0 0 1 1\n}\n"),
         "Plane point 18001 on line 4 is not a number from -18000 to 18000\n"},
        {"plane point past the whole numbers",
         WorldMap("{\n( 0 0 -99999999999 ) ( 0 64 0 ) ( 64 0 0 ) wall 0 0 0 1 1\n}\n"),
         "Plane point -99999999999 on line 4 is not a number from -18000 to 18000\n"},
        {"plane point with a large exponent",
         WorldMap("{\n( 0 0 0 ) ( 0 64 0 ) ( 64 0 1e30 ) wall 0 0 0 1 1\n}\n"),
         "Plane point 1e30 on line 4 is not a number from -18000 to 18000\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearLog();
        // The stop flag outlasts a parse, so without this the check at the end of the loop could
        // pass on the flag of the case before.
        ClearCompilerStop();
        EXPECT_FALSE(Parse(c.text));
        // Only the count of messages left out may follow it.
        const std::string log = Log();
        // Either the message ends the log, or it stands before the last summary. With no summary
        // rfind gives npos, npos + 1 is 0, and the second search looks in an empty string and
        // fails.
        EXPECT_TRUE(log.ends_with(c.message) ||
                    log.substr(0, log.rfind(" left out)\n") + 1).find(c.message) !=
                        std::string::npos)
            << log;
        EXPECT_TRUE(CompilerStopped());
        // The counts must stay at their limits even when the failing item is one too many, since
        // other code uses them to walk the tables.
        EXPECT_LE(gNumMapEntities, kMaxMapEntities);
        EXPECT_LE(gNumMapBrushes, kMaxMapBrushes);
        EXPECT_LE(gNumMipTex, kMaxMapTexInfo);
        EXPECT_LE(gBsp.numTexInfo, kMaxMapTexInfo);
    }
    // The range's own ends are map coordinates.
    ClearCompilerStop();
    // The range includes -18000 and 18000. The single plane leaves the brush out, but that does
    // not stop the run.
    EXPECT_TRUE(Parse(
        WorldMap("{\n( 0 0 -18000 ) ( 0 64 -18000 ) ( 18000 0 -18000 ) wall 0 0 0 1 1\n}\n")));
    EXPECT_FALSE(CompilerStopped());
}

TEST_F(MapParserTest, SmallFaultsAreReportedAndTheParseGoesOn) {
    // The "[" is reported and then taken as the opening brace, so the "}" after it closes an empty
    // entity. The "]" likewise costs one message, and its face is still counted.
    const std::string text =
        "[\n}\n"  // not an opening brace: an entity all the same
        "{\n{\n( 0 0 0 ] ( 0 64 0 ) ( 64 0 0 ) wall 0 0 0 1 1\n}\n}\n";
    EXPECT_TRUE(Parse(text));
    EXPECT_EQ(Log(),
              "ParseEntity: { not found\nparsing brush\n"
              "Brush on line 4: 1 planes enclose nothing, the brush is left out\n");
    EXPECT_EQ(gNumMapEntities, 2);
    EXPECT_FALSE(CompilerStopped());
}

}  // namespace
