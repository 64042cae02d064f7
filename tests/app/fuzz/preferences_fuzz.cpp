// Fuzz entry over the preferences file through its file wrapper: any bytes are the file
// "MZWright.DAT" in the "TORVEX" folder of the Windows folder (a folder of this process's own),
// loaded as a new scene loads its settings.  Settings that load are saved and the saved file
// loaded into fresh settings and saved again, twice: the second and third files must be the same
// bytes (a fresh object keeps its default placements when the file held none), and loading a
// saved file must succeed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../compilers/fuzz/fuzz_folder.h"
#include "app/settings.h"
#include "core/file_system_headless.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

namespace fs = std::filesystem;

// The preferences file, in a Windows folder made at the first input.
const fs::path& PreferencesPath() {
    static const fs::path path = [] {
        const fs::path& windows = FuzzFolder::Path();
        fs::create_directories(windows / "TORVEX");
        SetHeadlessWindowsFolder(windows.string().c_str());
        return windows / "TORVEX" / "MZWright.DAT";
    }();
    return path;
}

void WriteFile(const Bytes& bytes) {
    std::ofstream out(PreferencesPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadFile() {
    std::ifstream in(PreferencesPath(), std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Loads the file into fresh settings; when they load, saves them and gives the saved bytes.
bool LoadAndSave(Bytes* saved) {
    K_Settings* settings = NewSettings();
    if (!settings) std::abort();
    const bool loaded = settings->LoadOrSave(kSettingsLoad) == 0;
    if (loaded) {
        if (settings->LoadOrSave(kSettingsSave) != 0) std::abort();
        *saved = ReadFile();
    }
    settings->Free();
    return loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 16)) return 0;
    WriteFile(Bytes(data, data + size));
    Bytes first;
    if (LoadAndSave(&first)) {
        Bytes second;
        Bytes third;
        if (!LoadAndSave(&second)) std::abort();
        if (!LoadAndSave(&third) || third != second) std::abort();
    }
    std::error_code ignored;
    fs::remove(PreferencesPath(), ignored);
    return 0;
}
