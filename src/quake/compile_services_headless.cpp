// The compile services without a system: message boxes and program starts are recorded and
// answer as tests script them; the profile file is read from disk and short names are the
// paths themselves.
#include <cctype>
#include <deque>
#include <fstream>
#include <map>
#include <set>

#include "quake/compile_services.h"
#include "quake/compile_services_headless.h"

namespace {

// Everything kept between calls sits in this one struct, so that a reset is a single assignment.
struct HeadlessState {
    std::vector<HeadlessSystemBox> boxes;
    std::deque<std::int32_t> answers;
    // A program's handle is its place here plus one, so entries are only appended until a reset.
    std::vector<HeadlessProgramStart> starts;
    std::function<std::uint32_t(const HeadlessProgramStart&)> runner;
    bool neverEnd = false;
    std::set<ProgramHandle> begun;  // the never-ending programs whose runner ran
    bool refused = false;
    std::int32_t stopped = 0;
    std::deque<std::string> folderAnswers;
    std::int32_t folderQuestions = 0;
};

HeadlessState& State() {
    static HeadlessState state;
    return state;
}

// Strips blanks at both ends, and the carriage return getline may leave from a CRLF file; a text
// of nothing else gives an empty string.
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool SameLetters(const std::string& a, const char* b) {
    const std::string other(b);
    if (a.size() != other.size()) return false;
    // tolower needs a value in the unsigned char range; a negative char would be undefined
    // behaviour.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(other[i])))
            return false;
    return true;
}

}  // namespace

const std::vector<HeadlessSystemBox>& HeadlessSystemBoxes() {
    return State().boxes;
}

void QueueSystemBoxAnswer(std::int32_t answer) {
    State().answers.push_back(answer);
}

const std::vector<HeadlessProgramStart>& HeadlessProgramStarts() {
    return State().starts;
}

void SetHeadlessProgramRunner(std::function<std::uint32_t(const HeadlessProgramStart&)> runner) {
    State().runner = std::move(runner);
}

void SetHeadlessProgramsRefused(bool refused) {
    State().refused = refused;
}

void SetHeadlessProgramsNeverEnd(bool never) {
    State().neverEnd = never;
}

std::int32_t HeadlessProgramsStopped() {
    return State().stopped;
}

void QueueGameFolderAnswer(const std::string& folder) {
    State().folderAnswers.push_back(folder);
}

std::int32_t HeadlessGameFolderQuestions() {
    return State().folderQuestions;
}

// Handles start again at 1 afterwards, so one kept from before could name a different program.
void ResetHeadlessCompileServices() {
    State() = HeadlessState{};
}

std::int32_t ShowSystemMessageBox(const char* text, const char* caption, std::int32_t style) {
    HeadlessState& state = State();
    state.boxes.push_back({text ? text : "", caption ? caption : "", style});
    if (!state.answers.empty()) {
        const std::int32_t answer = state.answers.front();
        state.answers.pop_front();
        return answer;
    }
    // The low four bits hold the buttons and the icon lies above them: 0x23 (a question with Yes,
    // No and Cancel) gives 0x3, hence Yes.
    return (style & 0xF) == kSystemBoxYesNoCancel ? kSystemBoxAnswerYes : kSystemBoxAnswerOk;
}

// Scans from the top and the first match wins; section and key match in any letter case, and keys
// above the first section header are passed over.
std::string ReadProfileText(const std::string& path, const char* section, const char* key,
                            const char* fallback) {
    std::ifstream file(path);
    if (!file) return fallback;
    std::string line;
    bool inSection = false;
    while (std::getline(file, line)) {
        const std::string text = Trimmed(line);
        if (text.starts_with('[')) {
            const std::size_t end = text.find(']');
            // In "[Quake]" the closing bracket is at 6, so the five letters from 1 are compared; a
            // header without one opens no section and ends the one before.
            inSection = end != std::string::npos && SameLetters(text.substr(1, end - 1), section);
            continue;
        }
        // Only the first equals sign splits the line: a=b=c gives b=c for a.
        const std::size_t equals = text.find('=');
        if (inSection && equals != std::string::npos &&
            SameLetters(Trimmed(text.substr(0, equals)), key))
            return Trimmed(text.substr(equals + 1));
    }
    return fallback;
}

bool WriteProfileText(const std::string& path, const char* section, const char* key,
                      const std::string& value) {
    // Every line is kept but the key's own in the section, which is replaced or added.
    std::vector<std::string> lines;
    {
        // The inner block closes the file before it is opened again below for truncation.
        std::ifstream file(path);
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
    }
    const std::string entry = std::string(key) + "=" + value;
    bool inSection = false;
    // The index just past the last line seen in the section, where a new key goes: for [A], x=1,
    // [B] and section A it ends at 2, so the entry lands before [B]. npos means the section was
    // not found.
    std::size_t sectionEnd = std::string::npos;
    bool written = false;
    for (std::size_t i = 0; i < lines.size() && !written; ++i) {
        const std::string text = Trimmed(lines[i]);
        if (text.starts_with('[')) {
            const std::size_t end = text.find(']');
            inSection = end != std::string::npos && SameLetters(text.substr(1, end - 1), section);
            if (inSection) sectionEnd = i + 1;
            continue;
        }
        if (!inSection) continue;
        sectionEnd = i + 1;
        const std::size_t equals = text.find('=');
        if (equals != std::string::npos && SameLetters(Trimmed(text.substr(0, equals)), key)) {
            // The whole line is replaced, so the key takes the caller's spelling.
            lines[i] = entry;
            written = true;
        }
    }
    if (!written && sectionEnd != std::string::npos)
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), entry);
    if (!written && sectionEnd == std::string::npos) {
        lines.push_back("[" + std::string(section) + "]");
        lines.push_back(entry);
    }
    std::ofstream out(path, std::ios::trunc);
    for (const std::string& line : lines)
        out << line << "\n";
    return static_cast<bool>(out);
}

bool AskForGameFolder(std::string* folder) {
    HeadlessState& state = State();
    ++state.folderQuestions;
    // An unscripted question is counted too, and leaves the caller's folder as it was.
    if (state.folderAnswers.empty()) return false;
    *folder = state.folderAnswers.front();
    state.folderAnswers.pop_front();
    return true;
}

std::string ShortPathOf(const std::string& path) {
    return path;
}

std::string SystemCommandInterpreter() {
    return "C:\\windows\\system32\\cmd.exe";
}

ProgramHandle StartProgram(const std::string& program, const std::string& commandLine) {
    HeadlessState& state = State();
    if (state.refused) return 0;
    state.starts.push_back({program, commandLine, false, std::string()});
    // The size after the append: the first program gets 1, and 0 stays free to mean a refused
    // start.
    return static_cast<ProgramHandle>(state.starts.size());
}

// The output path is only recorded; nothing is written there unless a runner does it.
ProgramHandle StartHiddenProgram(const std::string& program, const std::string& commandLine,
                                 const std::string& outputPath) {
    HeadlessState& state = State();
    if (state.refused) return 0;
    state.starts.push_back({program, commandLine, true, outputPath});
    return static_cast<ProgramHandle>(state.starts.size());
}

// Never sleeps: the runner is called inside the wait and its return value becomes the exit status,
// which is 0 without a runner or for an unknown handle.
std::int32_t WaitForProgram(ProgramHandle program, std::int32_t, std::uint32_t* exitStatus) {
    HeadlessState& state = State();
    // Zero must be refused here, since handle n reads starts[n - 1].
    const bool started =
        program > 0 && static_cast<std::size_t>(program) <= state.starts.size() && state.runner;
    if (state.neverEnd) {
        // What it writes before it is stopped, once.
        if (started && state.begun.insert(program).second)
            state.runner(state.starts[static_cast<std::size_t>(program) - 1]);
        return 0;
    }
    *exitStatus = 0;
    if (started) *exitStatus = state.runner(state.starts[static_cast<std::size_t>(program) - 1]);
    return 1;
}

// Only counts: with neverEnd set, a stopped program still answers 0 to later waits.
void StopProgram(ProgramHandle) {
    ++State().stopped;
}

void ReleaseProgram(ProgramHandle) {}
