// The VRML check finds the faults it is there for, in both versions, and passes sound files.
#include "vrml_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Gives CheckVrmlText one sound text for each version, then copies of the 1.0 text with one change
// each, and compares the errors that come back. The changes are found by text search, so the
// wording and spacing of kSound1 matter to the second test: a piece altered here must be altered
// in its case too. Both tests write the picture file first, as the texture names are looked up in
// that folder.
const char kSound1[] =
    "#VRML V1.0 ascii\n"
    "# a comment\n"
    "Separator {\n"
    "  Info { string \"a \\\"quoted\\\" \\\\ text\" }\n"
    "  DEF C Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0 ] }\n"
    "  DEF T TextureCoordinate2 { point [ 0 0, 1 0 ] }\n"
    "  Texture2 { filename \"Pic.JPG\" wrapS REPEAT }\n"
    "  WWWAnchor { name \"x\" map NONE USE C\n"
    "    IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] textureCoordIndex [ 0, 1, 1, -1 ] }\n"
    "  }\n"
    "  Texture2 { image 2 1 3 0xff0000 0xff }\n"
    "}\n";

const char kSound2[] =
    "#VRML V2.0 utf8\n"
    "DEF W WorldInfo { title \"w\" }\n"
    "Transform { children [\n"
    "  Shape { appearance Appearance { texture ImageTexture { url \"pic.jpg\" } }\n"
    "    geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0 ] }\n"
    "      texCoord TextureCoordinate { point [ 0 0 ] }\n"
    "      coordIndex [ 0 1 2 -1 ] texCoordIndex [ 0 0 0 -1 ] } }\n"
    "  DEF S TouchSensor { }\n"
    "] }\n"
    "ROUTE S.isActive TO W.title\n";

TEST(VrmlCheck, SoundFilesOfBothVersionsPass) {
    const std::string folder = "vrml_check_out";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/pic.jpg") << "x";
    // kSound1 names "Pic.JPG" while the file is pic.jpg, so an empty error list also shows that
    // case is ignored. The inline Texture2 image has no file name, which keeps textureFiles at 1.
    VrmlCheck check = CheckVrmlText(kSound1, folder);
    EXPECT_EQ(check.errors, std::vector<std::string>{});
    EXPECT_EQ(check.faceSets, 1);
    EXPECT_EQ(check.textureFiles, 1);
    check = CheckVrmlText(kSound2, folder);
    EXPECT_EQ(check.errors, std::vector<std::string>{});
    EXPECT_EQ(check.faceSets, 1);
}

TEST(VrmlCheck, EachFaultIsFound) {
    struct Case {
        std::string from, to;  // a change to kSound1
        const char* error;     // a piece of the first error
    };
    // With three points the entries 0 to 2 are allowed, so 3 is the lowest that fails. The list 0,
    // 1, -1 has 3 entries against the 4 of coordIndex. Without the anchor's brace the last brace
    // closes the anchor, and Separator is still open at the end.
    const Case cases[] = {
        {"#VRML V1.0 ascii", "#VRML V3.0 ascii", "no VRML 1.0 or 2.0 header"},
        {"  }\n  Texture2 { image", "  Texture2 { image", "\"}\" expected"},
        {"0, 1, 2, -1 ]", "0, 1, 3, -1 ]", "coordIndex 3 outside 3 points"},
        {"[ 0, 1, 1, -1 ]", "[ 0, 1, -1, 1 ]", "does not end its face with -1"},
        {"[ 0, 1, 1, -1 ]", "[ 0, 1, 2, -1 ]", "texture index 2 outside 2 texture points"},
        {"[ 0, 1, 1, -1 ]", "[ 0, 1, -1 ]", "texture index list of 3 entries"},
        {"point [ 0 0 0, 1 0 0", "point [ 0 nan 0, 1 0 0", "a number expected"},
        {"point [ 0 0, 1 0 ]", "point [ 0 0, 1 inf ]", "a number expected"},
        {"USE C", "USE D", "USE D before its DEF"},
        {"Info {", "Inf {", "unknown node \"Inf\""},
        {"wrapS REPEAT", "wraps REPEAT", "unknown field \"wraps\""},
        {"\"Pic.JPG\"", "\"other.jpg\"", "\"other.jpg\" is not beside the output"},
        {"  DEF T TextureCoordinate2 { point [ 0 0, 1 0 ] }\n", "",
         "a texture index list without texture coordinates"},
        {"0xff0000 0xff }", "0xff0000 }", "a number expected"},
        {"name \"x\" map", "name \"x map", "without its closing quote"},
    };
    const std::string folder = "vrml_check_out";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/pic.jpg") << "x";
    for (const Case& c : cases) {
        std::string text = kSound1;
        const std::size_t at = text.find(c.from);
        // A piece that is not in kSound1 stops the test here; replace at npos would throw.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        const VrmlCheck check = CheckVrmlText(text, folder);
        // Must stop the test when nothing was found, since errors[0] is read next.
        ASSERT_FALSE(check.errors.empty()) << c.error;
        EXPECT_NE(check.errors[0].find(c.error), std::string::npos) << c.error << "\n"
                                                                    << check.errors[0];
    }
}

}  // namespace
