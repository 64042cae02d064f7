// K_File::Choose: from the file's kind, the save dialog, the open dialog, or only a check that
// the named file exists.  The dialogs themselves are a platform service (choose_file.h).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/alert.h"
#include "core/choose_file.h"
#include "core/cursor.h"
#include "core/file.h"
#include "core/file_replace.h"
#include "core/file_system.h"

namespace {

constexpr char kAllSupportedTypes[] = "All Supported File Types";
constexpr char kAllFilesEntry[] = "All Files (*.*)|*.*|";
constexpr std::int32_t kShortNameLength = 8;

// A filter text with every '|' made a zero, ending with an empty text.
std::string DialogFilter(const char* text, std::size_t length) {
    std::string filter(text, length);
    for (char& c : filter) {
        if (c == '|') c = '\0';
    }
    if (!filter.empty() && filter.back() != '\0') filter.push_back('\0');
    filter.push_back('\0');
    return filter;
}

// The patterns of the filter list's entries before the "All Files" entry.
std::vector<std::string> SupportedPatterns(const char* filters) {
    std::vector<std::string> patterns;
    const char* at = filters;
    while (*at != '\0' && std::strncmp(at, kAllFilesEntry, std::strlen(kAllFilesEntry)) != 0) {
        const char* bar = std::strchr(at, '|');
        if (!bar) break;
        const char* end = std::strchr(bar + 1, '|');
        if (!end) break;
        patterns.emplace_back(bar + 1, end);
        at = end + 1;
    }
    return patterns;
}

bool EqualIgnoringCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (std::toupper(static_cast<unsigned char>(*a)) !=
            std::toupper(static_cast<unsigned char>(*b))) {
            return false;
        }
    }
    return *a == *b;
}

// A Quake map's 8.3 name: the first 8 characters before the first '.' that are not blanks,
// then ".MAP" ("My Big Level.map" gives "MyBigLev.MAP").
std::string ShortMapName(const char* name) {
    std::string text;
    for (const char* at = name; *at != '\0' && *at != '.'; ++at) {
        if (*at == ' ') continue;
        if (static_cast<std::int32_t>(text.size()) == kShortNameLength) break;
        text.push_back(*at);
    }
    return text + ".MAP";
}

// The question before a chosen file is replaced: true for "Yes".  "No" is the default button,
// so a Return pressed once too often keeps the file.
bool ReplaceConfirmed(const char* path) {
    char text[kMaxPathLength + 64];
    std::snprintf(text, sizeof text, "\"%s\" already exists.\nDo you want to replace it?",
                  FileNamePart(path));
    return ShowQuestionAlert(text, "&No", "&Yes", kQuestionSecondIsDefault) == 1;
}

// The save dialog until the user chooses a new file or agrees to replace the one chosen: a name
// that anything holds (a file that cannot be read, a folder, a link, a pipe) is asked about, and
// nothing is opened to find out.  The dialogs' own overwrite prompt is off (the classic style never
// asks under some systems), so every style asks this one question.  After "No" the dialog shows
// again in the chosen folder with the chosen name, as the system's own prompt leaves it.
std::int32_t RunSaveDialog(FileDialogRequest& request, FileDialogAnswer& answer) {
    std::string folder;
    for (;;) {
        const std::int32_t shown = RunFileDialog(request, answer);
        if (shown != kFileDialogChosen || !PathIsTaken(request.fileName) ||
            ReplaceConfirmed(request.fileName)) {
            return shown;
        }
        const char* nameStart = FileNamePart(request.fileName);
        folder.assign(request.fileName, static_cast<std::size_t>(nameStart - request.fileName));
        const std::string name = nameStart;
        CopyText(request.fileName, kMaxPathLength, name.c_str());
        CopyText(request.fileTitle, kFileTitleLength, name.c_str());
        request.initialFolder = folder.empty() ? nullptr : folder.c_str();
    }
}

}  // namespace

std::int32_t K_File::Choose() {
    if (open_) {
        ShowAlert("File problem! File already open!");
        return kChooseCancelled;
    }
    if (HasExtension()) ComposeName(scratchName_, true);
    // The first save or open through this object shows its dialog.
    std::int32_t kind = kind_;
    if (!used_ && kind == kFileSaveOnce) kind = kFileSave;
    if (!used_ && kind == kFileOpenOnce) kind = kFileOpen;
    switch (kind) {
        case kFileSave:
        case kFileSaveAs:
        case kFileOpen:
            return ChooseInDialog(kind);
        case kFileOpenOnce:
        case kFileExisting:
        case kFileExisting10:
        case kFileDirect:
            return CheckChosenFileExists();
        default:
            return kChooseOk;
    }
}

std::int32_t K_File::ChooseInDialog(std::int32_t kind) {
    SetCursorById(0);
    const bool saving = kind != kFileOpen;
    FileDialogRequest request{};
    std::string filter;
    if (saving) {
        // The save dialog offers only the first filter.
        filter = DialogFilter(FilterText(),
                              std::min<std::size_t>(filterLength_, std::strlen(FilterText())));
        if (IsNamed()) {
            NameWithExtension(request.fileName);
        } else {
            std::snprintf(request.fileName, sizeof(request.fileName), "*.%s", defaultExtension_);
        }
        request.kind = FileDialogKind::kSave;
        request.flags = kSaveDialogFlags | (gExplorerDialogs ? kExplorerDialogFlag : 0);
        request.hook = FileDialogHook::kCenter;
        if (EqualIgnoringCase(defaultExtension_, "MAP")) {
            request.flags = (request.flags | kShortNamesDialogFlag) & ~kExplorerDialogFlag;
            const std::string shortName = ShortMapName(request.fileName);
            CopyText(request.fileName, kMaxPathLength, shortName.c_str());
            CopyText(request.fileTitle, kFileTitleLength, shortName.c_str());
        }
    } else {
        // Every supported pattern at once first, then the list's own entries.
        const std::vector<std::string> patterns = SupportedPatterns(FilterText());
        std::string joined;
        for (const std::string& pattern : patterns) {
            joined += (joined.empty() ? "" : ";") + pattern;
        }
        if (patterns.size() > 1) {
            filter = std::string(kAllSupportedTypes) + '\0' + joined + '\0';
        }
        if (patterns.size() > 1 && static_cast<std::int32_t>(joined.size()) < kMaxPathLength) {
            CopyText(request.fileName, kMaxPathLength, joined.c_str());
        } else {
            std::snprintf(request.fileName, sizeof(request.fileName), "*.%s", defaultExtension_);
        }
        filter += DialogFilter(FilterText(), std::strlen(FilterText()));
        request.kind = FileDialogKind::kOpen;
        if (newRequested_ && gExplorerDialogs) {
            request.flags = kOpenNewLibraryDialogFlags;
            request.hook = FileDialogHook::kNewLibraryTemplate;
        } else if (newRequested_) {
            request.flags = kOpenDialogFlags;
            request.hook = FileDialogHook::kNewButton;
        } else {
            request.flags = kOpenDialogFlags | (gExplorerDialogs ? kExplorerDialogFlag : 0);
            request.hook = FileDialogHook::kCenter;
        }
    }
    request.filter = filter.c_str();
    request.initialFolder = folder_[0] != '\0' ? folder_ : nullptr;
    request.title = prompt_;
    request.defaultExtension = defaultExtension_;

    FileDialogAnswer answer{};
    const std::int32_t shown =
        saving ? RunSaveDialog(request, answer) : RunFileDialog(request, answer);
    if (!saving) {
        if (newRequested_ && answer.newPressed) return kChooseCancelled;
        newRequested_ = 0;
    }
    if (shown != kFileDialogChosen) return kChooseCancelled;
    CopyText(scratchName_, kFileNameLength, request.fileTitle);
    TakeChosenPath(request.fileName, answer.fileOffset);
    if (saving) return kChooseOk;
    untitled_ = 0;
    return CheckChosenFileExists();
}

// Folder, name and extension from the dialog's full path; the file name starts at
// `fileOffset`, and the extension is what ExtensionStart finds in it.
void K_File::TakeChosenPath(const char* path, std::int32_t fileOffset) {
    const std::int32_t length = static_cast<std::int32_t>(std::strlen(path));
    if (fileOffset < 0 || fileOffset > length) fileOffset = FolderLengthBefore(path, length);
    CopyText(folder_, kMaxPathLength, path, fileOffset);
    const std::int32_t start = ExtensionStart(path);
    const bool withExtension = start > fileOffset && start < length;
    std::int32_t nameEnd = length;
    if (withExtension) {
        nameEnd = start - 1;
    } else if (start == 0 && length > fileOffset) {
        nameEnd = length - 1;  // a name typed with a final dot
    }
    CopyText(name_, kFileNameLength, path + fileOffset,
             std::min<std::int32_t>(nameEnd - fileOffset, gMaxNameLength));
    flags_ |= kNamed;
    if (withExtension) {
        SetExtension(path + start, length - start);
        flags_ |= kHasExtension;
    } else {
        extension_[0] = '\0';
        flags_ &= ~kHasExtension;
    }
}

std::int32_t K_File::CheckChosenFileExists() {
    if (HasExtension() && type_ == 0) type_ = ExtensionCodeOf(extension_);
    return Exists() == 0 ? kChooseOk : kChooseMissing;
}
