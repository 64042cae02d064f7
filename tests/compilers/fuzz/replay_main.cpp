// Replays fuzz corpora through a fuzz entry without the fuzzing engine: every file of the
// folders named on the command line (in name order) is handed to the entry once.  A fault
// ends the process under the sanitizers; a missing or empty folder fails the run.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argumentCount, char** arguments) {
    namespace fs = std::filesystem;
    int replayed = 0;
    for (int k = 1; k < argumentCount; ++k) {
        std::error_code error;
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(arguments[k], error)) {
            if (entry.is_regular_file()) files.push_back(entry.path());
        }
        if (error || files.empty()) {
            std::fprintf(stderr, "no corpus in %s\n", arguments[k]);
            return 1;
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                            std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++replayed;
        }
    }
    std::printf("replayed %d inputs\n", replayed);
    return replayed > 0 ? 0 : 1;
}
