// The .MAP import: small maps and their counts, classes, keys and boxes, files written in every
// way, damaged files, the compilers' fixture maps, round trips through the .MAP writer and the
// compiler, and the command with its WAD2 file, alerts and report.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/texture_options.h"
#include "compiler_test_support.h"
#include "compilers/common/wad2_file.h"
#include "compilers/qbsp/qbsp_main.h"
#include "compilers/qbsp/qbsp_messages.h"
#include "core/file.h"
#include "core/file_replace.h"
#include "core/memory.h"
#include "core/progress.h"
#include "core/read_budget.h"
#include "core/read_meter.h"
#include "core/result.h"
#include "core/stream.h"
#include "model/document_growth.h"
#include "model/model_object.h"
#include "model/object_node.h"
#include "model/object_undo_records.h"
#include "model/surface.h"
#include "model/undo.h"
#include "quake/export_command.h"
#include "quake/import_report_headless.h"
#include "quake/map_import.h"
#include "quake/writer/quake_entity.h"
#include "textures/texture_list.h"
#include "textures/texture_record.h"
#include "transfer_support.h"
#include "ui/alert_headless.h"
#include "ui/choose_file_headless.h"
#include "ui/progress_headless.h"

#include "map_text.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#endif

namespace {

const char kCube[] =
    "{\n"
    "( -16 -16 0 ) ( -16 -15 0 ) ( -16 -16 1 ) wall 0 0 0 1 1\n"
    "( 16 -16 0 ) ( 16 -16 1 ) ( 16 -15 0 ) wall 0 0 0 1 1\n"
    "( -16 -16 0 ) ( -16 -16 1 ) ( -15 -16 0 ) wall 0 0 0 1 1\n"
    "( -16 16 0 ) ( -15 16 0 ) ( -16 16 1 ) wall 0 0 0 1 1\n"
    "( -16 -16 0 ) ( -15 -16 0 ) ( -16 -15 0 ) wall 0 0 0 1 1\n"
    "( -16 -16 32 ) ( -16 -15 32 ) ( -15 -16 32 ) wall 0 0 0 1 1\n"
    "}\n";

std::string WorldBlock(const std::string& keys, const std::string& brushes = "") {
    return "{\n\"classname\" \"worldspawn\"\n" + keys + brushes + "}\n";
}

std::string Entity(const std::string& keys, const std::string& brushes = "") {
    return "{\n" + keys + brushes + "}\n";
}

// The number of brush blocks of a .MAP text: braces followed by a face line.
int BrushBlocks(const std::string& text) {
    int count = 0;
    for (std::size_t at = 0; (at = text.find("{\n", at)) != std::string::npos; at += 2) {
        std::size_t next = at + 2;
        while (next < text.size() && (text[next] == ' ' || text[next] == '\t'))
            ++next;
        count += next < text.size() && text[next] == '(';
    }
    return count;
}

class MapImportTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        ResetHeadlessAlerts();
        ResetHeadlessFileDialogs();
        ResetHeadlessImportReports();
    }

    // Reads the text into the document inside a texture transfer.
    QuakeImportReport Import(const std::string& text, K_Document* into = nullptr) {
        K_Document* document = into ? into : document_;
        gTextureManager->BeginDocument(nullptr, document->TextureList(0));
        QuakeMapReader reader(document);
        EXPECT_EQ(reader.Read(text.data(), text.size()), 0);
        gTextureManager->EndDocument(nullptr);
        notes_ = reader.Notes();
        return reader.Report();
    }
    static std::vector<int> Counts(const QuakeImportReport& report) {
        return {report.counts[0], report.counts[1], report.counts[2], report.counts[3]};
    }
    // The record of the world's n-th child (an entity).
    QuakeEntityRecord RecordOf(K_ModelObject* object) {
        QuakeEntityRecord record{};
        EXPECT_TRUE(FindQuakeRecord(object->GetAttachments(), &record));
        return record;
    }
    QuakeEntityRecord OnlyEntity(const std::string& keys) {
        Import(Entity(keys));
        EXPECT_EQ(World()->ChildCount(), 1);
        return World()->ChildCount() ? RecordOf(World()->ChildAt(0)) : QuakeEntityRecord{};
    }
    // Low and high corner of a mesh's vertices, in 16.16 model units.
    static void MeshBox(K_ModelObject* object, FixedVector3* low, FixedVector3* high) {
        *low = {INT32_MAX, INT32_MAX, INT32_MAX};
        *high = {INT32_MIN, INT32_MIN, INT32_MIN};
        const auto* v = static_cast<const FixedVector3*>(object->MeshVertices()->Data());
        for (std::int32_t i = 0; i < object->MeshVertices()->Count(); ++i) {
            *low = {std::min(low->x, v[i].x), std::min(low->y, v[i].y), std::min(low->z, v[i].z)};
            *high = {std::max(high->x, v[i].x), std::max(high->y, v[i].y),
                     std::max(high->z, v[i].z)};
        }
    }
    // The document written as Quake Export writes it.
    static std::string Export(K_Document* document) {
        K_Stream* stream = new K_Stream;
        stream->Init(kStreamWriting);
        EXPECT_EQ(OpenProgress(), 0);
        EXPECT_EQ(WriteQuakeMap(document, stream), 0);
        CloseProgress();
        std::string text(reinterpret_cast<const char*>(stream->Bytes()), stream->Length());
        stream->Destroy();
        return text;
    }
    // A second document for round trips, freed with the test.
    K_Document* SecondDocument() {
        second_ = new K_Document;
        EXPECT_EQ(second_->Init(), 0);
        second_->ReceiveCommand(nullptr, 4, kNoticeDocumentRead, 0);
        return second_;
    }
    void TearDown() override {
        if (second_) second_->Destroy();
        DocumentTest::TearDown();
    }

    std::vector<QuakeImportNote> notes_;
    K_Document* second_ = nullptr;
};

TEST_F(MapImportTest, SmallMapsGiveTheirCounts) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<int> counts;
    };
    const Case cases[] = {
        {"comments, blank lines and a brushless worldspawn",
         "// a comment\n\n   \t\n//another\n" + WorldBlock("\"message\" \"Hi\"\n"),
         {0, 0, 0, 0}},
        {"a cube in the world", WorldBlock("", kCube), {1, 0, 0, 0}},
        // Keys without a field are kept as written: no line is lost.
        {"an unknown key", WorldBlock("\"nokey\" \"1\"\n"), {0, 0, 0, 0}},
        {"an upper-case key", WorldBlock("\"Message\" \"1\"\n"), {0, 0, 0, 0}},
        {"letters outside any block", "hello there\n" + WorldBlock(""), {0, 0, 0, 1}},
        {"a player start",
         WorldBlock("") + Entity("\"classname\" \"info_player_start\"\n"),
         {0, 1, 0, 0}},
        {"a face line that cannot be read",
         WorldBlock("", "{\n( 1 2 3 ) ( 4 5 6 ) wall 0 0 0 1 1\n}\n"),
         {0, 0, 0, 1}},
        {"an open box",
         WorldBlock("",
                    "{\n( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) w 0 0 0 1 1\n"
                    "( 32 0 0 ) ( 32 0 1 ) ( 32 1 0 ) w 0 0 0 1 1\n"
                    "( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 ) w 0 0 0 1 1\n"
                    "( 0 32 0 ) ( 1 32 0 ) ( 0 32 1 ) w 0 0 0 1 1\n}\n"),
         {0, 0, 1, 0}},
        {"collinear points",
         WorldBlock(
             "", "{\n( 0 0 0 ) ( 1 1 1 ) ( 2 2 2 ) w 0 0 0 1 1\n" + std::string(kCube).substr(2)),
         {0, 0, 1, 0}},
        {"a func_wall of one brush", Entity("\"classname\" \"func_wall\"\n", kCube), {1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        EXPECT_EQ(Counts(Import(c.text)), c.counts) << c.what;
    }
    // The last case: a group of the brush, selected as a group is.
    ASSERT_EQ(World()->ChildCount(), 1);
    K_ModelObject* group = World()->ChildAt(0);
    EXPECT_TRUE(group->IsGroup());
    EXPECT_EQ(group->ChildCount(), 1);
    EXPECT_EQ(static_cast<K_ObjectNode*>(group)->GetSelectionState(), 8);
    EXPECT_EQ(RecordOf(group).entityKind, 75);
}

TEST_F(MapImportTest, TheWorldRecordTakesTheWorldTypeAndTheWadName) {
    const std::pair<const char*, std::int32_t> cases[] = {
        {"", kQuakeWorldMedieval},
        {"\"worldtype\" \"0\"\n", kQuakeWorldMedieval},
        {"\"worldtype\" \"1\"\n", kQuakeWorldRunic},
        {"\"worldtype\" \"2\"\n", kQuakeWorldPresent},
        {"\"worldtype\" \"7\"\n", kQuakeWorldMedieval}};
    for (const auto& [keys, flags] : cases) {
        TearDown();
        SetUp();
        Import(WorldBlock(std::string(keys) + "\"wad\" \"gfx/base.wad\"\n\"sounds\" \"4\"\n"));
        QuakeEntityRecord world = RecordOf(World());
        EXPECT_EQ(world.entityKind, -1) << keys;
        EXPECT_EQ(world.flags, flags) << keys;
        EXPECT_STREQ(world.name, "gfx/base.wad");
        EXPECT_EQ(world.sounds, 4);  // the CD track, as written
    }
}

TEST_F(MapImportTest, PointEntitiesAreGreenBoxesOfTheirClassesSizes) {
    struct Case {
        const char* keys;
        std::int32_t kind;
        std::int32_t low[3];
        std::int32_t high[3];
    };
    const Case cases[] = {
        {"\"classname\" \"info_player_start\"\n\"origin\" \"0 0 0\"",
         6,
         {-5, -5, -24},
         {5, 5, -14}},
        {"\"classname\" \"item_rockets\"\n\"origin\" \"100 0 8\"\n\"spawnflags\" \"1\"",
         11,
         {100, 0, 8},
         {132, 16, 40}},
        // The health box stands at its origin's corner, where the writer takes it from.
        {"\"classname\" \"item_health\"\n\"origin\" \"0 0 0\"\n\"spawnflags\" \"2\"",
         16,
         {0, 0, 0},
         {32, 32, 32}},
        // The boss's box has no size in the table: it gets one, so that it has bounds.
        {"\"classname\" \"monster_boss\"\n\"origin\" \"0 0 40\"", 43, {-16, -16, 16}, {16, 16, 48}},
        {"\"classname\" \"item_shells\"\n\"origin\" \"0 0 0\"\n\"spawnflags\" \"1\"",
         12,
         {0, 0, 0},
         {32, 32, 24}},
        {"\"classname\" \"light\"\n\"origin\" \"-64 32 96\"", 27, {-69, 27, 91}, {-59, 37, 101}},
        // Unknown classes: a centred box of 8; a missing number of the origin reads 0.
        {"\"classname\" \"my_thing\"\n\"origin\" \"8 8\"", 86, {4, 4, -4}, {12, 12, 4}},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        EXPECT_EQ(Counts(Import(Entity(std::string(c.keys) + "\n"))),
                  (std::vector<int>{0, 1, 0, 0}))
            << c.keys;
        ASSERT_EQ(World()->ChildCount(), 1);
        K_ModelObject* box = World()->ChildAt(0);
        EXPECT_EQ(RecordOf(box).entityKind, c.kind) << c.keys;
        EXPECT_EQ(box->GetColour(2), (RgbColor{0, 0xFFFF, 0})) << c.keys;
        EXPECT_EQ(box->MeshVertices()->Count(), 8);
        FixedVector3 low, high, a, b;
        MeshBox(box, &low, &high);
        // Map x is model y, map y model -x.
        ScaleImportedPoint(&a, c.low[0], c.high[1], c.low[2]);
        ScaleImportedPoint(&b, c.high[0], c.low[1], c.high[2]);
        EXPECT_EQ(low, a) << c.keys;
        EXPECT_EQ(high, b) << c.keys;
    }
    EXPECT_STREQ(RecordOf(World()->ChildAt(0)).comment, "my_thing");
}

TEST_F(MapImportTest, ABrushEntityInsideAWorldBrushKeepsAllItsBrushes) {
    // The door's first brush lies inside the world's water brush: it is not filed under it (the
    // writer would take it for the water's), the group takes both brushes and stays in the world.
    Import(WorldBlock("", BoxBrush(0, 0, 0, 128, 128, 128, "*water0")) +
           Entity("\"classname\" \"func_door\"\n",
                  BoxBrush(32, 32, 32, 64, 64, 64) + BoxBrush(200, 0, 0, 264, 64, 64)));
    EXPECT_EQ(World()->CountObjects(0), 3);
    K_ModelObject* door = nullptr;
    for (std::int32_t i = 0; i < World()->ChildCount(); ++i)
        if (World()->ChildAt(i)->IsGroup()) door = World()->ChildAt(i);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->ChildCount(), 2);
    EXPECT_EQ(RecordOf(door).entityKind, kQuakeDoor);
    EXPECT_EQ(World()->ChildCount(), 2);
    for (std::int32_t i = 0; i < World()->ChildCount(); ++i) {
        if (!World()->ChildAt(i)->IsGroup()) {
            EXPECT_EQ(World()->ChildAt(i)->ChildCount(), 0);
        }
    }
}

TEST_F(MapImportTest, APlatformIsAGroupMovedDownByItsHeight) {
    Import(Entity("\"classname\" \"func_plat\"\n\"height\" \"40\"\n", kCube));
    ASSERT_EQ(World()->ChildCount(), 1);
    K_ModelObject* group = World()->ChildAt(0);
    ASSERT_TRUE(group->IsGroup());
    EXPECT_EQ(RecordOf(group).height, 40);
    // The cube stands on z 0: 48 model units (40 x 1.2) lower it reaches from -48 to -9.6.
    EXPECT_EQ(group->ChildAt(0)->WorldBounds().minimum[2], -48);
}

TEST(ScaleImportedPointTest, MapAxesTurnAndGrowByOnePointTwoInto16Dot16) {
    struct Case {
        std::int32_t x, y, z;
        FixedVector3 model;
        bool fits;
    };
    const Case cases[] = {
        {1, 0, 0, {0, 78643, 0}, true},
        {0, 1, 0, {-78643, 0, 0}, true},
        {0, 0, -10, {0, 0, -12 * 65536 - 0}, true},
        {27307, 0, 0, {0, INT32_MAX, 0}, false},
        {0, 0, INT32_MIN, {0, 0, INT32_MIN}, false},
        {0, INT32_MIN, 0, {INT32_MAX, 0, 0}, false},
    };
    for (const Case& c : cases) {
        FixedVector3 point;
        EXPECT_EQ(ScaleImportedPoint(&point, c.x, c.y, c.z), c.fits) << c.x << " " << c.y;
        EXPECT_EQ(point, c.model) << c.x << " " << c.y << " " << c.z;
    }
    // The last that fits: 32767.2 in single precision.
    FixedVector3 edge;
    EXPECT_TRUE(ScaleImportedPoint(&edge, 27306, 0, 0));
    EXPECT_EQ(edge.y >> 16, 32767);
}

TEST_F(MapImportTest, KeysFillTheRecordAsTheWriterMeansThem) {
    struct Case {
        const char* keys;
        void (*check)(const QuakeEntityRecord&);
    };
    const Case cases[] = {
        {"\"classname\" \"monster_army\"\n\"spawnflags\" \"256\"",
         [](const QuakeEntityRecord& r) {
             EXPECT_EQ(r.skillEasy, 0);
             EXPECT_EQ(r.skillMedium, 1);
             EXPECT_EQ(r.deathmatch, 1);
             EXPECT_EQ(r.flags, 0);
         }},
        {"\"classname\" \"monster_army\"\n\"spawnflags\" \"1793\"",
         [](const QuakeEntityRecord& r) {
             EXPECT_EQ(r.skillEasy + r.skillMedium + r.skillHard, 0);
             EXPECT_EQ(r.deathmatch, 1);
             EXPECT_EQ(r.flags, 1);
         }},
        {"\"classname\" \"func_door\"\n\"spawnflags\" \"41\"",
         [](const QuakeEntityRecord& r) {
             EXPECT_EQ(r.flags, 0x1 | 0x2 | 0x8);  // toggle (32), start open (1), gold key (8)
         }},
        {"\"spawnflags\" \"1\"\n\"classname\" \"light_torch_small_walltorch\"",
         [](const QuakeEntityRecord& r) { EXPECT_EQ(r.flags, kQuakeLightStartsOff); }},
        {"\"classname\" \"func_door\"\n\"sounds\" \"3\"",
         [](const QuakeEntityRecord& r) { EXPECT_EQ(r.sounds, 4); }},
        {"\"classname\" \"ambient_thunder\"",
         [](const QuakeEntityRecord& r) {
             EXPECT_EQ(r.entityKind, kQuakeAmbientSound);
             EXPECT_EQ(r.sounds, 9);
         }},
        {"\"classname\" \"trigger_relay\"\n\"count\" \"4\"",
         [](const QuakeEntityRecord& r) { EXPECT_EQ(r.lip, 4); }},
        // A door takes no count; its missing keys take the game's values, which the writer
        // leaves out again.
        {"\"classname\" \"func_door\"\n\"count\" \"4\"",
         [](const QuakeEntityRecord& r) {
             EXPECT_EQ(r.lip, 8);
             EXPECT_EQ(r.speed, 100);
             EXPECT_EQ(r.wait, 3);
             EXPECT_EQ(r.delay, 0);
         }},
        {"\"classname\" \"light\"", [](const QuakeEntityRecord& r) { EXPECT_EQ(r.light, 300); }},
        {"\"classname\" \"trigger_counter\"",
         [](const QuakeEntityRecord& r) { EXPECT_EQ(r.lip, 2); }},
        {"\"classname\" \"trigger_setskill\"\n\"message\" \"2\"",
         [](const QuakeEntityRecord& r) { EXPECT_EQ(r.flags, 0x4); }},
        {"\"classname\" \"info_player_start\"\n\"angle\" \"-1\"",
         [](const QuakeEntityRecord& r) { EXPECT_EQ(r.angleMode, 2); }},
        {"\"classname\" \"info_player_start\"\n\"angle\" \"-2\"",
         [](const QuakeEntityRecord& r) { EXPECT_EQ(r.angleMode, 1); }},
        {"\"classname\" \"info_player_start\"\n\"angle\" \"270.5\"",
         [](const QuakeEntityRecord& r) {
             EXPECT_EQ(r.angleMode, 0);
             EXPECT_EQ(r.angle, 270);
         }},
        {"\"classname\" \"light\"\n\"mangle\" \"10 -20\"",
         [](const QuakeEntityRecord& r) {
             EXPECT_EQ(r.angleMode, 3);
             EXPECT_EQ(r.mangle[0], 10);
             EXPECT_EQ(r.mangle[1], -20);
             EXPECT_EQ(r.mangle[2], 0);
         }},
        // The last value wins, of the class as of every other key.
        {"\"classname\" \"monster_dog\"\n\"classname\" \"light\"\n\"light\" \"100\"\n"
         "\"light\" \"300\"",
         [](const QuakeEntityRecord& r) {
             EXPECT_EQ(r.entityKind, kQuakeLight);
             EXPECT_EQ(r.light, 300);
         }},
        {"\"classname\" \"info_null\"\n\"targetname\" \"a // b { } ( )\"\n\"target\" \"t\"\n"
         "\"killtarget\" \"k\"\n\"map\" \"e1m2\"\n\"speed\" \"1e12\"\n\"wait\" \"nan\"",
         [](const QuakeEntityRecord& r) {
             EXPECT_STREQ(r.name, "a // b { } ( )");
             EXPECT_STREQ(r.target, "t");
             EXPECT_STREQ(r.killTarget, "k");
             EXPECT_STREQ(r.map, "e1m2");
             EXPECT_EQ(r.speed, INT32_MAX);
             EXPECT_EQ(r.wait, 0);
         }},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        c.check(OnlyEntity(std::string(c.keys) + "\n"));
        if (HasFailure()) ADD_FAILURE() << c.keys;
    }
}

TEST_F(MapImportTest, EveryWritingOfTheSameMapReadsTheSame) {
    const std::string message(300, 'm');
    const std::string plain =
        "{\n\"classname\" \"worldspawn\"\n\"message\" \"" + message +
        "\"\n{\n( -16 -16 0 ) ( -16 -15 0 ) ( -16 -16 1 ) wall 0 0 0 1 1\n"
        "( 16 -16 0 ) ( 16 -16 1 ) ( 16 -15 0 ) wall 0 0 0 1 1\n"
        "( -16 -16 0 ) ( -16 -16 1 ) ( -15 -16 0 ) wall 0 0 0 1 1\n"
        "( -16 16 0 ) ( -15 16 0 ) ( -16 16 1 ) wall 0 0 0 1 1\n"
        "( -16 -16 0 ) ( -15 -16 0 ) ( -16 -15 0 ) wall 0 0 0 1 1\n"
        "( -16 -16 32 ) ( -16 -15 32 ) ( -15 -16 32 ) wall 0 0 0 1 1\n}\n}\n"
        "{\n\"classname\" \"light\"\n\"origin\" \"0 0 64\"\n\"target\" \"x//y\"\n}\n";
    const auto replace = [](std::string text, const std::string& from, const std::string& to) {
        for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
            text.replace(at, from.size(), to);
        return text;
    };
    std::string faces = plain;
    faces = replace(faces, " 0 0 0 1 1\n", " 0 0 0 1 1 0 0 0\n");
    std::string valve = replace(plain, " 0 0 0 1 1\n", " [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1\n");
    const std::string writings[] = {
        plain,
        replace(plain, "\n", "\r\n"),
        plain.substr(0, plain.size() - 1),  // no final line end
        "\xEF\xBB\xBF" + plain,
        replace(replace(plain, "\n(", "\n\t("), "\n\"", "\n  \t\""),
        replace(replace(plain, "}\n", "} // end\n"), "{\n", "{ // start\n"),
        replace(plain, " -16 ", " -16.000000 "),
        faces,
        valve,
    };
    std::vector<std::vector<int>> counts;
    for (const std::string& text : writings) {
        TearDown();
        SetUp();
        EXPECT_EQ(Counts(Import(text)), (std::vector<int>{1, 1, 0, 0})) << text;
        QuakeEntityRecord world = RecordOf(World());
        EXPECT_EQ(std::string(world.message), message.substr(0, 255));
        ASSERT_EQ(World()->ChildCount(), 2);
        EXPECT_EQ(World()->ChildAt(0)->MeshVertices()->Count(), 8);
        EXPECT_STREQ(RecordOf(World()->ChildAt(1)).target, "x//y");
    }
}

TEST_F(MapImportTest, DamagedFilesEndWithCountsAndNotes) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<int> counts;
    };
    std::string nested = "{\n\"classname\" \"func_wall\"\n{\n";
    for (int i = 0; i < 100000; ++i)
        nested += "{\n";
    std::string bigFaces = "{\n";
    for (int i = 0; i < 2000; ++i)
        bigFaces += "( " + std::to_string(i) + " 0 0 ) ( " + std::to_string(i) + " 1 0 ) ( " +
                    std::to_string(i) + " 0 1 ) w 0 0 0 1 1\n";
    bigFaces += "}\n";
    const Case cases[] = {
        // The entity cut off by the end of the file is kept as far as it was read.
        {"100,000 nested braces never closed", nested, {0, 1, 0, 1}},
        {"a 1 MB line", std::string(1 << 20, 'x') + "\n" + WorldBlock(""), {0, 0, 0, 1}},
        {"a 1 MB key line",
         WorldBlock("\"message\" \"" + std::string(1 << 20, 'x') + "\"\n"),
         {0, 0, 0, 1}},
        {"huge and non-numbers",
         WorldBlock("",
                    "{\n( 1e12 0 0 ) ( 1e12 1 0 ) ( 1e12 0 1 ) w 0 0 0 1 1\n"
                    "( nan 0 0 ) ( nan 0 1 ) ( nan 1 0 ) w 0 0 0 1 1\n"
                    "( 0 -1e12 0 ) ( 0 -1e12 1 ) ( 1 -1e12 0 ) w 0 0 0 1 1\n"
                    "( 0 1e12 0 ) ( 1 1e12 0 ) ( 0 1e12 1 ) w 0 0 0 1 1\n"
                    "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) w 0 0 0 1 1\n"
                    "( 0 0 1e12 ) ( 0 1 1e12 ) ( 1 0 1e12 ) w 0 0 0 1 1\n}\n"),
         {0, 0, 1, 0}},
        {"2000 faces in one brush", WorldBlock("", bigFaces), {0, 0, 1, 0}},
        {"a point entity far outside",
         Entity("\"classname\" \"light\"\n\"origin\" \"99999 0 0\"\n"),
         {0, 0, 1, 0}},
        {"a stray closing brace and NUL bytes",
         std::string("}\n\0\0\n", 5) + WorldBlock(""),
         {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        EXPECT_EQ(Counts(Import(c.text)), c.counts) << c.what;
        EXPECT_EQ(notes_.size(), static_cast<std::size_t>(c.counts[2] + c.counts[3])) << c.what;
    }
    // A deep block is skipped to its brace: what follows it is read.
    TearDown();
    SetUp();
    Import(Entity("\"classname\" \"func_wall\"\n",
                  "{\n{\n{\n}\n}\n" + std::string(kCube).substr(2) + std::string(kCube)));
    EXPECT_EQ(notes_.size(), 1u);
    EXPECT_EQ(notes_[0].line, 4);
}

// Counts go on past 16 bits, in the report and in the tool's line.
TEST_F(MapImportTest, CountsAreWhole) {
    std::string text;
    for (int i = 0; i < 65540; ++i)
        text += "x\n";
    EXPECT_EQ(Import(text).counts[kReportUnknownLines], 65540);
    QuakeImportReport report;
    report.counts[kReportQuakeEntities] = 100000;
    EXPECT_NE(ImportCountsText(report, 0).find(", 100000 Quake entities,"), std::string::npos);
}

TEST_F(MapImportTest, EveryBrushOfTheCompilersFixturesBecomesAMesh) {
    const std::pair<const char*, std::string> maps[] = {{"sealed box", SealedBoxMap()},
                                                        {"door room", DoorRoomMap()},
                                                        {"liquid room", LiquidRoomMap()},
                                                        {"missing texture", MissingTextureMap()},
                                                        {"rubble", RubbleMap(80)},
                                                        {"grid", GridMap(60)},
                                                        {"deep", DeepMap(30)}};
    for (const auto& [what, text] : maps) {
        TearDown();
        SetUp();
        const QuakeImportReport report = Import(text);
        EXPECT_EQ(report.counts[kReportGeometricObjects], BrushBlocks(text)) << what;
        EXPECT_EQ(report.counts[kReportInvalidGeometries], 0) << what;
        EXPECT_EQ(report.counts[kReportUnknownLines], 0) << what;
    }
}

TEST_F(MapImportTest, ExportImportExportKeepsTheEntities) {
    const char* entities[] = {
        "{\n\"classname\" \"func_door\"\n\"spawnflags\" \"40\"\n\"sounds\" \"3\"\n",
        "{\n\"classname\" \"light\"\n\"origin\" \"0 0 64\"\n\"light\" \"200\"\n"
        "\"spawnflags\" \"1\"\n",
        "{\n\"classname\" \"info_intermission\"\n\"origin\" \"0 0 80\"\n"
        "\"mangle\" \"10 20 30\"\n",
        "{\n\"classname\" \"monster_army\"\n\"origin\" \"64 0 24\"\n\"angle\" \"-1\"\n"
        "\"spawnflags\" \"1792\"\n",
        "{\n\"classname\" \"trigger_relay\"\n\"origin\" \"0 64 24\"\n\"count\" \"4\"\n",
        "{\n\"classname\" \"trigger_setskill\"\n\"message\" \"2\"\n",
    };
    // The brush entities' cubes side by side: a brush inside another would be filed under it.
    std::string text = SealedBoxMap();
    int x = 0;
    for (const char* entity : entities) {
        text += std::string(entity) +
                (std::strstr(entity, "origin") ? "" : BoxBrush(x, 0, 0, x + 32, 32, 32)) + "}\n";
        x += 64;
    }
    Import(text);
    const std::string first = Export(document_);
    Import(first, SecondDocument());
    const std::string second = Export(second_);
    // The origins follow the boxes, which the import sizes by class: compare the rest.
    // Each entity's key lines joined, the entities sorted (the walk's order may differ).
    const auto keyLines = [](const std::string& map) {
        std::vector<std::string> blocks;
        std::string block;
        std::size_t start = map.find("}\n") + 2;  // past the world
        for (std::size_t end; (end = map.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string line = map.substr(start, end - start);
            if (line.starts_with("\"classname\"") && !block.empty()) {
                blocks.push_back(block);
                block.clear();
            }
            if (line.starts_with("\"") && !line.starts_with("\"origin\"")) block += line + "\n";
        }
        blocks.push_back(block);
        std::sort(blocks.begin(), blocks.end());
        return blocks;
    };
    EXPECT_EQ(keyLines(first), keyLines(second));
    for (const char* expected :
         {"\"spawnflags\" \"40\"", "\"sounds\" \"3\"", "\"angle\" \"-1\"",
          "\"mangle\" \"10 20 30\"", "\"count\" \"4\"", "\"message\" \"2\"",
          "\"spawnflags\" \"1792\"", "\"light\" \"200\"\n\"spawnflags\" \"1\""})
        EXPECT_NE(first.find(expected), std::string::npos) << expected;
}

// The key lines the record does not carry (unknown keys, keys the class does not write,
// fractions, a long "wad" list) come back after the document is saved and opened again; a
// value the user changes takes the place of the kept text.
TEST_F(MapImportTest, KeptKeysSurviveTheDocumentAndGiveWayToAnEdit) {
    const std::string wad = std::string(280, 'w') + ".wad";
    const std::string text =
        WorldBlock("\"wad\" \"" + wad + "\"\n\"_sunlight\" \"200\"\n\"mapversion\" \"220\"\n") +
        Entity("\"classname\" \"trigger_multiple\"\n\"angle\" \"90\"\n\"wait\" \".8\"\n", kCube) +
        Entity(
            "\"classname\" \"light\"\n\"origin\" \"0 0 64\"\n\"angle\" \"30\"\n"
            "\"mangle\" \"0 -90 0\"\n\"_color\" \"1 0.5 0\"\n");
    Import(text);
    ASSERT_EQ(OpenProgress(), 0);
    const Bytes saved = WrittenBytes(static_cast<K_SceneHost*>(document_));
    K_Document* reread = SecondDocument();
    ASSERT_EQ(ReadBack(static_cast<K_SceneHost*>(reread), saved), 0);
    CloseProgress();
    const std::string written = Export(reread);
    EXPECT_EQ(written, Export(document_));
    for (const std::string& line :
         {" \"wad\" \"" + wad + "\"\n", std::string(" \"_sunlight\" \"200\"\n"),
          std::string("\"angle\" \"90\"\n\"wait\" \".8\"\n"),
          std::string("\"angle\" \"30\"\n\"mangle\" \"0 -90 0\"\n\"_color\" \"1 0.5 0\"\n")})
        EXPECT_NE(written.find(line), std::string::npos) << line;
    // The faces are written in the classic form, which "mapversion" would contradict.
    EXPECT_EQ(written.find("mapversion"), std::string::npos);
    EXPECT_EQ(ImportedWadList(reread->World()), wad);

    // The trigger's wait changed in the properties: the record's value is written.
    K_ModelObject* trigger = nullptr;
    for (std::int32_t i = 0; i < reread->World()->ChildCount(); ++i)
        if (reread->World()->ChildAt(i)->IsGroup()) trigger = reread->World()->ChildAt(i);
    ASSERT_NE(trigger, nullptr);
    QuakeEntityRecord record = RecordOf(trigger);
    record.wait = 2;
    ASSERT_EQ(StoreQuakeRecord(trigger->GetAttachmentsForEdit(), record), 1);
    const std::string edited = Export(reread);
    EXPECT_NE(edited.find("\"wait\" \"2\"\n"), std::string::npos) << edited;
    EXPECT_NE(edited.find("\"angle\" \"90\"\n"), std::string::npos);
    EXPECT_EQ(edited.find("\".8\""), std::string::npos);
    // The light's box made a wall: given another kind, it takes that kind's form, a brush.
    EXPECT_EQ(BrushBlocks(edited), 1);
    K_ModelObject* light = nullptr;
    for (std::int32_t i = 0; i < reread->World()->ChildCount(); ++i)
        if (!reread->World()->ChildAt(i)->IsGroup()) light = reread->World()->ChildAt(i);
    ASSERT_NE(light, nullptr);
    record = RecordOf(light);
    record.entityKind = 75;
    ASSERT_EQ(StoreQuakeRecord(light->GetAttachmentsForEdit(), record), 1);
    EXPECT_EQ(BrushBlocks(Export(reread)), 2);
}

// The lines of one entity's block in a written map: from its class line to its closing brace.
std::string EntityText(const std::string& map, const std::string& classLine) {
    const std::size_t start = map.find(classLine);
    if (start == std::string::npos) return "";
    return map.substr(start, map.find("}\n", start) - start);
}

// A point entity keeps its origin as written (fractions and all), or its lack of one, after the
// document is saved and opened again; moved, it is written at its new place.
TEST_F(MapImportTest, APointEntityKeepsItsOriginUntilItIsMoved) {
    Import(WorldBlock("", kCube) +
           Entity("\"classname\" \"light\"\n\"origin\" \"100.5 -20.25 64.75\"\n") +
           Entity("\"classname\" \"func_group\"\n\"_tb_name\" \"empty\"\n"));
    ASSERT_EQ(OpenProgress(), 0);
    const Bytes saved = WrittenBytes(static_cast<K_SceneHost*>(document_));
    K_Document* reread = SecondDocument();
    ASSERT_EQ(ReadBack(static_cast<K_SceneHost*>(reread), saved), 0);
    CloseProgress();
    K_ModelObject* light = nullptr;
    K_ModelObject* empty = nullptr;  // the group without brushes: a point entity
    for (std::int32_t i = 0; i < reread->World()->ChildCount(); ++i) {
        K_ModelObject* child = reread->World()->ChildAt(i);
        QuakeEntityRecord record{};
        if (!FindQuakeRecord(child->GetAttachments(), &record)) continue;
        (record.entityKind == kQuakeLight ? light : empty) = child;
    }
    ASSERT_NE(light, nullptr);
    ASSERT_NE(empty, nullptr);
    const std::string before = Export(reread);
    EXPECT_EQ(before, Export(document_));
    EXPECT_EQ(EntityText(before, "\"classname\" \"light\""),
              "\"classname\" \"light\"\n \"origin\" \"100.5 -20.25 64.75\"\n")
        << before;
    EXPECT_EQ(EntityText(before, "\"classname\" \"func_group\""),
              "\"classname\" \"func_group\"\n\"_tb_name\" \"empty\"\n")
        << before;
    // Ten map units along map x (model y) each: the boxes' new centres.
    light->Translate(0, 12 * 65536, 0);
    empty->Translate(0, 12 * 65536, 0);
    const std::string moved = Export(reread);
    EXPECT_EQ(EntityText(moved, "\"classname\" \"light\""),
              "\"classname\" \"light\"\n \"origin\" \"110 -20 64 \"\n")
        << moved;
    EXPECT_EQ(EntityText(moved, "\"classname\" \"func_group\""),
              "\"classname\" \"func_group\"\n \"origin\" \"10 0 0 \"\n\"_tb_name\" \"empty\"\n")
        << moved;
    // Back where it was, the light is the light it came as.
    light->Translate(0, -12 * 65536, 0);
    EXPECT_NE(Export(reread).find(" \"origin\" \"100.5 -20.25 64.75\"\n"), std::string::npos);
}

// A kept "classname" line, however it came into the document, writes no second class and no
// entity of its own: every line written is made safe.
TEST_F(MapImportTest, AKeptClassWritesNoSecondClassAndNoEntity) {
    Import(WorldBlock("\"message\" \"level\"\n", kCube) +
           Entity("\"classname\" \"light\"\n\"origin\" \"0 0 64\"\n") +
           Entity("\"classname\" \"info_player_start\"\n\"origin\" \"0 0 40\"\n"));
    const std::string injected = "worldspawn\"\n}\n{\n\"classname\" \"monster_army";
    K_ModelObject* light = nullptr;
    for (std::int32_t i = 0; i < World()->ChildCount(); ++i) {
        QuakeEntityRecord record{};
        if (FindQuakeRecord(World()->ChildAt(i)->GetAttachments(), &record) &&
            record.entityKind == kQuakeLight)
            light = World()->ChildAt(i);
    }
    ASSERT_NE(light, nullptr);
    for (K_ModelObject* object : {static_cast<K_ModelObject*>(World()), light}) {
        QuakeKeptKeys kept;
        FindQuakeKeptKeys(object->GetAttachments(), &kept);
        kept.keys.push_back({"classname", injected, false, ""});
        kept.keys.push_back({"classname", injected, true, ""});
        kept.keys.push_back({"_note", "a \"quoted\"\r\nline", false, ""});
        ASSERT_EQ(StoreQuakeKeptKeys(object->GetAttachmentsForEdit(), kept), 1);
    }
    const std::string written = Export(document_);
    const auto count = [&written](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = 0; (at = written.find(text, at)) != std::string::npos; ++at)
            ++n;
        return n;
    };
    EXPECT_EQ(count("\"classname\""), 3u) << written;
    EXPECT_EQ(count(" \"classname\" \"worldspawn\" \n"), 1u) << written;
    EXPECT_EQ(count("{\n"), 4u) << written;  // the world, its cube, the light and the start
    EXPECT_EQ(count("monster_army"), 0u) << written;
    EXPECT_EQ(count("\"_note\" \"a 'quoted'  line\"\n"), 2u) << written;
}

// Memory that runs out while the import files an object stops the reading with a note and
// kResultNoMemory; nothing is left half made: no entity's brush stays behind as a world brush,
// no entity without its record.  Without the fault, the same map comes in whole.
TEST_F(MapImportTest, MemoryRunningOutStopsTheReadingAndSaysSo) {
    const std::string text =
        WorldBlock("", kCube) + Entity("\"classname\" \"light\"\n\"origin\" \"0 0 64\"\n") +
        Entity("\"classname\" \"func_wall\"\n",
               BoxBrush(64, 0, 0, 96, 32, 32) + BoxBrush(128, 0, 0, 160, 32, 32)) +
        Entity("\"classname\" \"info_null\"\n\"origin\" \"0 0 128\"\n");
    std::int32_t stopped = 0;
    for (std::int32_t after = 0; after < 100000; ++after) {
        TearDown();
        SetUp();
        gTextureManager->BeginDocument(nullptr, document_->TextureList(0));
        QuakeMapReader reader(document_);
        SetAllocationFailureAfter(after);
        const std::int32_t result = reader.Read(text.data(), text.size());
        SetAllocationFailureAfter(-1);
        gTextureManager->EndDocument(nullptr);
        std::int32_t worldBrushes = 0, points = 0, walls = 0;
        for (std::int32_t i = 0; i < World()->ChildCount(); ++i) {
            K_ModelObject* child = World()->ChildAt(i);
            QuakeEntityRecord record{};
            const bool entity = FindQuakeRecord(child->GetAttachments(), &record) != 0;
            if (child->IsGroup()) {
                EXPECT_TRUE(entity) << after;
                EXPECT_EQ(child->ChildCount(), 2) << after;
                ++walls;
            } else {
                (entity ? points : worldBrushes) += 1;
            }
        }
        EXPECT_LE(worldBrushes, 1) << after;
        if (result == 0) {
            EXPECT_EQ(worldBrushes, 1);
            EXPECT_EQ(points, 2);
            EXPECT_EQ(walls, 1);
            break;
        }
        ++stopped;
        ASSERT_EQ(result, kResultNoMemory) << after;
        ASSERT_FALSE(reader.Notes().empty()) << after;
        EXPECT_TRUE(reader.Notes().back().reason.starts_with("not enough memory")) << after;
        if (HasFailure()) break;
    }
    EXPECT_GT(stopped, 0);
}

// The notes of a file of many faults: each kind's first few with their lines, then how many more;
// keys kept as written are one count, not a note each.
TEST_F(MapImportTest, ManyOddLinesGiveAFewNotesOfEachKindAndOneCount) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::pair<std::string, std::int32_t>> kinds;  // reason and count
        std::int32_t kept;
    };
    const auto many = [](std::int32_t count, const std::string& line) {
        std::string text;
        for (std::int32_t i = 0; i < count; ++i)
            text += line;
        return text;
    };
    const Case cases[] = {
        {"25,000 face lines that cannot be read",
         WorldBlock("", "{\n" + many(25000, "( 1 2 3 ) wall\n") + "}\n"),
         {{"face line that cannot be read skipped", 25000}},
         0},
        {"20,000 keys without a field", WorldBlock(many(20000, "\"_tb_id\" \"3\"\n")), {}, 20000},
        {"odd lines of three kinds among kept keys",
         many(300, "junk\n") + WorldBlock(many(40, "\"_phong\" \"1\"\n") + many(2, "\"broken\n") +
                                          many(7000, "what is this\n")),
         {{"line outside any block skipped", 300},
          {"unknown key line skipped", 2},
          {"unknown line skipped", 7000}},
         40},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        gTextureManager->BeginDocument(nullptr, document_->TextureList(0));
        QuakeMapReader reader(document_);
        EXPECT_EQ(reader.Read(c.text.data(), c.text.size()), 0);
        gTextureManager->EndDocument(nullptr);
        EXPECT_EQ(reader.KeptKeyLines(), c.kept) << c.what;
        ASSERT_EQ(reader.NoteKinds().size(), c.kinds.size()) << c.what;
        std::string expected;
        for (std::size_t k = 0; k < c.kinds.size(); ++k) {
            const QuakeImportNoteKind& kind = reader.NoteKinds()[k];
            EXPECT_EQ(kind.reason, c.kinds[k].first) << c.what;
            EXPECT_EQ(kind.count, c.kinds[k].second) << c.what;
            const auto shown = std::min(c.kinds[k].second, kShownNotesPerKind);
            ASSERT_EQ(kind.lines.size(), static_cast<std::size_t>(shown)) << c.what;
            for (const std::int32_t line : kind.lines)
                expected += "E1M1.MAP:" + std::to_string(line) + ": " + kind.reason + "\n";
            if (kind.count > shown)
                expected += "(" + std::to_string(kind.count - shown) + " more like this)\n";
        }
        EXPECT_EQ(ImportNotesText("E1M1.MAP", reader.NoteKinds()), expected) << c.what;
        const std::string counts = ImportCountsText(reader.Report(), reader.KeptKeyLines());
        EXPECT_EQ(counts.find(" kept as written") != std::string::npos, c.kept > 0) << counts;
        if (c.kept > 0) {
            EXPECT_TRUE(counts.ends_with("\n" + std::to_string(c.kept) +
                                         " key lines without a field of their own kept as "
                                         "written\n"))
                << counts;
        }
    }
    // The first notes keep the lines they came from: the face lines start on line 4.
    TearDown();
    SetUp();
    Import(WorldBlock("", "{\n" + many(8, "( 1 2 3 ) wall\n") + "}\n"));
    ASSERT_EQ(notes_.size(), 5u);
    EXPECT_EQ(notes_[0].line, 4);
    EXPECT_EQ(notes_[4].line, 8);
}

TEST_F(MapImportTest, TheSealedRoomImportsExportsAndCompilesWithoutALeak) {
    Import(SealedBoxMap());
    const std::string folder = "map_import_out";
    PrepareFixtureFolder(folder);
    WriteTestFile(folder + "/room.map", Export(document_));
    CompilerLog log;
    QbspMain((folder + "/room.map").c_str(), (folder + "/fixtures.wad").c_str(), gCompilerPrintHook,
             nullptr);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
    EXPECT_EQ(log.Log().find("leak"), std::string::npos) << log.Log();
}

// ---- editing an imported level ----

// The level of a mapper's edits: a room's floor, ceiling and walls, brushes of which one holds
// another (P holds Q), one holds another on three faces, one holds a light; a player start, a
// trigger holding an item and a door.  World children in this order: 14 brushes, the player
// start, the two lights, the trigger, the item, the door.
std::string EditsLevel() {
    const int t = 16, w = 256, h = 192;
    std::string world = BoxBrush(-w - t, -w - t, -t, w + t, w + t, 0, "floor") +
                        BoxBrush(-w - t, -w - t, h, w + t, w + t, h + t, "sky1") +
                        BoxBrush(-w - t, -w - t, 0, -w, w + t, h) +
                        BoxBrush(w, -w - t, 0, w + t, w + t, h) +
                        BoxBrush(-w, -w - t, 0, w, -w, h) + BoxBrush(-w, w, 0, w, w + t, h);
    world += BoxBrush(-160, -160, 0, -96, -96, 64) + BoxBrush(96, -160, 0, 160, -96, 64) +
             BoxBrush(-40, 32, 128, 40, 160, 144) + BoxBrush(160, 96, 0, 224, 160, 128) +
             BoxBrush(176, 112, 32, 208, 144, 96) + BoxBrush(-224, 96, 0, -160, 160, 128) +
             BoxBrush(-224, 96, 0, -192, 128, 64) + BoxBrush(-40, -224, 0, 40, -176, 64);
    return WorldBlock("", world) + PointEntity("info_player_start", 0, -64, 24) +
           Entity("\"classname\" \"light\"\n\"origin\" \"0 0 96\"\n") +
           Entity("\"classname\" \"light\"\n\"origin\" \"0 -200 32\"\n") +
           Entity("\"classname\" \"trigger_multiple\"\n\"target\" \"t1\"\n",
                  BoxBrush(96, -32, 0, 192, 64, 96, "floor")) +
           PointEntity("item_health", 144, 16, 24) +
           Entity("\"classname\" \"func_door\"\n\"targetname\" \"t1\"\n",
                  BoxBrush(-96, 192, 0, 96, 208, 128));
}

// The box of a brush of axial faces, low corner then high corner, in map units, from its planes
// alone: on each face's plane its three points share one coordinate.
std::array<double, 6> AxialBrushBox(const MapBrush& brush) {
    std::array<double, 6> box{1e9, 1e9, 1e9, -1e9, -1e9, -1e9};
    for (const std::string& face : brush.lines) {
        double p[9];
        if (std::sscanf(face.c_str(), "( %lf %lf %lf ) ( %lf %lf %lf ) ( %lf %lf %lf )", &p[0],
                        &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7], &p[8]) != 9)
            continue;
        for (int axis = 0; axis < 3; ++axis) {
            if (p[axis] != p[3 + axis] || p[axis] != p[6 + axis]) continue;
            box[axis] = std::min(box[axis], p[axis]);
            box[3 + axis] = std::max(box[3 + axis], p[axis]);
        }
    }
    return box;
}

// What an edit may change in the written level.
enum class EditedShape {
    kNone,      // nothing: the level is written as it was
    kMoved,     // the edited objects' brushes and origins by 10 map units along x, nothing else
    kReshaped,  // the edited brushes' planes (turned, scaled, reshaped)
};

using UndoRecordMaker = void (*)(K_UndoStep*, K_ObjectNode* target, K_ObjectNode* other);

struct ImportedEditCase {
    const char* name;
    EditedShape shape;
    UndoRecordMaker make;
};

// One record of the kind, made as the design views make it.
template <typename Record>
Record* Make(K_UndoStep* step, std::int16_t code) {
    return static_cast<Record*>(step->MakeRecord(code));
}

constexpr Fixed kUnit = 65536;

std::vector<ImportedEditCase> ImportedEditCases() {
    using PE = K_PointEditUndoRecord;
    // Ten map units along map x are 12 model units along model y.
    return {
        {"move", EditedShape::kMoved,
         [](K_UndoStep* s, K_ObjectNode*, K_ObjectNode*) {
             Make<PE>(s, ActMove)->SetPoints(0, 0, 0, 0, 12 * kUnit, 0);
         }},
        {"move, the children left in place", EditedShape::kMoved,
         [](K_UndoStep* s, K_ObjectNode*, K_ObjectNode*) {
             auto* r = Make<PE>(s, ActMove);
             r->SetMode(0);
             r->SetPoints(0, 0, 0, 0, 12 * kUnit, 0);
         }},
        {"move a point", EditedShape::kReshaped,
         [](K_UndoStep* s, K_ObjectNode*, K_ObjectNode*) {
             Make<PE>(s, ActMovePoint)->SetPoints(0, 0, 0, 0, 6 * kUnit, 0);
         }},
        {"move an edge", EditedShape::kReshaped,
         [](K_UndoStep* s, K_ObjectNode*, K_ObjectNode*) {
             Make<PE>(s, ActMoveEdge)->SetPoints(0, 0, 0, 0, 6 * kUnit, 0);
         }},
        {"insert a point", EditedShape::kReshaped,
         [](K_UndoStep* s, K_ObjectNode*, K_ObjectNode*) {
             Make<PE>(s, ActInsertPoint)->SetPoints(0, 0, 0, kUnit, kUnit, 0);
         }},
        {"delete a point", EditedShape::kReshaped,
         [](K_UndoStep* s, K_ObjectNode*, K_ObjectNode*) { Make<PE>(s, ActDeletePoint); }},
        {"low corner", EditedShape::kReshaped,
         [](K_UndoStep* s, K_ObjectNode*, K_ObjectNode*) {
             Make<PE>(s, ActMoveLowCorner)->SetPoints(0, 0, 0, 0, -6 * kUnit, 0);
         }},
        {"high corner", EditedShape::kReshaped,
         [](K_UndoStep* s, K_ObjectNode*, K_ObjectNode*) {
             Make<PE>(s, ActMoveHighCorner)->SetPoints(0, 0, 0, 0, 6 * kUnit, 0);
         }},
        {"reference", EditedShape::kReshaped,
         [](K_UndoStep* s, K_ObjectNode*, K_ObjectNode*) {
             Make<PE>(s, ActMoveReference)->SetPoints(0, 0, 0, 0, 6 * kUnit, 0);
         }},
        {"rotate about", EditedShape::kReshaped,
         [](K_UndoStep* s, K_ObjectNode*, K_ObjectNode*) {
             Make<K_TransformUndoRecord>(s, ActRotateAbout)
                 ->SetTransformValues({}, FixedVector3{0, 0, kUnit / 2});
         }},
        {"set rotation", EditedShape::kReshaped,
         [](K_UndoStep* s, K_ObjectNode*, K_ObjectNode*) {
             Make<K_TransformUndoRecord>(s, ActSetRotation)
                 ->SetTransformValues({}, FixedVector3{0, 0, kUnit / 4});
         }},
        {"scale about", EditedShape::kReshaped,
         [](K_UndoStep* s, K_ObjectNode*, K_ObjectNode*) {
             Make<K_TransformAxisUndoRecord>(s, ActScaleAbout)
                 ->SetTransformValues(FixedVector3{2 * kUnit, 2 * kUnit, 2 * kUnit}, {});
         }},
        {"set scale", EditedShape::kReshaped,
         [](K_UndoStep* s, K_ObjectNode*, K_ObjectNode*) {
             Make<K_TransformAxisUndoRecord>(s, ActSetScale)
                 ->SetTransformValues(FixedVector3{kUnit / 2, kUnit / 2, kUnit / 2}, {});
         }},
        {"offsets", EditedShape::kNone,
         [](K_UndoStep* s, K_ObjectNode*, K_ObjectNode*) {
             Make<K_OffsetsUndoRecord>(s, ActSetOffsets)->SetOffsets(kUnit, 0, 0, 0);
         }},
        {"colour", EditedShape::kNone,
         [](K_UndoStep* s, K_ObjectNode*, K_ObjectNode*) {
             Make<K_ColourUndoRecord>(s, ActColour)->SetColour(RgbColor{0xFFFF, 0, 0}, 0xFFFF, 1);
         }},
        {"connect", EditedShape::kNone,
         [](K_UndoStep* s, K_ObjectNode*, K_ObjectNode* other) {
             Make<K_ConnectUndoRecord>(s, ActConnect)->SetOther(other, 0);
         }},
        {"prism form", EditedShape::kNone,
         [](K_UndoStep* s, K_ObjectNode*, K_ObjectNode*) {
             Make<K_PrismFormUndoRecord>(s, ActPrismForm)->SetValues(4, 3, 3);
         }},
        {"hide", EditedShape::kNone,
         [](K_UndoStep* s, K_ObjectNode*, K_ObjectNode*) { s->MakeRecord(ActHide); }},
        {"show", EditedShape::kNone,
         [](K_UndoStep* s, K_ObjectNode*, K_ObjectNode*) { s->MakeRecord(ActShow); }},
        {"lock", EditedShape::kNone,
         [](K_UndoStep* s, K_ObjectNode*, K_ObjectNode*) { s->MakeRecord(ActLock); }},
        {"unlock", EditedShape::kNone,
         [](K_UndoStep* s, K_ObjectNode*, K_ObjectNode*) { s->MakeRecord(ActUnlock); }},
        {"no render", EditedShape::kNone,
         [](K_UndoStep* s, K_ObjectNode*, K_ObjectNode*) { s->MakeRecord(ActNoRender); }},
        {"render", EditedShape::kNone,
         [](K_UndoStep* s, K_ObjectNode*, K_ObjectNode*) { s->MakeRecord(ActRender); }},
        {"rigid", EditedShape::kNone,
         [](K_UndoStep* s, K_ObjectNode*, K_ObjectNode*) { s->MakeRecord(ActRigid); }},
        {"outline kind", EditedShape::kNone,
         [](K_UndoStep* s, K_ObjectNode*, K_ObjectNode*) {
             Make<K_OutlineKindUndoRecord>(s, ActOutlineKind)->SetOutlineKind(1);
         }},
        // A drag that ends over another object files the dragged ones into it.
        {"refile", EditedShape::kNone,
         [](K_UndoStep* s, K_ObjectNode*, K_ObjectNode* other) {
             Make<K_ObjectUndoRecord>(s, ActRefile)->SetContainer(other);
         }},
        {"flip apex", EditedShape::kNone,
         [](K_UndoStep* s, K_ObjectNode*, K_ObjectNode*) {
             Make<K_IndexUndoRecord>(s, ActFlipApex)->SetIndexValue(1);
         }},
        {"name", EditedShape::kNone,
         [](K_UndoStep* s, K_ObjectNode*, K_ObjectNode*) {
             Make<K_BlockUndoRecord>(s, ActNameBlock)->SetBlock("door", 4);
         }},
        {"data", EditedShape::kNone,
         [](K_UndoStep* s, K_ObjectNode*, K_ObjectNode*) {
             Make<K_BlockUndoRecord>(s, ActDataBlock)->SetBlock("xyz", 3);
         }},
        {"sides", EditedShape::kNone,
         [](K_UndoStep* s, K_ObjectNode*, K_ObjectNode*) {
             Make<K_CountUndoRecord>(s, ActSides)->SetCount(6);
         }},
        {"segments", EditedShape::kNone,
         [](K_UndoStep* s, K_ObjectNode*, K_ObjectNode*) {
             Make<K_CountUndoRecord>(s, ActSegments)->SetCount(5);
         }},
        {"shading", EditedShape::kNone,
         [](K_UndoStep* s, K_ObjectNode*, K_ObjectNode*) {
             Make<K_ShadingUndoRecord>(s, ActShading)->SetShading(1, 1);
         }},
        // Edit > Clear, and its undo, which puts the objects back.
        {"remove", EditedShape::kNone,
         [](K_UndoStep* s, K_ObjectNode*, K_ObjectNode*) { s->MakeRecord(ActRemove); }},
    };
}

// Every object with its parent, depth first.
std::vector<std::pair<K_ModelObject*, K_ModelObject*>> Filing(K_ModelObject* object) {
    std::vector<std::pair<K_ModelObject*, K_ModelObject*>> filed;
    for (std::int32_t i = 0; i < object->ChildCount(); ++i) {
        filed.emplace_back(object->ChildAt(i), object);
        for (const auto& below : Filing(object->ChildAt(i)))
            filed.push_back(below);
    }
    return filed;
}

// The written level against the source as the edit may have changed it: every entity with its
// keys and its brushes, each brush whole (no slab), unmoved brushes on their source planes.
void ExpectLevelKept(const std::string& source, const std::string& written, EditedShape shape) {
    if (shape == EditedShape::kNone) {
        EXPECT_EQ(written, source);
        return;
    }
    const auto before = ParseMap(source);
    const auto after = ParseMap(written);
    ASSERT_EQ(after.size(), before.size()) << written;
    for (std::size_t e = 0; e < before.size(); ++e) {
        SCOPED_TRACE(before[e].Value("classname"));
        ASSERT_EQ(after[e].brushes.size(), before[e].brushes.size()) << written;
        if (before[e].Value("origin").empty()) {
            EXPECT_EQ(after[e].keys, before[e].keys);
        }
        for (std::size_t b = 0; b < before[e].brushes.size(); ++b) {
            const MapBrush& old = before[e].brushes[b];
            const MapBrush& now = after[e].brushes[b];
            EXPECT_GT(now.Thickness(), 1.0) << "a slab: " << written;
            if (now.lines == old.lines || shape == EditedShape::kReshaped) continue;
            std::array<double, 6> moved = AxialBrushBox(old);
            moved[0] += 10;
            moved[3] += 10;
            EXPECT_EQ(AxialBrushBox(now), moved) << "neither kept nor moved: " << written;
            EXPECT_EQ(now.lines.size(), old.lines.size());
        }
    }
}

class ImportedLevelEditTest : public MapImportTest {
protected:
    void SetUp() override {
        MapImportTest::SetUp();
        RegisterUndoRecordFamily(kUndoKindObjects, &ObjectUndoFamily());
        ASSERT_EQ(StartUndoStack(), 0);
    }
    void TearDown() override {
        BeginUndoStep(kUndoKindNone);
        ShutdownUndoStack();
        RegisterUndoRecordFamily(kUndoKindObjects, nullptr);
        MapImportTest::TearDown();
    }
    K_ObjectNode* Child(std::int32_t i) const {
        return static_cast<K_ObjectNode*>(World()->ChildAt(i));
    }
};

// Every kind of object record, given to every object at once (as Select All and the edit do)
// and to the objects the import left inside others, keeps each object where the import filed
// it: the level is written with the same entities and brushes, none hollow, and UNDO gives the
// level back as it was.
TEST_F(ImportedLevelEditTest, EveryObjectRecordKeepsAnImportedLevelsObjectsWhereTheyAreFiled) {
    enum Target : std::int32_t {
        kEvery = -1,
        kQ = 10,
        kP = 9,
        kLightInL = 16,
        kTrigger = 17,
        kItem = 18
    };
    const std::pair<const char*, std::int32_t> targets[] = {
        {"every object", kEvery},  {"Q, inside P", kQ},
        {"P, holding Q", kP},      {"the light inside L", kLightInL},
        {"the trigger", kTrigger}, {"the item in the trigger", kItem}};
    for (const ImportedEditCase& c : ImportedEditCases()) {
        for (const auto& [targetName, target] : targets) {
            SCOPED_TRACE(std::string(c.name) + " on " + targetName);
            TearDown();
            SetUp();
            Import(EditsLevel());
            ASSERT_EQ(World()->ChildCount(), 20);
            const std::string source = Export(document_);
            const auto filing = Filing(World());
            // Another object: P's neighbour for the one, the room's floor for every object.
            K_ObjectNode* other = Child(target == kP ? kQ : target == kEvery ? 0 : kP);

            K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
            c.make(step, nullptr, other);
            for (std::int32_t i = 0; i < World()->ChildCount(); ++i)
                if (target == kEvery || i == target)
                    step->AttachTargetToAll(Child(i), nullptr, kUndoKindObjects);
            ASSERT_EQ(step->Run(), 0);
            if (std::string(c.name) != "remove") {
                EXPECT_EQ(Filing(World()), filing);
                ExpectLevelKept(source, Export(document_), c.shape);
            }
            step->Invert();
            ASSERT_EQ(step->Run(), 0);
            EXPECT_EQ(Filing(World()), filing) << "undone";
            EXPECT_EQ(Export(document_), source) << "undone";
        }
    }
}

// A box drawn where the click falls on an imported brush is made inside that brush, as the
// design view makes it; the brush takes no child, and the box joins the world.
TEST_F(ImportedLevelEditTest, ABoxDrawnOverAnImportedBrushLeavesItSolid) {
    Import(EditsLevel());
    const std::string source = Export(document_);
    K_ObjectNode* p = Child(9);
    K_ObjectNode* box = NewBoxNode(2, 5, 20);
    K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
    // Inside P: model x -1.2 map y, model y 1.2 map x.
    Make<K_PointEditUndoRecord>(step, ActMove)->SetPoints(0, 0, 0, -150 * kUnit, 230 * kUnit, 0);
    auto* insert = Make<K_InsertRemoveUndoRecord>(step, ActInsert);
    insert->SetContainer(p);
    insert->SetMode(0);
    step->AttachTargetToAll(box, nullptr, kUndoKindObjects);
    ASSERT_EQ(step->Run(), 0);
    EXPECT_EQ(box->Parent(), World());
    EXPECT_EQ(p->ChildCount(), 0);
    const auto written = ParseMap(Export(document_));
    ASSERT_FALSE(written.empty());
    ASSERT_EQ(written[0].brushes.size(), 15u);
    EXPECT_GT(written[0].brushes[14].Thickness(), 1.0);
    const auto before = ParseMap(source);
    for (std::size_t b = 0; b < before[0].brushes.size(); ++b)
        EXPECT_EQ(written[0].brushes[b].lines, before[0].brushes[b].lines) << b;
}

// ---- the command ----

class MapImportCommandTest : public MapImportTest {
protected:
    void SetUp() override {
        MapImportTest::SetUp();
        folder_ = std::filesystem::absolute("map_import_command_out").string();
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ + "/gfx");
        const std::vector<std::uint8_t> wad = FixtureWad();
        WriteTestFile(folder_ + "/gfx/fixtures.wad", std::string(wad.begin(), wad.end()));
    }
    // Writes the map and runs the command on it; with `failAfter`, memory runs out after that
    // many allocations of the command.
    std::int32_t Run(const std::string& text, const char* name = "E1M1.MAP",
                     std::int32_t failAfter = -1) {
        const std::string path = folder_ + "/" + name;
        if (!text.empty()) WriteTestFile(path, text);
        K_File* file = new K_File;
        file->Init(kFileOpen, 0x4D415000, 0x4B514B45, "Map files (*.map)|*.map|", "");
        file->SetFolder((folder_ + "/").c_str());
        file->SetName(name);
        SetAllocationFailureAfter(failAfter);
        const std::int32_t result = QuakeMapImportCommand(document_, file);
        SetAllocationFailureAfter(-1);
        file->Destroy();
        return result;
    }
    std::string folder_;
};

TEST_F(MapImportCommandTest, TexturesComeFromTheMapsWadAndAMissingOneKeepsItsName) {
    // Five more textures the file lacks, on small boxes inside the room.
    std::string lackingBoxes;
    for (int k = 1; k <= 5; ++k)
        lackingBoxes += BoxBrush(32 * k, 32, 16, 32 * k + 16, 48, 32, "gone" + std::to_string(k));
    std::string text = MissingTextureMap();
    text.insert(text.find("\n}\n") + 3, lackingBoxes);  // after the first brush
    const std::size_t wad = text.find("\"wad\"");
    text.replace(wad, text.find('\n', wad) - wad, "\"wad\" \"gfx/fixtures.wad\"");
    EXPECT_EQ(Run(text), 0);
    EXPECT_EQ(HeadlessFileDialogsShown(), 0) << LastFileDialog().title;
    K_TextureList* list = document_->TextureList(0);
    TextureRecord* wall = nullptr;
    TextureRecord* missing = nullptr;
    for (std::int32_t i = 0; i < list->Count(); ++i) {
        if (std::strcmp(list->RecordAt(i)->Name(), "wall") == 0) wall = list->RecordAt(i);
        if (std::strcmp(list->RecordAt(i)->Name(), "nosuchtex") == 0) missing = list->RecordAt(i);
    }
    ASSERT_NE(wall, nullptr);
    EXPECT_NE(wall->GetImage(0), nullptr);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetImage(0), nullptr);
    EXPECT_GT(missing->UserCount(), 0);
    // Texture Options: both are the level's, in use; the one its file lacked names no source.
    TextureOptionsEdit options;
    char source[kSourceTextSize];
    options.Begin(wall, nullptr);
    EXPECT_STREQ(options.UseText(), "(in use)");
    options.SourceText(source);
    EXPECT_TRUE(std::string(source).ends_with("fixtures.wad")) << source;
    options.Begin(missing, nullptr);
    EXPECT_STREQ(options.UseText(), "(in use)");
    options.SourceText(source);
    EXPECT_STREQ(source, "");
    options.End();
    // Saved and read again, the document still names it.
    ASSERT_EQ(OpenProgress(), 0);
    const Bytes saved = WrittenBytes(static_cast<K_SceneHost*>(document_));
    K_Document* reread = SecondDocument();
    EXPECT_EQ(ReadBack(static_cast<K_SceneHost*>(reread), saved), 0);
    CloseProgress();
    bool named = false;
    for (std::int32_t i = 0; i < reread->TextureList(0)->Count(); ++i)
        named |= std::strcmp(reread->TextureList(0)->RecordAt(i)->Name(), "nosuchtex") == 0;
    EXPECT_TRUE(named);
    ASSERT_EQ(HeadlessImportReports().size(), 1u);
    EXPECT_EQ(HeadlessImportReports()[0].title, "Quake Map Status");
    EXPECT_EQ(HeadlessImportReports()[0].report.counts[kReportGeometricObjects], BrushBlocks(text));
    // One alert names the file, the first few textures it lacks and how many more; the import
    // goes on.
    EXPECT_EQ(HeadlessAlertTexts(),
              std::vector<std::string>{"The WAD2 file \"fixtures.wad\" does not contain the "
                                       "textures \"gone1\", \"gone2\", \"gone3\" and 3 more."});
}

TEST_F(MapImportCommandTest, AMissingWadIsAskedForByItsName) {
    EXPECT_EQ(Run(WorldBlock("\"wad\" \"gfx/base.wad\"\n", kCube)), 0);
    ASSERT_EQ(HeadlessFileDialogsShown(), 1);
    EXPECT_EQ(LastFileDialog().title, "Find gfx/base.wad:");
    // The dialog offers the texture files, as the import reads them.
    EXPECT_EQ(LastFileDialog().filters,
              (std::vector<std::string>{"Quake Textures (*.wad)", "*.wad"}));
    // The texture stays, by name.
    ASSERT_EQ(document_->TextureList(0)->Count(), 1);
    EXPECT_STREQ(document_->TextureList(0)->RecordAt(0)->Name(), "wall");
}

// An entry of the "wad" list that would open something other than a file is never opened: a
// network or device path, or a name Windows keeps for a device, which opens the device in any
// folder.  One alert names each such entry once; the list's other files are read.
TEST_F(MapImportCommandTest, AWadEntryNamingADeviceOrANetworkPathIsNeverOpened) {
    const std::string device = "Windows keeps that name for a device.";
    const std::string network = "it names a network or device path.";
    const struct {
        const char* entry;
        const std::string& why;
    } entries[] = {
        {"NUL.wad", device},
        {"AUX.wad", device},
        {"COM1.wad", device},
        {"CON", device},
        {"LPT1.wad", device},
        {"CONIN$", device},
        {"com9:", device},
        {"clock$.wad", device},
        {"gfx/Nul/fixtures.wad", device},
        {R"(\\server\share\q.wad)", network},
        {"//?/C:/x.wad", network},
        {R"(\\.\COM1)", network},
    };
    std::string list;
    std::vector<std::string> sentences;
#ifndef _WIN32
    const std::vector<std::uint8_t> wad = FixtureWad();
#endif
    for (const auto& e : entries) {
        list += std::string(e.entry) + ";";
        sentences.push_back("The \"wad\" entry \"" + std::string(e.entry) +
                            "\" was not opened: " + e.why);
#ifndef _WIN32
        // Here such a name is a file like any other: one holding the level's textures, which
        // the import would take from the first of them it opened.
        if (&e.why == &device) {
            std::filesystem::create_directories(
                std::filesystem::path(folder_ + "/" + e.entry).parent_path());
            WriteTestFile(folder_ + "/" + e.entry, std::string(wad.begin(), wad.end()));
        }
#endif
    }
    // A repeated entry is named once.
    list += "NUL.wad; gfx/fixtures.wad";
    EXPECT_EQ(Run(WorldBlock("\"wad\" \"" + list + "\"\n", kCube)), 0);
    EXPECT_EQ(HeadlessFileDialogsShown(), 0);
    std::string alert;
    for (std::size_t k = 0; k < kNamedWadRefusals; ++k)
        alert += (k ? "\n" : "") + sentences[k];
    alert += "\nAnd " + std::to_string(sentences.size() - kNamedWadRefusals) +
             " more \"wad\" entries were not opened.";
    EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{alert});
    std::vector<std::string> refused;
    EXPECT_EQ(ImportedWadPaths(World(), "maps", &refused),
              std::vector<std::string>{"maps\\gfx/fixtures.wad"});
    EXPECT_EQ(refused, sentences);
    // The texture came from the list's one file.
    ASSERT_EQ(document_->TextureList(0)->Count(), 1);
    TextureRecord* wall = document_->TextureList(0)->RecordAt(0);
    ASSERT_NE(wall->GetImage(0), nullptr);
    TextureOptionsEdit options;
    char source[kSourceTextSize];
    options.Begin(wall, nullptr);
    options.SourceText(source);
    const std::string from = source;
    EXPECT_TRUE(from.ends_with("fixtures.wad") && from.find("Nul") == std::string::npos) << from;
}

// Today's editors list several files; each texture comes from the first that holds it.  A
// "targetname" after the list leaves it alone.
TEST_F(MapImportCommandTest, EveryFileOfTheWadListIsReadInTurn) {
    const std::vector<MipTextureImage> all = FixtureTextures();
    for (const auto& [name, textures] :
         {std::pair{"a", std::vector<MipTextureImage>(all.begin(), all.begin() + 2)},
          std::pair{"b", std::vector<MipTextureImage>(all.begin() + 2, all.end())}}) {
        const std::vector<std::uint8_t> bytes = BuildWad2File(textures);
        WriteTestFile(folder_ + "/gfx/" + name + ".wad", std::string(bytes.begin(), bytes.end()));
    }
    const std::string keys = "\"wad\" \"gfx/a.wad; gfx/b.wad\"\n\"targetname\" \"level\"\n";
    EXPECT_EQ(Run(WorldBlock(keys, BoxBrush(0, 0, 0, 32, 32, 32, "wall") +
                                       BoxBrush(64, 0, 0, 96, 32, 32, "metal"))),
              0);
    EXPECT_STREQ(RecordOf(World()).name, "gfx/a.wad; gfx/b.wad");
    EXPECT_EQ(ImportedWadPaths(World(), "maps"),
              (std::vector<std::string>{"maps\\gfx/a.wad", "maps\\gfx/b.wad"}));
    EXPECT_EQ(HeadlessFileDialogsShown(), 0);
    EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{});
    K_TextureList* list = document_->TextureList(0);
    ASSERT_EQ(list->Count(), 2);
    for (std::int32_t i = 0; i < list->Count(); ++i)
        EXPECT_NE(list->RecordAt(i)->GetImage(0), nullptr) << list->RecordAt(i)->Name();
}

// A list that names one file many times reads it once: a file that is not WAD2 alerts once, not
// for every entry nor for every texture; a good one gives the textures.
TEST_F(MapImportCommandTest, AWadListThatRepeatsAFileReadsItOnce) {
    const struct {
        const char* file;
        std::vector<std::string> alerts;
        bool images;
    } cases[] = {
        {"gfx/x.wad",
         {"The \"wad\" entry \"gfx/x.wad\" was not read: it is not a WAD2 file."},
         false},
        {"gfx/f.wad", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TearDown();
        SetUp();
        // Short names: the list fills a line of the map almost to the reader's limit.
        WriteTestFile(folder_ + "/gfx/x.wad", "WAD3 is not what we read");
        const std::vector<std::uint8_t> wad = FixtureWad();
        WriteTestFile(folder_ + "/gfx/f.wad", std::string(wad.begin(), wad.end()));
        std::string list;
        for (int i = 0; i < 6400; ++i)
            list += (i ? ";" : "") + std::string(c.file);
        const std::string brushes = BoxBrush(0, 0, 0, 32, 32, 32, "wall") +
                                    BoxBrush(64, 0, 0, 96, 32, 32, "floor") +
                                    BoxBrush(128, 0, 0, 160, 32, 32, "sky1");
        EXPECT_EQ(Run(WorldBlock("\"wad\" \"" + list + "\"\n", brushes)), 0);
        EXPECT_EQ(HeadlessAlertTexts(), c.alerts);
        EXPECT_EQ(HeadlessFileDialogsShown(), 0);
        K_TextureList* textures = document_->TextureList(0);
        ASSERT_EQ(textures->Count(), 3);
        for (std::int32_t i = 0; i < textures->Count(); ++i)
            EXPECT_EQ(textures->RecordAt(i)->GetImage(0) != nullptr, c.images)
                << textures->RecordAt(i)->Name();
    }
}

// An entry whose file is a damaged WAD2 file, one whose every texture is damaged, one of 2 GiB
// and more (sparse here) or a link that leads to no file is named with that cause, never as "not
// a WAD2 file" or as a file of no textures; a link round in a loop is not opened, for the
// system's reason.
TEST_F(MapImportCommandTest, AWadEntryThatGivesNoTexturesIsNamedWithItsTrueCause) {
    const std::vector<std::uint8_t> good = FixtureWad();
    std::string lies(good.begin(), good.end());
    lies[11] = 0x7f;  // the directory's offset past the end
    std::vector<std::uint8_t> one = BuildWad2File({FixtureTextures()[0]});
    const auto longAt = [&one](std::size_t at) {
        return static_cast<std::size_t>(one[at] | one[at + 1] << 8 | one[at + 2] << 16 |
                                        one[at + 3] << 24);
    };
    const std::size_t lump = longAt(longAt(8));  // the first entry's file position
    std::fill_n(one.begin() + static_cast<std::ptrdiff_t>(lump + 16), 4, 0);  // its width 0
    const std::string broken(one.begin(), one.end());
    WriteTestFile(folder_ + "/gfx/f.wad", std::string(good.begin(), good.end()));
    WriteTestFile(folder_ + "/gfx/lies.wad", lies);
    WriteTestFile(folder_ + "/gfx/broken.wad", broken);
    // A good header on a sparse file of 2 GiB and more: too large, never a file of no bytes.
    WriteTestFile(folder_ + "/gfx/past2g.wad", std::string(good.begin(), good.begin() + 12));
    std::filesystem::resize_file(folder_ + "/gfx/past2g.wad", (std::uintmax_t{2} << 30) + 4096);
    std::string list = "gfx/lies.wad;gfx/broken.wad;gfx/past2g.wad";
    const std::string entry = "The \"wad\" entry \"gfx/";
    std::string alert = entry + "lies.wad\" was not read: its directory does not fit the file.\n" +
                        entry + "broken.wad\" was not read: every texture in it is damaged.\n" +
                        entry + "past2g.wad\" was not read: it is larger than one read may take.";
#ifndef _WIN32
    std::filesystem::create_symlink("nothing.wad", folder_ + "/gfx/link.wad");
    std::filesystem::create_symlink("loop.wad", folder_ + "/gfx/loop.wad");
    list += ";gfx/link.wad;gfx/loop.wad";
    alert += "\n" + entry + "link.wad\" was not opened: no such file was found.\n" + entry +
             "loop.wad\" was not opened: " + SystemErrorText(ELOOP) + ".";
#endif
    list += ";gfx/f.wad";
    EXPECT_EQ(Run(WorldBlock("\"wad\" \"" + list + "\"\n", BoxBrush(0, 0, 0, 32, 32, 32, "wall"))),
              0);
    EXPECT_EQ(HeadlessFileDialogsShown(), 0);
    EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{alert});
    ASSERT_EQ(document_->TextureList(0)->Count(), 1);
    EXPECT_NE(document_->TextureList(0)->RecordAt(0)->GetImage(0), nullptr);
}

// Every entry of the list that gives no textures is named once, in one alert and in the list's
// order, with why; the files that were read share the textures, and the textures none of them
// holds are laid to those files alone.  A long name is opened as written.
TEST_F(MapImportCommandTest, EachWadEntryThatGivesNoTexturesIsNamedOnce) {
    const std::vector<MipTextureImage> all = FixtureTextures();
    const std::vector<std::uint8_t> wall = BuildWad2File({all[0]});
    const std::vector<std::uint8_t> metal = BuildWad2File({all[2]});
    const std::vector<std::uint8_t> empty = BuildWad2File({});
    WriteTestFile(folder_ + "/gfx/walls_of_the_level.wad", std::string(wall.begin(), wall.end()));
    WriteTestFile(folder_ + "/gfx/metal.wad", std::string(metal.begin(), metal.end()));
    WriteTestFile(folder_ + "/gfx/none.wad", std::string(empty.begin(), empty.end()));
    WriteTestFile(folder_ + "/gfx/text.wad", "not a WAD2 file");
    // A directory larger than one read may take, refused from its header: the file is sparse.
    std::string huge = std::string(empty.begin(), empty.begin() + 12);
    const std::int64_t hugeCount = kMostOneReadBytes / kWad2EntryReadCost + 1;
    for (int k = 0; k < 4; ++k)
        huge[4 + k] = static_cast<char>(hugeCount >> (8 * k));
    huge[8] = 12;
    WriteTestFile(folder_ + "/gfx/huge.wad", huge);
    std::filesystem::resize_file(folder_ + "/gfx/huge.wad", 12 + 32 * hugeCount);
    // Where a cut name would lead.
    WriteTestFile(folder_ + "/gfx/walls_of.wad", "not a WAD2 file");
    const std::string list =
        "gfx/absent.wad;gfx/walls_of_the_level.wad;gfx/text.wad;gfx/none.wad;gfx/absent.wad;"
        "gfx/huge.wad;gfx/metal.wad";
    const std::string brushes = BoxBrush(0, 0, 0, 32, 32, 32, "wall") +
                                BoxBrush(64, 0, 0, 96, 32, 32, "metal") +
                                BoxBrush(128, 0, 0, 160, 32, 32, "gone");
    EXPECT_EQ(Run(WorldBlock("\"wad\" \"" + list + "\"\n", brushes)), 0);
    EXPECT_EQ(HeadlessFileDialogsShown(), 0);
    const std::string entry = "The \"wad\" entry \"gfx/";
    EXPECT_EQ(HeadlessAlertTexts(),
              (std::vector<std::string>{
                  entry + "absent.wad\" was not opened: no such file was found.\n" + entry +
                      "text.wad\" was not read: it is not a WAD2 file.\n" + entry +
                      "none.wad\" was not read: it contains no textures.\n" + entry +
                      "huge.wad\" was not read: it is larger than one read may take.",
                  "The WAD2 files \"walls_of_the_level.wad\", \"metal.wad\" do not contain the "
                  "texture \"gone\"."}));
    K_TextureList* textures = document_->TextureList(0);
    ASSERT_EQ(textures->Count(), 3);
    for (std::int32_t i = 0; i < textures->Count(); ++i) {
        TextureRecord* record = textures->RecordAt(i);
        EXPECT_EQ(record->GetImage(0) != nullptr, std::strcmp(record->Name(), "gone") != 0)
            << record->Name();
    }
}

// Past the first entries the alert counts the rest by what became of them: those whose file was
// never opened, and those whose file was opened and refused.  A file the system refuses to open
// though it may be there is named with the system's reason.
TEST_F(MapImportCommandTest, TheWadEntriesPastTheNamedOnesAreCountedByWhatBecameOfThem) {
    for (int k = 1; k <= 3; ++k)
        WriteTestFile(folder_ + "/gfx/text" + std::to_string(k) + ".wad", "not a WAD2 file");
    std::string list = "gfx/text1.wad/inner.wad";
    for (int k = 1; k <= 11; ++k)
        list += ";gfx/absent" + std::to_string(k) + ".wad";
    list += ";gfx/text1.wad;gfx/text2.wad;gfx/text3.wad;gfx/fixtures.wad";
    EXPECT_EQ(Run(WorldBlock("\"wad\" \"" + list + "\"\n", kCube)), 0);
#ifdef _WIN32
    const std::string inner = "was not opened: no such file was found.";
#else
    const std::string inner = "was not opened: " + SystemErrorText(ENOTDIR) + ".";
#endif
    std::string alert = "The \"wad\" entry \"gfx/text1.wad/inner.wad\" " + inner;
    for (int k = 1; k <= 9; ++k)
        alert += "\nThe \"wad\" entry \"gfx/absent" + std::to_string(k) +
                 ".wad\" was not opened: no such file was found.";
    alert += "\nAnd 2 more \"wad\" entries were not opened.";
    alert += "\nAnd 3 more \"wad\" entries were not read.";
    EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{alert});
    ASSERT_EQ(document_->TextureList(0)->Count(), 1);
    EXPECT_NE(document_->TextureList(0)->RecordAt(0)->GetImage(0), nullptr);
}

// A "wad" entry that names something other than a file (a folder; a pipe, where the system has
// them) is refused as not a WAD2 file without an open, which would wait on a pipe for ever; the
// other entries still give their textures.
TEST_F(MapImportCommandTest, AWadEntryThatIsNoFileIsRefusedWithoutAnOpen) {
    std::filesystem::create_directories(folder_ + "/gfx/dir.wad");
    std::string list = "gfx/dir.wad;";
#ifndef _WIN32
    ASSERT_EQ(mkfifo((folder_ + "/gfx/pipe.wad").c_str(), 0600), 0);
    list += "gfx/pipe.wad;";
#endif
    list += "gfx/fixtures.wad";
    EXPECT_EQ(Run(WorldBlock("\"wad\" \"" + list + "\"\n", kCube)), 0);
    std::string alert = "The \"wad\" entry \"gfx/dir.wad\" was not read: it is not a WAD2 file.";
#ifndef _WIN32
    alert += "\nThe \"wad\" entry \"gfx/pipe.wad\" was not read: it is not a WAD2 file.";
#endif
    EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{alert});
    EXPECT_EQ(HeadlessFileDialogsShown(), 0);
    ASSERT_EQ(document_->TextureList(0)->Count(), 1);
    EXPECT_NE(document_->TextureList(0)->RecordAt(0)->GetImage(0), nullptr);
}

#ifndef _WIN32
// A list of more files than the process may hold open at once: in a child of its own whose
// descriptor limit is lowered, every file is read and every texture takes its image.
TEST_F(MapImportCommandTest, AWadListLongerThanTheFileLimitReadsEveryFile) {
    int highest = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        highest = std::max(highest, std::stoi(entry.path().filename().string()));
    const int limit = highest + 1 + 24;
    const int files = limit + 16;
    std::string list;
    std::string brushes;
    for (int i = 0; i < files; ++i) {
        const std::string name = "w" + std::to_string(i);
        const std::vector<std::uint8_t> wad = BuildWad2File({MipTextureImage{
            name, 16, 16, std::vector<std::uint8_t>(256, static_cast<std::uint8_t>(i))}});
        WriteTestFile(folder_ + "/gfx/" + name + ".wad", std::string(wad.begin(), wad.end()));
        list += (i ? ";gfx/" : "gfx/") + name + ".wad";
        brushes += BoxBrush(48 * i, 0, 0, 48 * i + 32, 32, 32, name);
    }
    const auto run = [&] {
        const rlimit lowered{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        if (setrlimit(RLIMIT_NOFILE, &lowered) != 0) std::_Exit(2);
        Run(WorldBlock("\"wad\" \"" + list + "\"\n", brushes));
        K_TextureList* textures = document_->TextureList(0);
        int images = 0;
        for (std::int32_t i = 0; i < textures->Count(); ++i)
            images += textures->RecordAt(i)->GetImage(0) != nullptr;
        std::string alerts;
        for (const std::string& text : HeadlessAlertTexts())
            alerts += text + "|";
        std::fprintf(stderr, "%d textures, %d images, alerts: %s\n", textures->Count(), images,
                     alerts.empty() ? "none" : alerts.c_str());
        std::_Exit(0);
    };
    const std::string all = std::to_string(files);
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0),
                all + " textures, " + all + " images, alerts: none");
}
#endif

TEST_F(MapImportCommandTest, ACancelKeepsWhatWasReadAndStillReports) {
    const std::string text = GridMap(400);
    ScriptHeadlessProgressPress(3);
    EXPECT_EQ(Run(text), -2);
    ScriptHeadlessProgressPress(0);
    EXPECT_EQ(HeadlessProgress().title, "Torvex Mazewright");
    EXPECT_EQ(HeadlessProgress().text1, "Reading: E1M1.MAP");
    ASSERT_EQ(HeadlessImportReports().size(), 1u);
    const int made = HeadlessImportReports()[0].report.counts[kReportGeometricObjects];
    EXPECT_GT(made, 0);
    EXPECT_LT(made, BrushBlocks(text));
    EXPECT_EQ(World()->CountObjects(0), made);
}

// Memory running out in the reading is said at once, as for a document; the report follows.
TEST_F(MapImportCommandTest, MemoryRunningOutIsAlerted) {
    const std::string text = WorldBlock("", kCube) + Entity("\"classname\" \"func_wall\"\n", kCube);
    bool alerted = false;
    for (std::int32_t after = 0; after < 100000 && !alerted; ++after) {
        TearDown();
        SetUp();
        if (Run(text, "E1M1.MAP", after) != kResultNoMemory) continue;
        alerted = true;
        ASSERT_FALSE(HeadlessAlertTexts().empty());
        EXPECT_EQ(HeadlessAlertTexts().front(),
                  "There was not enough memory to load \"E1M1.MAP.\"");
        EXPECT_EQ(HeadlessImportReports().size(), 1u);
    }
    EXPECT_TRUE(alerted);
}

// The document grows by an import only as far as File > Open reads it back: a level that fills
// it to the bound is taken and the saved document opens again; one that would pass it is
// refused whole, with its alert, and the world keeps its objects and its own keys.
TEST_F(MapImportCommandTest, ALevelThatWouldPassWhatOpenReadsIsRefusedWhole) {
    ReadLimits limits = K_ModelObject::ReadLimitsOfOneRead();
    limits.objects = 12;
    const ScopedDocumentGrowthLimits narrowed(limits);
    World()->AddChild(NewBoxNode(8, 0, 8));
    // Nine brushes and two point entities: the twelfth object.
    ASSERT_EQ(Run(GridMap(9)), 0);
    EXPECT_EQ(World()->ChildCount(), 12);
    const auto reopened = [&] {
        ASSERT_EQ(OpenProgress(), 0);
        const Bytes saved = WrittenBytes(static_cast<K_SceneHost*>(document_));
        CloseProgress();
        K_Document* reread = new K_Document;
        ASSERT_EQ(reread->Init(), 0);
        ReadBudget budget(limits);
        EXPECT_EQ(ReadBytes(saved,
                            [&](K_Stream* s) {
                                const ReadBudgetScope scope(s, &budget);
                                return static_cast<K_SceneHost*>(reread)->ReadWrite(s);
                            }),
                  0);
        EXPECT_EQ(reread->World()->ChildCount(), 12);
        reread->Destroy();
    };
    reopened();

    const Bytes before = WorldBytes(World());
    ResetHeadlessAlerts();
    ResetHeadlessImportReports();
    EXPECT_EQ(Run(GridMap(1), "MORE.MAP"), kImportPastBound);
    EXPECT_EQ(World()->ChildCount(), 12);
    EXPECT_EQ(WorldBytes(World()), before);
    ASSERT_EQ(HeadlessAlertTexts().size(), 1u);
    EXPECT_EQ(HeadlessAlertTexts()[0],
              "\"MORE.MAP\" was not imported: with its objects this document would be more "
              "than Mazewright can open again.");
    EXPECT_TRUE(HeadlessImportReports().empty());
    reopened();
}

TEST_F(MapImportCommandTest, AFileThatCannotBeOpenedOnlyAlerts) {
    EXPECT_EQ(Run("", "NOSUCH.MAP"), -1);
    ASSERT_EQ(HeadlessAlertTexts().size(), 1u);
    EXPECT_EQ(HeadlessAlertTexts()[0], "Error in loading file \"NOSUCH.MAP.\"");
    EXPECT_EQ(HeadlessFileDialogsShown(), 0);
    EXPECT_TRUE(HeadlessImportReports().empty());
}

}  // namespace
