// Shared helpers of the map compiler tests.
#include "compiler_test_support.h"

#include <fstream>
#include <sstream>

#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_report.h"
#include "compilers/qbsp/map_parser.h"
#include "compilers/qbsp/plane_table.h"

namespace {

std::vector<std::string> gCalls;

void RecordText(const char* text) {
    gCalls.push_back(text);
}

}  // namespace

void CompilerTest::SetUp() {
    gCalls.clear();
    gCompilerPrintHook = RecordText;
    ClearCompilerStop();
    ResetMapTables();
    ResetBrushPlanes();
    ResetBSPTables();
}

void CompilerTest::TearDown() {
    ResetMapTables();
    gCompilerPrintHook = nullptr;
    ClearCompilerStop();
}

std::string CompilerTest::Log() const {
    std::string log;
    for (const std::string& call : gCalls)
        log += call;
    return log;
}

const std::vector<std::string>& CompilerTest::Calls() const {
    return gCalls;
}

void CompilerTest::ClearLog() {
    gCalls.clear();
}

std::string BoxBrush(int x1, int y1, int z1, int x2, int y2, int z2, const std::string& texture) {
    // Each face line's points p0 p1 p2 give the outward normal (p0 - p1) x (p2 - p1).
    auto point = [](int x, int y, int z) {
        return "( " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + " ) ";
    };
    auto line = [&](const std::string& points) { return points + texture + " 0 0 0 1 1\n"; };
    std::string text = "{\n";
    text += line(point(x2, y1, z2) + point(x1, y1, z2) + point(x1, y2, z2));  // +z
    text += line(point(x1, y2, z1) + point(x1, y1, z1) + point(x2, y1, z1));  // -z
    text += line(point(x2, y2, z1) + point(x2, y1, z1) + point(x2, y1, z2));  // +x
    text += line(point(x1, y1, z2) + point(x1, y1, z1) + point(x1, y2, z1));  // -x
    text += line(point(x1, y2, z2) + point(x1, y2, z1) + point(x2, y2, z1));  // +y
    text += line(point(x2, y1, z1) + point(x1, y1, z1) + point(x1, y1, z2));  // -y
    text += "}\n";
    return text;
}

bool Parse(const std::string& text) {
    return ParseMapText(text.data(), text.size());
}

std::string WorldMap(const std::string& brushes) {
    return "{\n\"classname\" \"worldspawn\"\n" + brushes + "}\n";
}

void WriteTestFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string ReadTestFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
