// The VRML 1.0 writer: golden texts of the header and of objects, the texture coordinates, the
// texture files, and the export command's kind 11.  Every text written is also read by the VRML
// check (vrml_check.h).
#include "export/vrml1_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/settings.h"
#include "core/file.h"
#include "core/file_replace.h"
#include "core/stream.h"
#include "model/light.h"
#include "model/surface.h"
#include "model/walk_face.h"
#include "quake/export_command.h"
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

using ObjectWriter = ObjectWriterOf<K_Vrml1Writer>;

// The text checked as a whole file, by the VRML check and by tovrmlx3d (the test is marked
// skipped where tovrmlx3d is missing).
void ExpectSound(const std::string& text, const std::string& folder = "") {
    const VrmlCheck check = CheckVrmlText(text, folder);
    EXPECT_EQ(check.errors, std::vector<std::string>{}) << text;
    const std::string path = "vrml1_text_check.wrl";
    // The unnamed stream is closed at the end of this statement, so the whole text is on disk
    // before the browser check opens the file.
    std::ofstream(path, std::ios::binary) << text;
    bool available = false;
    EXPECT_EQ(BrowserWarnings(path, &available), std::vector<std::string>{}) << text;
    std::filesystem::remove(path);
    if (!available) SkipForMissingReader("tovrmlx3d");
}

class Vrml1WriterTest : public VrmlWriterTest {
protected:
    void SetUp() override {
        VrmlWriterTest::SetUp();
        // The usual setting of these tests is textures published as JPEG files with the tabs kept.
        // A test that wants something else changes Export() before it writes.
        Export()->publishTextures = 1;
        Export()->publishTexturesAs = 1;
        Export()->optimiseSpaces = 0;
    }
    // Texture files of outputs without a folder land in the working folder.
    void TearDown() override {
        // Cleans up after the test as well as before each scene, so no picture is left for a later
        // test to find.
        RemoveWorkingTextureFiles();
        VrmlWriterTest::TearDown();
    }
    static std::vector<std::string> TextureFilesOfWorkingFolder() {
        std::vector<std::string> names;
        // A backward search that begins at position 0 can match only there, so this takes the
        // names that start with "txtr" and passes over those that merely contain it.
        for (const auto& entry : fs::directory_iterator("."))
            if (entry.path().filename().string().rfind("txtr", 0) == 0)
                names.push_back(entry.path().filename().string());
        return names;
    }
    static void RemoveWorkingTextureFiles() {
        for (const auto& entry : fs::directory_iterator("."))
            if (entry.path().filename().string().rfind("txtr", 0) == 0) fs::remove(entry.path());
    }
    // The scene as the export command writes it into a memory stream.
    std::string SceneText() {
        // A texture file left by an earlier scene would be found as an existing one and could
        // change the names the next scene uses, so each scene starts without them.
        RemoveWorkingTextureFiles();
        K_Stream* stream = NewMemoryStream(kStreamWriting);
        result_ = WriteVrml1Scene(document_, stream);
        // The text is copied out while the stream still exists; Destroy ends the stream right
        // after.
        std::string text = TextOf(stream);
        stream->Destroy();
        return text;
    }
    // The scene written into `folder`/name.wrl; the text.
    std::string SceneFile(const std::string& folder, const char* name = "scene.wrl") {
        // Makes the folder when it is missing, so a test may delete it and call this again at
        // once.
        fs::create_directories(folder);
        K_File* file = new K_File;
        EXPECT_EQ(file->InitForPath((fs::absolute(folder) / name).string().c_str()), 0);
        file->SetKind(kFileWrite, "");
        EXPECT_EQ(file->Open(), 0);
        result_ = WriteVrml1Scene(document_, file);
        // Buffered bytes can fail to reach the disk as late as the close. Such a failure becomes
        // -1, but only when the writer reported success, so an earlier error code is not replaced.
        if (file->Close() != 0 && result_ == 0) result_ = -1;
        file->Destroy();
        // Reads the text back from disk in binary mode, so the tests see the bytes as written,
        // line ends included.
        std::ifstream stream(fs::path(folder) / name, std::ios::binary);
        std::stringstream text;
        text << stream.rdbuf();
        return text.str();
    }
    // One object's text, from its Separator to its closing brace, written by `writer` after a
    // header on a memory stream; the whole file goes to the VRML check.
    std::string ObjectText(ObjectWriter* writer) {
        K_Stream* stream = NewMemoryStream(kStreamWriting);
        writer->Begin(stream, 1, 2.54);
        // The length right after Begin marks where the header ends, and the object's text is cut
        // from there.
        const std::int32_t header = stream->Length();
        writer->WriteObject();
        // Taken before End, so the trailer that closes the file is not part of the text compared.
        std::string text = TextOf(stream, header);
        // The whole file for the check.
        writer->End();
        // Only now is the file complete: an object's text alone has neither the header line nor
        // the closing brace of the outer Separator.
        ExpectSound(TextOf(stream));
        stream->Destroy();
        return text;
    }

    // Freed after the document.
    ~Vrml1WriterTest() override {
        for (TextureRecord* record : bare_)
            record->Dispose();
    }

    // Texture records that a test made itself with new; the destructor disposes of them.
    std::vector<TextureRecord*> bare_;
    // Starts at a value the tests do not expect, so checking the result without having written a
    // scene fails instead of passing as 0.
    std::int32_t result_ = -99;
};

// ---- the header ----

const char kEmptyWorld[] =
    "#VRML V1.0 ascii\n"
    "\n"
    "Separator {\n"
    "\tInfo { string \"Torvex Sitecaster 2.0\n"
    "VRML Export Filter\n"
    "Written by Mazewright, the Quake level editor\"}\n"
    "\n"
    "\tDEF BackgroundColor Info{\n"
    "\t\tstring \" 0.0 0.0 0.0 \"\n"
    "\t}\n"
    "\n"
    "\tDirectionalLight {\n"
    "\t\ton         TRUE\n"
    "\t\tintensity  1.5 \n"
    "\t\tcolor      0.5 0.2 1.0\n"
    "\t\tdirection  -10 -30 20\n"
    "\t}\n"
    "\n"
    "\tPerspectiveCamera {\n"
    "\t\tposition 0.3048 0.9144 -0.6096 \n"
    "\t\tfocalDistance  5 \n"
    "\t\theightAngle 2.5587 \n"
    "\t}\n"
    "\n"
    "\tShapeHints {\n"
    "\t\tvertexOrdering\tCLOCKWISE\n"
    "\t\tshapeType\tSOLID\n"
    "\t}\n"
    "\n"
    "\tTransform {\n"
    "\t\ttranslation 0 0 0\n"
    "\t\tscaleFactor 1.0 1.0 1.0\n"
    "\t}\n"
    "\n"
    "}\n";

TEST_F(Vrml1WriterTest, AnEmptyWorldIsItsHeaderAndTrailer) {
    // Leaves the light added below as the only one, since the expected text has a single
    // DirectionalLight.
    ClearLights();
    auto* light = new K_Light;
    light->Init();
    // The direction goes out with its axes turned and its sign reversed: (10, 20, 30) becomes (x,
    // z, -y) = (10, 30, -20) and is then written as -10 -30 20.
    light->SetDirection(10, 20, 30);
    // Printed with one decimal: 0x8000 is 0.5, 0x3300 is 51/256 and shows as 0.2, and 0xFFFF
    // rounds up to 1.0.
    light->SetColour(RgbColor{0x8000, 0x3300, 0xFFFF});
    // Intensity counts in 256ths, so 384 is written as 1.5.
    light->SetIntensity(384);
    light->SetOn(0);  // switched off, written on
    Lights()->Add(light);
    // Expected as 0.3048 0.9144 -0.6096: the point (12, 24, 36) is turned to (12, 36, -24) and
    // each length is multiplied by about 0.0254.
    document_->SetObserverPlacement({Units(12), Units(24), Units(36)}, {0, 0, 0});
    EXPECT_EQ(SceneText(), kEmptyWorld);
    EXPECT_EQ(result_, 0);
    ExpectSound(kEmptyWorld);
    // "Optimize tabs and spaces": the same text without a TAB.
    Export()->optimiseSpaces = 1;
    // Only the tabs go; spaces, line breaks and numbers must stay the same, which comparing the
    // entire text proves.
    EXPECT_EQ(SceneText(), WithoutTabs(kEmptyWorld));
    EXPECT_EQ(SceneText().find("\n\t"), std::string::npos);

    // The background's channels: the high byte over 256.
    K_Vrml1Writer writer;
    // 0x8000 gives 128/256 = 0.5, 0xFFFF gives 255/256 and rounds to 1.0, and 0x00FF has a high
    // byte of 0, so its low byte is lost.
    writer.SetBackgroundColor(RgbColor{0x8000, 0xFFFF, 0x00FF});
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    writer.Begin(stream, 1, 2.54);
    EXPECT_NE(TextOf(stream).find("\tstring \" 0.5 1.0 0.0 \"\n"), std::string::npos);
    stream->Destroy();
}

TEST_F(Vrml1WriterTest, UnitsScaleLengthsAndTheCameraShowsItsAnglesAndLens) {
    // The factor for code 1 is 1/39.37, slightly more than 0.0254; the difference vanishes in four
    // printed decimals. The factor for code 4 is 63360 times as large.
    EXPECT_DOUBLE_EQ(Vrml1MetersPerUnit(1), 0.0254000508001016);
    EXPECT_DOUBLE_EQ(Vrml1MetersPerUnit(4), 1609.3472186944375);
    // These codes leave lengths as they are, which is why the object tests below set code 7 and
    // can state their points in plain numbers.
    for (const std::int32_t code : {0, 7, 13})
        EXPECT_DOUBLE_EQ(Vrml1MetersPerUnit(code), 1.0) << code;

    struct Case {
        std::int32_t unit;
        FixedVector3 angles;  // roll, pitch, heading
        std::int32_t height, lens;
        const char* camera;
    };
    // An angle this small gets no orientation line whatever its sign, while the 0.001 in the third
    // case does get one.
    const Fixed tiny = DoubleToFixed(0.00009);
    // The height angle is 2 * atan(height / 2 / lens): 100 and 15 give 2 * atan(50 / 15) = 2.5587,
    // 50 and 50 give 0.9273, and a lens of 0 gives pi instead of a division by zero. Pitch turns
    // about x, heading about y and roll about z with its sign reversed, in that order. Code 5
    // scales by 0.001, so 12 prints as 0.0120.
    const Case cases[] = {
        {7,
         {tiny, -tiny, tiny},
         100,
         15,
         "position 12.0000 36.0000 -24.0000 \nfocalDistance  5 \nheightAngle 2.5587 \n"},
        {13,
         {DoubleToFixed(0.25), DoubleToFixed(0.5), DoubleToFixed(-1.5)},
         100,
         0,
         "position 12.0000 36.0000 -24.0000 \norientation 1 0 0  0.5000 \n"
         "orientation 0 1 0  -1.5000 \norientation 0 0 1  -0.2500 \nfocalDistance  5 \n"
         "heightAngle 3.1416 \n"},
        {5,
         {0, 0, DoubleToFixed(0.001)},
         50,
         50,
         "position 0.0120 0.0360 -0.0240 \norientation 0 1 0  0.0010 \nfocalDistance  5 \n"
         "heightAngle 0.9273 \n"},
    };
    for (const Case& c : cases) {
        K_Vrml1Writer writer;
        writer.Reset();
        writer.SetUnitCode(c.unit);
        writer.SetNavigation(c.height, c.lens);
        writer.SetViewpoint({Units(12), Units(24), Units(36)}, c.angles);
        K_Stream* stream = NewMemoryStream(kStreamWriting);
        writer.Begin(stream, 1, 2.54);
        // Begin has already written a camera as part of the header, so the comparison starts here
        // and sees only the one written by the next call.
        const std::int32_t start = stream->Length();
        writer.WriteCamera();
        // The objects' level: the camera's lines one TAB in.
        std::string expected = "PerspectiveCamera {\n";
        std::istringstream lines(c.camera);
        for (std::string line; std::getline(lines, line);)
            expected += "\t" + line + "\n";
        EXPECT_EQ(TextOf(stream, start), expected + "}\n\n") << c.unit;
        stream->Destroy();
    }
}

// ---- objects ----

// Four corners of a square in the model's xy plane, lengths in metres (unit code 7).
std::vector<ExportPoint> Square() {
    // The points go out as (x, z, -y): the second corner (0, 10, 0) is written as 0 0 -10. Going
    // round, the corners keep their order.
    return {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}};
}

// The opening of an object's text, shared by the tests that draw the square. The braces are left
// open: the face sets and the closing brace follow it.
const char kSquarePoints[] =
    "Separator {\n"
    "\tDEF COORD0 Coordinate3 {\n"
    "\t\tpoint [\n"
    "\t\t 0.0000 0.0000 0.0000,\n"
    "\t\t 0.0000 0.0000 -10.0000,\n"
    "\t\t 10.0000 0.0000 -10.0000,\n"
    "\t\t 10.0000 0.0000 0.0000\n"
    "\t\t]\n"
    "\t}\n";

TEST_F(Vrml1WriterTest, FacesOfOneColourShareAFaceSetAndAnotherColourStartsOne) {
    ObjectWriter writer;
    writer.SetUnitCode(7);
    // Corner numbers in a record count from 1 and in the file from 0, so {1, 2, 3} is written as
    // 0, 1, 2 and ended by -1. A channel is divided by 0xFF00: 0xFF00 gives 1.0000 and 0xFFFF
    // gives 1.0039. Ambient is a quarter of diffuse, and transparency is 1 minus the fourth
    // channel, hence -0.0039 for the white face.
    writer.SetObject(Square(),
                     {Face({1, 2, 3}, Colour(0xFF00, 0, 0)), Face({1, 3, 4}, Colour(0xFF00, 0, 0)),
                      Face({2, 3, 4}, Colour(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF))});
    EXPECT_EQ(ObjectText(&writer), std::string(kSquarePoints) +
                                       "\tMaterial {\n"
                                       "\t\tambientColor      0.2500 0.0000 0.0000\n"
                                       "\t\tdiffuseColor      1.0000 0.0000 0.0000\n"
                                       "\t\ttransparency      0.0000\n"
                                       "\t}\n"
                                       "\n"
                                       "\tIndexedFaceSet {\n"
                                       "\t\tcoordIndex [ \n"
                                       "\t\t 0, 1, 2,-1,\n"
                                       "\t\t 0, 2, 3,-1,\n"
                                       "\t\t]\n"
                                       "\t}\n"
                                       "\tMaterial {\n"
                                       "\t\tambientColor      0.2510 0.2510 0.2510\n"
                                       "\t\tdiffuseColor      1.0039 1.0039 1.0039\n"
                                       "\t\ttransparency      -0.0039\n"
                                       "\t}\n"
                                       "\n"
                                       "\tIndexedFaceSet {\n"
                                       "\t\tcoordIndex [ \n"
                                       "\t\t 1, 2, 3,-1,\n"
                                       "\t\t]\n"
                                       "\t}\n"
                                       "}\n");
    // The next object starts again with a Material, under the next number.
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    writer.Begin(stream, 1, 2.54);
    // Measured again because this is a new stream with a header of its own.
    const std::int32_t header = stream->Length();
    writer.SetObject(Square(), {Face({1, 2, 3}, Colour(0xFF00, 0, 0))});
    writer.WriteObject();
    // The same object in the same colour a second time. What the first Separator set ends with it,
    // so the colour has to be stated again, which makes two Materials.
    writer.WriteObject();
    const std::string two = TextOf(stream, header);
    EXPECT_NE(two.find("DEF COORD1 Coordinate3"), std::string::npos);
    EXPECT_EQ(CountOf(two, "Material {"), 2);
    stream->Destroy();
}

TEST_F(Vrml1WriterTest, FaceAnchorsWrapTheirFaceSetsAndNestInTheObjectAnchor) {
    // The cube lends only its surfaces and their anchors; the geometry comes from the square given
    // to SetObject.
    K_ObjectNode* box = Cube(12, 0, 24);
    K_Surface* a = box->GetSurface(0);
    K_Surface* b = box->GetSurface(1);
    K_Surface* plain = box->GetSurface(2);
    a->SetAnchor("A");
    b->SetAnchor("B");
    const ExportColour red = Colour(0xFF00, 0, 0);
    ObjectWriter writer;
    writer.SetUnitCode(7);
    // The first two faces lie on the same surface and share one anchor. The next has another
    // anchor, and the last has none and must stand outside both.
    writer.SetObject(Square(), {Face({1, 2, 3}, red, a), Face({1, 3, 4}, red, a),
                                Face({2, 3, 4}, red, b), Face({1, 2, 4}, red, plain)});
    // Each anchor restores the state before it, so the face sets after it state their
    // Material again.
    const std::string material =
        "Material {\n"
        "ambientColor      0.2500 0.0000 0.0000\n"
        "diffuseColor      1.0000 0.0000 0.0000\n"
        "transparency      0.0000\n"
        "}\n"
        "\n";
    writer.SetStep(0);
    const std::string expected = WithoutTabs(kSquarePoints) +
                                 "WWWAnchor {\n"
                                 "name \"A\"\n"
                                 "map NONE\n"
                                 "USE COORD0\n" +
                                 material +
                                 "IndexedFaceSet {\n"
                                 "coordIndex [ \n"
                                 " 0, 1, 2,-1,\n"
                                 " 0, 2, 3,-1,\n"
                                 "]\n"
                                 "}\n"
                                 "}\n"
                                 "WWWAnchor {\n"
                                 "name \"B\"\n"
                                 "map NONE\n"
                                 "USE COORD0\n" +
                                 material +
                                 "IndexedFaceSet {\n"
                                 "coordIndex [ \n"
                                 " 1, 2, 3,-1,\n"
                                 "]\n"
                                 "}\n"
                                 "}\n" +
                                 material +
                                 "IndexedFaceSet {\n"
                                 "coordIndex [ \n"
                                 " 0, 1, 3,-1,\n"
                                 "]\n"
                                 "}\n"
                                 "}\n";
    Export()->optimiseSpaces = 1;
    // A writer made by hand gets the options through this call, so it is repeated after each
    // change to Export(); the scene tests need only change Export() before they write.
    writer.SetOptions(Export());
    EXPECT_EQ(ObjectText(&writer), expected);

    // Inside the object's anchor every face anchor stands one level deeper.
    Export()->optimiseSpaces = 0;
    writer.SetOptions(Export());
    box->SetAnchor("http://x/obj");
    // Names the cube as the object being written, which puts its anchor round everything else in
    // the Separator.
    writer.SetObjectOf(box);
    // The surface still carries its anchor "A" from above, so this one face shows both levels.
    writer.SetObject(Square(), {Face({1, 2, 3}, red, a)});
    const std::string nested = ObjectText(&writer);
    EXPECT_NE(nested.find("\tWWWAnchor {\n\t\tname \"http://x/obj\"\n\t\tmap NONE\n"
                          "\t\tWWWAnchor {\n\t\t\tname \"A\"\n"),
              std::string::npos)
        << nested;
}

// A textured face of a cube, its corners in `points` order.
ExportFaceRecord TexturedFace(K_ObjectNode* box, std::int32_t polygon,
                              std::vector<std::int32_t> indices) {
    ExportFaceRecord record = Face(std::move(indices), Colour(0xFF00, 0xFF00, 0xFF00));
    // Ties the record to the cube's polygon and through it to the texture. The corner numbers
    // still refer to the points given to SetObject, not to the corners of the cube.
    record.face = box->GetFace(polygon);
    return record;
}

TEST_F(Vrml1WriterTest, ARepeatedPointIsLeftOutOfBothIndexLists) {
    K_ObjectNode* box = Cube(12, 0, 24);
    box->SetTexture(NewTexture("wall"), 0);
    ObjectWriter writer;
    writer.SetUnitCode(7);
    writer.SetTextureMode(K_Vrml1Writer::kPublishedTextures);
    std::vector<ExportPoint> points = Square();
    points.push_back({0.00001, 0, 0});  // prints as the first point
    // Corners 1 and 5 print alike, so the four-cornered face becomes a triangle. The coordinate
    // and texture lists pair up by position and must therefore lose the same entry.
    writer.SetObject(points, {TexturedFace(box, 0, {1, 2, 3, 5})});
    const std::string text = ObjectText(&writer);
    EXPECT_NE(text.find("coordIndex [ \n\t\t 0, 1, 2,-1,\n"), std::string::npos) << text;
    EXPECT_NE(text.find("textureCoordIndex [\n\t\t 0, 1, 2,-1,\n"), std::string::npos) << text;

    // A face of the texture without a mapping source (a feature polygon whose feature has no
    // mapping points) ends the computation: its line takes pair 0 for each of its points.
    ExportFaceRecord orphan = Face({2, 3, 4}, Colour(0xFF00, 0xFF00, 0xFF00), box->GetSurface(1));
    orphan.isFeature = 1;
    // Checks the precondition of the next part: the record without a mapping source still counts
    // under "wall" and so lands in the same face set as the good one.
    ASSERT_EQ(FaceTextureName(orphan), "wall");
    // The object above published its texture into the working folder. Without this the second
    // writing would meet that file.
    RemoveWorkingTextureFiles();
    writer.SetObject(points, {TexturedFace(box, 0, {1, 2, 3, 4}), orphan});
    const std::string two = ObjectText(&writer);
    EXPECT_NE(two.find("\t\t 1, 2, 3,-1,\n\t\t]\n\t\ttextureCoordIndex [\n"
                       "\t\t 0, 1, 2, 3,-1,\n\t\t 0, 0, 0,-1,\n"),
              std::string::npos)
        << two;
}

TEST_F(Vrml1WriterTest, EmbeddedImagesGoIntoTheTextOncePerName) {
    K_ObjectNode* box = Cube(12, 0, 24);
    box->SetTexture(NewTexture("wall", 8, 4), 0);
    ObjectWriter writer;
    writer.SetUnitCode(7);
    writer.SetTextureMode(K_Vrml1Writer::kEmbeddedTextures);
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    writer.Begin(stream, 1, 2.54);
    writer.SetObject(Square(), {TexturedFace(box, 0, {1, 2, 3, 4})});
    writer.WriteObject();
    // The same object again: the image may not be repeated, but each object needs its own
    // coordinates and index list, hence one Texture2 and two of the others.
    writer.WriteObject();
    writer.End();
    const std::string text = TextOf(stream);
    stream->Destroy();
    EXPECT_EQ(CountOf(text, "Texture2 {"), 1);
    // The numbers after "image" are the width, the height and the number of colour components for
    // each pixel.
    EXPECT_EQ(CountOf(text, "\t\timage 8 4 3\n"), 1);
    EXPECT_EQ(CountOf(text, "TextureCoordinate2 {"), 2);
    EXPECT_EQ(CountOf(text, "textureCoordIndex ["), 2);
    // An embedded picture lives in the text alone, so no file may appear beside it.
    EXPECT_TRUE(TextureFilesOfWorkingFolder().empty());
    ExpectSound(text);
}

TEST_F(Vrml1WriterTest, LongTextsAndOddRecordsGiveASoundFile) {
    K_ObjectNode* box = Cube(12, 0, 24);
    // A long anchor with the characters that end or escape a VRML string.
    std::string anchor = "say \"hi\" \\ ";
    anchor += std::string(300 - anchor.size(), 'x');
    box->SetAnchor(anchor.c_str());
    std::vector<ExportPoint> points;
    std::vector<std::int32_t> circle;
    for (std::int32_t i = 0; i < 100; ++i) {
        const double angle = 2 * 3.141592653589793 * i / 100;
        points.push_back({100 * std::cos(angle), 100 * std::sin(angle), 0});
        // Corner numbers count from 1, so the face names points 1 to 100.
        circle.push_back(i + 1);
    }
    ObjectWriter writer;
    writer.SetUnitCode(7);
    writer.SetObjectOf(box);
    // A record without points and one with a point the object lacks between two faces.
    writer.SetObject(points, {Face({1, 2, 3}, Colour(0, 0, 0)), Face({}, Colour(0, 0, 0)),
                              Face({1, 2, 101}, Colour(0, 0, 0)), Face(circle, Colour(0, 0, 0))});
    const std::string text = ObjectText(&writer);
    // Both quotes and the backslash get a backslash in front. The 11 is the length of the
    // beginning before that, so the number of x stays 289 and nothing of the long anchor is cut
    // off.
    const std::string escaped = "say \\\"hi\\\" \\\\ " + std::string(300 - 11, 'x');
    EXPECT_NE(text.find("name \"" + escaped + "\"\n"), std::string::npos) << text;
    // Every point of the 100-point face on its line; no line of -1 alone.
    std::istringstream lines(text);
    std::int32_t longest = 0;
    for (std::string line; std::getline(lines, line);) {
        // Each index is followed by a comma, and so is the closing -1. A face of 100 points
        // therefore has 101 commas, where a triangle has 4.
        longest = std::max(longest, CountOf(line, ","));
        EXPECT_NE(WithoutTabs(line), "-1,");
    }
    EXPECT_EQ(longest, 101);
    // The anchor holds no braces, so equal counts mean that every node opened was closed, also
    // around the two odd records.
    EXPECT_EQ(CountOf(text, "{"), CountOf(text, "}"));
}

TEST_F(Vrml1WriterTest, AGroupEndingInAnAnchorLeavesTheMaterialForTheNextGroup) {
    K_ObjectNode* plainBox = Cube(12, 0, 24);
    K_Surface* anchored = plainBox->GetSurface(0);
    anchored->SetAnchor("A");
    K_ObjectNode* box = Cube(12, 0, 24, 100);
    box->SetTexture(NewTexture("wall"), 0);
    ObjectWriter writer;
    writer.SetUnitCode(7);
    writer.SetTextureMode(K_Vrml1Writer::kPublishedTextures);
    ExportFaceRecord textured = TexturedFace(box, 0, {1, 2, 3, 4});
    // Both faces have the same colour. A writer that only compared colours would take the Material
    // inside the anchor as still in force and leave the textured face without one.
    writer.SetObject(Square(), {Face({1, 2, 3}, textured.colour, anchored), textured});
    const std::string text = ObjectText(&writer);
    const std::size_t texture = text.find("Texture2 {");
    ASSERT_NE(texture, std::string::npos) << text;
    // The anchor's Material ended with the anchor: the textured set states its own.
    EXPECT_NE(text.find("Material {", texture), std::string::npos) << text;
    EXPECT_EQ(CountOf(text, "Material {"), 2);
}

TEST_F(Vrml1WriterTest, WithoutPublishingNoTextureNodeOrListIsWritten) {
    K_ObjectNode* box = Cube(12, 0, 24);
    box->SetTexture(NewTexture("wall"), 0);
    // Changes the option only; the cube keeps its texture, so it is the writer that has to leave
    // out every trace of it.
    Export()->publishTextures = 0;
    const std::string text = SceneText();
    EXPECT_EQ(result_, 0);
    for (const char* node : {"TextureCoordinate2", "textureCoordIndex", "Texture2", "TEXCOORD"})
        EXPECT_EQ(text.find(node), std::string::npos) << node;
    // Without textures the six faces differ in nothing that matters here, so they go into one face
    // set.
    EXPECT_EQ(CountOf(text, "IndexedFaceSet"), 1);
    ExpectSound(text);
}

// ---- texture coordinates ----

// Sets the mapping points of a face's texture source to a box of `width` by `height` units.
void SetMappingBox(const TextureSource& source, double width, double height) {
    // The array belongs to the face's source, so the change reaches whatever computes coordinates
    // from that face afterwards.
    K_Array* mapping = source.mappingPoints;
    ASSERT_NE(mapping, nullptr);
    ASSERT_GE(mapping->Count(), 4);
    const FixedPoint2 corners[4] = {
        {0, 0}, {0, Units(height)}, {Units(width), Units(height)}, {Units(width), 0}};
    // An array longer than four repeats the corners in turn, which leaves the extent of the box as
    // it is.
    for (std::int32_t i = 0; i < mapping->Count(); ++i)
        mapping->Set(i, &corners[i % 4]);
}

double SpanOfU(const TexCoordSet& set) {
    Fixed low = set.pairs.at(0).u, high = low;
    for (const TexCoordPair& pair : set.pairs) {
        low = std::min(low, pair.u);
        high = std::max(high, pair.u);
    }
    // Coordinates are fixed point numbers with 16 bits of fraction, so 65536 is 1.0.
    return (high - low) / 65536.0;
}

TEST_F(Vrml1WriterTest, TextureCoordinatesSpanTheMappingExtentPerImagePixel) {
    K_ObjectNode* box = Cube(12, 0, 24);
    TextureRecord* wall = NewTexture("wall", 64, 64);
    box->SetTexture(wall, 0);
    // Stands in for a file writer and keeps the points and face records of the cube, which gives
    // the mapper real records to work on.
    CapturingExporter capture;
    capture.Reset();
    World()->ExportTo(&capture);
    ASSERT_EQ(capture.faces.size(), 6u);
    // The first face twice.
    const std::vector<ExportFaceRecord> faces = {capture.faces[0], capture.faces[0]};
    // Made once, before the cases below change the texture and the mapping points; each
    // ComputeTexCoords call is expected to see the values of its own moment.
    const TextureMapper mapper(capture.points, faces);
    const TextureSource source = mapper.FaceTextureSource(0);
    ASSERT_TRUE(source.IsUsable());
    struct Case {
        double extent;
        std::int32_t imageWidth;
        double span;
    };
    // 126 over 63 pixel steps repeats twice; 1 / 63 is below 0.03 and counts as 1; an image one
    // pixel wide has one step.
    for (const Case& c : {Case{126, 64, 2.0}, Case{1, 64, 1.0}, Case{10, 1, 10.0}}) {
        // The narrow image carries the same name, since the mapper is asked for the faces of
        // "wall" by name.
        TextureRecord* texture = c.imageWidth == 64 ? wall : NewTexture("wall", 1, 1);
        box->SetTexture(texture, 0);
        SetMappingBox(source, c.extent, c.extent);
        TexCoordSet set;
        mapper.ComputeTexCoords("wall", &set);
        // One count for each face, both of four corners; the indices of the two faces follow one
        // another in a single list.
        ASSERT_EQ(set.counts, (std::vector<std::int32_t>{4, 4})) << c.extent;
        // Allows two steps of the fixed point fraction for rounding.
        EXPECT_NEAR(SpanOfU(set), c.span, 2 / 65536.0) << c.extent;
        // The second face's points map to the first face's pairs.
        EXPECT_EQ(set.pairs.size(), 4u);
        EXPECT_EQ(set.indices, (std::vector<std::int32_t>{0, 1, 2, 3, 0, 1, 2, 3}));
    }

    // A front face is mirrored in u; the horizontal-mirror flag turns it back.
    box->SetTexture(wall, 0);
    SetMappingBox(source, 63, 63);  // su = sv = 1
    TexCoordSet mirrored, plain;
    mapper.ComputeTexCoords("wall", &mirrored);
    // The flag is set for the second computation only and cleared straight after, so the two sets
    // differ in nothing else.
    wall->settings.mirrorH = 1;
    mapper.ComputeTexCoords("wall", &plain);
    wall->settings.mirrorH = 0;
    ASSERT_EQ(mirrored.indices.size(), plain.indices.size());
    for (std::size_t i = 0; i < plain.indices.size(); ++i) {
        const TexCoordPair a = mirrored.pairs[mirrored.indices[i]];
        const TexCoordPair b = plain.pairs[plain.indices[i]];
        // Mirroring turns u into 1 - u, so the two values of a corner add up to 1, for instance 0
        // and 1, while v is the same in both.
        EXPECT_NEAR((a.u + b.u) / 65536.0, 1.0, 2 / 65536.0) << i;
        EXPECT_EQ(a.v, b.v) << i;
    }

    // An outline box without width puts every point at its edge.
    const TextureSource empty;
    OutlineBox flat;
    // The box runs from 5 to 5 across and from 0 to 10 along the other axis. Its width of 0 cannot
    // be divided by, so u becomes 0, while v is 5 / 10 = 0.5.
    flat.Widen(5, 0);
    flat.Widen(5, 10);
    // Neither is a value the call may give, so the checks below show that it set both.
    double u = -1, v = -1;
    EXPECT_EQ(mapper.TexCoordOfPoint(empty, {Units(5), Units(5)}, flat, {}, &u, &v), 0);
    EXPECT_EQ(u, 0.0);
    EXPECT_EQ(v, 0.5);
}

// The numbers of the "DEF TEXCOORD" nodes of a text.
std::vector<long> TexCoordNumbers(const std::string& text) {
    std::vector<long> numbers;
    for (std::size_t at = text.find("DEF TEXCOORD"); at != std::string::npos;
         at = text.find("DEF TEXCOORD", at + 1))
        numbers.push_back(std::strtol(text.c_str() + at + 12, nullptr, 10));
    return numbers;
}

TEST_F(Vrml1WriterTest, TextureOffsetsGiveATransformAndNodeNumbersRunOnOverExports) {
    K_ObjectNode* box = Cube(12, 0, 24);
    TextureRecord* wall = NewTexture("wall");
    box->SetTexture(wall, 0);
    const std::string first = SceneText();
    EXPECT_EQ(first.find("Texture2Transform"), std::string::npos);
    // Only the horizontal offset is set, so the translation reads 2.0000 0.0000; an offset or a
    // rotation is what brings the transform node into the text.
    wall->settings.offsetH = Units(2);
    wall->settings.rotation = Units(0.5);
    const std::string second = SceneText();
    EXPECT_NE(second.find("\tTexture2Transform { \n"
                          "\t\ttranslation 2.0000 0.0000 \n"
                          "\t\trotation    0.5000 \n"
                          "\t\tscaleFactor 1 1 \n"
                          "\t\tcenter      0 0 \n"
                          "\t}\n"),
              std::string::npos)
        << second;
    ExpectSound(second);
    // The program-wide numbers are never reset.
    const std::vector<long> before = TexCoordNumbers(first), after = TexCoordNumbers(second);
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(after.size(), 1u);
    // Compared with the first scene and not with a fixed number, because tests run earlier in the
    // same program may already have moved the counter on.
    EXPECT_EQ(after[0], before[0] + 1);
}

// ---- texture files ----

class Vrml1FilesTest : public Vrml1WriterTest {
protected:
    void SetUp() override {
        Vrml1WriterTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // A folder named after the test keeps the numbered texture files of one test from meeting
        // those of another.
        folder_ = (fs::path("vrml1_files_out") / info->name()).string();
        // Clears what an earlier run left, which would otherwise show up in the lists of files.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    // The files beside the output, in lower case, without the output.
    std::vector<std::string> TextureFiles() const { return FilesBeside(folder_, "scene.wrl"); }
    // The path of a texture file, whatever the case of its extension.
    std::string TexturePath(const std::string& lower) const { return PathIn(folder_, lower); }
    // The written file read by the VRML check and by tovrmlx3d (skipped where it is missing).
    void ExpectSoundFile(const char* name = "scene.wrl") const {
        const std::string path = (fs::path(folder_) / name).string();
        const VrmlCheck check = CheckVrmlFile(path);
        EXPECT_EQ(check.errors, std::vector<std::string>{}) << path;
        bool available = false;
        EXPECT_EQ(BrowserWarnings(path, &available), std::vector<std::string>{}) << path;
        if (!available) SkipForMissingReader("tovrmlx3d");
    }
    std::string folder_;
};

TEST_F(Vrml1FilesTest, ATextureIsWrittenOnceForEveryObjectThatShowsIt) {
    Cube(12, 0, 24)->SetTexture(NewTexture("wall"), 0);
    // The two cubes get their textures from separate calls; the name is what they have in common,
    // and it decides that one file is enough.
    Cube(12, 0, 24, 100)->SetTexture(NewTexture("wall"), 0);
    const std::string text = SceneFile(folder_);
    EXPECT_EQ(result_, 0);
    EXPECT_EQ(TextureFiles(), std::vector<std::string>{"txtr0001.jpg"});
    // Each object still has its own Texture2 node, and both nodes name the one file.
    EXPECT_EQ(CountOf(text, "Texture2 {"), 2);
    EXPECT_EQ(CountOf(text, "\tfilename \"txtr0001.jpg\"\n"), 2);
    ExpectSoundFile();
}

// The overwrite question is a plain function with no room for data of its own, so its answer and
// the names it was asked about are kept in globals.
std::int32_t gAnswer = 0;
std::vector<std::string> gAsked;

std::int32_t ScriptedAnswer(const char* name) {
    gAsked.push_back(name);
    return gAnswer;
}

TEST_F(Vrml1FilesTest, TheOverwriteAnswersChooseTheTextureFiles) {
    Cube(12, 0, 24)->SetTexture(NewTexture("wall"), 0);
    Cube(12, 0, 24, 100)->SetTexture(NewTexture("roof"), 0);
    struct Case {
        std::int32_t answer;
        std::vector<std::string> files;  // all of them afterwards
        const char* wall;
        const char* roof;
        bool oldKept;
        // One question is the usual number, because an answer "to all" also settles the textures
        // that follow.
        std::vector<std::string> asked = {"txtr0001.jpg"};
    };
    // After "no to all" the writer moves on to free numbers: 0001 and 0002 are taken, so wall
    // becomes 0003 and roof 0004, and both old files keep their content.
    const Case cases[] = {
        {K_MapWriter::kOverwriteNoToAll,
         {"txtr0001.jpg", "txtr0002.jpg", "txtr0003.jpg", "txtr0004.jpg"},
         "txtr0003.jpg",
         "txtr0004.jpg",
         true},
        {K_MapWriter::kOverwriteYesToAll,
         {"txtr0001.jpg", "txtr0002.jpg"},
         "txtr0001.jpg",
         "txtr0002.jpg",
         false},
        // "Skip Texture" writes nothing but names the file found; the next texture asks again.
        {K_MapWriter::kOverwriteSkip,
         {"txtr0001.jpg", "txtr0002.jpg"},
         "txtr0001.jpg",
         "txtr0002.jpg",
         true,
         {"txtr0001.jpg", "txtr0002.jpg"}},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // Named as the writer makes them: the file type's letters as extension.
        for (const char* name : {"txtr0001.JPG", "txtr0002.JPG"})
            std::ofstream(fs::path(folder_) / name) << "old";
        gAnswer = c.answer;
        gAsked.clear();
        K_File* file = new K_File;
        ASSERT_EQ(file->InitForPath((fs::absolute(folder_) / "scene.wrl").string().c_str()), 0);
        file->SetKind(kFileWrite, "");
        ASSERT_EQ(file->Open(), 0);
        // The test passes its own writer so that the scripted answer is in place before the scene
        // is written.
        K_Vrml1Writer writer;
        writer.SetOverwriteQuestion(ScriptedAnswer);
        EXPECT_EQ(WriteVrml1Scene(document_, file, &writer), 0);
        file->Close();
        file->Destroy();
        // Proves the order as well as the number: the wall's file is asked about before the
        // roof's.
        EXPECT_EQ(gAsked, c.asked) << c.answer;
        EXPECT_EQ(TextureFiles(), c.files) << c.answer;
        std::ifstream stream(fs::path(folder_) / "scene.wrl");
        std::stringstream text;
        text << stream.rdbuf();
        EXPECT_NE(text.str().find(std::string("filename \"") + c.wall + "\""), std::string::npos);
        EXPECT_NE(text.str().find(std::string("filename \"") + c.roof + "\""), std::string::npos);
        for (const char* name : {"txtr0001.jpg", "txtr0002.jpg"}) {
            std::ifstream old(TexturePath(name));
            std::string content;
            std::getline(old, content);
            // The old files hold just this word, so a picture written over them no longer matches,
            // and each of the two files is checked.
            EXPECT_EQ(content == "old", c.oldKept) << name;
        }
        ExpectSoundFile();
    }
}

TEST_F(Vrml1FilesTest, FileNumbersRunOnFrom9999To0000) {
    K_ObjectNode* a = Cube(12, 0, 24);
    a->SetTexture(NewTexture("a"), 0);
    K_ObjectNode* b = Cube(12, 0, 24, 100);
    b->SetTexture(NewTexture("b"), 0);
    K_File* file = new K_File;
    ASSERT_EQ(file->InitForPath((fs::absolute(folder_) / "scene.wrl").string().c_str()), 0);
    file->SetKind(kFileWrite, "");
    ASSERT_EQ(file->Open(), 0);
    ObjectWriter writer;
    writer.SetTextureMode(K_Vrml1Writer::kPublishedTextures);
    writer.Begin(file, 1, 2.54);
    // Sets the number of the next file. After 9999 a fifth digit would be needed, so the second
    // texture starts over at 0000.
    writer.SetTextureFileCounter(9999);
    writer.SetObject(Square(),
                     {TexturedFace(a, 0, {1, 2, 3, 4}), TexturedFace(b, 0, {1, 2, 3, 4})});
    writer.WriteObject();
    EXPECT_EQ(writer.End(), 0);
    file->Close();
    file->Destroy();
    // The list is in order of name, so the file written last stands first.
    EXPECT_EQ(TextureFiles(), (std::vector<std::string>{"txtr0000.jpg", "txtr9999.jpg"}));
    ExpectSoundFile();
}

TEST_F(Vrml1FilesTest, ATextureWithoutAnImageIsUntexturedAndWritesNoFile) {
    auto* bare = new TextureRecord;
    // The test made this record itself, so it is handed to the list the destructor disposes of.
    bare_.push_back(bare);
    bare->Init(nullptr);
    bare->SetName("bare");
    Cube(12, 0, 24)->SetTexture(bare, 0);
    const std::string text = SceneFile(folder_);
    // A texture without an image is no failure: the export succeeds and the cube is written with
    // its colour alone.
    EXPECT_EQ(result_, 0);
    EXPECT_TRUE(TextureFiles().empty());
    EXPECT_EQ(text.find("Texture2"), std::string::npos);
    EXPECT_EQ(CountOf(text, "IndexedFaceSet"), 1);
    ExpectSoundFile();
}

TEST_F(Vrml1FilesTest, EachFormatWritesAPictureThatImageMagickReads) {
    Cube(12, 0, 24)->SetTexture(NewTexture("wall", 32, 16), 0);
    // The pop-up's second entry ("PNG") stores 2, which writes BMP files; 3 writes PNG; a value
    // the pop-up never stores writes JPEG.
    const std::pair<std::int32_t, const char*> formats[] = {
        {1, "txtr0001.jpg"}, {2, "txtr0001.bmp"}, {3, "txtr0001.png"}, {0, "txtr0001.jpg"}};
    bool available = false;
    for (const auto& [format, name] : formats) {
        // An emptied folder makes each format start at number 0001 and leaves a single file to be
        // found.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        Export()->publishTexturesAs = format;
        const std::string text = SceneFile(folder_);
        EXPECT_EQ(result_, 0);
        EXPECT_EQ(TextureFiles(), std::vector<std::string>{name});
        EXPECT_NE(text.find(std::string("filename \"") + name + "\""), std::string::npos);
        EXPECT_GT(fs::file_size(TexturePath(name)), 0u) << name;
        const bool read = ImageMagickReads(TexturePath(name), &available);
        // Without the outside program the answer says nothing about the picture, so it is not
        // judged; names, sizes and results are still checked.
        if (available) {
            EXPECT_TRUE(read) << name;
        }
        ExpectSoundFile();
    }
    // Skips only after all the formats have been through the other checks.
    if (!available) GTEST_SKIP() << "pictures not read back: " << ReaderMissingReason("identify");
}

TEST_F(Vrml1FilesTest, TheBrowserReadsAWrittenSceneWithoutAWarning) {
    Cube(12, 0, 24)->SetTexture(NewTexture("wall"), 0);
    Cube(12, 0, 24, 40)->SetTexture(NewTexture("roof", 8, 24), 0);
    SceneFile(folder_);
    ASSERT_EQ(result_, 0);
    bool available = false;
    const std::vector<std::string> warnings =
        BrowserWarnings((fs::path(folder_) / "scene.wrl").string(), &available);
    // Comes before the comparison because an empty list of warnings means nothing when no browser
    // ran.
    if (!available) GTEST_SKIP() << ReaderMissingReason("tovrmlx3d");
    EXPECT_EQ(warnings, std::vector<std::string>{});
}

TEST_F(Vrml1FilesTest, AFullDiskIsTheExportsResult) {
    for (std::int32_t i = 0; i < 5; ++i)
        Cube(12, 0, 24, 30 * i)->SetTexture(NewTexture("wall"), 0);
    // The limits let the write fail at the very first byte or after part of the scene is out; each
    // must reach the caller as an error.
    for (const std::int32_t bytesAllowed : {0, 500, 3000}) {
        fs::remove_all(folder_);
        SetWriteFault("scene.wrl", bytesAllowed);
        SceneFile(folder_);
        // The fault stays in force for the whole program until it is cleared, so this comes before
        // any check that could end the test.
        SetWriteFault(nullptr, 0);
        EXPECT_NE(result_, 0) << bytesAllowed;
        EXPECT_NE(result_, -2) << bytesAllowed;
    }
    // A texture file that cannot be written fails the export too.
    fs::remove_all(folder_);
    // The picture is first written under a temporary name, so the fault has to name that one.
    SetWriteFault("txtr0001.jpg.tmp", 10);
    SceneFile(folder_);
    SetWriteFault(nullptr, 0);
    EXPECT_NE(result_, 0);
#ifndef _WIN32
    // A real full device (texture files off: they would go beside it).
    Export()->publishTextures = 0;
    K_File* file = new K_File;
    // On Linux this device can be opened like a file but answers writes with "no space left".
    ASSERT_EQ(file->InitForPath("/dev/full"), 0);
    file->SetKind(kFileWrite, "");
    if (file->Open() != 0) {
        file->Destroy();
        GTEST_SKIP() << "/dev/full cannot be opened here";
    }
    // The writer or the close (the file's buffer) meets the full device.
    const std::int32_t written = WriteVrml1Scene(document_, file);
    const std::int32_t closed = file->Close();
    EXPECT_TRUE(written != 0 || closed != 0);
    file->Destroy();
#endif
}

// ---- embedded textures ----

TEST_F(Vrml1WriterTest, AnEmbeddedImageIsWrittenOncePerName) {
    PictureTexture picture("e", 64, 32);
    K_Offscreen* image = picture.record->GetImage(0);
    ASSERT_NE(image, nullptr);
    ObjectWriter writer;
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    writer.Begin(stream, 1, 2.54);
    const std::int32_t start = stream->Length();
    // The counter runs on through the whole program, so the expected number is worked out from its
    // value just before the writing.
    const long number = gEmbeddedTextureCounter + 1;
    writer.WriteEmbeddedTexture("e", image);
    const std::string text = TextOf(stream, start);
    writer.WriteEmbeddedTexture("e", image);
    // The second call with the same name leaves the stream as it was.
    EXPECT_EQ(TextOf(stream, start), text);
    // A known name answers its place in the list, counted from 1; a new name is added and answers
    // 0. So "f" gives 0 the first time and 2 the second.
    EXPECT_EQ(writer.RegisterEmbeddedTexture("e"), 1);
    EXPECT_EQ(writer.RegisterEmbeddedTexture("f"), 0);
    EXPECT_EQ(writer.RegisterEmbeddedTexture("f"), 2);

    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "DEF EMBEDTEX" + std::to_string(number) + " Texture2 {");
    std::getline(lines, line);
    EXPECT_EQ(line, "\timage 64 32 3");
    std::int32_t rows = 0;
    // Ends at the first line without a pixel and leaves it in `line`, where the closing brace is
    // checked below.
    for (; std::getline(lines, line) && line.find("0x") != std::string::npos; ++rows) {
        EXPECT_EQ(CountOf(line, " 0x"), 16) << rows;
        if (rows == 0) {
            // The bottom row first (green 0x33), red rising by 0x33 per pixel.
            EXPECT_EQ(line.substr(0, 28), "\t\t 0x33ff 0x3333ff 0x6633ff ");
        }
    }
    // 64 pixels at 16 to a line take four lines for each of the 32 rows.
    EXPECT_EQ(rows, 32 * 4);
    EXPECT_EQ(line, "}");
    writer.End();
    ExpectSound(TextOf(stream));
    stream->Destroy();
}

// ---- the export command and a whole level ----

TEST_F(Vrml1FilesTest, TheExportCommandWritesKind11AndReportsAFailedWrite) {
    // The command reaches the VRML writer through a hook, so the hook is filled before the first
    // export and again at the end of the test.
    InstallVrmlWriters();
    Cube(12, 0, 24)->SetTexture(NewTexture("wall"), 0);
    ConfirmingFrame frame(document_);
    // Alerts and dialogs are recorded for the whole program; the checks below must see those of
    // this export alone.
    ResetHeadlessAlerts();
    ResetHeadlessFileDialogs();
    const std::string path = (fs::absolute(folder_) / "world.wrl").string();
    // Queued before the command runs, since the file dialog takes its answer from the queue.
    QueueChosenFile(path.c_str());
    EXPECT_EQ(RunExportCommand(frame, 1, 11, nullptr), 0);
    EXPECT_TRUE(HeadlessAlertTexts().empty());
    EXPECT_EQ(HeadlessProgress().title, "Torvex Mazewright");
    EXPECT_EQ(HeadlessProgress().text1, "Writing: world.wrl");
    // The helper leaves out only "scene.wrl", so the output itself, under another name, is listed
    // beside its texture.
    EXPECT_EQ(TextureFiles(), (std::vector<std::string>{"txtr0001.jpg", "world.wrl"}));
    ExpectSoundFile("world.wrl");

    // A full disk after "Yes" to replacing an older file: the command says so, and the older
    // file stays byte for byte (the new one was written beside it), with nothing left beside it.
    for (const std::int32_t bytesAllowed : {0, 700}) {
        ResetHeadlessAlerts();
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        std::ofstream(path, std::ios::binary) << "#VRML V1.0 ascii\n# the older world\n";
        // The command writes to a temporary name first, so the fault is set on that and the older
        // file is never the one being written.
        SetWriteFault("world.wrl.tmp", bytesAllowed);
        QueueChosenFile(path.c_str());
        QueueHeadlessAlertAnswer(1);  // "Yes": replace it
        const std::int32_t result = RunExportCommand(frame, 1, 11, nullptr);
        SetWriteFault(nullptr, 0);
        EXPECT_NE(result, 0) << bytesAllowed;
        // The question about replacing comes first, then the report of the failure; there is no
        // third alert.
        EXPECT_EQ(
            HeadlessAlertTexts(),
            (std::vector<std::string>{"\"world.wrl\" already exists.\nDo you want to replace it?",
                                      "Error in saving file \"world.wrl.\""}))
            << bytesAllowed;
        std::ifstream older(path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(older), {}),
                  "#VRML V1.0 ascii\n# the older world\n")
            << bytesAllowed;
        EXPECT_FALSE(fs::exists(path + ".tmp")) << bytesAllowed;
    }

    // Without a writer nothing is written.
    SetVrml1SceneWriter(nullptr);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    QueueChosenFile(path.c_str());
    EXPECT_EQ(RunExportCommand(frame, 1, 11, nullptr), -1);
    // The list would show "world.wrl" too, so an empty one means that not even an empty output was
    // made.
    EXPECT_TRUE(TextureFiles().empty());
    InstallVrmlWriters();
}

TEST_F(Vrml1FilesTest, TheWalkLevelIsSoundUnderEveryPublishChoice) {
    // The node numbers as at the program's start, whatever ran before: every build writes the
    // same files (export_vrml_agree).
    gTexCoordDefCounter = 0;
    gEmbeddedTextureCounter = 0;
    BuildWalkLevel(document_->Holder(), 28, 2);
    TextureRecord* wall = NewTexture("wall", 64, 64);
    TextureRecord* floor = NewTexture("floor", 32, 16);
    // Gives the floor texture a transform node, so the level has textures both with and without
    // one.
    floor->settings.offsetH = Units(3);
    for (std::int32_t i = 0; i < World()->ChildCount(); ++i) {
        K_ModelObject* child = World()->ChildAt(i);
        // Of each three children the first gets the wall, the second the floor and the third
        // nothing, while each fifth gets an anchor. Child 0 thus has wall and anchor, child 5 an
        // anchor alone and child 10 floor and anchor.
        if (i % 3 == 0) child->SetTexture(wall, 0);
        if (i % 3 == 1) child->SetTexture(floor, 0);
        // The quotes inside the address have to be escaped in the file, or they would end the
        // string early.
        if (i % 5 == 0) child->SetAnchor("http://example.org/\"room\"");
    }
    struct Choice {
        const char* name;
        std::int32_t publish, format, optimise, skip;
    };
    // The four numbers are publish, format, optimise and skip. Each line after "jpeg.wrl" changes
    // one of them against it.
    const Choice choices[] = {
        {"plain.wrl", 0, 1, 0, 0}, {"jpeg.wrl", 1, 1, 0, 0},  {"bmp.wrl", 1, 2, 0, 0},
        {"png.wrl", 1, 3, 0, 0},   {"tight.wrl", 1, 1, 1, 0}, {"skip.wrl", 1, 1, 0, 1},
    };
    for (const Choice& c : choices) {
        Export()->publishTextures = c.publish;
        Export()->publishTexturesAs = c.format;
        Export()->optimiseSpaces = c.optimise;
        Export()->skipOpaqueFeatures = c.skip;
        // The outputs have different names but share one folder, which is not emptied between the
        // choices.
        const std::string text = SceneFile(folder_, c.name);
        EXPECT_EQ(result_, 0) << c.name;
        EXPECT_GT(CountOf(text, "IndexedFaceSet {"), 20) << c.name;
        // Texture nodes must appear exactly when publishing is on, so the check works in both
        // directions.
        EXPECT_EQ(CountOf(text, "Texture2 {") > 0, c.publish != 0) << c.name;
        if (c.optimise) {
            EXPECT_EQ(text.find("\n\t"), std::string::npos) << c.name;
        }
        ExpectSoundFile(c.name);
    }
}

}  // namespace
