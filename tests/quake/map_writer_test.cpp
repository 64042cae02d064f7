// The .MAP writer: golden texts of small worlds, the level checks, unsafe texts, failed writes
// and compiles of written rooms with the program's own BSP compiler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/settings.h"
#include "compiler_test_support.h"
#include "compilers/common/bsp_check.h"
#include "compilers/common/compiler_report.h"
#include "compilers/qbsp/map_parser.h"
#include "compilers/qbsp/qbsp_main.h"
#include "compilers/qbsp/qbsp_messages.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/path.h"
#include "core/progress.h"
#include "model/attachment.h"
#include "model/surface.h"
#include "model/walk_face.h"
#include "named_texture.h"
#include "quake/map_writer.h"
#include "quake/texture_mapping.h"
#include "quake/writer/quake_entity.h"
#include "textures/texture_item.h"
#include "textures/texture_record.h"
#include "transfer_support.h"
#include "ui/alert_headless.h"

namespace {

// Builds small worlds node by node, exports them through K_MapWriter and checks the text, the
// return values, the headless alerts and the texture files. A test adds nodes to World(), attaches
// entity records with SetRecord and calls MapText, which runs Export into a memory stream and
// keeps the writer's result in result_. Tests that run several cases call ResetDocument between
// them, because nodes and alerts would otherwise pile up from one case to the next. MapCompileTest
// builds on the same fixture and hands the written text to QbspMain.
class MapWriterTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        ASSERT_EQ(OpenProgress(), 0);
        // Alerts outlive a test's document, so they are emptied here; the tests compare the whole
        // list and would otherwise see the alerts of an earlier test.
        ResetHeadlessAlerts();
    }
    void TearDown() override {
        CloseProgress();
        DocumentTest::TearDown();
    }

    // The first face of a box textured "wall", as the exporter hands faces to the writer.
    ExportFaceRecord WallBoxFace() {
        K_ObjectNode* box = Cube(12, 0, 24);
        box->SetTexture(NewTexture("wall"), 1);
        ExportFaceRecord record;
        record.face = box->GetFace(0);
        record.surface = record.face->Surface();
        return record;
    }
    // The export command's order of calls, into `stream`; the writer's result.
    std::int32_t Export(K_MapWriter* writer, K_Stream* stream) {
        writer->Reset();
        writer->SetViewpoint(observer_, {0, 0, 0});
        writer->SetOptions(ExportSettings());
        writer->Begin(stream, 1, 2.54);
        writer->WriteWorldspawn(World());
        writer->SetLayers(nullptr);
        World()->ExportTo(writer);
        // The first walk puts the plain brushes inside the worldspawn block. That block has to be
        // closed before the second walk, which writes the entities as blocks of their own after
        // it.
        writer->CloseEntity();
        writer->SetPass(1);
        World()->ExportTo(writer);
        return writer->End();
    }
    // The written text without its header and with the texture file's line made plain.
    std::string MapText() {
        K_Stream* stream = new K_Stream;
        stream->Init(kStreamWriting);
        K_MapWriter writer;
        result_ = Export(&writer, stream);
        // The text is copied out of the stream's own memory, so this has to come before Destroy.
        std::string text(reinterpret_cast<const char*>(stream->Bytes()), stream->Length());
        stream->Destroy();
        // The path of the texture file depends on the folder the tests run in. Everything from the
        // key up to the end of its line is replaced, which gives the fixed line that kWorldspawn
        // expects.
        const std::size_t wad = text.find(" \"wad\" \"");
        if (wad != std::string::npos)
            text.replace(wad, text.find('\n', wad) - wad, " \"wad\" \"WAD\"");
        return text;
    }
    // A square box of side 2 * half from z low to high, all in model units. Its position is set
    // only when x or y is not 0, and it moves the box without changing its height. The new node is
    // already in the world when it is returned.
    K_ObjectNode* Cube(double half, double low, double high, double x = 0, double y = 0) {
        K_ObjectNode* box = NewBoxNode(half, low, high);
        if (x != 0 || y != 0) box->SetPosition(Units(x), Units(y), 0);
        World()->AddChild(box);
        return box;
    }
    // A round prism as the program draws it: `sides` sides of radius 100 about the middle, from
    // model z 12 to 120 (map z 10 to 100), one brush of its sides and two caps.
    K_ObjectNode* RoundPrism(std::int32_t sides) {
        K_Array* outline = NewArray(0, sizeof(FixedPoint2), 4);
        for (std::int32_t i = 0; i < sides; ++i) {
            // The minus sign makes the outline run clockwise as seen with u to the right and v
            // upwards, the same turn as the outlines written out by hand in this file, such as (0,
            // 0), (0, 24), (24, 24).
            const double angle = -2 * 3.141592653589793 * i / sides;
            const FixedPoint2 point{Units(100 * std::cos(angle)), Units(100 * std::sin(angle))};
            outline->Append(&point);
        }
        K_ObjectNode* prism = NewNode();
        // InitPrism takes the upper end before the lower one. The outline stays the caller's to
        // destroy.
        EXPECT_EQ(prism->InitPrism(3, 1, outline, Units(120), Units(12)), 0);
        outline->Destroy();
        prism->SetLayer(Layer(0), 0);
        World()->AddChild(prism);
        return prism;
    }
    // ASSERT_TRUE needs a function without a result, and a failure leaves only this helper: the
    // test itself goes on without the record.
    static void SetRecord(K_ModelObject* object, const QuakeEntityRecord& record) {
        ASSERT_TRUE(StoreQuakeRecord(object->GetAttachmentsForEdit(), record));
    }

    // Gives a fresh document and an empty alert list in the middle of a test. Node pointers from
    // before the call must not be used again, while textures made with NewTexture stay alive and
    // can be set on the new nodes.
    void ResetDocument() {
        TearDown();
        SetUp();
    }

    // A texture freed after the document.
    TextureRecord* NewTexture(const char* name, std::int32_t fitted = 0) {
        textures_.push_back(std::make_unique<NamedTexture>(name, fitted != 0));
        return textures_.back()->record;
    }

    // The fixture's members are destroyed after TearDown has run, so no object of the document is
    // left that could still point at a texture. Holding each one by pointer keeps its address when
    // the vector grows.
    std::vector<std::unique_ptr<NamedTexture>> textures_;
    // Where the missing player start goes. In map units this is x = 24 / 1.2 = 20, y = -12 / 1.2 =
    // -10 and z = 36 / 1.2 = 30, the origin in kPlayerStart.
    FixedVector3 observer_{Units(12), Units(24), Units(36)};
    // Looks the section up in the current document at every call, so a pointer kept from before
    // ResetDocument is not a substitute for calling it again.
    K_ExportSettings* ExportSettings() const {
        return document_->SceneSettings()->SectionAs<K_ExportSettings>(kSettingsExport);
    }
    // Starts as something other than 0, so a check for 0 can pass only after MapText has stored a
    // real result.
    std::int32_t result_ = -99;
};

// Golden texts are compared byte for byte, so a change to the header's wording in the writer has
// to be made here too.
const char kHeader[] =
    "//KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK//\n"
    "// Mazewright\n"
    "// Written by Torvex Mazewright, the Quake level editor.\n"
    "// Map x is the model's y, map y the model's -x, map z its z;\n"
    "// one map unit is 1.2 model units.\n"
    "// Compile with the program's own BSP compiler or any other.\n"
    "//KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK//\n";
// The block is left open: a test adds the expected brushes and then the closing brace. The space
// after "worldspawn" is part of the text.
const char kWorldspawn[] =
    "{\n"
    " \"classname\" \"worldspawn\" \n"
    " \"wad\" \"WAD\"\n";
// The block the writer adds by itself when no object of the world is a player start. Its origin
// comes from observer_ and its angle from the zero angles given to SetViewpoint.
const char kPlayerStart[] =
    "{\n"
    " \"classname\" \"info_player_start\" \n"
    " \"origin\" \"20 -10 30\"\n"
    " \"angle\" \"0\"\n"
    "}\n";
// The cube of side 24 model units from z 0 to 24 as one solid brush.
const char kCubeBrush[] =
    "{\n"
    " ( -10 10 20 ) ( 10 10 20 ) ( 10 -10 20 ) None 0 0 0.0 1.000 1.000\n"
    " ( -10 10 20 ) ( -10 -10 20 ) ( -10 -10 0 ) None 0 0 0.0 1.000 1.000\n"
    " ( 10 10 20 ) ( -10 10 20 ) ( -10 10 0 ) None 0 0 0.0 1.000 1.000\n"
    " ( 10 -10 20 ) ( 10 10 20 ) ( 10 10 0 ) None 0 0 0.0 1.000 1.000\n"
    " ( -10 -10 20 ) ( 10 -10 20 ) ( 10 -10 0 ) None 0 0 0.0 1.000 1.000\n"
    " ( -10 -10 0 ) ( 10 -10 0 ) ( 10 10 0 ) None 0 0 0.0 1.000 1.000\n"
    "}\n";

// Gives only lines that end in a newline; text after the last newline is dropped. For "a\nb" the
// result is just "a", which matters for alert texts, as they end without one.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Counts lines that are equal as a whole, so an indented brace or one followed by a space is not
// counted as "{".
std::int32_t CountLines(const std::string& text, const std::string& line) {
    std::int32_t count = 0;
    for (const std::string& each : Lines(text))
        count += each == line;
    return count;
}

// A record of kind `kind` with every skill level set.
QuakeEntityRecord EntityRecord(std::int32_t kind) {
    // The remaining fields keep the entity dialog's defaults, and these show up in the expected
    // texts: a door whose speed and wait are not set here is written with 120 and 5.
    QuakeEntityRecord record = DialogDefaultQuakeRecord();
    record.entityKind = kind;
    record.skillEasy = record.skillMedium = record.skillHard = record.deathmatch = 1;
    return record;
}

TEST_F(MapWriterTest, AnEmptyWorldGetsThePlayerStartAtTheObserver) {
    // With no objects the world block holds just its keys, and the player start follows as a
    // second block.
    EXPECT_EQ(MapText(), std::string(kHeader) + kWorldspawn + "}\n" + kPlayerStart);
    EXPECT_EQ(result_, 0);
    // The texture file handed to the compiler, in the folder's own separators.
    char folder[kMaxPathLength] = {};
    // The expected path is built from the real program folder, so the check holds wherever the
    // tests are run. The two fixed folders below show both forms: a folder with backslashes gets
    // TEXTURES and Torvex.wad, one with slashes the same names in lower case.
    ProgramFolderPath(folder);
    EXPECT_EQ(std::string(ExportSettings()->quake.wadPath), DefaultWadPath(folder));
    EXPECT_EQ(DefaultWadPath("C:\\MZW\\"), "C:\\MZW\\TEXTURES\\Torvex.wad");
    EXPECT_EQ(DefaultWadPath("/opt/mzw/"), "/opt/mzw/textures/torvex.wad");
    EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{kNoPlayerStartAlert});
}

TEST_F(MapWriterTest, APlainCubeIsOneSolidBrushOfSixFaceLines) {
    Cube(12, 0, 24);
    // The brush stands inside the worldspawn block, hence the closing brace after it. The half
    // side of 12 model units becomes 10 map units and the height of 24 becomes 20.
    EXPECT_EQ(MapText(), std::string(kHeader) + kWorldspawn + kCubeBrush + "}\n" + kPlayerStart);
    EXPECT_EQ(HeadlessAlertTexts(),
              (std::vector<std::string>{kNoPlayerStartAlert, kUntexturedAlert}));
}

TEST_F(MapWriterTest, AHollowCubeIsSixSlabsUnlessItHoldsALiquid) {
    // Made once before the loop: ResetDocument replaces the document but leaves textures alone.
    TextureRecord* water = NewTexture("*water");
    struct Case {
        bool liquid;
        std::int32_t braces;
        std::int32_t faceLines;
    };
    // Both cases carry the same record that asks for hollow walls. Only the liquid texture
    // differs, and it makes the writer keep one solid brush of six lines instead of six slabs of
    // six.
    for (const Case c : {Case{false, 6, 36}, Case{true, 1, 6}}) {
        ResetDocument();
        K_ObjectNode* cube = Cube(12, 0, 24);
        QuakeEntityRecord record = DialogDefaultQuakeRecord();
        record.flags = kQuakeHollowExpandOut;
        SetRecord(cube, record);
        if (c.liquid) cube->SetTexture(water, 1);
        const std::string text = MapText();
        // Cuts the text at the end of the world block, so that the brace of the player start is
        // not counted. What remains has one brace for the world and one for each brush.
        const std::string world = text.substr(0, text.find("}\n{\n \"classname\" \"info_player"));
        EXPECT_EQ(CountLines(world, "{"), 1 + c.braces) << c.liquid;
        std::int32_t faceLines = 0;
        for (const std::string& line : Lines(world))
            faceLines += line.starts_with(" ( ");
        EXPECT_EQ(faceLines, c.faceLines) << c.liquid;
    }
    // One slab: four side lines, the face line and the offset line, grown outwards by one unit.
    ResetDocument();
    K_ObjectNode* cube = Cube(12, 0, 24);
    QuakeEntityRecord record = DialogDefaultQuakeRecord();
    record.flags = kQuakeHollowExpandOut;
    SetRecord(cube, record);
    const std::string text = MapText();
    // The search starts behind the "wad" key to pass over the world's own brace; the next one
    // opens the first brush. The piece taken runs up to and including that brush's closing brace.
    const std::size_t top = text.find("{\n", text.find("\"wad\""));
    EXPECT_EQ(text.substr(top, text.find("}\n", top) + 2 - top),
              "{\n"
              " ( -10 -10 20 ) ( -10 -10 21 ) ( 10 -10 21 ) None 0 0 0.0 1.000 1.000\n"
              " ( 10 -10 20 ) ( 10 -10 21 ) ( 10 10 21 ) None 0 0 0.0 1.000 1.000\n"
              " ( 10 10 20 ) ( 10 10 21 ) ( -10 10 21 ) None 0 0 0.0 1.000 1.000\n"
              " ( -10 10 20 ) ( -10 10 21 ) ( -10 -10 21 ) None 0 0 0.0 1.000 1.000\n"
              " ( -10 -10 20 ) ( 10 -10 20 ) ( 10 10 20 ) None 0 0 0.0 1.000 1.000\n"
              " ( 10 10 21 ) ( 10 -10 21 ) ( -10 -10 21 ) None 0 0 0.0 1.000 1.000\n"
              "}\n");
}

TEST_F(MapWriterTest, AClearFaceMakesTheObjectHollowAndIsLeftOut) {
    K_ObjectNode* cube = Cube(12, 0, 24);
    // No record asks for hollow walls here. The clear face alone makes the writer take the cube
    // apart, and face 0 gets no slab, which leaves 6 - 1 = 5.
    cube->GetSurface(0)->SetColour({0, 0, 0}, 0, 1);
    const std::string text = MapText();
    const std::string world = text.substr(0, text.find("}\n{\n \"classname\" \"info_player"));
    EXPECT_EQ(CountLines(world, "{"), 1 + 5);  // five slabs of six lines
    std::int32_t faceLines = 0;
    for (const std::string& line : Lines(world))
        faceLines += line.starts_with(" ( ");
    EXPECT_EQ(faceLines, 5 * 6);
}

TEST_F(MapWriterTest, FacesOfMoreThanAHundredCornersAreCutToAHundredWithAnAlert) {
    std::vector<std::pair<double, double>> ring;
    // 101 is the smallest number of corners past the limit. At a radius of 120 model units, or 100
    // map units, neighbouring corners lie about 6 map units apart, so no side shrinks to nothing
    // when cut to whole units.
    for (std::int32_t i = 0; i < 101; ++i) {
        const double angle = -2 * 3.141592653589793 * i / 101;
        ring.push_back({120 * std::cos(angle), 120 * std::sin(angle)});
    }
    K_ObjectNode* prism = NewNode();
    K_Array* outline = NewArray(0, sizeof(FixedPoint2), 4);
    for (const auto& [u, v] : ring) {
        const FixedPoint2 point{Units(u), Units(v)};
        outline->Append(&point);
    }
    prism->InitPrism(3, 1, outline, Units(24), 0);
    outline->Destroy();
    prism->SetLayer(Layer(0), 0);
    World()->AddChild(prism);
    const std::string text = MapText();
    const std::vector<std::string>& alerts = HeadlessAlertTexts();
    // Searched for rather than compared with the whole list, because the missing player start and
    // the missing texture bring alerts of their own.
    EXPECT_NE(std::find(alerts.begin(), alerts.end(), kTooManyCornersAlert), alerts.end());
    std::int32_t faceLines = 0;
    for (const std::string& line : Lines(text))
        faceLines += line.starts_with(" ( ");
    // The limit shortens only the corner lists of the two caps: all 101 sides keep their line, and
    // each cap still has one, 101 + 2 in all.
    EXPECT_EQ(faceLines, 103);  // one brush: the ring's sides, its top and bottom
}

// Every face line of a round prism faces away from its middle, as the compiler takes the line's
// three points: neighbouring corners of a cap cut to whole units may turn backwards, and a cap
// line through them would leave the brush open.
TEST_F(MapWriterTest, EveryFaceLineOfARoundPrismFacesOutwards) {
    // The last count is above the limit of a hundred corners, so the caps' direction is checked
    // for a shortened corner list as well.
    for (const std::int32_t sides : {16, 24, 64, 128}) {
        SCOPED_TRACE(sides);
        ResetDocument();
        RoundPrism(sides);
        std::int32_t faceLines = 0;
        for (const std::string& line : Lines(MapText())) {
            double p[9];
            // Lines that do not hold three points, such as braces and keys, give fewer than nine
            // numbers and are passed over.
            if (std::sscanf(line.c_str(), " ( %lf %lf %lf ) ( %lf %lf %lf ) ( %lf %lf %lf )", &p[0],
                            &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7], &p[8]) != 9)
                continue;
            ++faceLines;
            // The normal is (p1 - p2) x (p3 - p2). For the top of the plain cube, ( -10 10 20 ) (
            // 10 10 20 ) ( 10 -10 20 ), that is (-20, 0, 0) x (0, -20, 0) = (0, 0, 400), which
            // points up and so outwards.
            const double a[3] = {p[0] - p[3], p[1] - p[4], p[2] - p[5]};
            const double b[3] = {p[6] - p[3], p[7] - p[4], p[8] - p[5]};
            const double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                                 a[0] * b[1] - a[1] * b[0]};
            // From the prism's middle (map z 55) to the line's points.
            const double out[3] = {p[0] + p[3] + p[6], p[1] + p[4] + p[7],
                                   p[2] + p[5] + p[8] - 3 * 55};
            // Strictly greater than 0, so three points on one line, whose normal is 0, fail as
            // well as a face that is turned inwards.
            EXPECT_GT(n[0] * out[0] + n[1] * out[1] + n[2] * out[2], 0) << line;
        }
        // Without this count a face that was left out, or a text in which no line could be read,
        // would go unnoticed.
        EXPECT_EQ(faceLines, sides + 2);
    }
}

TEST_F(MapWriterTest, AFaceThatCollapsesToAnEdgeInWholeUnitsIsLeftOutWithANote) {
    // The side between the last two outline points is 0.3 model units wide: cut to whole map
    // units its four corners fall onto two.
    K_ObjectNode* prism = NewNode();
    K_Array* outline = NewArray(0, sizeof(FixedPoint2), 4);
    // 24.3 / 1.2 = 20.25 is cut to 20 and 0.3 / 1.2 = 0.25 to 0, the same whole units that 24 and
    // 0 give. The other four sides stay wide enough.
    for (const auto& [u, v] :
         {std::pair{0.0, 0.0}, {0.0, 24.0}, {24.0, 24.0}, {24.3, 0.3}, {24.0, 0.0}}) {
        const FixedPoint2 point{Units(u), Units(v)};
        outline->Append(&point);
    }
    prism->InitPrism(3, 1, outline, Units(24), 0);
    outline->Destroy();
    prism->SetLayer(Layer(0), 0);
    World()->AddChild(prism);
    const std::string text = MapText();
    std::int32_t faceLines = 0;
    for (const std::string& line : Lines(text))
        faceLines += line.starts_with(" ( ");
    // Five sides and two caps, less the side that collapsed.
    EXPECT_EQ(faceLines, 5 + 2 - 1);
    char note[160];
    // The alert's text is a format that takes the number of dropped faces, so the expected note
    // has to be made with the same count.
    std::snprintf(note, sizeof note, kDroppedFacesAlert, 1);
    const std::vector<std::string>& alerts = HeadlessAlertTexts();
    EXPECT_NE(std::find(alerts.begin(), alerts.end(), note), alerts.end());
}

TEST_F(MapWriterTest, AnObjectWhoseFacesAreAllLeftOutWritesNoEmptyBrush) {
    // A box 0.3 model units on every side: cut to whole map units, every face falls onto a line.
    K_ObjectNode* speck = NewNode();
    // 0.3 / 1.2 = 0.25, which is cut to 0, so no two corners stay apart in whole units.
    K_Array* outline = MakeOutline({{0, 0}, {0, 0.3}, {0.3, 0.3}, {0.3, 0}});
    speck->InitPrism(3, 1, outline, Units(0.3), 0);
    outline->Destroy();
    speck->SetLayer(Layer(0), 0);
    World()->AddChild(speck);
    const std::string text = MapText();
    const std::vector<std::string> lines = Lines(text);
    // A brush without faces would show as an opening brace with the closing one on the next line.
    // Writing i + 1 < size instead of i < size - 1 keeps the loop right for an empty list, where
    // the unsigned size would wrap.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        EXPECT_FALSE(lines[i] == "{" && lines[i + 1] == "}") << text;
    char note[160];
    // All six faces are reported in one alert with their number, not in one alert each.
    std::snprintf(note, sizeof note, kDroppedFacesAlert, 6);
    const std::vector<std::string>& alerts = HeadlessAlertTexts();
    EXPECT_NE(std::find(alerts.begin(), alerts.end(), note), alerts.end());
}

TEST_F(MapWriterTest, EntitiesWriteTheirKeysInTheTablesOrder) {
    struct Case {
        const char* name;
        QuakeEntityRecord record;
        std::string block;  // the entity's block up to its brushes
    };
    // Speed, wait, lip, damage and delay are left at the dialog's defaults. They differ from the
    // values the game assumes, so all of them are expected in the text.
    QuakeEntityRecord door = EntityRecord(kQuakeDoor);
    door.flags = 0x1 | 0x8;
    QuakeEntityRecord light = EntityRecord(kQuakeLight);
    light.flags = kQuakeLightStartsOff;
    light.light = 100;
    // Every value here is the one the game uses for a door when the key is missing, so the class
    // name is followed directly by the first brush.
    QuakeEntityRecord gameDoor = EntityRecord(kQuakeDoor);
    gameDoor.speed = 100;
    gameDoor.wait = 3;
    gameDoor.lip = 8;
    gameDoor.damage = 2;
    gameDoor.delay = 0;
    QuakeEntityRecord gameLight = EntityRecord(kQuakeLight);
    gameLight.light = 300;
    gameLight.delay = 0;
    QuakeEntityRecord cells = EntityRecord(kQuakeItemCells);
    // The counter's "count" is taken from the lip field. Health has another value, 9, so that a
    // mix-up of the two would show.
    QuakeEntityRecord counter = EntityRecord(kQuakeTriggerCounter);
    counter.lip = 4;
    counter.health = 9;
    QuakeEntityRecord skill = EntityRecord(kQuakeTriggerSetSkill);
    QuakeEntityRecord sound = EntityRecord(kQuakeAmbientSound);
    sound.sounds = 9;
    // An expected block is compared only over its own length. Where it ends in an opening brace it
    // shows that no further key comes before the first brush, and where it ends in a closing brace
    // that the entity has no brushes at all.
    const std::vector<Case> cases = {
        {"door", door,
         "{\n\"classname\" \"func_door\"\n\"spawnflags\" \"40\"\n"
         "\"speed\" \"120\"\n\"wait\" \"5\"\n\"lip\" \"3\"\n\"dmg\" \"10\"\n"
         "\"delay\" \"1\"\n{\n"},
        // What the game takes for a missing key is not written: 0, or its own value.
        {"door at the game's values", gameDoor, "{\n\"classname\" \"func_door\"\n{\n"},
        {"light", light,
         "{\n\"classname\" \"light\"\n \"origin\" \"10 -10 10 \"\n\"light\" \"100\"\n"
         "\"spawnflags\" \"1\"\n\"delay\" \"1\"\n}\n"},
        {"light at the game's value", gameLight,
         "{\n\"classname\" \"light\"\n \"origin\" \"10 -10 10 \"\n}\n"},
        {"cells", cells, "{\n\"classname\" \"item_cells\"\n \"origin\" \"0 -20 0 \"\n}\n"},
        {"counter", counter,
         "{\n\"classname\" \"trigger_counter\"\n\"wait\" \"5\"\n\"delay\" \"1\"\n"
         "\"count\" \"4\"\n"},
        {"set skill without a level", skill,
         "{\n\"classname\" \"trigger_setskill\"\n\"delay\" \"1\"\n"},
        {"thunder", sound, "{\n \"origin\" \"10 -10 10 \"\n}\n"},
    };
    for (const Case& c : cases) {
        ResetDocument();
        // The box reaches from 0 to 24 on each axis. A light is placed at its middle, (12, 12,
        // 12), which is 10 -10 10 in map units; the cells go to its lowest corner in map axes, 0
        // -20 0, as model x 24 becomes map y -20.
        K_ObjectNode* cube = Cube(12, 0, 24, 12, 12);
        SetRecord(cube, c.record);
        const std::string text = MapText();
        // The world has no brushes here, so the first closing brace followed by an opening one is
        // the end of worldspawn. The 2 steps over that brace and its newline to the entity's
        // block.
        const std::size_t start = text.find("}\n{\n") + 2;
        EXPECT_EQ(text.substr(start, c.block.size()), c.block) << c.name;
    }
}

TEST_F(MapWriterTest, APlatformIsRaisedByItsHeight) {
    QuakeEntityRecord platform = EntityRecord(kQuakePlatform);
    // The height counts in map units and is added after the scaling: the cube's z of 0 and 20
    // become 64 and 84.
    platform.height = 64;
    platform.flags = kQuakeSolidGeometry;
    SetRecord(Cube(12, 0, 24), platform);
    const std::string text = MapText();
    EXPECT_NE(text.find(" ( -10 10 84 ) ( 10 10 84 ) ( 10 -10 84 ) None"), std::string::npos);
    EXPECT_NE(text.find(" ( -10 -10 64 ) ( 10 -10 64 ) ( 10 10 64 ) None"), std::string::npos);
}

TEST_F(MapWriterTest, AGroupEntityIsOneBlockOfItsKeysAndAllItsBrushes) {
    K_ObjectNode* group = NewNode();
    group->MakeGroup();
    World()->AddChild(group);
    for (double x : {0.0, 48.0}) {
        // Made with NewBoxNode and not with Cube, which would hang the box directly under the
        // world instead of in the group. At 48 units apart the boxes, 24 wide, do not touch.
        K_ObjectNode* box = NewBoxNode(12, 0, 24);
        box->SetPosition(Units(x), 0, 0);
        group->AddChild(box);
    }
    QuakeEntityRecord wall = EntityRecord(75);
    wall.flags = kQuakeSolidGeometry;
    std::strcpy(wall.comment, "two boxes");
    SetRecord(group, wall);
    const std::string text = MapText();
    const std::size_t start = text.find("}\n{\n") + 2;
    // A brush's closing brace followed by another one marks the end of the entity; the 4 takes
    // both of them into the piece.
    const std::string block = text.substr(start, text.find("}\n}\n", start) + 4 - start);
    EXPECT_TRUE(block.starts_with("{\n//two boxes\n\"classname\" \"func_wall\"\n")) << block;
    // The comment stands once at the head of the block and once in each of the two brushes. The
    // braces add up the same way, one for the entity and two for its brushes.
    EXPECT_EQ(CountLines(block, "//two boxes"), 3);
    EXPECT_EQ(CountLines(block, "{"), 3);
    EXPECT_EQ(CountLines(block, "}"), 3);
    EXPECT_EQ(CountLines(text, "{"), CountLines(text, "}"));

    // An entity group inside it belongs to the outer block, which stays open until its end.
    K_ObjectNode* inner = NewNode();
    inner->MakeGroup();
    group->AddChild(inner);
    K_ObjectNode* box = NewBoxNode(12, 0, 24);
    box->SetPosition(Units(96), 0, 0);
    inner->AddChild(box);
    // Kind 80 would be written as func_illusionary if the inner group had a block of its own.
    SetRecord(inner, EntityRecord(80));
    const std::string nested = MapText();
    EXPECT_EQ(CountLines(nested, "{"), CountLines(nested, "}"));
    EXPECT_EQ(CountLines(nested, "\"classname\" \"func_illusionary\""), 0);
    // The inner box is now a third brush of the outer entity, so the comment appears 1 + 3 times.
    EXPECT_EQ(CountLines(nested, "//two boxes"), 4);
}

TEST_F(MapWriterTest, FittedTexturesSpanTheirFace) {
    TextureRecord* stone = NewTexture("stone", 1);
    // 153.6 x 153.6 x 115.2 model units: walls of 128 x 96 map units.
    K_ObjectNode* box = Cube(76.8, 0, 115.2);
    box->SetTexture(stone, 1);
    const std::string text = MapText();
    std::int32_t walls = 0;
    // The fixture's textures are 64 x 64 pixels, so a wall of 128 x 96 units needs the scales 128
    // / 64 = 2 and 96 / 64 = 1.5. The top and bottom, 128 x 128, end in other numbers and are not
    // counted.
    for (const std::string& line : Lines(text))
        walls += line.find(" stone ") != std::string::npos && line.ends_with(" -2.000 1.500");
    EXPECT_EQ(walls, 4) << text;
    EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{kNoPlayerStartAlert});
}

// A name that only a "killtarget" uses is targeted (the game removes that entity); a kill target
// that names nothing is no error either.
TEST_F(MapWriterTest, TheLevelChecksReportNamesAndTargetsWithoutPartners) {
    QuakeEntityRecord door = EntityRecord(kQuakeDoor);
    std::strcpy(door.name, "door1");
    QuakeEntityRecord relay = EntityRecord(71);
    // "door1" is used by this kill target alone, and that is enough to keep the door out of the
    // report. "nowhere" is a plain target without a name to match, and is reported.
    std::strcpy(relay.killTarget, "door1");
    std::strcpy(relay.target, "nowhere");
    QuakeEntityRecord other = EntityRecord(71);
    std::strcpy(other.killTarget, "ghost");
    std::strcpy(other.name, "lonely");
    // With a player start among the objects the writer adds none, so its alert is missing from the
    // expected list.
    QuakeEntityRecord start = EntityRecord(kQuakePlayerStart);
    SetRecord(Cube(12, 0, 24), door);
    SetRecord(Cube(12, 0, 24, 100), relay);
    SetRecord(Cube(12, 0, 24, 200), start);
    SetRecord(Cube(12, 0, 24, 300), other);
    MapText();
    // Both findings share one alert, names before targets, with a newline between them but none at
    // the end.
    EXPECT_EQ(HeadlessAlertTexts(),
              (std::vector<std::string>{
                  kUntexturedAlert,
                  "ERROR: An object was named 'lonely' but is not targeted. All objects with "
                  "names must be targeted.\n"
                  "ERROR: A target 'nowhere' was used that is not the name of any object. All "
                  "targets must be actual object names."}));
}

// Forty names that nothing targets are one alert: the first few, then how many more.
TEST_F(MapWriterTest, ManyNamesWithoutPartnersAreOneAlertWithACount) {
    for (int i = 0; i < 40; ++i) {
        QuakeEntityRecord named = EntityRecord(71);
        std::snprintf(named.name, sizeof named.name, "t%d", i);
        SetRecord(Cube(12, 0, 24, 40.0 * i), named);
    }
    MapText();
    const std::vector<std::string>& alerts = HeadlessAlertTexts();
    const auto checks = std::count_if(alerts.begin(), alerts.end(), [](const std::string& text) {
        return text.find("but is not targeted") != std::string::npos;
    });
    // An assertion that ends the test, because the lines below read the last alert and need the
    // list to hold one.
    ASSERT_EQ(checks, 1) << ::testing::PrintToString(alerts);
    const std::string& alert = alerts.back();
    // Lines drops the unfinished last line, the one with the count, so that line is checked on its
    // own with ends_with. The five names shown and the 35 counted make up the forty.
    const std::vector<std::string> lines = Lines(alert);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.starts_with("ERROR: An object was named 't");
                            }),
              5)
        << alert;
    EXPECT_TRUE(alert.ends_with("\n(35 more names like these are not targeted)")) << alert;
    // A kind of which there are no more than shown gets no count.
    EXPECT_EQ(LevelCheckText({}, {"a", "b"}, {}),
              "ERROR: A target 'a' was used that is not the name of any object. All targets must "
              "be actual object names.\nERROR: A target 'b' was used that is not the name of any "
              "object. All targets must be actual object names.");
    // A name and a target that match cancel each other, and with nothing to report the text is
    // empty, which is not an alert.
    EXPECT_EQ(LevelCheckText({"a"}, {"a"}, {}), "");
}

TEST_F(MapWriterTest, TextureCoordinatesAreListedAsDistinctPairsAndIndices) {
    std::vector<K_MapWriter::TexturePair> pairs;
    std::vector<std::int32_t> indices;
    for (const K_MapWriter::TexturePair pair :
         {K_MapWriter::TexturePair{0, 0}, K_MapWriter::TexturePair{Units(1), Units(0.5)},
          K_MapWriter::TexturePair{0, 0}, K_MapWriter::TexturePair{Units(2), 0}})
        K_MapWriter::AddCoordinatePair(&pairs, &indices, pair);
    // The third pair equals the first and gets its index 0 again, so the fourth is the third
    // distinct pair and gets index 2.
    EXPECT_EQ(pairs.size(), 3u);
    EXPECT_EQ(indices, (std::vector<std::int32_t>{0, 1, 0, 2}));

    K_Stream* stream = new K_Stream;
    stream->Init(kStreamWriting);
    K_MapWriter writer;
    writer.Reset();
    writer.Begin(stream, 1, 2.54);
    // Begin has already written the file header; its length is kept so that the comparison can
    // start behind it.
    const std::int32_t header = stream->Length();
    std::int32_t face = 0, corner = 0;
    // Two faces have counts, 3 and 1, but three faces are asked for. The first takes the indices
    // 0, 1, 2 and the second the last 0, each closed by -1; the third has no corners left and is
    // written as a lone -1. The positions in face and corner start at 0.
    writer.WriteTexCoordIndex({3, 1}, {0, 1, 2, 0}, 3, &face, &corner);
    // An empty list succeeds and writes nothing: the expected text holds a single point list, from
    // the call below.
    EXPECT_EQ(writer.WriteTextureCoordinates({}), 0);
    writer.WriteTextureCoordinates(pairs);
    const std::string text(reinterpret_cast<const char*>(stream->Bytes()) + header,
                           stream->Length() - header);
    EXPECT_EQ(text,
              "texCoordIndex [\n 0, 1, 2,-1,\n 0,-1,\n-1,\n]\n"
              "texCoord TextureCoordinate {\npoint [\n0.00 0.00,\n1.00 0.50,\n2.00 0.00\n]\n}\n");
    stream->Destroy();
}

// Collects the coordinates of every texture of each object while its faces exist.
class CoordinateWriter : public K_MapWriter {
public:
    // Replaces the writing of brushes. Export walks the world twice, and without the check of the
    // pass the cube would be collected twice, giving twelve counts instead of six.
    std::int32_t WriteObject() override {
        if (pass_ != 0) return 0;
        std::string name;
        // The first face with a texture gives the name under which the whole object's coordinates
        // are collected; without one it is whatever GetFaceTextureName left in the string.
        for (const ExportFaceRecord& face : faces_)
            if (GetFaceTextureName(face, &name)) break;
        CollectTextureCoordinates(name, &info);
        return 0;
    }
    TexCoordSet info;
};

TEST_F(MapWriterTest, EachCornerOfATexturedObjectGetsACoordinatePair) {
    Cube(12, 0, 24)->SetTexture(NewTexture("wall"), 1);
    K_Stream* stream = new K_Stream;
    stream->Init(kStreamWriting);
    CoordinateWriter writer;
    Export(&writer, stream);
    stream->Destroy();
    // Six faces of four corners each, so 24 indices, whether or not faces share their pairs.
    EXPECT_EQ(writer.info.counts, (std::vector<std::int32_t>(6, 4)));
    ASSERT_EQ(writer.info.indices.size(), 24u);
    for (const std::int32_t index : writer.info.indices)
        EXPECT_LT(index, static_cast<std::int32_t>(writer.info.pairs.size()));
    // The four corners of a face take four different places of the texture.
    for (std::size_t face = 0; face < 6; ++face) {
        // The indices lie face after face, four to each, so face 2 has those from 8 to 11.
        std::vector<std::int32_t> corners(writer.info.indices.begin() + 4 * face,
                                          writer.info.indices.begin() + 4 * face + 4);
        std::sort(corners.begin(), corners.end());
        // After sorting, equal indices are neighbours, and unique returns the end only if it found
        // none.
        EXPECT_EQ(std::unique(corners.begin(), corners.end()), corners.end()) << face;
    }
}

TEST_F(MapWriterTest, TextureFilesAreNumberedAndWrittenOncePerTexture) {
    const std::string folder = "texture_files_out";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ExportFaceRecord record = WallBoxFace();

    K_File* output = new K_File;
    // The texture files land in the folder of the output file, which is why a path for the map is
    // needed although the test looks only at the images.
    ASSERT_EQ(output->InitForPath((folder + "/level.map").c_str()), 0);
    K_MapWriter writer;
    writer.Reset();
    // With this setting the files are PNG, as the names in the steps below show.
    ExportSettings()->publishTexturesAs = 2;
    writer.SetOptions(ExportSettings());
    writer.Begin(output, 1, 2.54);
    writer.MakeImageList();
    // Static because the writer takes plain functions, and a lambda can become one only if it
    // captures nothing. It is set to 0 separately, since the initial value counts only the first
    // time the test runs in a process.
    static std::int32_t writes = 0;
    writes = 0;
    // Existing files are kept: the question answers "No".
    writer.SetTextureFileServices(
        [](const char*) { return std::int32_t{K_MapWriter::kOverwriteNo}; },
        [](K_Stream*, const TextureRecord*, std::int32_t) {
            ++writes;
            return 0;
        });
    struct Step {
        const char* name;
        std::int32_t counter;  // -1: as it stands
        const char* file;
        std::int32_t writes;
    };
    // The third starts at 9999 and wraps; the fourth finds 0000 taken and moves on.
    for (const Step& step :
         {Step{"wall", -1, "TXTR0000.PNG", 1}, Step{"wall", -1, "TXTR0000.PNG", 1},
          Step{"wall 2", 9999, "TXTR9999.PNG", 2}, Step{"wall 3", -1, "TXTR0001.PNG", 3}}) {
        if (step.counter >= 0) writer.SetImageCounter(step.counter);
        std::string name = step.name;
        EXPECT_EQ(writer.SaveTextureFile(&record, &name), 1) << step.name;
        // On success the name passed in is replaced by the file name, with quotation marks around
        // it.
        EXPECT_EQ(name, std::string("\"") + step.file + "\"") << step.name;
        EXPECT_TRUE(std::filesystem::exists(folder + "/" + step.file)) << step.name;
        EXPECT_EQ(writes, step.writes) << step.name;
    }
    // Four calls, but "wall" came twice and has one entry.
    EXPECT_EQ(writer.ImageList().size(), 3u);

    output->Destroy();
    std::filesystem::remove_all(folder);
}

namespace {

// A folder of texture files for a writer whose output file lies in it.
struct TextureFileFolder {
    // Removes what an earlier, broken-off run may have left, as a file already there would change
    // the numbers and bring up the overwrite question.
    TextureFileFolder() {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        output = new K_File;
        output->InitForPath((folder + "/level.map").c_str());
    }
    ~TextureFileFolder() {
        // The file object is released before its folder is deleted. The tests declare this struct
        // ahead of their writers, so the writers, which hold the output, are destroyed first.
        output->Destroy();
        std::filesystem::remove_all(folder);
    }
    std::string Path(const std::string& file) const { return folder + "/" + file; }
    std::string Text(const std::string& file) const { return ReadTestFile(Path(file)); }
    // Brings a writer to the point where SaveTextureFile can be called. The writer keeps a pointer
    // to the output, so it must not be used after this struct is gone.
    void Begin(K_MapWriter* writer, std::int32_t format) const {
        writer->Reset();
        writer->Begin(output, 1, 2.54);
        writer->SetImageFormat(format);
        writer->MakeImageList();
    }

    const std::string folder = "texture_overwrite_out";
    K_File* output = nullptr;
};

// Writes three known bytes, so that a file's contents tell whether it was replaced ("new") or kept
// ("old").
std::int32_t WriteNewImage(K_Stream* file, const TextureRecord*, std::int32_t) {
    char text[] = "new";
    return file->ReadWriteBytes(text, 3);
}

}  // namespace

// An existing texture file is overwritten only as the program's question answers.
TEST_F(MapWriterTest, TheOverwriteQuestionDecidesWhichTextureFilesAreReplaced) {
    ExportFaceRecord record = WallBoxFace();
    const TextureFileFolder files;
    for (const char* existing : {"TXTR0000.PNG", "TXTR0001.PNG", "TXTR0002.PNG", "TXTR0003.PNG"})
        WriteTestFile(files.Path(existing), "old");

    struct Step {
        const char* texture;
        std::int32_t counter;  // -1: as it stands
        std::int32_t answer;   // queued for the question; 0 for none
        std::int32_t result;
        const char* file;
        std::vector<std::string> asked;
    };
    // The steps share one writer and build on each other: "a" takes number 4, which is why "d"
    // ends up at 5 and "e" at 6. Their order cannot be changed without changing the expected
    // names.
    const Step steps[] = {
        // "No" asks no more for this texture: the next free number.
        {"a", 0, K_MapWriter::kOverwriteNo, 1, "TXTR0004.PNG", {"TXTR0000.PNG"}},
        {"b", 0, K_MapWriter::kOverwriteYes, 1, "TXTR0000.PNG", {"TXTR0000.PNG"}},
        {"c", 1, K_MapWriter::kOverwriteSkip, -1, "TXTR0001.PNG", {"TXTR0001.PNG"}},
        {"c", 2, 0, 1, "TXTR0001.PNG", {}},
        // "No to All" holds for every later texture.
        {"d", 2, K_MapWriter::kOverwriteNoToAll, 1, "TXTR0005.PNG", {"TXTR0002.PNG"}},
        {"e", 2, 0, 1, "TXTR0006.PNG", {}},
    };
    K_MapWriter writer;
    files.Begin(&writer, K_MapWriter::kTextureFilePng);
    // Without a function for the question the writer asks through the program's alert, which the
    // headless version answers from the queue and records with the file's name as its text.
    writer.SetTextureFileServices(nullptr, WriteNewImage);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.texture);
        // Emptied for each step, so that the list compared below holds this step's questions
        // alone.
        ResetHeadlessAlerts();
        if (step.answer) QueueHeadlessAlertAnswer(step.answer);
        if (step.counter >= 0) writer.SetImageCounter(step.counter);
        std::string name = step.texture;
        EXPECT_EQ(writer.SaveTextureFile(&record, &name), step.result);
        EXPECT_EQ(name, std::string("\"") + step.file + "\"");
        EXPECT_EQ(HeadlessAlertTexts(), step.asked);
    }
    EXPECT_EQ(files.Text("TXTR0000.PNG"), "new");
    EXPECT_EQ(files.Text("TXTR0001.PNG"), "old");  // skipped
    EXPECT_EQ(files.Text("TXTR0002.PNG"), "old");
    EXPECT_EQ(files.Text("TXTR0006.PNG"), "new");

    // "Yes to All" overwrites every later file without asking.
    K_MapWriter second;
    files.Begin(&second, K_MapWriter::kTextureFilePng);
    second.SetTextureFileServices(nullptr, WriteNewImage);
    ResetHeadlessAlerts();
    QueueHeadlessAlertAnswer(K_MapWriter::kOverwriteYesToAll);
    second.SetImageCounter(2);
    // "f" starts at number 2 and asks; "g" goes on to number 3, which also exists, and overwrites
    // it without a second question.
    for (const char* texture : {"f", "g"}) {
        std::string name = texture;
        EXPECT_EQ(second.SaveTextureFile(&record, &name), 1);
    }
    EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{"TXTR0002.PNG"});
    EXPECT_EQ(files.Text("TXTR0002.PNG"), "new");
    EXPECT_EQ(files.Text("TXTR0003.PNG"), "new");
}

// A BMP texture file holds the texture's image at 24 bits, uncompressed: 64 x 64 pixels of 192
// bytes a row after the 54 bytes of headers.
TEST_F(MapWriterTest, WritesBmpTextureFilesAt24Bits) {
    ExportFaceRecord record = WallBoxFace();
    const TextureFileFolder files;
    K_MapWriter writer;
    // No services are set here, so the writer's own image output is what gets checked.
    files.Begin(&writer, K_MapWriter::kTextureFileBmp);
    std::string name = "wall";
    EXPECT_EQ(writer.SaveTextureFile(&record, &name), 1);
    EXPECT_EQ(name, "\"TXTR0000.BMP\"");
    const std::string bytes = files.Text("TXTR0000.BMP");
    // A row of 64 pixels takes 64 * 3 = 192 bytes, already a multiple of four, so BMP adds no
    // padding to it.
    ASSERT_EQ(bytes.size(), 54u + 64 * 192);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    // The info header starts after 14 bytes. Its bit count is 14 bytes in, at 28, and its
    // compression 16 bytes in, at 30, where 0 means none.
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[28]), 24);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[30]), 0);
}

// A texture file that cannot be written is an error and leaves no file.
TEST_F(MapWriterTest, ATextureFileThatCannotBeWrittenIsAnErrorAndLeavesNoFile) {
    ExportFaceRecord record = WallBoxFace();
    const TextureFileFolder files;
    struct Case {
        const char* what;
        std::int32_t format;
        K_MapWriter::ImageFileWriter writer;
        const char* file;
    };
    // Both writers report failure without writing a byte, so whatever is left in the folder would
    // come from SaveTextureFile itself.
    const Case cases[] = {
        {"a failed BMP write", K_MapWriter::kTextureFileBmp,
         [](K_Stream*, const TextureRecord*, std::int32_t) { return -1; }, "TXTR0000.BMP"},
        {"a failed PNG write", K_MapWriter::kTextureFilePng,
         [](K_Stream*, const TextureRecord*, std::int32_t) { return -1; }, "TXTR0000.PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        K_MapWriter writer;
        files.Begin(&writer, c.format);
        writer.SetTextureFileServices(nullptr, c.writer);
        std::string name = "wall";
        EXPECT_EQ(writer.SaveTextureFile(&record, &name), K_MapWriter::kTextureFileFailed);
        // After a failure the name is unchanged and the list has no entry, so a later face with
        // this texture is not sent to a file that does not exist.
        EXPECT_EQ(name, "wall");
        EXPECT_TRUE(writer.ImageList().empty());
        EXPECT_FALSE(std::filesystem::exists(files.Path(c.file)));
    }
    // Looks at the whole folder, so a leftover under some other name would be found too.
    EXPECT_TRUE(std::filesystem::is_empty(files.folder));
}

TEST_F(MapWriterTest, UnsafeTextsAreWrittenSoThatTheCompilerReadsThem) {
    QuakeEntityRecord change = EntityRecord(63);
    change.flags = kQuakeSolidGeometry;
    std::strcpy(change.message, "say \"hi\"\tthere");
    std::strcpy(change.map, "e1m1\"");
    QuakeEntityRecord light = EntityRecord(kQuakeLight);
    // If the newlines were kept, only "first" would be in the comment and the braces after it
    // would close the entity and open another.
    std::strcpy(light.comment, "first\n}\n{\n\"classname\" \"evil\"");
    // Name and target hold the same quotation mark. Both are changed alike and still match, so the
    // level checks have nothing to report and the alert about changed texts is the last one.
    std::strcpy(light.name, "a\"b");
    std::strcpy(light.target, "a\"b");
    QuakeEntityRecord custom = EntityRecord(kQuakeCustom);
    // For a custom entity the comment field is written as the class name.
    std::strcpy(custom.comment, "my\"class");
    SetRecord(Cube(12, 0, 24), change);
    SetRecord(Cube(12, 0, 24, 100), light);
    SetRecord(Cube(12, 0, 24, 200), custom);
    // A space and round brackets would break up a face line when it is read, so they become
    // underscores. The third name has 20 letters and is cut to 15, as a Quake texture name has 16
    // bytes with its closing zero.
    const char* names[] = {"brick wall", "a(b)", "abcdefghijklmnopqrst"};
    for (std::int32_t i = 0; i < 3; ++i)
        Cube(12, 0, 24, 300 + 100 * i)->SetTexture(NewTexture(names[i]), 1);
    const std::string text = MapText();
    EXPECT_NE(text.find("\"message\" \"say 'hi' there\"\n"), std::string::npos);
    EXPECT_NE(text.find("//first } { \"classname\" \"evil\"\n"), std::string::npos);
    EXPECT_NE(text.find("\"classname\" \"my'class\"\n"), std::string::npos);
    for (const char* name : {" brick_wall ", " a_b_ ", " abcdefghijklmno "})
        EXPECT_NE(text.find(name), std::string::npos) << name;
    EXPECT_EQ(HeadlessAlertTexts().back(), kTextsChangedAlert);

    CompilerLog log;
    // The compiler's own parser reads the text, so the check covers more than the pieces searched
    // for above. The light and the custom entity add no brushes to the count.
    EXPECT_TRUE(Parse(text)) << log.Log();
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
    EXPECT_EQ(gNumMapEntities, 5);  // the world, three entities and the player start
    EXPECT_EQ(gNumMapBrushes, 4);   // the trigger's and the three textured cubes'
}

// On Linux /dev/full can be opened, but each write to it fails for lack of space. Forty cubes make
// a text of many thousand bytes, so that a failure would show during the export even if the file
// gathers its output in a buffer first.
TEST_F(MapWriterTest, AFailedWriteIsTheExportsResult) {
    for (std::int32_t i = 0; i < 40; ++i)
        Cube(12, 0, 24, 30 * i);
    K_File* file = new K_File;
    ASSERT_EQ(file->InitForPath("/dev/full"), 0);
    file->SetKind(kFileWrite, "");
    // Not every system has the device. The file is destroyed first, as GTEST_SKIP returns from the
    // test.
    if (file->Open() != 0) {
        file->Destroy();
        GTEST_SKIP() << "/dev/full cannot be opened here";
    }
    K_MapWriter writer;
    const std::int32_t result = Export(&writer, file);
    EXPECT_NE(result, 0);
    EXPECT_NE(result, -2);
    EXPECT_NE(file->Close(), 0);
    file->Destroy();
}

// Rooms with a light and a player start inside, compiled by the program's BSP compiler.
class MapCompileTest : public MapWriterTest {
protected:
    // The compiled rooms stay there for the engine's test (tests/quake/CMakeLists.txt).
    static inline const std::string kFolder = "map_writer_out";
    // Puts a light at the middle of the room and a player start a quarter of the size off it in x
    // and y. For 120 the light box reaches from z 60 to 68 and the start stands at (30, 30). The
    // compiler needs entities inside to tell a closed room from one that leaks.
    void AddInterior(double size) {
        QuakeEntityRecord light = EntityRecord(kQuakeLight);
        light.light = 300;
        SetRecord(Cube(4, size / 2, size / 2 + 8), light);
        SetRecord(Cube(8, 12, 24, size / 4, size / 4), EntityRecord(kQuakePlayerStart));
    }
    // Takes the lower end before the upper one, the other way round from InitPrism. Heights and
    // outline are in model units, and the box is in the world when it is returned.
    K_ObjectNode* Wall(std::initializer_list<std::pair<double, double>> outline, double low,
                       double high) {
        K_ObjectNode* box = NewNode();
        K_Array* points = MakeOutline(outline);
        box->InitPrism(3, 1, points, Units(high), Units(low));
        points->Destroy();
        box->SetLayer(Layer(0), 0);
        World()->AddChild(box);
        return box;
    }
    // 240 units inside, walls 12 thick: x and y from -132 to 132, z from 0 to 264.  The walls,
    // textured: floor, ceiling, west, east, south and north.
    static constexpr double kInside = 120;
    // Floor and ceiling cover the full square, west and east run its full depth, and south and
    // north fit between them, so the boxes touch without overlapping. All the measures are
    // multiples of 12, which gives whole map units (132 becomes 110, 120 becomes 100, 252 becomes
    // 210), so cutting to whole units opens no gap. The order in the vector matters: a test takes
    // the east wall as number 3.
    std::vector<K_ObjectNode*> WalledRoom(TextureRecord* wall) {
        const double in = kInside, out = 132, top = 252;
        const std::vector<K_ObjectNode*> walls = {
            Wall({{-out, -out}, {-out, out}, {out, out}, {out, -out}}, 0, 12),
            Wall({{-out, -out}, {-out, out}, {out, out}, {out, -out}}, top, top + 12),
            Wall({{-out, -out}, {-out, out}, {-in, out}, {-in, -out}}, 12, top),
            Wall({{in, -out}, {in, out}, {out, out}, {out, -out}}, 12, top),
            Wall({{-in, -out}, {-in, -in}, {in, -in}, {in, -out}}, 12, top),
            Wall({{-in, in}, {-in, out}, {in, out}, {in, in}}, 12, top),
        };
        for (K_ObjectNode* box : walls)
            box->SetTexture(wall, 1);
        return walls;
    }
    // Writes the map, compiles it and checks the result.
    void Compile(const std::string& name) {
        const std::string& folder = kFolder;
        PrepareFixtureFolder(folder);
        const std::string text = MapText();
        // Leaves only Compile when it fails; the calling test goes on.
        ASSERT_EQ(result_, 0);
        WriteTestFile(folder + "/" + name + ".map", text);
        // Created before QbspMain runs, since the messages it collects are checked afterwards.
        CompilerLog log;
        QbspMain((folder + "/" + name + ".map").c_str(), (folder + "/fixtures.wad").c_str(),
                 gCompilerPrintHook, nullptr);
        EXPECT_EQ(log.Errors(), std::vector<std::string>{}) << name;
        // A leak is printed as a line of its own and not as an error, so an empty error list would
        // not reveal it.
        for (const std::string& line : Lines(log.Log()))
            EXPECT_FALSE(line.starts_with("leak")) << name << ": " << line;
        EXPECT_EQ(log.Log().find("WARNING: brush plane with no normal"), std::string::npos);
        // Reads the finished file back; each string returned is a complaint, so an empty list is
        // what passes.
        EXPECT_EQ(CheckBspFile((folder + "/" + name + ".bsp").c_str()), std::vector<std::string>{})
            << name;
    }
};

TEST_F(MapCompileTest, ARoomOfSixSolidWallsCompilesWithoutALeak) {
    WalledRoom(NewTexture("wall"));
    AddInterior(kInside);
    Compile("solid_room");
}

TEST_F(MapCompileTest, TheQuakeAlignmentOfATiledFaceIsWrittenOnItsLineAndCompiles) {
    const std::vector<K_ObjectNode*> walls = WalledRoom(NewTexture("wall"));
    // The east wall's inner face (outline points 0 to 1, at model x 120: map y -100).
    K_ObjectNode* east = walls[3];
    // The five values come back in this order at the end of the face line: offsets 16 and -8,
    // rotation 30, scales 2 and 0.5.
    east->GetSurface(east->SideFaceIndex(1, 0))->SetQuakeAlignment({16, -8, 30, 2.0, 0.5});
    AddInterior(kInside);
    Compile("aligned_room");

    std::vector<std::string> aligned;
    std::int32_t plain = 0;
    for (const std::string& line : Lines(MapText())) {
        if (line.ends_with(" wall 16 -8 30.0 2.000 0.500")) aligned.push_back(line);
        plain += line.ends_with(" wall 0 0 0.0 1.000 1.000");
    }
    // Six walls of six lines each, less the aligned one. The light and the player start have no
    // texture named "wall" and so add nothing.
    EXPECT_EQ(plain, 6 * 6 - 1);
    ASSERT_EQ(aligned.size(), 1u);
    double p[9];
    ASSERT_EQ(std::sscanf(aligned[0].c_str(), " ( %lf %lf %lf ) ( %lf %lf %lf ) ( %lf %lf %lf )",
                          &p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7], &p[8]),
              9)
        << aligned[0];
    // These are the y values of the three points. All being -100 shows that the alignment went to
    // the intended face: model x 120 is map y -120 / 1.2.
    for (const std::int32_t k : {1, 4, 7})
        EXPECT_EQ(p[k], -100) << aligned[0];
}

TEST_F(MapCompileTest, AHollowBoxRoomCompilesWithoutALeak) {
    K_ObjectNode* room = Cube(120, 0, 240);
    room->SetTexture(NewTexture("wall"), 1);
    QuakeEntityRecord record = DialogDefaultQuakeRecord();
    // The walls grow outwards, so the inside keeps its full 240 model units, 200 in the map, and
    // the light and player start lie well within it.
    record.flags = kQuakeHollowExpandOut;
    SetRecord(room, record);
    AddInterior(120);
    Compile("hollow_room");
}

// Round prisms as the program draws them, 16 to 128 sides about the room's middle, each one brush
// of its sides and two caps: they compile in every hull.  (A cap of 128 corners brings the
// writer's alert for faces past a hundred corners; three of them still give its plane.)
TEST_F(MapCompileTest, RoundPrismsCompile) {
    for (const std::int32_t sides : {16, 24, 64, 128}) {
        SCOPED_TRACE(sides);
        ResetDocument();
        // The room's floor ends at z 12, where the prism begins, so the prism stands on it. Its
        // radius of 100 fits inside the walls at 120.
        WalledRoom(NewTexture("wall"));
        RoundPrism(sides);
        QuakeEntityRecord light = EntityRecord(kQuakeLight);
        light.light = 300;
        // AddInterior would put both boxes inside the prism. Here they stand in the corners: even
        // the nearest edge of the start's box, at 92 and 92, is about 130 units from the middle
        // and so clear of the radius of 100.
        SetRecord(Cube(4, 200, 208, 100, 100), light);
        SetRecord(Cube(8, 12, 24, 100, -100), EntityRecord(kQuakePlayerStart));
        Compile("round_prism_" + std::to_string(sides));
        std::int32_t prismLines = 0;
        for (const std::string& line : Lines(MapText()))
            prismLines += line.starts_with(" ( ");
        // Six walls of six lines, then one line for each side and two for the caps: 54 for 16
        // sides and 166 for 128. A prism split into several brushes would give more.
        EXPECT_EQ(prismLines, 6 * 6 + sides + 2);
    }
}

}  // namespace
