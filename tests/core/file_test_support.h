// Helpers for the tests of disk files: a private temporary folder, file objects that free
// themselves, and the program-wide settings the tests change, put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/file.h"
#include "core/file_system.h"
#include "core/file_system_headless.h"
#include "ui/alert_headless.h"
#include "ui/choose_file_headless.h"

namespace file_test {

using Bytes = std::vector<std::uint8_t>;

struct FileDeleter {
    void operator()(K_File* file) const { file->Destroy(); }
};
using FilePtr = std::unique_ptr<K_File, FileDeleter>;

inline FilePtr MakeFile(std::int32_t kind, std::uint32_t type = 0, const char* filter = "",
                        const char* prompt = "") {
    return FilePtr(NewFile(kind, type, kMazewrightCreator, filter, prompt));
}

// A folder of its own under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        static int counter = 0;
        namespace fs = std::filesystem;
        path_ = fs::temp_directory_path() /
                ("mzw-file-test-" + std::to_string(Now()) + "-" + std::to_string(++counter));
        fs::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder with its final separator, as K_File keeps folders.
    std::string Folder() const { return (path_ / "").string(); }
    std::string Path(const std::string& name) const { return (path_ / name).string(); }

    void Write(const std::string& name, const Bytes& bytes) const {
        std::ofstream out(Path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    Bytes Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Has(const std::string& name) const { return std::filesystem::exists(Path(name)); }

private:
    static long long Now() {
        return static_cast<long long>(
            std::filesystem::file_time_type::clock::now().time_since_epoch().count());
    }
    std::filesystem::path path_;
};

// A file object for `name` in `folder` (the name with its extension, as a dialog gives it).
inline FilePtr FileIn(const TempFolder& folder, const std::string& name,
                      std::int32_t kind = kFileDirect) {
    FilePtr file = MakeFile(kind);
    K_Path path;
    path.SetText(folder.Path(name).c_str());
    file->SetPath(path);
    return file;
}

// Every test starts from the facts of a long-name volume and no queued dialogs or alerts, and
// leaves the program-wide settings as it found them.
class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetHeadlessFileSystemFacts({255, kPlatformWindowsNT, 10});
        ReadFileSystemInfo();
        ResetHeadlessFileDialogs();
        ResetHeadlessAlerts();
    }
    void TearDown() override {
        gMaxNameLength = kLongestNameLength;
        gMaxSuffixLength = kLongestNameLength;
        gPlatformId = 0;
        gExplorerDialogs = 0;
        EndFileSearch();
        ResetHeadlessFileDialogs();
    }
};

}  // namespace file_test
