// What the headless compile services recorded, and the answers tests script for them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct HeadlessSystemBox {
    std::string text;
    std::string caption;
    std::int32_t style = 0;
};

struct HeadlessProgramStart {
    std::string program;
    std::string commandLine;
    bool hidden = false;  // started without a window (StartHiddenProgram)
    std::string output;   // where a hidden program's output is appended
};

// The message boxes shown since the last reset, in order.
const std::vector<HeadlessSystemBox>& HeadlessSystemBoxes();
// The next system message box answers this; unscripted boxes answer OK, or Yes with a Yes
// button.
void QueueSystemBoxAnswer(std::int32_t answer);
// The programs started since the last reset, in order.
const std::vector<HeadlessProgramStart>& HeadlessProgramStarts();
// How a started program "runs": called once when it is first waited for; its answer is the
// exit status.  Without one, programs end at once with status 0.
void SetHeadlessProgramRunner(std::function<std::uint32_t(const HeadlessProgramStart&)> runner);
// The system refuses to start the programs, as it does one whose file is missing.
void SetHeadlessProgramsRefused(bool refused);
// Programs run on until stopped: every wait answers that they still run.  The runner, when
// there is one, is called once, at a program's first wait, for what it writes meanwhile; its
// answer is not used.
void SetHeadlessProgramsNeverEnd(bool never);
// The number of programs stopped since the last reset.
std::int32_t HeadlessProgramsStopped();
// The next game-folder questions answer these folders, in order; unscripted ones are cancelled.
void QueueGameFolderAnswer(const std::string& folder);
// The number of game-folder questions asked since the last reset.
std::int32_t HeadlessGameFolderQuestions();
// Forgets everything above.
void ResetHeadlessCompileServices();
