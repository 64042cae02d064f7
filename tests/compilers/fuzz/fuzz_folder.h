// A folder of the fuzz entry's own in the temporary folder, for the files an entry hands to a
// reader that reads from disk; made at the first call and removed when the process ends.  And the
// writing of an input into such a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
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

// Writes the input as the whole of the file at `path`.
inline void WriteFuzzInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
