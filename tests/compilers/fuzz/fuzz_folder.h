// A folder of the fuzz entry's own in the temporary folder, for the files an entry hands to a
// reader that reads from disk; made at the first call and removed when the process ends.
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

class FuzzFolder {
public:
    static const std::filesystem::path& Path() {
        static const FuzzFolder folder;
        return folder.path_;
    }

private:
    FuzzFolder()
        : path_(std::filesystem::temp_directory_path() /
                ("mzw-fuzz-" + std::to_string(std::random_device{}()))) {
        std::filesystem::create_directories(path_);
    }
    ~FuzzFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    std::filesystem::path path_;
};
