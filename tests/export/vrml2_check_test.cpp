// The VRML check's own faults of VRML 2.0 files: routes between the events of DEF'd nodes and
// one colour per face.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vrml_check.h"

namespace {

// The Coordinate is defined outside the Shape that USEs it, and both DEF names stand above the
// ROUTE that joins them. The face set has two faces, each ended by -1, and two colours to match.
const char kSound2[] =
    "#VRML V2.0 utf8\n"
    "Transform { children [\n"
    "  DEF C Coordinate { point [ 0 0 0, 1 0 0, 0 1 0, 1 1 0 ] }\n"
    "  Group { children [\n"
    "    Shape { geometry IndexedFaceSet { coord USE C coordIndex [ 0, 1, 2, -1, 1, 3, 2, -1 ]\n"
    "      colorPerVertex FALSE color Color { color [ 1 0 0, 0 1 0 ] } } }\n"
    "    DEF Touch1 TouchSensor {}\n"
    "    Sound { direction 0 0 1 source DEF Sound1 AudioClip { url [ \"a.wav\" ] loop FALSE } }\n"
    "  ] }\n"
    "] }\n"
    "ROUTE Touch1.touchTime TO Sound1.set_startTime\n";

TEST(VrmlCheck2, RoutesAndFaceColoursOfVersion2) {
    EXPECT_EQ(CheckVrmlText(kSound2, "").errors, std::vector<std::string>{});
    struct Case {
        std::string from, to, error;
    };
    // Each row spoils the text in one place, at the first match of `from`. In the last row ", 0 1
    // 0 ] }" skips the point list, where 0 1 0 is followed by a comma, so the colour list loses
    // its second entry and leaves one colour for two faces.
    const Case cases[] = {
        {"TO Sound1.set", "TO Touch1.set",
         "\"Touch1.set_startTime\" is no event of its TouchSensor"},
        {"Touch1.touchTime TO", "Sound1.touchTime TO", "is no event of its AudioClip"},
        {"Sound1.set_startTime", "Sound1.set_start", "is no event of its AudioClip"},
        {"ROUTE Touch1", "ROUTE Touch2", "\"Touch2.touchTime\" before its DEF"},
        {"DEF Sound1 AudioClip", "DEF Sound1 Sound", "unknown field \"url\""},
        {", 0 1 0 ] }", " ] }", "1 colours for 2 faces with colorPerVertex FALSE"},
    };
    for (const Case& c : cases) {
        std::string text = kSound2;
        const std::size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        const std::vector<std::string> errors = CheckVrmlText(text, "").errors;
        ASSERT_FALSE(errors.empty()) << c.error;
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << c.error << "\n" << errors[0];
    }
    // Colours per vertex are not counted per face.
    std::string perVertex = kSound2;
    // The blank after TRUE makes up the five characters of FALSE. Searching for "FALSE color" ties
    // the match to the face set, not to the clip's loop FALSE.
    perVertex.replace(perVertex.find("FALSE color"), 5, "TRUE ");
    const std::string second = ", 0 1 0 ] }";
    perVertex.replace(perVertex.find(second), second.size(), " ] }");
    EXPECT_EQ(CheckVrmlText(perVertex, "").errors, std::vector<std::string>{});
}

}  // namespace
