// Reading the portal file.
#include "compilers/vis/vis_portals.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_files.h"
#include "compilers/common/compiler_report.h"
#include "compilers/common/compiler_text.h"

// The one set of tables the whole run shares. Its portals hold raw pointers into its other
// vectors, such as windings, so those vectors must not be resized while the portals are in use.
VisTables gVis;

namespace {

// A cursor over the portal file's text, reading as the file's writer wrote it: words, whole
// numbers and decimals separated by blanks.
class PortalText {
public:
    // Borrows the text, which must outlive the cursor; the end pointer bounds each read, so no
    // terminating zero is needed.
    PortalText(const char* text, std::size_t length) : at_(text), end_(text + length) {}

    // A word longer than maxLength is cut there, and its remainder stays for the next read.
    bool ReadWord(std::string* word, std::size_t maxLength) {
        SkipBlanks();
        word->clear();
        while (at_ < end_ && !IsBlank(*at_) && word->size() < maxLength)
            word->push_back(*at_++);
        return !word->empty();
    }

    // Stops at the first character that is not a digit and needs no blank after the number, so the
    // "0" of "0(0 0 0)" reads well and leaves the bracket. On failure the value is left unset,
    // though the cursor may have moved.
    bool ReadInteger(std::int32_t* value) {
        SkipBlanks();
        const char* start = at_;
        if (at_ < end_ && (*at_ == '-' || *at_ == '+')) ++at_;
        std::int64_t v = 0;
        const char* digits = at_;
        while (at_ < end_ && *at_ >= '0' && *at_ <= '9') {
            v = v * 10 + (*at_++ - '0');
            // Tested after each digit, so v never passes 21474836479 and the 64-bit sum cannot
            // overflow. The sign is applied later, so -2147483648 is refused too.
            if (v > INT32_MAX) return false;
        }
        // No digits at all, or a sign alone, is not a number.
        if (at_ == digits) return false;
        *value = static_cast<std::int32_t>(*start == '-' ? -v : v);
        return true;
    }

    bool ReadDecimal(float* value) {
        SkipBlanks();
        // The number must end inside the text: copy what can be a number, zero-terminated.
        char buffer[32];
        std::size_t n = 0;
        // A closing bracket ends the number as a blank does, so "0)" gives "0" and leaves the
        // bracket for Expect. At most 31 characters are taken, leaving room for the zero.
        while (at_ + n < end_ && n + 1 < sizeof buffer && !IsBlank(at_[n]) && at_[n] != ')') {
            buffer[n] = at_[n];
            ++n;
        }
        buffer[n] = 0;
        const char* after = nullptr;
        double v = 0;
        // The parse must use up everything copied: "1x" is refused rather than read as 1. The
        // cursor moves past the number only on success.
        if (!ParseExactDecimal(buffer, &after, &v) || after != buffer + n) return false;
        at_ += n;
        *value = static_cast<float>(v);
        return true;
    }

    bool Expect(char c) {
        SkipBlanks();
        if (at_ >= end_ || *at_ != c) return false;
        ++at_;
        return true;
    }

private:
    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    void SkipBlanks() {
        while (at_ < end_ && IsBlank(*at_))
            ++at_;
    }

    const char* at_;
    const char* end_;
};

// The && chain fixes the reading order and stops at the first part that fails, leaving the later
// coordinates unset.
bool ReadPoint(PortalText& text, float* point) {
    return text.Expect('(') && text.ReadDecimal(&point[0]) && text.ReadDecimal(&point[1]) &&
           text.ReadDecimal(&point[2]) && text.Expect(')');
}

bool AddPortalToLeaf(std::int32_t leaf, std::int32_t portal) {
    VisLeaf& l = gVis.leafs[static_cast<std::size_t>(leaf)];
    // The portal list is a fixed array inside VisLeaf, so the limit must be tested before the
    // write.
    if (l.numPortals == kMaxPortalsOnLeaf) {
        CompilerStop("Leaf with too many portals");
        return false;
    }
    l.portals[l.numPortals++] = portal;
    return true;
}

// Reads portal `n` into its winding and its two portals.
bool ReadPortal(PortalText& text, std::int32_t n) {
    std::int32_t count = 0, leafA = 0, leafB = 0;
    // The leaf numbers index gVis.leafs further down, and WindingPlaneVis needs three points, so
    // both are checked before any table is touched.
    if (!text.ReadInteger(&count) || !text.ReadInteger(&leafA) || !text.ReadInteger(&leafB) ||
        leafA < 0 || leafA >= gVis.numLeafs || leafB < 0 || leafB >= gVis.numLeafs || count < 3) {
        CompilerStop("LoadPortals: reading portal %i", n);
        return false;
    }
    // Must precede the loop below, which writes count points into a fixed array.
    if (count > kMaxVisWindingPoints) {
        CompilerStop("LoadPortals: portal %i has too many points", n);
        return false;
    }
    VisWinding& winding = gVis.windings[static_cast<std::size_t>(n)];
    // The winding is an element of a vector: this flag keeps FreeWindingVis from deleting it when
    // a clip gives it up.
    winding.fromFile = 1;
    winding.numPoints = count;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!ReadPoint(text, winding.points[i])) {
            CompilerStop("LoadPortals: reading portal %i", n);
            return false;
        }
    }
    VisPlane plane;
    WindingPlaneVis(&winding, &plane);

    // The forward portal leads from leafA into leafB and takes the winding's plane turned round:
    // (1, 0, 0) at 64 becomes (-1, 0, 0) at -64. The backward portal takes the plane as computed,
    // so each normal points into the leaf its portal leads to.
    VisPortal& forward = gVis.portals[static_cast<std::size_t>(2 * n)];
    forward.winding = &winding;
    forward.plane.normal[0] = -plane.normal[0];
    forward.plane.normal[1] = -plane.normal[1];
    forward.plane.normal[2] = -plane.normal[2];
    forward.plane.dist = -plane.dist;
    forward.leaf = leafB;
    // The list of a leaf holds the portals leading out of it, so leafA gets the forward portal
    // although that portal's own leaf field names leafB.
    if (!AddPortalToLeaf(leafA, 2 * n)) return false;

    VisPortal& backward = gVis.portals[static_cast<std::size_t>(2 * n + 1)];
    backward.winding = &winding;
    backward.plane = plane;
    backward.leaf = leafA;
    return AddPortalToLeaf(leafB, 2 * n + 1);
}

bool ReadWholeStream(std::FILE* stream, std::string* text) {
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
        text->append(buffer, got);
    // fread gives 0 both at the end of the file and on an error; only ferror tells them apart.
    return !std::ferror(stream);
}

}  // namespace

bool LoadPortals(const char* path) {
    std::string text;
    const bool fromInput = std::strcmp(path, "-") == 0;
    // Cleared so that a failure here is not explained by an older error; a failure that sets none
    // is reported as EIO.
    errno = 0;
    std::FILE* stream = fromInput ? stdin : OpenFileForReading(path, false);
    bool read = stream && ReadWholeStream(stream, &text);
    // Taken before fclose, which may change errno.
    const int error = errno != 0 ? errno : EIO;
    if (stream && !fromInput) std::fclose(stream);
    if (!read) {
        CompilerStop("LoadPortals: couldn't read %s: %s\n", path, std::strerror(error));
        return false;
    }
    return LoadPortalsFromText(text.data(), text.size());
}

bool LoadPortalsFromText(const char* data, std::size_t length) {
    // Starts from empty tables. A failure further on can leave them partly filled, until the
    // caller frees them or loads again.
    FreeVisTables();
    PortalText text(data, length);
    std::string magic;
    std::int32_t leafs = 0, portals = 0;
    if (!text.ReadWord(&magic, 79) || !text.ReadInteger(&leafs) || !text.ReadInteger(&portals)) {
        CompilerStop("LoadPortals: failed to read header");
        return false;
    }
    if (magic != "PRT1") {
        CompilerStop("LoadPortals: not a portal file");
        return false;
    }
    // A portal line takes at least 26 bytes ("3 0 0(0 0 0)(0 0 0)(0 0 0)"), and leaf n is BSP
    // leaf n + 1.
    constexpr std::size_t kShortestPortalLine = 26;
    // Bounds the portal count by the text's length before the tables are sized from it: a text of
    // 260 bytes can hold at most 10 portals, so a header claiming millions allocates nothing.
    if (leafs < 0 || portals < 0 ||
        static_cast<std::size_t>(portals) > length / kShortestPortalLine) {
        CompilerStop("LoadPortals: failed to read header");
        return false;
    }
    // Every leaf of the world gets a row: a file of other leafs than the world's would leave
    // rows pointing past the new visibility data.
    const std::int32_t worldLeafs = gBsp.numModels > 0 ? gBsp.models[0].visleafs : 0;
    if (leafs != worldLeafs) {
        CompilerStop("LoadPortals: %i portal leafs, but the BSP file's world has %i leafs", leafs,
                     worldLeafs);
        return false;
    }
    VisNote("%4i portalleafs\n", leafs);
    VisNote("%4i numportals\n", portals);

    gVis.numLeafs = leafs;
    gVis.numFilePortals = portals;
    // Rows are rounded up to whole 64-bit words: 100 leafs take 16 bytes, or 2 words, where 13
    // bytes would hold the bits.
    gVis.rowBytes = (leafs + 63) / 64 * 8;
    gVis.rowWords = gVis.rowBytes / 8;
    // All three vectors get their final size before the first portal is read, because ReadPortal
    // stores pointers to the windings. The empty values also start each portal as not flowed, with
    // null rows.
    gVis.portals.assign(static_cast<std::size_t>(2 * portals), VisPortal{});
    gVis.leafs.assign(static_cast<std::size_t>(leafs), VisLeaf{});
    gVis.windings.assign(static_cast<std::size_t>(portals), VisWinding{});
    for (std::int32_t n = 0; n < portals; ++n) {
        if (!ReadPortal(text, n)) return false;
    }
    return true;
}

void VisNote(const char* format, ...) {
    char text[kCompilerMessageBufferSize];
    std::va_list args;
    va_start(args, format);
    // Text longer than the buffer is cut; the extra line break is printed apart, so it is never
    // lost.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    CompilerPrintText(text);
    CompilerPrintText("\n");
}

void FreeVisTables() {
    // Assigning fresh tables gives the vectors' memory back, which clear() would not do. Pointers
    // got from LeafRow or held in a portal are invalid afterwards.
    gVis = VisTables{};
}

VisRowWord* LeafRow(std::int32_t leaf) {
    return gVis.leafRows.data() + static_cast<std::size_t>(leaf) * gVis.rowWords;
}
