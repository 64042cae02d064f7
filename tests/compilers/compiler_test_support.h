// Shared helpers of the map compiler tests: a print hook that keeps every message, a reset of
// the compilers' process-wide tables, and the fixtures' .MAP text for brushes and maps.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compilers/qbsp/qbsp_messages.h"
#include "fixtures/compiler_fixtures.h"

// Installs a print hook that records every text for the test's life; clears every table.
class CompilerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Everything printed so far, in one text.
    std::string Log() const;
    // Each call of the print hook.
    const std::vector<std::string>& Calls() const;
    // Whether the log holds `text`.
    bool Logged(const std::string& text) const { return Log().find(text) != std::string::npos; }
    void ClearLog();
};

// The compiler's own log for a test outside the fixture: the hook and the tables' reset for the
// object's life, and the calls the compiler counts as errors.
struct CompilerLog : CompilerTest {
    CompilerLog() { SetUp(); }
    ~CompilerLog() override { TearDown(); }
    void TestBody() override {}
    std::vector<std::string> Errors() const {
        std::vector<std::string> errors;
        for (const std::string& call : Calls())
            if (ClassifyBspMessage(call.c_str()) == BspMessageKind::kError) errors.push_back(call);
        return errors;
    }
    using CompilerTest::Log;
};

// Parses .MAP text into the map tables; false when the parse ended early.
bool Parse(const std::string& text);

// A map of a worldspawn entity holding `brushes`.
std::string WorldMap(const std::string& brushes);

// Makes `folder` (relative to the test's folder) with the fixture WAD in it ("fixtures.wad").
void PrepareFixtureFolder(const std::string& folder);

// Writes `bytes` to `path` (relative to the test's folder).
void WriteTestFile(const std::string& path, const std::string& bytes);
// The bytes of a file, or "" when it cannot be read.
std::string ReadTestFile(const std::string& path);
// The text of a file written in text mode, its line ends taken as "\n" on every system.
std::string ReadTestText(const std::string& path);
