// Debian's netpbm programs as independent readers and writers of picture formats in native tests:
// each test skips when the program is missing (scripts/setup installs netpbm) and on Windows.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace netpbm {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // rows top down, red, green, blue
};

inline bool Have(const char* program) {
#ifdef _WIN32
    (void)program;
    return false;
#else
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
#endif
}

// Runs `program arguments < input > output` quietly; true when it exits with 0.
inline bool Run(const std::string& program, const std::string& arguments, const std::string& input,
                const std::string& output) {
    const std::string command =
        program + " " + arguments + " < '" + input + "' > '" + output + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

inline bool WritePpm(const std::string& path, const Picture& picture) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << picture.width << " " << picture.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(picture.rgb.data()),
              static_cast<std::streamsize>(picture.rgb.size()));
    return static_cast<bool>(out);
}

// A binary PPM of maximum 255; an empty picture when the file is not one.
inline Picture ReadPpm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    Picture picture;
    in >> magic >> picture.width >> picture.height >> maximum;
    in.get();
    if (magic != "P6" || maximum != 255) return {};
    picture.rgb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return picture;
}

}  // namespace netpbm
