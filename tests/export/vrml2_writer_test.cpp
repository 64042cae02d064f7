// The VRML 2.0 writer: golden texts of the header and of an object, face sets grouped by
// texture, anchor, opacity and sound, texture coordinates, sounds and their files, texture files
// and their names, and the export command's kind 12.  Every text written is also read by the
// VRML check (vrml_check.h) and, where installed, by tovrmlx3d.
#include "export/vrml2_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "app/settings.h"
#include "core/array.h"
#include "core/file.h"
#include "core/file_replace.h"
#include "core/progress.h"
#include "core/stream.h"
#include "model/attachment.h"
#include "model/attachment_records.h"
#include "model/light.h"
#include "model/surface.h"
#include "model/walk_face.h"
#include "quake/export_command.h"
#include "quake/map_writer.h"
#include "transfer_support.h"
#include "ui/alert_headless.h"
#include "ui/choose_file_headless.h"
#include "ui/progress_headless.h"
#include "vrml_check.h"
#include "vrml_writer_fixtures.h"
#include "walk_level.h"

namespace {

namespace fs = std::filesystem;
using namespace vrml_fixtures;

using ObjectWriter = ObjectWriterOf<K_Vrml2Writer>;

// tovrmlx3d's lines for the file but the one the layout gives on purpose: the Coordinate node
// stands among the Transform's children, where its shapes USE it.  Where tovrmlx3d is missing
// there are none, and the test is marked skipped.
std::vector<std::string> UnexpectedBrowserWarnings(const std::string& path) {
    // Filled in by BrowserWarnings. The range expression of the loop is evaluated once, before the
    // first line is looked at, so the flag is set by the time it is tested below, even when there
    // are no lines.
    bool available = false;
    std::vector<std::string> lines;
    for (const std::string& line : BrowserWarnings(path, &available))
        if (line.find("Node \"Coordinate\" is not allowed in the field \"children\" of the node "
                      "\"Transform\"") == std::string::npos)
            lines.push_back(line);
    if (!available) SkipForMissingReader("tovrmlx3d");
    return lines;
}

// "Sound" here means well formed and has nothing to do with Sound nodes. The VRML check reads the
// text from memory and is given the folder; tovrmlx3d needs a file, so the text is put into a
// scratch file in the working directory and removed afterwards.
void ExpectSound(const std::string& text, const std::string& folder = "") {
    const VrmlCheck check = CheckVrmlText(text, folder);
    EXPECT_EQ(check.errors, std::vector<std::string>{}) << text;
    const std::string path = "vrml2_text_check.wrl";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // tovrmlx3d opens it. Binary mode keeps the line ends as they are in the text on Windows too.
    std::ofstream(path, std::ios::binary) << text;
    EXPECT_EQ(UnexpectedBrowserWarnings(path), std::vector<std::string>{}) << text;
    fs::remove(path);
}

// The first line of a file, the file closed again (Windows refuses to remove an open file).
std::string FirstLine(const std::string& path) {
    // A file that is missing or cannot be read gives an empty line, so a comparison with "old" or
    // "door" then fails as an ordinary check.
    std::ifstream stream(path);
    std::string line;
    std::getline(stream, line);
    return line;
}

// A face of a cube, showing the cube's texture.
ExportFaceRecord CubeFace(K_ObjectNode* box, std::int32_t polygon,
                          std::vector<std::int32_t> indices) {
    // The corner numbers count from 1, as in the other face records here: {1, 2, 3} is written as
    // 0, 1, 2 in coordIndex. Setting `face` ties the record to a real face of the cube, from which
    // the texture is found.
    ExportFaceRecord record = Face(std::move(indices), Colour(0xFF00, 0xFF00, 0xFF00));
    record.face = box->GetFace(polygon);
    return record;
}

// Corners 1 to 4 of a square of side 10 in the plane z = 0. The grouping tests tell faces apart by
// which of these corners they use.
std::vector<ExportPoint> Square() {
    return {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}};
}

// A '@wav' attachment list holding one sound.
K_AttachmentList* SoundList(const char* path, std::int32_t loop = 1) {
    // Allocated here and not released here: the callers hand the list on through TakeAttachments
    // or TakeExtraAttachments. With `loop` 1 the clip is written as loop TRUE, with 0 as loop
    // FALSE.
    auto* list = new K_AttachmentList;
    list->Init("sounds");
    SoundAttachmentValue value = DefaultSoundValue();
    value.loop = loop;
    const std::vector<std::uint8_t> bytes = EncodeSoundValue(value, path);
    list->Add(kTagWave, "s", 1, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return list;
}

// Common set-up for the tests of written text. The base fixture supplies the export options and
// the lights; the helpers here run a writer through Begin, WriteObject and End on a memory stream,
// in that order, and hand back the part of the text a test wants to compare.
class Vrml2WriterTest : public VrmlWriterTest {
protected:
    void SetUp() override {
        VrmlWriterTest::SetUp();
        // Fixed starting options: no texture files, JPEG when they are asked for, tabs kept and
        // sounds on. Tests change these same fields through Export() before giving the record to a
        // writer or running a whole scene.
        Export()->publishTextures = 0;
        Export()->publishTexturesAs = K_Vrml2Writer::kJpeg;
        Export()->optimiseSpaces = 0;
        Export()->exportSounds = 1;
    }
    void AddLight(std::int16_t x, std::int16_t y, std::int16_t z, RgbColor colour,
                  std::int16_t intensity = 256) {
        // A direction of 0 0 0 makes this an ambient light as far as the writer is concerned,
        // which the two ambients case below relies on.
        auto* light = new K_Light;
        light->Init();
        light->SetDirection(x, y, z);
        light->SetColour(colour);
        light->SetIntensity(intensity);
        Lights()->Add(light);
    }
    // The header as `writer` writes it on a memory stream.
    static std::string HeaderText(K_Vrml2Writer* writer) {
        // The text is taken between Begin and End, so nothing that End may add gets into the
        // comparison with the golden header. The stream is destroyed after End, when the writer
        // has finished with it.
        K_Stream* stream = NewMemoryStream(kStreamWriting);
        writer->Begin(stream, 1, 2.54);
        std::string text = TextOf(stream);
        writer->End();
        stream->Destroy();
        return text;
    }
    // One object's text, from its Transform to its closing brace, written by `writer` after a
    // header on a memory stream; the whole file is checked.
    std::string ObjectText(ObjectWriter* writer) {
        K_Stream* stream = NewMemoryStream(kStreamWriting);
        writer->Begin(stream, 1, 2.54);
        // The length after Begin is the offset at which the object starts, so cutting the text
        // there leaves a string that begins with its Transform. It is again taken before End; the
        // check further down reads the whole stream, header and ending included.
        const std::int32_t header = stream->Length();
        writer->WriteObject();
        std::string text = TextOf(stream, header);
        EXPECT_EQ(writer->End(), 0);
        ExpectSound(TextOf(stream));
        stream->Destroy();
        return text;
    }
};

// ---- the header ----

const char kDocumentStart[] =
    "#VRML V2.0 utf8\n"
    "\n"
    "WorldInfo {\n"
    "\tinfo [\" Torvex Sitecaster 2.0\n"
    "\t\t\t\tVRML 2.0 Export Filter\" ]\n"
    "}\n"
    "NavigationInfo {  \n"
    "\theadlight FALSE \n"
    "\ttype \"WALK\" \n"
    "\tspeed 1 \n"
    "}\n"
    "Background {  \n"
    "\tskyColor [ 0.000 0.000 0.000 ] \n"
    "}\n"
    "DirectionalLight {\n"
    "\ton         TRUE          \n"
    "\tintensity  1.0           \n"
    "\tcolor      1.0 1.0 1.0   \n"
    "\tdirection  -1 1 0  \n"
    "}\n"
    "Viewpoint {\n"
    "\tposition 0.00 0.00 -0.00  \n"
    "\torientation 0.00 0.00 -0.00 0.00\n"
    "\tjump TRUE \n"
    "}\n";

// The one light has the direction 1 0 -1 and is written as -1 1 0. An x, y, z of the model becomes
// x, z, -y in the file, and for a light the signs are then reversed, giving -x, -z, y.
TEST_F(Vrml2WriterTest, TheDocumentStartsWithItsInfoNavigationSkyLightsAndViewpoint) {
    // Removes what the set-up may have put in, so that the light added next gives the single
    // DirectionalLight of the golden text.
    ClearLights();
    AddLight(1, 0, -1, RgbColor{0xFFFF, 0xFFFF, 0xFFFF});
    for (const std::int32_t optimise : {0, 1}) {
        Export()->optimiseSpaces = optimise;
        K_Vrml2Writer writer;
        writer.Reset();
        writer.SetOptions(Export());
        writer.SetLights(Lights());
        const std::string text = HeaderText(&writer);
        // Optimising spaces may take out tabs and nothing else: the blanks at the line ends and
        // the line breaks of the golden text have to be there in both rounds.
        EXPECT_EQ(text, optimise ? WithoutTabs(kDocumentStart) : std::string(kDocumentStart));
        if (optimise) {
            EXPECT_EQ(text.find('\t'), std::string::npos);
        }
        ExpectSound(text);
    }
}

TEST_F(Vrml2WriterTest, LightsUnitsObserverAndSkyAsTheTextShowsThem) {
    struct Case {
        const char* name;
        std::vector<std::int16_t> lights;  // x, y, z per light
        std::int32_t unit;
        FixedVector3 observer;
        RgbColor sky;
        std::vector<std::string> pieces;
        std::int32_t directionalLights;
    };
    // The expected numbers follow from the inputs. Unit 2 scales by 0.3048, so the observer at 10,
    // 20, 5 stands at 3.05 1.52 -6.10, while codes 0 and 9 leave the numbers unscaled. An ambient
    // light becomes six weak directional ones, one along each way of the axes; with the real
    // directional light that makes 7. The sky's 0xFFFF prints as 0.996, which is 255 / 256, so the
    // high byte alone counts.
    const Case cases[] = {
        {"direction", {1, 2, 3}, 7, {}, {}, {"\tdirection  -1 -3 2  \n"}, 1},
        {"two ambients and a directional",
         {0, 0, 0, 0, 0, 0, 5, 0, 0},
         7,
         {},
         {},
         {"\ton TRUE\n\tintensity .2\n\tcolor 0.5 0.5 0.5 \n\tdirection  0 0 1  \n",
          // The last of the six, then the directional light; the second ambient gives none.
          "\tdirection  -1 0 0  \n}\nDirectionalLight {\n\ton         TRUE          \n",
          "\tdirection  -5 0 0  \n}\nViewpoint {"},
         7},
        {"feet",
         {},
         2,
         {Units(10), Units(20), Units(5)},
         {},
         {"\tposition 3.05 1.52 -6.10  \n"},
         0},
        {"unit 0", {}, 0, {Units(10), Units(20), Units(5)}, {}, {"position 10.00 5.00 -20.00"}, 0},
        {"unit 9", {}, 9, {Units(10), Units(20), Units(5)}, {}, {"position 10.00 5.00 -20.00"}, 0},
        {"sky", {}, 7, {}, {0xFFFF, 0x8000, 0}, {"\tskyColor [ 0.996 0.500 0.000 ] \n"}, 0},
    };
    for (const Case& c : cases) {
        ClearLights();
        // Three numbers make a light. Writing the bound as i + 2 < size keeps an empty list from
        // entering the loop; size - 2 would wrap round to a huge unsigned number.
        for (std::size_t i = 0; i + 2 < c.lights.size(); i += 3)
            AddLight(c.lights[i], c.lights[i + 1], c.lights[i + 2],
                     RgbColor{0x8000, 0x8000, 0x8000});
        K_Vrml2Writer writer;
        // No options are given to this writer, so the tabs in the expected pieces rest on what a
        // freshly reset writer does by default.
        writer.Reset();
        writer.SetUnitCode(c.unit);
        writer.SetLights(Lights());
        writer.SetSkyColour(c.sky);
        writer.SetViewpoint(c.observer, {});
        const std::string text = HeaderText(&writer);
        for (const std::string& piece : c.pieces)
            EXPECT_NE(text.find(piece), std::string::npos) << c.name << "\n" << text;
        // The pieces show that certain text is there; the count shows that no further light was
        // written, such as a second set of six for the second ambient.
        EXPECT_EQ(CountOf(text, "DirectionalLight {"), c.directionalLights) << c.name;
        ExpectSound(text);
    }
}

// Checks the conversion twice: directly on floats, where the axis and angle can be compared with
// known turns, and through the header, where the angles arrive in fixed point and the result is
// printed.
TEST_F(Vrml2WriterTest, TheViewpointTurnsByTheObserversAnglesAndNeverWritesNan) {
    struct Case {
        float a, b, c;
        float expected[4];
    };
    const float half = std::numbers::pi_v<float> / 2;
    // Each row after the first turns by a quarter about a single axis, so the answer is a unit
    // vector followed by pi / 2. No turn at all gives a zero axis and a zero angle. The third row
    // needs a negative input for a positive turn about z.
    const Case cases[] = {
        {0, 0, 0, {0, 0, -0.0f, 0}},
        {0, 0, half, {0, 1, 0, half}},   // heading: about VRML's y
        {0, half, 0, {1, 0, 0, half}},   // pitch: about VRML's x
        {-half, 0, 0, {0, 0, 1, half}},  // roll, turned: about VRML's z
    };
    for (const Case& c : cases) {
        float values[4];
        Vrml2Orientation(c.a, c.b, c.c, values);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(values[i], c.expected[i], 1e-5) << c.a << " " << c.b << " " << c.c;
    }
    // Angles whose turns cancel to a hair: w rounds to 1 or past it.
    for (const float tiny : {1e-7f, 3e-4f, 6.2831853f, -6.2831853f, 12.566371f}) {
        // The list also holds plus and minus one full turn and two full turns, which come back to
        // no turn but for float rounding. The arc cosine of a number past 1 is not a number, and
        // the finite check catches that before it could reach a file.
        float values[4];
        Vrml2Orientation(tiny, -tiny, tiny, values);
        for (const float value : values)
            EXPECT_TRUE(std::isfinite(value)) << tiny;
        K_Vrml2Writer writer;
        writer.Reset();
        // Converting to fixed point rounds the angles, so the writer may work with slightly
        // different values from those tried above. That is why the printed text is searched for
        // "nan" as well.
        writer.SetViewpoint({}, {DoubleToFixed(tiny), DoubleToFixed(-tiny), DoubleToFixed(tiny)});
        const std::string text = HeaderText(&writer);
        EXPECT_EQ(text.find("nan"), std::string::npos) << text;
        ExpectSound(text);
    }
}

// ---- objects ----

const char kOneFaceMesh[] =
    "Transform {\n"
    "\tchildren [\n"
    "\t\tDEF COORD0 Coordinate { point [\n"
    "\t\t\t 0.00 0.00 -0.00,\n"
    "\t\t\t 1.00 0.00 -0.00,\n"
    "\t\t\t 0.00 1.00 -0.00\n"
    "\t\t\t]\n"
    "\t\t}\n"
    "\t\tGroup {\n"
    "\t\t\tchildren [\n"
    "\t\t\t\tShape {\n"
    "\t\t\t\t\tgeometry IndexedFaceSet {\n"
    "\t\t\t\t\t\tccw FALSE\n"
    "\t\t\t\t\t\tcoord USE COORD0\n"
    "\t\t\t\t\t\tcoordIndex [\n"
    "\t\t\t\t\t\t\t 0, 1, 2,-1,\n"
    "\t\t\t\t\t\t]\n"
    "\t\t\t\t\t\tcolorPerVertex FALSE\n"
    "\t\t\t\t\t\tcolor Color { color [\n"
    "\t\t\t\t\t\t\t\t1.00 0.00 0.00,\n"
    "\t\t\t\t\t\t]}\n"
    "\t\t\t\t\t}\n"
    "\t\t\t\t\tappearance Appearance {\n"
    "\t\t\t\t\t\tmaterial Material {\n"
    "\t\t\t\t\t\t\tambientIntensity 0.2\n"
    "\t\t\t\t\t\t\tdiffuseColor 0.30 0.30 0.30\n"
    "\t\t\t\t\t\t\ttransparency 0.00\n"
    "\t\t\t\t\t\t}\n"
    "\t\t\t\t\t}\n"
    "\t\t\t\t}\n"
    "\t\t\t]\n"
    "\t\t}\n"
    "\t]\n"
    "}\n";

TEST_F(Vrml2WriterTest, AOneFaceMeshIsATransformWithItsPointsAndOneShape) {
    for (const std::int32_t optimise : {0, 1}) {
        Export()->optimiseSpaces = optimise;
        ObjectWriter writer;
        writer.SetUnitCode(7);
        writer.SetOptions(Export());
        writer.SetObject({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {Face({1, 2, 3})});
        const std::string text = ObjectText(&writer);
        EXPECT_EQ(text, optimise ? WithoutTabs(kOneFaceMesh) : std::string(kOneFaceMesh));
    }
}

// The faces are given out of order on purpose. The untextured ones have to come first, then the
// texture sets, with stone before brick: stone is on the first face of the list, although brick
// was made first. Within the untextured group the change of opacity starts a new Shape.
TEST_F(Vrml2WriterTest, FacesAreGroupedByTextureAndSplitWhereTheOpacityChanges) {
    K_ObjectNode* a = Cube(12, 0, 24);
    K_ObjectNode* b = Cube(12, 0, 24, 100);
    a->SetTexture(NewTexture("brick"), 0);
    b->SetTexture(NewTexture("stone"), 0);
    ObjectWriter writer;
    writer.SetUnitCode(7);
    // Alternating: stone, plain, brick, stone, plain (with another opacity).
    writer.SetObject(Square(),
                     {CubeFace(b, 0, {1, 2, 3}), Face({1, 2, 4}), CubeFace(a, 0, {2, 3, 4}),
                      CubeFace(b, 0, {1, 3, 4}), Face({1, 2, 3}, Colour(0, 0xFF00, 0, 0x7F80))});
    const std::string text = ObjectText(&writer);
    // Faces are recognised by their index lines. The half-transparent face and the first stone
    // face both print 0, 1, 2, so the search for the stone one starts behind the other. A needle
    // that is missing gives npos, and a npos in the middle of the chain fails one of the
    // comparisons.
    const std::size_t plain = text.find(" 0, 1, 3,-1,"), half = text.find(" 0, 1, 2,-1,"),
                      stone = text.find(" 0, 1, 2,-1,", half + 1),
                      stone2 = text.find(" 0, 2, 3,-1,"), brick = text.find(" 1, 2, 3,-1,");
    EXPECT_LT(plain, half);
    EXPECT_LT(half, stone);
    EXPECT_LT(stone, stone2);
    EXPECT_LT(stone2, brick);
    // Plain, the half-transparent one, stone (both faces), brick.
    EXPECT_EQ(CountOf(text, "Shape {"), 4);
    // An opacity of 0x7F80 is half of the full 0xFF00 and is printed as transparency 0.50.
    EXPECT_EQ(CountOf(text, "transparency 0.50\n"), 1);
    EXPECT_EQ(CountOf(text, "transparency 0.00\n"), 3);
    // Without publishing no texture is named: every material is the untextured one.
    EXPECT_EQ(CountOf(text, "diffuseColor 0.30 0.30 0.30"), 4);
    EXPECT_EQ(text.find("ImageTexture"), std::string::npos);
    EXPECT_EQ(text.find("texCoord"), std::string::npos);

    // A point that prints as an earlier one is left out of its face's line.
    std::vector<ExportPoint> points = Square();
    // Point 5 at x = 0.001 prints as 0.00 at two decimals, just like point 1. The face 1, 2, 3, 5
    // therefore ends up with three indices instead of four.
    points.push_back({0.001, 0, 0});
    writer.SetObject(points, {Face({1, 2, 3, 5})});
    EXPECT_NE(ObjectText(&writer).find("\t 0, 1, 2,-1,\n"), std::string::npos);
}

// Covers links on surfaces and on the whole object. An Anchor has to stay open over neighbouring
// faces with the same link, be closed before a face without it, and never be closed where none was
// opened, or the braces of the file no longer match.
TEST_F(Vrml2WriterTest, AnchorsOpenOnlyWhatTheyCloseAcrossGroups) {
    K_ObjectNode* box = Cube(12, 0, 24);
    K_ObjectNode* textured = Cube(12, 0, 24, 100);
    textured->SetTexture(NewTexture("wall"), 0);
    K_Surface* a = box->GetSurface(0);
    K_Surface* plain = box->GetSurface(2);
    // The quotes inside the address must come out with a backslash before them, since a bare quote
    // would end the VRML string early.
    a->SetAnchor("http://x/\"a\"");
    ObjectWriter writer;
    writer.SetUnitCode(7);
    writer.SetOptions(Export());
    // The three faces have the same colour, so the only thing that can split them here is the
    // link: surface `a` has one and `plain` has not.
    writer.SetObject(Square(), {Face({1, 2, 3}, Colour(0xFF00, 0, 0), a),
                                Face({1, 3, 4}, Colour(0xFF00, 0, 0), a),
                                Face({2, 3, 4}, Colour(0xFF00, 0, 0), plain)});
    std::string text = ObjectText(&writer);
    EXPECT_EQ(CountOf(text, "Anchor {"), 1);
    // The two anchored faces share one face set inside the Anchor; the third follows it.
    const std::string flat = WithoutTabs(text);
    // Compared without tabs, so the needle checks which node stands in which and does not depend
    // on depth. The depth of the Anchor is checked by itself further down, in the text with its
    // tabs.
    EXPECT_NE(flat.find("Group {\nchildren [\nAnchor {\nurl [ \"http://x/\\\"a\\\"\"]\n"
                        "children [\nShape {"),
              std::string::npos)
        << text;
    EXPECT_NE(flat.find("coordIndex [\n 0, 1, 2,-1,\n 0, 2, 3,-1,\n]\n"), std::string::npos);
    EXPECT_NE(flat.find("}\n]\n}\nShape {"), std::string::npos) << text;
    EXPECT_NE(text.find("\t\t\t\tAnchor {\n"), std::string::npos) << text;

    // An anchor the last face of the untextured group leaves open is closed before the next
    // group's faces without one; an object without faces opens and closes nothing of its own.
    box->SetAnchor("http://x/obj");
    // Tells the writer which object the faces belong to, so that a link on the object counts too.
    // The wall face comes with no linked surface of its own, yet two Anchors are expected: one for
    // the surface's link and one for the object's.
    writer.SetObjectOf(box);
    ExportFaceRecord wall = CubeFace(textured, 0, {1, 2, 3});
    writer.SetObject(Square(), {Face({1, 2, 3}, Colour(0xFF00, 0, 0), a), wall});
    text = ObjectText(&writer);
    EXPECT_EQ(CountOf(text, "Anchor {"), 2);
    EXPECT_EQ(CountOf(text, "Shape {"), 2);
    writer.SetObject(Square(), {});
    text = ObjectText(&writer);
    EXPECT_EQ(text.find("Shape"), std::string::npos);
    EXPECT_EQ(text.find("Group"), std::string::npos);
    // Equal counts show that the object without faces left nothing open from the object before it,
    // written by this same writer.
    EXPECT_EQ(CountOf(text, "{"), CountOf(text, "}"));
}

// ---- files beside the output ----

class Vrml2FilesTest : public Vrml2WriterTest {
protected:
    // Set-up for tests that write real files. Each test gets an empty folder under its own name,
    // so tests do not meet each other's output. Emptying matters: an old texture file would raise
    // the overwrite question or shift the numbers in the names. The path is made absolute because
    // the expected sound URLs are built from it. The folder is left in place after the test.
    void SetUp() override {
        Vrml2WriterTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::absolute(fs::path("vrml2_files_out") / info->name()).string();
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    // The files beside the output, in lower case, without the output.
    std::vector<std::string> Files() const { return FilesBeside(folder_, "scene.wrl"); }
    // The path of a file beside the output, whatever the case of its name.
    std::string PathOf(const std::string& lower) const { return PathIn(folder_, lower); }
    // A box 10.6 wide in x and 3.9 high, with the sound at `sound` (door.wav beside the output
    // holding "old"), set up in `writer`.
    K_ObjectNode* SoundBox(ObjectWriter* writer, const std::string& sound) {
        // The old door.wav stands where the copy of the sound has to go, so reading its first line
        // afterwards tells whether it was replaced.
        std::ofstream(fs::path(folder_) / "door.wav") << "old";
        K_ObjectNode* box = Cube(12, 0, 24);
        box->TakeAttachments(SoundList(sound.c_str(), 0));
        writer->SetUnitCode(7);
        writer->SetOptions(Export());
        writer->SetObjectOf(box);
        // The sound is placed in the middle of these points: x runs from 0 to 10.6 and z from 0 to
        // 3.9, which gives the location 5.30 1.95 -0.00 after the change of axes.
        writer->SetObject({{0, 0, 0}, {10.6, 0, 0}, {10.6, 0, 3.9}, {0, 0, 3.9}},
                          {Face({1, 2, 3}), Face({1, 3, 4})});
        return box;
    }
    // Hands back an open file that the caller must close and destroy. The checks are EXPECT and
    // not ASSERT because ASSERT returns without a value, which a function with a result does not
    // allow.
    K_File* OpenOutput(const char* name = "scene.wrl") const {
        K_File* file = new K_File;
        EXPECT_EQ(file->InitForPath((fs::path(folder_) / name).string().c_str()), 0);
        file->SetKind(kFileWrite, "");
        EXPECT_EQ(file->Open(), 0);
        return file;
    }
    // Binary mode hands back the bytes as they are on the disk. A file that does not open gives an
    // empty text, so the searches of the caller fail instead of the helper.
    std::string ReadOutput(const char* name = "scene.wrl") const {
        std::ifstream stream(fs::path(folder_) / name, std::ios::binary);
        std::stringstream text;
        text << stream.rdbuf();
        return text.str();
    }
    // The scene written into the folder by the export command's set-up; the text.
    std::string SceneFile(const char* name = "scene.wrl", K_Vrml2Writer* writer = nullptr) {
        // Without a writer the scene goes through the overload that takes none; a test that needs
        // its own overwrite question passes a writer.
        K_File* file = OpenOutput(name);
        result_ =
            writer ? WriteVrml2Scene(document_, file, writer) : WriteVrml2Scene(document_, file);
        // Closing can fail by itself when the last bytes do not reach the disk. That turns a good
        // result into -1, while an error reported earlier by the scene is kept.
        if (file->Close() != 0 && result_ == 0) result_ = -1;
        file->Destroy();
        return ReadOutput(name);
    }
    // An object written by `writer` into the folder's scene.wrl; the whole text.
    std::string ObjectFile(ObjectWriter* writer, std::int32_t objects = 1) {
        // Writes the same object as often as asked between one Begin and one End, which is how the
        // tests get several sounds into one file. The result kept is that of End, and End has to
        // come before Close because the routes still go to the file's end.
        K_File* file = OpenOutput();
        writer->Begin(file, 1, 2.54);
        for (std::int32_t i = 0; i < objects; ++i)
            writer->WriteObject();
        result_ = writer->End();
        file->Close();
        file->Destroy();
        return ReadOutput();
    }
    void ExpectSoundFile(const char* name = "scene.wrl") const {
        const std::string path = (fs::path(folder_) / name).string();
        const VrmlCheck check = CheckVrmlFile(path);
        EXPECT_EQ(check.errors, std::vector<std::string>{}) << path;
        EXPECT_EQ(UnexpectedBrowserWarnings(path), std::vector<std::string>{}) << path;
    }
    // The URL of a file beside the output.
    std::string UrlOf(const std::string& name) const {
        std::string path = (fs::path(folder_) / name).string();
        std::replace(path.begin(), path.end(), '\\', '/');
        if (path[0] == '/') path.erase(0, 1);
        return "file:///" + path;
    }
    // Absolute path of this test's own folder, set in SetUp.
    std::string folder_;
    // Result of the last scene or object written. The start value is neither 0 nor -1, so a check
    // made before anything was written cannot pass for success.
    std::int32_t result_ = -99;
};

// ---- texture coordinates ----

TEST_F(Vrml2FilesTest, EveryFaceOfATexturedSetHasATexCoordIndexLineLikeItsCoordIndexLine) {
    // Cubes a and b share one texture record, so their faces land in the same face set, while c
    // has a texture of its own. The test then reads the first texCoordIndex list line by line:
    // VRML matches it to coordIndex by position, so both need the same number of entries per face.
    K_ObjectNode* a = Cube(12, 0, 24);
    K_ObjectNode* b = Cube(12, 0, 24, 100);
    TextureRecord* wall = NewTexture("wall");
    a->SetTexture(wall, 0);
    b->SetTexture(wall, 0);
    // Cube b's front face has no mapping points: it and the faces after it get pair 0.
    const TextureSource source = GatherTextureSource(0, CubeFace(b, 0, {1, 2, 3}));
    ASSERT_NE(source.mappingPoints, nullptr);
    // The source points at the mapping array of the cube's own face, so emptying it here is seen
    // later when the writer looks up the same face.
    source.mappingPoints->SetCount(0);
    Export()->publishTextures = 1;
    ObjectWriter writer;
    writer.SetUnitCode(7);
    writer.SetOptions(Export());
    std::vector<ExportPoint> points = Square();
    points.push_back({0.001, 0, 0});  // prints as the first point
    // A second texture's set, closed at the end of the object, has coordinates of its own.
    K_ObjectNode* c = Cube(12, 0, 24, 200);
    c->SetTexture(NewTexture("roof"), 0);
    writer.SetObject(
        points, {CubeFace(a, 0, {1, 2, 3}), CubeFace(a, 0, {1, 3, 4}), CubeFace(b, 0, {1, 2, 3}),
                 CubeFace(a, 0, {1, 2, 3, 5}), CubeFace(c, 0, {1, 2, 3})});
    const std::string text = ObjectFile(&writer);
    EXPECT_EQ(result_, 0);
    // One list for the wall set and one for the roof set. The second is closed by the end of the
    // object and not by a following texture.
    EXPECT_EQ(CountOf(text, "texCoord TextureCoordinate {"), 2);
    const std::size_t list = text.find("texCoordIndex [\n");
    ASSERT_NE(list, std::string::npos) << text;
    // Reads on from the first list's heading, which is the line thrown away, to the four faces of
    // the wall set in the order they were given.
    std::istringstream lines(text.substr(list));
    std::string line, first, second, third, fourth;
    std::getline(lines, line);
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, third);
    std::getline(lines, fourth);
    // The shared corners 1 and 3 share their pairs.
    EXPECT_EQ(first, "\t\t\t\t\t\t\t 0, 1, 2,-1,");
    // Corners 1 and 3 reuse the pairs 0 and 2 of the first face, and corner 4 adds pair 3. Had the
    // corners not been shared, this line would read 3, 4, 5.
    EXPECT_EQ(second, "\t\t\t\t\t\t\t 0, 2, 3,-1,");
    EXPECT_EQ(third, "\t\t\t\t\t\t\t 0, 0, 0,-1,");
    // Its repeated point left out, as in coordIndex.
    EXPECT_EQ(fourth, "\t\t\t\t\t\t\t 0, 0, 0,-1,");
    // The stem and the number together fill eight characters: wall and 0001. A textured material
    // is written black, unlike the 0.30 grey of the untextured one.
    EXPECT_NE(text.find("\turl [\"wall0001.jpg\"]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("diffuseColor 0.00 0.00 0.00"), std::string::npos);
    ExpectSoundFile();
}

// Sets the mapping of one cube face by hand so that the texture repeats exactly twice across, then
// reads the written coordinates back as numbers and measures how far u runs.
TEST_F(Vrml2FilesTest, ATextureRepeatedTwiceRunsFromZeroToTwoWithItsTransform) {
    K_ObjectNode* box = Cube(12, 0, 24);
    TextureRecord* wall = NewTexture("wall", 64, 64);
    wall->settings.offsetH = Units(2);
    box->SetTexture(wall, 0);
    CapturingExporter capture;
    capture.Reset();
    // Exporting the world into the capturing exporter gives the points and face records a real
    // export would hand to a writer, with their links to the faces of the model.
    World()->ExportTo(&capture);
    ASSERT_FALSE(capture.faces.empty());
    const TextureMapper mapper(capture.points, capture.faces);
    K_Array* mapping = mapper.FaceTextureSource(0).mappingPoints;
    ASSERT_NE(mapping, nullptr);
    // 126 units over 63 pixel steps: twice across.
    const FixedPoint2 corners[4] = {
        {0, 0}, {0, Units(126)}, {Units(126), Units(126)}, {Units(126), 0}};
    // Writes through the pointer into the mapping of the captured face, which is the face given to
    // the writer below. The modulo repeats the four corners should the array be longer than four.
    for (std::int32_t i = 0; i < mapping->Count(); ++i)
        mapping->Set(i, &corners[i % 4]);
    Export()->publishTextures = 1;
    ObjectWriter writer;
    writer.SetOptions(Export());
    writer.SetObject(capture.points, {capture.faces[0]});
    const std::string text = ObjectFile(&writer);
    EXPECT_EQ(result_, 0);
    const std::size_t points = text.find("texCoord TextureCoordinate {");
    ASSERT_NE(points, std::string::npos);
    // Cuts the text off at the first closing bracket, so that reading numbers stops at the end of
    // this list. The two getline calls skip the node's line and the line that opens the point
    // list.
    std::istringstream node(text.substr(points, text.find(']', points) - points));
    std::string line;
    std::getline(node, line);
    std::getline(node, line);
    // Starting values beyond anything in the list, so the first pair replaces both. If no pair is
    // read they stay as they are, and the difference is hugely negative and fails the check. The
    // ignore in the loop steps over the comma after a pair.
    double low = 1e9, high = -1e9;
    for (double u = 0, v = 0; node >> u >> v; node.ignore(1)) {
        low = std::min(low, u);
        high = std::max(high, u);
    }
    // The tolerance leaves room for both ends being rounded to two decimals, by up to 0.005 each.
    EXPECT_NEAR(high - low, 2.0, 0.011);
    EXPECT_NE(text.find("textureTransform TextureTransform { \n"), std::string::npos);
    // The horizontal offset of 2 units set on the texture record above shows up here as the
    // translation in s.
    EXPECT_NE(text.find("translation 2.00 0.00 \n"), std::string::npos);
    ExpectSoundFile();
}

// ---- sounds ----

TEST_F(Vrml2FilesTest, SoundsAreTouchedSoundNodesWithTheirFilesBesideTheOutput) {
    // The sources lie in a folder of their own, so a door.wav beside the output can come from the
    // old file of SoundBox or from the copy, and the two differ in content.
    fs::create_directories(fs::path(folder_) / "sounds");
    const std::string door = (fs::path(folder_) / "sounds" / "door.wav").string();
    const std::string bell = (fs::path(folder_) / "sounds" / "bell.wav").string();
    std::ofstream(door) << "door";
    std::ofstream(bell) << "bell";
    ObjectWriter writer;
    K_ObjectNode* box = SoundBox(&writer, door);
    // The same object three times in one file. Names must not repeat there, so sensors and clips
    // are numbered on from object to object: Touch1 and Sound1, then 2, then 3.
    std::string text = ObjectFile(&writer, 3);
    EXPECT_EQ(result_, 0);
    EXPECT_EQ(CountOf(text, "Sound {"), 3);
    EXPECT_EQ(CountOf(text, "Shape {"), 3);
    // After the object's last shape, inside its Group.
    EXPECT_NE(text.find("\t\t\t\t}\n"
                        "\t\t\t\tDEF Touch1 TouchSensor {}\n"
                        "\t\t\t\tSound {\n"
                        "\t\t\t\t\tdirection 0 0 1\n"
                        "\t\t\t\t\tlocation 5.30 1.95 -0.00\n"
                        "\t\t\t\t\tmaxBack 3\n"
                        "\t\t\t\t\tmaxFront 10\n"
                        "\t\t\t\t\tminBack 3\n"
                        "\t\t\t\t\tminFront 10\n"
                        "\t\t\t\t\tsource DEF Sound1 AudioClip {\n"
                        "\t\t\t\t\t\tdescription \"BOB\"\n"
                        "\t\t\t\t\t\turl [ \"" +
                        UrlOf("door.wav") +
                        "\" ]\n"
                        "\t\t\t\t\t\tloop FALSE\n"
                        "\t\t\t\t\t}\n"
                        "\t\t\t\t}\n"
                        "\t\t\t]\n"),
              std::string::npos)
        << text;
    for (const char* name :
         {"Touch2 TouchSensor", "Sound2 AudioClip", "Touch3 TouchSensor", "Sound3 AudioClip"})
        EXPECT_EQ(CountOf(text, name), 1) << name;
    // The routes stand together behind the last closing brace, outside the nodes, and each joins
    // the sensor and the clip of the same number. At that point the names they use have been
    // defined.
    EXPECT_NE(text.find("}\nROUTE Touch1.touchTime TO Sound1.set_startTime\n"
                        "ROUTE Touch2.touchTime TO Sound2.set_startTime\n"
                        "ROUTE Touch3.touchTime TO Sound3.set_startTime\n"),
              std::string::npos);
    EXPECT_EQ(FirstLine(PathOf("door.wav")), "door");  // the file of that name replaced
    ExpectSoundFile();

    // A surface's first list beats the object's sound; its second list beats its first.
    K_Surface* surface = box->GetSurface(0);
    // This list loops by default while the box's own sound does not, so loop TRUE shows that the
    // setting comes from the surface's sound along with the file.
    surface->TakeAttachments(SoundList(bell.c_str()));
    writer.SetObject(Square(), {Face({1, 2, 3}, Colour(0xFF00, 0, 0), surface)});
    text = ObjectFile(&writer);
    EXPECT_NE(text.find(UrlOf("bell.wav")), std::string::npos);
    EXPECT_NE(text.find("loop TRUE"), std::string::npos);
    EXPECT_EQ(text.find("door.wav"), std::string::npos);
    surface->TakeExtraAttachments(SoundList(door.c_str()));
    text = ObjectFile(&writer);
    EXPECT_EQ(text.find("bell.wav"), std::string::npos);

    // "Export Sounds" off: no sound node, route or copy.
    fs::remove(PathOf("door.wav"));
    // The copy is removed first, so that finding no door.wav afterwards says something about this
    // export and not about the one before. The plain word "Sound" in the search also matches names
    // such as Sound1.
    Export()->exportSounds = 0;
    text = ObjectFile(&writer);
    for (const char* word : {"TouchSensor", "Sound", "ROUTE", "AudioClip"})
        EXPECT_EQ(text.find(word), std::string::npos) << word;
    EXPECT_FALSE(fs::exists(PathOf("door.wav")));
}

TEST_F(Vrml2FilesTest, ASoundChangeClosesItsGroupWithTheSoundOfItsFaces) {
    // Shows where a Group ends when sounds change. A silent face does not force a split, but two
    // different sounds cannot share one, since a Group here ends with the sensor and the sound
    // that belong to it.
    fs::create_directories(fs::path(folder_) / "sounds");
    const std::string door = (fs::path(folder_) / "sounds" / "door.wav").string();
    const std::string bell = (fs::path(folder_) / "sounds" / "bell.wav").string();
    std::ofstream(door) << "door";
    std::ofstream(bell) << "bell";
    K_ObjectNode* box = Cube(12, 0, 24);
    K_Surface* silent = box->GetSurface(0);
    K_Surface* first = box->GetSurface(1);
    K_Surface* second = box->GetSurface(2);
    first->TakeAttachments(SoundList(door.c_str()));
    second->TakeAttachments(SoundList(bell.c_str()));
    ObjectWriter writer;
    writer.SetUnitCode(7);
    writer.SetOptions(Export());
    // One colour for the three faces, so that no split can come from the colour or opacity.
    const ExportColour red = Colour(0xFF00, 0, 0);
    writer.SetObject(Square(), {Face({1, 2, 3}, red, silent), Face({1, 3, 4}, red, first),
                                Face({2, 3, 4}, red, second)});
    const std::string text = ObjectFile(&writer);
    // The first sound joins the silent face's set; the second closes that Group with the door
    // and opens its own.
    EXPECT_EQ(CountOf(text, "Group {"), 2);
    EXPECT_EQ(CountOf(text, "Shape {"), 2);
    // The second Group is found by searching again one character behind the first. The door must
    // be named before it and the bell after it.
    const std::size_t doorAt = text.find("door.wav"),
                      secondGroup = text.find("Group {", text.find("Group {") + 1);
    EXPECT_LT(doorAt, secondGroup);
    EXPECT_GT(text.find("bell.wav"), secondGroup);
    EXPECT_EQ(CountOf(text, "ROUTE"), 2);
    ExpectSoundFile();
}

TEST(Vrml2SoundFileName, TheNameIsWhatFollowsTheLastSeparator) {
    // Slash, backslash and colon all count as separators, on whatever platform the test runs. What
    // is left must be able to name a file: "." and ".." are folders, so they give an empty name
    // just like a path that ends in a separator.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\SOUNDS\\door.wav", "door.wav"},
        {"a/../../x.wav", "x.wav"},
        {"D:door.wav", "door.wav"},
        {"door.wav", "door.wav"},
        {"C:\\SOUNDS\\", ""},
        {"C:\\SOUNDS\\..", ""},
        {"x/.", ""},
        {"", ""},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(Vrml2SoundFileName(path), name) << path;
}

TEST_F(Vrml2FilesTest, ASoundPathNamingNoFileWritesNoSound) {
    K_ObjectNode* box = Cube(12, 0, 24);
    // The part after the last separator is "..", which gives an empty file name, so there is
    // nothing to copy or to link. A sensor or a route without its clip would make the file
    // invalid.
    box->TakeAttachments(SoundList("sounds\\.."));
    ObjectWriter writer;
    writer.SetOptions(Export());
    writer.SetObjectOf(box);
    writer.SetObject(Square(), {Face({1, 2, 3})});
    const std::string text = ObjectFile(&writer);
    EXPECT_EQ(text.find("Sound"), std::string::npos);
    EXPECT_EQ(text.find("ROUTE"), std::string::npos);
    ExpectSoundFile();
}

// ---- texture files ----

std::int32_t gQuestions = 0;
// Answers still to be given, taken from the front. What one test leaves here is seen by the next,
// so a test that needs certain answers sets the list itself.
std::vector<std::int32_t> gAnswers;
std::vector<std::string> gAsked;

// Stands in for the overwrite dialog. It gives the next scripted answer, or yes when the script
// has run out, and counts the call. Because the state lies in the variables above, a test that
// checks the count first sets gQuestions back to 0.
std::int32_t ScriptedAnswer(const char* name) {
    gAsked.push_back(name);
    const std::int32_t answer = gAnswers.empty() ? K_MapWriter::kOverwriteYes : gAnswers.front();
    if (!gAnswers.empty()) gAnswers.erase(gAnswers.begin());
    ++gQuestions;
    return answer;
}

TEST(Vrml2TextureStem, BlanksGoTheNameIsCutAndOnlySafeCharactersStay) {
    // Traced for "Stone Floor A": the blanks go, the letters become small and the name is cut to
    // seven characters, stonefl. That leaves room for at least one digit in an eight-character
    // name. Dots and separators turn into underscores, so a texture name cannot lead out of the
    // output folder.
    const std::pair<const char*, const char*> cases[] = {
        {"brick1", "brick1"},   {"Stone Floor A", "stonefl"}, {"Brick Wall", "brickwa"},
        {"*water1", "_water1"}, {"..\\..\\x", "______x"},     {"a/b:c", "a_b_c"},
        {"+0_Z", "_0_z"},
    };
    for (const auto& [name, stem] : cases)
        EXPECT_EQ(Vrml2TextureStem(name), stem) << name;
}

TEST_F(Vrml2FilesTest, TextureFilesAreNamedFromTheirTexturesOncePerExport) {
    struct Case {
        std::vector<const char*> textures;
        std::vector<std::string> files;
    };
    // brick1 has six characters and gets two digits, 01; stonefl has seven and gets one. The two
    // stone textures share a stem, so the second one moves on to the number 2.
    const Case cases[] = {
        {{"brick1", "brick2"}, {"brick101.jpg", "brick201.jpg"}},
        {{"Stone Floor A", "Stone Floor B"}, {"stonefl1.jpg", "stonefl2.jpg"}},
        {{"*water1"}, {"_water11.jpg"}},
    };
    Export()->publishTextures = 1;
    for (const Case& c : cases) {
        // Emptied for each case, since files from the case before would otherwise be taken for
        // existing ones and bring up the overwrite question.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        std::vector<ExportFaceRecord> faces;
        for (const char* texture : c.textures) {
            K_ObjectNode* box = Cube(12, 0, 24);
            box->SetTexture(NewTexture(texture), 0);
            faces.push_back(CubeFace(box, 0, {1, 2, 3}));
        }
        ObjectWriter writer;
        writer.SetOptions(Export());
        writer.SetObject(Square(), faces);
        const std::string text = ObjectFile(&writer);
        EXPECT_EQ(result_, 0);
        EXPECT_EQ(Files(), c.files) << c.textures[0];
        for (const std::string& file : c.files)
            EXPECT_NE(text.find("url [\"" + file + "\"]"), std::string::npos) << file;
        ExpectSoundFile();
    }

    // Two shapes of one texture: one file, named in both.
    TextureRecord* wall = NewTexture("wall");
    K_ObjectNode* box = Cube(12, 0, 24);
    box->SetTexture(wall, 0);
    ObjectWriter writer;
    writer.SetOptions(Export());
    writer.SetObject(Square(), {CubeFace(box, 0, {1, 2, 3}), CubeFace(box, 0, {1, 3, 4})});
    K_File* file = OpenOutput();
    writer.Begin(file, 1, 2.54);
    std::string name;
    // Called directly, between Begin and End, to see its result: 2 when the texture is published
    // for the first time, 1 when the file made earlier is named again, 0 for a face without a
    // texture.
    EXPECT_EQ(writer.PublishFaceTexture(0, &name), 2);
    EXPECT_EQ(name, "wall0001.jpg");
    EXPECT_EQ(writer.PublishFaceTexture(1, &name), 1);
    EXPECT_EQ(name, "wall0001.jpg");
    writer.SetObject(Square(), {Face({1, 2, 3})});
    EXPECT_EQ(writer.PublishFaceTexture(0, &name), 0);
    // The tenth name of a long stem loses a letter, not a digit.
    bool skip = false;
    for (int n = 1; n <= 9; ++n)
        std::ofstream(fs::path(folder_) / ("brickwa" + std::to_string(n) + ".JPG")) << "x";
    // With no to all, each taken name is passed over. The names brickwa1 to brickwa9 exist, and
    // the tenth number needs two digits, so the stem shrinks to brickw to stay at eight
    // characters: brickw10.
    gAnswers = {K_MapWriter::kOverwriteNoToAll};
    writer.SetOverwriteQuestion(ScriptedAnswer);
    EXPECT_EQ(writer.ChooseTextureFileName(&name, "Brick Wall", "jpg", &skip), 0);
    EXPECT_EQ(name, "brickw10.jpg");
    EXPECT_EQ(writer.End(), 0);
    file->Close();
    file->Destroy();
}

// Three textures, a, b and c, sit on three cubes 40 apart, and an old file already holds the first
// name of each. For each kind of answer the test checks how often the question was asked, which
// names the scene uses and which old files survived.
TEST_F(Vrml2FilesTest, TheOverwriteAnswersChooseOrKeepTheTextureFiles) {
    Export()->publishTextures = 1;
    for (const char* name : {"a", "b", "c"})
        Cube(12, 0, 24, 40.0 * (*name - 'a'))->SetTexture(NewTexture(name), 0);
    struct Case {
        const char* label;
        // Used up in this order by ScriptedAnswer.
        std::vector<std::int32_t> answers;
        // The number of calls expected, which shows whether an answer was applied to the following
        // textures without asking again.
        std::int32_t questions;
        std::vector<std::string> urls;  // a, b, c
        std::vector<bool> oldKept;      // a0000001, b0000001, c0000001
    };
    using W = K_MapWriter;
    // An answer "to all" is given once and settles the other two textures, hence one question. The
    // other answers settle a single name, so the next texture asks again.
    const Case cases[] = {
        // "&No" asks again for the next name, which is free; the others are asked about.
        {"no",
         {W::kOverwriteNo, W::kOverwriteYes, W::kOverwriteYes},
         3,
         {"a0000002.jpg", "b0000001.jpg", "c0000001.jpg"},
         {true, false, false}},
        {"no to all",
         {W::kOverwriteNoToAll},
         1,
         {"a0000002.jpg", "b0000002.jpg", "c0000002.jpg"},
         {true, true, true}},
        {"yes to all",
         {W::kOverwriteYesToAll},
         1,
         {"a0000001.jpg", "b0000001.jpg", "c0000001.jpg"},
         {false, false, false}},
        // Skipping keeps that texture's file, named; the others are still asked about.
        {"skip",
         {W::kOverwriteSkip, W::kOverwriteYes, W::kOverwriteYes},
         3,
         {"a0000001.jpg", "b0000001.jpg", "c0000001.jpg"},
         {true, false, false}},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        for (const char* name : {"a0000001.JPG", "b0000001.JPG", "c0000001.JPG"})
            std::ofstream(fs::path(folder_) / name) << "old";
        gAnswers = c.answers;
        gQuestions = 0;
        // A new writer for each case, so that an answer to all from the case before cannot carry
        // over.
        K_Vrml2Writer writer;
        writer.SetOverwriteQuestion(ScriptedAnswer);
        const std::string text = SceneFile("scene.wrl", &writer);
        EXPECT_EQ(result_, 0) << c.label;
        EXPECT_EQ(gQuestions, c.questions) << c.label;
        for (const std::string& url : c.urls)
            EXPECT_NE(text.find("url [\"" + url + "\"]"), std::string::npos) << c.label << url;
        const char* olds[] = {"a0000001.jpg", "b0000001.jpg", "c0000001.jpg"};
        for (int i = 0; i < 3; ++i) {
            // The old files are plain text, so their first line is "old" exactly as long as nobody
            // has written a picture over them. PathOf is used because the files carry capital
            // extensions while the names here are in lower case.
            EXPECT_EQ(FirstLine(PathOf(olds[i])) == "old", c.oldKept[static_cast<std::size_t>(i)])
                << c.label << olds[i];
        }
        ExpectSoundFile();
    }
}

// The width and height ImageMagick reads from a picture file; "" where it is not installed.
std::string ImageSize(const std::string& path) {
    bool available = false;
    // Separates two failures: a picture that an installed ImageMagick cannot read gives
    // "unreadable", which fails the size comparison, while a missing program gives an empty text,
    // which the caller treats as not checked.
    if (!ImageMagickReads(path, &available)) return available ? "unreadable" : "";
#ifdef _WIN32
    return "";
#else
    // The path is quoted for the shell, and error output is dropped so that it does not mix with
    // the test's own. The format prints width and height with a blank between them, as in "32 16".
    FILE* pipe = popen(("identify -format '%w %h' '" + path + "' 2>/dev/null").c_str(), "r");
    if (!pipe) return "";
    char buffer[64] = {};
    // Reads at most 63 characters of the one line expected; null means that nothing came. The
    // buffer is turned into a string on return, so it need not outlive the function.
    const char* read = std::fgets(buffer, sizeof buffer, pipe);
    pclose(pipe);
    return read ? buffer : "";
#endif
}

TEST_F(Vrml2FilesTest, TexturesArePublishedAsJpegOrPngUnderAProgressWindow) {
    Cube(12, 0, 24)->SetTexture(NewTexture("wall", 32, 16), 0);
    Cube(12, 0, 24, 40)->SetTexture(NewTexture("roof", 8, 24), 0);
    Export()->publishTextures = 1;
    // The option's code beside the extension it should lead to.
    const std::pair<std::int32_t, const char*> formats[] = {{1, "jpg"}, {2, "png"}};
    bool sizesRead = false;
    for (const auto& [format, extension] : formats) {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        Export()->publishTexturesAs = format;
        SceneFile();
        EXPECT_EQ(result_, 0);
        const std::string wall = std::string("wall0001.") + extension,
                          roof = std::string("roof0001.") + extension;
        // The sizes and names differ between the two textures, so a mix-up of the pictures would
        // show. The list is in alphabetical order, roof before wall.
        EXPECT_EQ(Files(), (std::vector<std::string>{roof, wall}));
        EXPECT_EQ(HeadlessProgress().title, "Torvex Mazewright");
        EXPECT_EQ(HeadlessProgress().text1, "Publishing Texture(s)");
        // What the window showed last: the second of two textures, which is the roof because its
        // cube was added after the wall's.
        EXPECT_EQ(HeadlessProgress().text2, "2 of 2");
        EXPECT_EQ(HeadlessProgress().text3, roof);
        const std::string wallSize = ImageSize(PathOf(wall)), roofSize = ImageSize(PathOf(roof));
        // Remembers whether the sizes could be compared. The skip waits until the end of the test,
        // so the checks that need no ImageMagick still run where it is missing.
        sizesRead = !wallSize.empty();
        if (sizesRead) {
            EXPECT_EQ(wallSize, "32 16");
            EXPECT_EQ(roofSize, "8 24");
        }
        ExpectSoundFile();
    }

    // Off: no names, no files, no progress.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    Export()->publishTextures = 0;
    ScriptHeadlessProgressPress(0);
    const std::string text = SceneFile();
    EXPECT_TRUE(Files().empty());
    EXPECT_EQ(text.find("ImageTexture"), std::string::npos);
    EXPECT_EQ(HeadlessProgressSteps(), 0);

    // A texture file that does not open: not written, and the export says so.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    Export()->publishTextures = 1;
    Export()->publishTexturesAs = 1;
    // A folder of that name stands where the texture file should go. The script is empty, so the
    // overwrite question is answered yes, and the writer goes on to open a path that cannot be
    // opened as a file.
    fs::create_directories(fs::path(folder_) / "wall0001.JPG");
    gAnswers = {};
    K_Vrml2Writer writer;
    writer.SetOverwriteQuestion(ScriptedAnswer);
    SceneFile("scene.wrl", &writer);
    EXPECT_NE(result_, 0);
    if (!sizesRead)
        GTEST_SKIP() << "the pictures' sizes were not read: " << ReaderMissingReason("identify");
}

TEST_F(Vrml2FilesTest, TheBrowserReadsAWrittenSceneWithoutAWarning) {
    Cube(12, 0, 24)->SetTexture(NewTexture("wall"), 0);
    Cube(12, 0, 24, 40)->SetTexture(NewTexture("roof", 8, 24), 0);
    Export()->publishTextures = 1;
    SceneFile();
    ASSERT_EQ(result_, 0);
    // The first call only finds out whether tovrmlx3d is there, so that the test can skip with the
    // reason. The warnings themselves are compared in the second call.
    bool available = false;
    BrowserWarnings((fs::path(folder_) / "scene.wrl").string(), &available);
    if (!available) GTEST_SKIP() << ReaderMissingReason("tovrmlx3d");
    EXPECT_EQ(UnexpectedBrowserWarnings((fs::path(folder_) / "scene.wrl").string()),
              std::vector<std::string>{});
}

// ---- the export command and a whole level ----

TEST_F(Vrml2FilesTest, TheExportCommandWritesKind12ThroughTheInstalledWriter) {
    // The export command reaches the VRML 2.0 writer through an installed function, so it has to
    // be put in place before kind 12 is run.
    InstallVrml2Writer();
    Cube(12, 0, 24)->SetTexture(NewTexture("wall"), 0);
    Export()->publishTextures = 1;
    ConfirmingFrame frame(document_);
    ResetHeadlessAlerts();
    // Clears file choices left by earlier tests, as the line above does for alerts; otherwise the
    // empty list of alert texts expected below could hold someone else's message.
    ResetHeadlessFileDialogs();
    const std::string path = (fs::path(folder_) / "world.wrl").string();
    // The answer for the file dialog. One is queued before each run of the command.
    QueueChosenFile(path.c_str());
    EXPECT_EQ(RunExportCommand(frame, 1, 12, nullptr), 0);
    EXPECT_TRUE(HeadlessAlertTexts().empty());
    EXPECT_EQ(Files(), (std::vector<std::string>{"wall0001.jpg", "world.wrl"}));
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the file begins with the VRML 2.0 header line.
    EXPECT_EQ(ReadOutput("world.wrl").rfind("#VRML V2.0 utf8\n", 0), 0u);
    ExpectSoundFile("world.wrl");

    // A full disk: the command says so, and leaves no cut file (it was written beside).
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // The fault is set on the temporary name, since the scene is first written beside its target.
    // It lets 300 bytes through, so the failure comes in the middle of the writing and not at the
    // opening.
    SetWriteFault("world.wrl.tmp", 300);
    QueueChosenFile(path.c_str());
    const std::int32_t result = RunExportCommand(frame, 1, 12, nullptr);
    // Taken off before the checks, so that nothing written later can run into it.
    SetWriteFault(nullptr, 0);
    EXPECT_NE(result, 0);
    EXPECT_EQ(HeadlessAlertTexts(),
              std::vector<std::string>{"Error in saving file \"world.wrl.\""});
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    // Without an installed writer the command must answer -1 for this kind. The writer is put back
    // at the end because the setting outlives this test.
    SetVrml2SceneWriter(nullptr);
    fs::remove(path);  // a new file: no question whether to replace it
    QueueChosenFile(path.c_str());
    EXPECT_EQ(RunExportCommand(frame, 1, 12, nullptr), -1);
    InstallVrml2Writer();
}

// The sound file copied over a file of its name beside the output, on a full disk: the file
// there stays as it was, and no temporary file is left.
TEST_F(Vrml2FilesTest, ASoundCopyThatDoesNotFitKeepsTheFileItWouldReplace) {
    fs::create_directories(fs::path(folder_) / "sounds");
    const std::string door = (fs::path(folder_) / "sounds" / "door.wav").string();
    std::ofstream(door) << "door";
    ObjectWriter writer;
    SoundBox(&writer, door);
    // The first round is the counter-check: the copy is not written under the final name, so a
    // fault there does no harm and the file becomes "door". In the second round the fault hits the
    // temporary file after 2 of the 4 bytes, and "old" must remain.
    for (const char* failing : {"door.wav", "door.wav.tmp"}) {
        SCOPED_TRACE(failing);
        SetWriteFault(failing, 2);
        ObjectFile(&writer, 3);
        SetWriteFault(nullptr, 0);
        EXPECT_EQ(FirstLine(PathOf("door.wav")),
                  std::string(failing) == "door.wav" ? "door" : "old");
        EXPECT_FALSE(fs::exists(PathOf("door.wav") + ".tmp"));
        // Puts the old content back for the next round, as the first round has replaced it.
        std::ofstream(fs::path(folder_) / "door.wav") << "old";
    }
}

// Runs a whole level with textures, links and sounds through several sets of options and checks
// each file as a whole. It looks for what the small tests cannot show, mainly whether nodes stay
// balanced when changes of texture, link and sound fall together in many ways.
TEST_F(Vrml2FilesTest, TheWalkLevelIsSoundUnderEveryPublishChoice) {
    BuildWalkLevel(document_->Holder(), 28, 2);
    // This sound already lies beside the output, so the file to copy and the place to copy it to
    // are the same.
    const std::string door = (fs::path(folder_) / "door.wav").string();
    std::ofstream(door) << "door";
    TextureRecord* wall = NewTexture("Brick Wall", 64, 64);
    TextureRecord* floor = NewTexture("*floor", 32, 16);
    floor->settings.offsetH = Units(3);
    for (std::int32_t i = 0; i < World()->ChildCount(); ++i) {
        K_ModelObject* child = World()->ChildAt(i);
        // The steps of 3, 5 and 4 have no common factor, so the features meet in changing
        // combinations: child 0 has a texture, a link and a sound, child 2 has none of them, child
        // 4 has a texture and a sound.
        if (i % 3 == 0) child->SetTexture(wall, 0);
        if (i % 3 == 1) child->SetTexture(floor, 0);
        if (i % 5 == 0) child->SetAnchor("http://example.org/\"room\"");
        if (i % 4 == 0) child->TakeAttachments(SoundList(door.c_str()));
    }
    struct Choice {
        const char* name;
        std::int32_t publish, format, optimise, skip, sounds;
    };
    // The scenes differ in one or a few options: nothing published, JPEG, PNG, JPEG without tabs,
    // and JPEG with opaque features skipped and sounds off.
    const Choice choices[] = {
        {"plain.wrl", 0, 1, 0, 0, 0}, {"jpeg.wrl", 1, 1, 0, 0, 1}, {"png.wrl", 1, 2, 0, 0, 1},
        {"tight.wrl", 1, 1, 1, 0, 1}, {"skip.wrl", 1, 1, 0, 1, 0},
    };
    for (const Choice& c : choices) {
        Export()->publishTextures = c.publish;
        Export()->publishTexturesAs = c.format;
        Export()->optimiseSpaces = c.optimise;
        Export()->skipOpaqueFeatures = c.skip;
        Export()->exportSounds = c.sounds;
        // The folder is not emptied between the scenes, so tight.wrl and skip.wrl find the JPEG
        // files of jpeg.wrl and have to replace them.
        gAnswers = {K_MapWriter::kOverwriteYesToAll};
        K_Vrml2Writer writer;
        writer.SetOverwriteQuestion(ScriptedAnswer);
        const std::string text = SceneFile(c.name, &writer);
        EXPECT_EQ(result_, 0) << c.name;
        EXPECT_GT(CountOf(text, "IndexedFaceSet {"), 20) << c.name;
        // Compared both ways: pictures must be named when publishing is on and must be absent when
        // it is off. The routes below are treated alike for the sounds.
        EXPECT_EQ(CountOf(text, "ImageTexture {") > 0, c.publish != 0) << c.name;
        EXPECT_EQ(CountOf(text, "ROUTE") > 0, c.sounds != 0) << c.name;
        if (c.optimise) {
            EXPECT_EQ(text.find('\t'), std::string::npos) << c.name;
        }
        EXPECT_EQ(CountOf(text, "{"), CountOf(text, "}")) << c.name;
        EXPECT_EQ(CountOf(text, "["), CountOf(text, "]")) << c.name;
        ExpectSoundFile(c.name);
    }
}

}  // namespace
