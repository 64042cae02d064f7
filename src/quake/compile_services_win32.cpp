// The compile services on Windows: the system's message box, GetPrivateProfileString, short
// names, and processes started with CreateProcessW (never through system, WinExec or
// ShellExecute: no shell reads the names).
#include <windows.h>

#include <vector>

#include "app/frame_window.h"
#include "quake/compile_services.h"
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

HANDLE AsHandle(ProgramHandle program) {
    return reinterpret_cast<HANDLE>(program);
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

// Starts `program` with `commandLine` as CreateProcess does with those start-up details; the
// process's handle, or 0 when the system refused to start it.
ProgramHandle StartProcess(const std::string& program, const std::string& commandLine,
                           STARTUPINFOW* startup, BOOL inheritHandles, DWORD creationFlags) {
    if (program.empty()) return 0;
    const std::wstring application = Wide(program);
    std::wstring line = Wide(commandLine);
    line.push_back(L'\0');
    startup->cb = sizeof *startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, inheritHandles,
                        creationFlags, nullptr, nullptr, startup, &process))
        return 0;
    CloseHandle(process.hThread);
    return reinterpret_cast<ProgramHandle>(process.hProcess);
}

}  // namespace

ProgramHandle StartProgram(const std::string& program, const std::string& commandLine) {
    STARTUPINFOW startup{};
    return StartProcess(program, commandLine, &startup, FALSE, CREATE_NEW_CONSOLE);
}

ProgramHandle StartHiddenProgram(const std::string& program, const std::string& commandLine,
                                 const std::string& outputPath) {
    if (program.empty()) return 0;
    // The output file is opened for appending only: the program's writes land at its end
    // whatever else writes to it meanwhile.  The handle is inherited by the program alone.
    HANDLE output = INVALID_HANDLE_VALUE;
    if (!outputPath.empty()) {
        SECURITY_ATTRIBUTES inherited{};
        inherited.nLength = sizeof inherited;
        inherited.bInheritHandle = TRUE;
        output = CreateFileW(Wide(outputPath).c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherited,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    STARTUPINFOW startup{};
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    if (output != INVALID_HANDLE_VALUE) {
        startup.dwFlags |= STARTF_USESTDHANDLES;
        startup.hStdInput = nullptr;
        startup.hStdOutput = output;
        startup.hStdError = output;
    }
    const ProgramHandle started = StartProcess(program, commandLine, &startup,
                                               output != INVALID_HANDLE_VALUE, CREATE_NO_WINDOW);
    if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
    return started;
}

std::int32_t WaitForProgram(ProgramHandle program, std::int32_t milliseconds,
                            std::uint32_t* exitStatus) {
    HANDLE handle = AsHandle(program);
    MsgWaitForMultipleObjects(1, &handle, FALSE, static_cast<DWORD>(milliseconds), QS_ALLINPUT);
    if (WaitForSingleObject(handle, 0) != WAIT_OBJECT_0) return 0;
    DWORD status = 0;
    GetExitCodeProcess(handle, &status);
    *exitStatus = status;
    return 1;
}

void StopProgram(ProgramHandle program) {
    TerminateProcess(AsHandle(program), 1);
    WaitForSingleObject(AsHandle(program), 5000);
}

void ReleaseProgram(ProgramHandle program) {
    if (program) CloseHandle(AsHandle(program));
}
