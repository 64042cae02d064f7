// Shared helpers of the map compiler tests.
#include "compiler_test_support.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_report.h"
#include "compilers/qbsp/map_parser.h"
#include "compilers/qbsp/plane_table.h"

namespace {

// Collects what the compilers print and resets their process-wide tables around each test. SetUp
// installs RecordText as the print hook, which adds one entry here per call, and Log, Calls and
// ClearLog all work on this one list. Because the whole process shares it, a second SetUp while
// another fixture object is alive empties what the first had recorded. TearDown leaves the entries
// in place until the next SetUp.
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
    // This is the shared list itself, not a copy: later prints add to it and ClearLog empties it
    // under the caller.
    return gCalls;
}

void CompilerTest::ClearLog() {
    gCalls.clear();
}

bool Parse(const std::string& text) {
    return ParseMapText(text.data(), text.size());
}

std::string WorldMap(const std::string& brushes) {
    return "{\n\"classname\" \"worldspawn\"\n" + brushes + "}\n";
}

void PrepareFixtureFolder(const std::string& folder) {
    std::filesystem::create_directories(folder);
    std::vector<std::uint8_t> wad = FixtureWad();
    WriteTestFile(folder + "/fixtures.wad", std::string(wad.begin(), wad.end()));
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

std::string ReadTestText(const std::string& path) {
    std::string text = ReadTestFile(path);
    // Removes every carriage return, including one that does not stand before a line feed.
    std::erase(text, '\r');
    return text;
}
