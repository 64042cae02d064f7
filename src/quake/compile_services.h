// What the compile driver asks of the system: its own message boxes (not the program's alerts),
// the profile file "MZW.INI", short path names, and starting the vis program and the game's
// batch file as processes of their own.  A Win32 implementation (compile_services_win32.cpp)
// and a headless one that tests script (compile_services_headless.h).
//
// Paths and command lines are the program's narrow texts (the system's code page); the Win32
// side hands them to the wide system calls.
#pragma once

#include <cstdint>
#include <string>

// Buttons and icons of a system message box, and its answers (the system's own values).
inline constexpr std::int32_t kSystemBoxOk = 0x0;
inline constexpr std::int32_t kSystemBoxOkCancel = 0x1;
inline constexpr std::int32_t kSystemBoxYesNoCancel = 0x3;
inline constexpr std::int32_t kSystemBoxStopIcon = 0x10;
inline constexpr std::int32_t kSystemBoxQuestionIcon = 0x20;
inline constexpr std::int32_t kSystemBoxAnswerOk = 1;
inline constexpr std::int32_t kSystemBoxAnswerCancel = 2;
inline constexpr std::int32_t kSystemBoxAnswerYes = 6;
inline constexpr std::int32_t kSystemBoxAnswerNo = 7;

// Shows the system's message box (owned by the main frame when there is one); the answer.
std::int32_t ShowSystemMessageBox(const char* text, const char* caption, std::int32_t style);

// The value of `key` in `section` of the profile file at `path`, or `fallback` when the file
// or the key is missing.  A key present with an empty value gives "".
std::string ReadProfileText(const std::string& path, const char* section, const char* key,
                            const char* fallback);

// Sets `key` in `section` of the profile file at `path` to `value`, making the file when
// missing; false when it cannot be written.
bool WriteProfileText(const std::string& path, const char* section, const char* key,
                      const std::string& value);

// Asks the user for the game folder, `folder` holding the text to edit: true after OK with the
// answer in `folder`, false after Cancel.
bool AskForGameFolder(std::string* folder);

// The short (8.3) form of an existing path; the path itself when the system gives none.
std::string ShortPathOf(const std::string& path);

// The system's own command interpreter (cmd.exe in the system folder).
std::string SystemCommandInterpreter();

// A started process; 0 is none.
using ProgramHandle = std::intptr_t;

// Starts `program` (a full path, never searched for) with the whole command line `commandLine`
// (its first word names the program), in a console of its own.  The handle, or 0 when the
// system refused to start it.
ProgramHandle StartProgram(const std::string& program, const std::string& commandLine);
// Starts a console program as StartProgram does, but without a window of its own: nothing of it
// shows on the screen.  Its standard output and error are appended to the file at `outputPath`
// (made when missing) up to kProgramOutputLimit bytes, then one line saying the rest was left out
// (quake/program_output.h); they go nowhere when the path is empty or the file cannot be opened.
// It never outlives this program: it ends, with whatever it started, when its handle is released
// or this program ends, however that happens.
ProgramHandle StartHiddenProgram(const std::string& program, const std::string& commandLine,
                                 const std::string& outputPath);
// Waits at most `milliseconds` for the program to end, returning early when window messages
// arrive: 1 with its exit status once it ended (and a hidden program's output is in its file), 0
// while it runs.
std::int32_t WaitForProgram(ProgramHandle program, std::int32_t milliseconds,
                            std::uint32_t* exitStatus);
// Ends a program that still runs (a hidden one with whatever it started), at once.
void StopProgram(ProgramHandle program);
// Forgets the handle; a program started by StartProgram runs on when it has not ended, a hidden
// one is ended.
void ReleaseProgram(ProgramHandle program);
