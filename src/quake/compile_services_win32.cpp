// The compile services on Windows: the system's message box, GetPrivateProfileString, short
// names, and processes started with CreateProcessW (never through system, WinExec or
// ShellExecute: no shell reads the names).
#include <windows.h>

#include <new>
#include <vector>

#include "app/frame_window.h"
#include "quake/compile_services.h"
#include "quake/program_output.h"
#include "ui/dialog.h"

namespace {

std::wstring Wide(const std::string& text) {
    if (text.empty()) return std::wstring();
    const int length =
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string Narrow(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int length = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                        length, nullptr, nullptr);
    return narrow;
}

}  // namespace

std::int32_t ShowSystemMessageBox(const char* text, const char* caption, std::int32_t style) {
    return MessageBoxA(static_cast<HWND>(MainFrameHwnd()), text, caption,
                       static_cast<UINT>(style) | MB_TASKMODAL);
}

std::string ReadProfileText(const std::string& path, const char* section, const char* key,
                            const char* fallback) {
    std::vector<char> value(1024);
    const DWORD length = GetPrivateProfileStringA(section, key, fallback, value.data(),
                                                  static_cast<DWORD>(value.size()), path.c_str());
    return std::string(value.data(), length);
}

bool WriteProfileText(const std::string& path, const char* section, const char* key,
                      const std::string& value) {
    return WritePrivateProfileStringA(section, key, value.c_str(), path.c_str()) != 0;
}

bool AskForGameFolder(std::string* folder) {
    char text[MAX_PATH] = {};
    folder->copy(text, sizeof text - 1);
    if (!K_Dialog::RunWidePrompt("Quake Folder", "The Quake folder (it holds ID1):", text,
                                 sizeof text, kPromptLongField))
        return false;
    *folder = text;
    return true;
}

std::string ShortPathOf(const std::string& path) {
    const std::wstring wide = Wide(path);
    const DWORD needed = GetShortPathNameW(wide.c_str(), nullptr, 0);
    if (needed == 0) return path;
    std::wstring shortPath(needed, L'\0');
    const DWORD length = GetShortPathNameW(wide.c_str(), shortPath.data(), needed);
    if (length == 0 || length >= needed) return path;
    shortPath.resize(length);
    return Narrow(shortPath);
}

std::string SystemCommandInterpreter() {
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::string();
    return Narrow(std::wstring(folder, length) + L"\\cmd.exe");
}

namespace {

// A started program: its process and, for a hidden one, the job that holds it with whatever it
// starts (closing the job ends them all, and the system closes it when this program ends, however
// it ends) and the thread that copies its output into the log through a pipe.
struct RunningProgram {
    HANDLE process = nullptr;
    HANDLE job = nullptr;
    HANDLE pipe = nullptr;  // the read end
    HANDLE log = INVALID_HANDLE_VALUE;
    HANDLE copier = nullptr;
    ProgramOutputBound bound{kProgramOutputLimit, "\r\n"};
};

RunningProgram* Running(ProgramHandle program) {
    return reinterpret_cast<RunningProgram*>(program);
}

// Starts `program` with `commandLine` as CreateProcess does with those start-up details; the
// process and its first thread, or false when the system refused to start it.
bool StartProcess(const std::string& program, const std::string& commandLine, STARTUPINFOW* startup,
                  BOOL inheritHandles, DWORD creationFlags, PROCESS_INFORMATION* process) {
    if (program.empty()) return false;
    const std::wstring application = Wide(program);
    std::wstring line = Wide(commandLine);
    line.push_back(L'\0');
    startup->cb = sizeof *startup;
    return CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, inheritHandles,
                          creationFlags, nullptr, nullptr, startup, process) != 0;
}

// A job whose programs end when its last handle closes; null when the system makes none.
HANDLE NewKillingJob() {
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job) return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        CloseHandle(job);
        return nullptr;
    }
    return job;
}

// Copies the program's output from the pipe into the log, within the bound, until every writer
// of the pipe is gone.
DWORD WINAPI CopyProgramOutput(void* data) {
    RunningProgram* running = static_cast<RunningProgram*>(data);
    static constexpr DWORD kChunk = 64 * 1024;
    std::vector<char> buffer(kChunk);
    DWORD read = 0;
    while (ReadFile(running->pipe, buffer.data(), kChunk, &read, nullptr) && read > 0) {
        const std::string kept = running->bound.Take(buffer.data(), read);
        DWORD written = 0;
        if (!kept.empty() && running->log != INVALID_HANDLE_VALUE)
            WriteFile(running->log, kept.data(), static_cast<DWORD>(kept.size()), &written,
                      nullptr);
    }
    return 0;
}

// Opens the log for appending: every write lands at its end, after the driver's own lines.
HANDLE OpenAppending(const std::string& path) {
    if (path.empty()) return INVALID_HANDLE_VALUE;
    return CreateFileW(Wide(path).c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Ends the hidden program with everything it started, and waits until its output is copied.
void EndHiddenProgram(RunningProgram* running) {
    if (running->job)
        TerminateJobObject(running->job, 1);
    else
        TerminateProcess(running->process, 1);
    WaitForSingleObject(running->process, 5000);
    if (running->copier) WaitForSingleObject(running->copier, 5000);
}

}  // namespace

ProgramHandle StartProgram(const std::string& program, const std::string& commandLine) {
    STARTUPINFOW startup{};
    PROCESS_INFORMATION process{};
    if (!StartProcess(program, commandLine, &startup, FALSE, CREATE_NEW_CONSOLE, &process))
        return 0;
    CloseHandle(process.hThread);
    auto* running = new (std::nothrow) RunningProgram;
    if (!running) {
        CloseHandle(process.hProcess);
        return 0;
    }
    running->process = process.hProcess;
    return reinterpret_cast<ProgramHandle>(running);
}

ProgramHandle StartHiddenProgram(const std::string& program, const std::string& commandLine,
                                 const std::string& outputPath) {
    if (program.empty()) return 0;
    // The program writes into a pipe whose write end it alone inherits; a thread of ours reads
    // it, so that the log keeps no more than its bound however much the program writes.
    SECURITY_ATTRIBUTES inherited{};
    inherited.nLength = sizeof inherited;
    inherited.bInheritHandle = TRUE;
    HANDLE pipe = nullptr, output = nullptr;
    if (!CreatePipe(&pipe, &output, &inherited, 0)) return 0;
    SetHandleInformation(pipe, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = nullptr;
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION process{};
    // Started suspended: it joins its job before it can start anything of its own.
    const bool started = StartProcess(program, commandLine, &startup, TRUE,
                                      CREATE_NO_WINDOW | CREATE_SUSPENDED, &process);
    CloseHandle(output);
    if (!started) {
        CloseHandle(pipe);
        return 0;
    }
    auto* running = new (std::nothrow) RunningProgram;
    if (!running) {
        TerminateProcess(process.hProcess, 1);
        for (HANDLE handle : {process.hThread, process.hProcess, pipe})
            CloseHandle(handle);
        return 0;
    }
    running->process = process.hProcess;
    running->pipe = pipe;
    running->job = NewKillingJob();
    if (running->job && !AssignProcessToJobObject(running->job, process.hProcess)) {
        CloseHandle(running->job);
        running->job = nullptr;
    }
    running->log = OpenAppending(outputPath);
    running->copier = CreateThread(nullptr, 0, CopyProgramOutput, running, 0, nullptr);
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    if (!running->copier) {
        // Nothing would read its output: the program would stop at a full pipe.
        EndHiddenProgram(running);
        ReleaseProgram(reinterpret_cast<ProgramHandle>(running));
        return 0;
    }
    return reinterpret_cast<ProgramHandle>(running);
}

std::int32_t WaitForProgram(ProgramHandle program, std::int32_t milliseconds,
                            std::uint32_t* exitStatus) {
    RunningProgram* running = Running(program);
    HANDLE handle = running->process;
    MsgWaitForMultipleObjects(1, &handle, FALSE, static_cast<DWORD>(milliseconds), QS_ALLINPUT);
    if (WaitForSingleObject(handle, 0) != WAIT_OBJECT_0) return 0;
    // Its output is in the log before it counts as ended.  A program it started may still hold
    // the pipe: the job ends it after a moment.
    if (running->copier && WaitForSingleObject(running->copier, 2000) != WAIT_OBJECT_0)
        EndHiddenProgram(running);
    DWORD status = 0;
    GetExitCodeProcess(handle, &status);
    *exitStatus = status;
    return 1;
}

void StopProgram(ProgramHandle program) {
    EndHiddenProgram(Running(program));
}

void ReleaseProgram(ProgramHandle program) {
    RunningProgram* running = Running(program);
    if (!running) return;
    // The copier still reading would read a closed pipe: the program is ended first.
    if (running->copier && WaitForSingleObject(running->copier, 0) != WAIT_OBJECT_0)
        EndHiddenProgram(running);
    for (HANDLE handle : {running->copier, running->pipe, running->job, running->process})
        if (handle) CloseHandle(handle);
    if (running->log != INVALID_HANDLE_VALUE) CloseHandle(running->log);
    delete running;
}
