// Fuzz entry over the vis compiler on a real BSP file and portal file: three fixture maps are
// compiled once, at the first input (in a folder of the entry's own), and an input names one of
// them and brings the leaf lump, the visibility lump and the portal file that go with it:
//   byte 0            the fixture (its number modulo 3: sealed_box, liquid_room, grid_50)
//   4 bytes, n        the leaf lump's length (little-endian; cut to what the input holds)
//   n bytes           the leaf lump
//   4 bytes, m        the visibility lump's length
//   m bytes           the visibility lump
//   the rest          the portal file's text
// The fixture's BSP file with those two lumps is loaded and checked as vismzw loads a .bsp; one
// that it would work on gets its portal file read, and when that has few portals, visibility and
// ambient levels.  What vis would write must pass the check vis reads with.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "compilers/common/bsp_check.h"
#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_report.h"
#include "compilers/qbsp/qbsp_main.h"
#include "compilers/vis/vis_ambient.h"
#include "compilers/vis/vis_flow.h"
#include "compilers/vis/vis_portals.h"
#include "fixtures/compiler_fixtures.h"
#include "fuzz_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The flow grows fast with the portals: the largest fixture is only loaded.
constexpr std::int32_t kMostFlowedPortals = 64;

void DropText(const char*) {}

Bytes ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The BSP files of the fixtures, compiled in a folder of their own that is removed again.
std::vector<Bytes> CompileFixtures() {
    namespace fs = std::filesystem;
    const fs::path& folder = FuzzFolder::Path();
    if (!WriteFixtureFiles(folder.string())) std::abort();
    std::vector<Bytes> images;
    for (const char* name : {"sealed_box", "liquid_room", "grid_50"}) {
        const fs::path map = folder / (std::string(name) + ".map");
        QbspMain(map.string().c_str(), (folder / "fixtures.wad").string().c_str(), DropText,
                 nullptr);
        images.push_back(ReadWhole(fs::path(map).replace_extension(".bsp")));
        if (images.back().size() < sizeof(BspHeader)) std::abort();
    }
    return images;
}

// Takes a little-endian length and as many bytes as it names (or as are left).
Bytes TakeLump(const std::uint8_t*& at, const std::uint8_t* end) {
    std::uint32_t length = 0;
    for (std::int32_t k = 0; k < 4 && at < end; ++k)
        length |= static_cast<std::uint32_t>(*at++) << (8 * k);
    const std::size_t left = static_cast<std::size_t>(end - at);
    const std::size_t taken = length < left ? length : left;
    Bytes lump(at, at + taken);
    at += taken;
    return lump;
}

// The fixture's file with its leaf and visibility lumps replaced, every lump on a multiple of 4.
Bytes WithLumps(const Bytes& base, const Bytes& leafs, const Bytes& visibility) {
    BspHeader header;
    std::memcpy(&header, base.data(), sizeof header);
    Bytes image(sizeof header);
    for (std::int32_t k = 0; k < kNumBspLumps; ++k) {
        image.resize((image.size() + 3) & ~std::size_t{3});
        const std::size_t offset = image.size();
        if (k == kLumpLeafs || k == kLumpVisibility) {
            const Bytes& lump = k == kLumpLeafs ? leafs : visibility;
            image.insert(image.end(), lump.begin(), lump.end());
        } else {
            const auto from = base.begin() + header.lumps[k].fileofs;
            image.insert(image.end(), from, from + header.lumps[k].filelen);
        }
        header.lumps[k].fileofs = static_cast<std::int32_t>(offset);
        header.lumps[k].filelen = static_cast<std::int32_t>(image.size() - offset);
    }
    std::memcpy(image.data(), &header, sizeof header);
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    static const std::vector<Bytes> fixtures = CompileFixtures();
    gCompilerPrintHook = DropText;
    ClearCompilerStop();
    const std::uint8_t* at = data + 1;
    const std::uint8_t* end = data + size;
    const Bytes leafs = TakeLump(at, end);
    const Bytes visibility = TakeLump(at, end);
    const Bytes image = WithLumps(fixtures[data[0] % fixtures.size()], leafs, visibility);
    if (LoadBSPFromMemory(image.data(), static_cast<std::int32_t>(image.size()), "fuzz.bsp") == 0 &&
        CheckBspIndices(BspTableCapacities()).empty() &&
        LoadPortalsFromText(reinterpret_cast<const char*>(at),
                            static_cast<std::size_t>(end - at)) &&
        gVis.numFilePortals <= kMostFlowedPortals) {
        ComputeVisibility();
        if (!CompilerStopped()) {
            ComputeAmbientLevels();
            if (!CheckBspIndices(BspTableCapacities()).empty()) std::abort();
        }
    }
    FreeVisTables();
    return 0;
}
