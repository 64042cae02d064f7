// Documents whose compressed body would inflate to hundreds of megabytes: each is refused as
// damaged at its first inflated piece, without taking the memory its body claims.  This test runs
// under a memory limit (natively the sanitizer's limit on the resident size, set in the CMake
// file): a read that inflated the whole body before looking at it would pass it and end the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <zlib.h>

#include "../core/file_test_support.h"
#include "app/document.h"
#include "app/document_file.h"
#include "app/document_tags.h"
#include "core/array.h"
#include "core/file.h"
#include "core/read_budget.h"
#include "core/result.h"
#include "core/sanitizer.h"
#include "document_test_support.h"
#include "drawn_boxes.h"
#include "imported_objects.h"
#include "inflation_bombs.h"
#include "math/fixed.h"
#include "math/fixed_vector.h"
#include "model/document_growth.h"
#include "model/model_object.h"
#include "model/object_node.h"
#include "model/read_cost.h"
#include "peak_memory.h"
#include "stream_test_support.h"
#include "ui/alert_headless.h"
#include "ui/choose_file_headless.h"
#include "walk/model_holder.h"

namespace {

// A document of the current version whose compressed part holds `cmpd`.
Bytes CompressedDocument(const Bytes& cmpd) {
    return Chunk("MZW ", Join({{'K', 'M', 'D', 'L'},
                               Chunk("VERS", Be32(0x02000000)),
                               Chunk("CMPR", Join({Chunk("ZLIB", {}), Chunk("CMPD", cmpd)}))}));
}

// A read refused as damaged, or as past a bound of the whole read (the blocks of every object
// share one pool): never read, and never taken for a lack of the machine's memory.
bool IsRefused(std::int32_t result) {
    return result == kResultFailed || result == kResultPastBound;
}

std::int32_t ReadDocument(const Bytes& bytes) {
    DocumentPtr document = NewDocument();
    return ReadBytes(bytes, [&](K_Stream* s) { return document->ReadWrite(s); });
}

// The peak resident size since the last reset (ResetPeakResident), in bytes; -1 where the system
// does not tell it (only Linux does here).
std::int64_t PeakResidentBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
    return -1;
}

void ResetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// What reading a document took: its result, its time and the growth of the peak resident size
// (-1 where the system does not tell it), and the objects its world kept.
struct ReadCost {
    std::int32_t result = 0;
    double seconds = 0;
    std::int64_t peakGrowth = -1;
    std::int32_t objects = 0;
};

// The read's own budget, or one of `limits` given to the stream (a read keeps a budget its stream
// already carries).
ReadCost MeasuredRead(const Bytes& file, const ReadLimits* limits = nullptr) {
    DocumentPtr document = NewDocument();
    ResetPeakResident();
    const std::int64_t before = PeakResidentBytes();
    const auto start = std::chrono::steady_clock::now();
    ReadCost cost;
    ReadBudget budget(limits ? *limits : ReadLimits{});
    cost.result = ReadBytes(file, [&](K_Stream* s) {
        const ReadBudgetScope scope(s, limits ? &budget : nullptr);
        return document->ReadWrite(s);
    });
    cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (before >= 0) cost.peakGrowth = PeakResidentBytes() - before;
    cost.objects = document->World()->ChildCount();
    return cost;
}

// A body of `megabytes` at 250:1 that starts with one well-formed header of each of `tags`, each
// claiming all that follows it (a surface or a feature inside it first gives its 16-bit index).
Bytes NestedBomb(const std::vector<std::string>& tags, std::int64_t megabytes = 500) {
    const auto leadBytes = [&](std::size_t i) -> std::int64_t {
        return i + 1 < tags.size() && (tags[i] == "SURF" || tags[i] == "FEAT") ? 2 : 0;
    };
    std::int64_t headBytes = 0;
    for (std::size_t i = 0; i < tags.size(); ++i)
        headBytes += 8 + leadBytes(i);
    Bytes head;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        const std::int64_t claimed =
            headBytes - 8 - static_cast<std::int64_t>(head.size()) + (megabytes << 20);
        head = Join({head, Bytes(tags[i].begin(), tags[i].end()), Be32(claimed),
                     Bytes(static_cast<std::size_t>(leadBytes(i)), 0)});
    }
    return CompressedDocument(inflation_bombs::ZlibOfSparseBytes(megabytes, 1000, head));
}

// A flat triangle on the third axis, one unit thick, with its right angle at (x, y): an object
// that is kept.
Bytes TriangleOutline(std::int64_t x = 0, std::int64_t y = 0) {
    return Chunk("POLY", Join({Be16(0),
                               {3, 1},
                               Be16(0),
                               Be32(0x10000),
                               Be32(0),
                               Bytes(16, 0),
                               Be16(3),
                               Be32(x),
                               Be32(y),
                               Be32(x + 0x10000),
                               Be32(y),
                               Be32(x),
                               Be32(y + 0x10000)}));
}

// The chunk header of `tag` for `length` bytes of data.
Bytes Header(const std::string& tag, std::int64_t length) {
    return Join({Bytes(tag.begin(), tag.end()), Be32(length)});
}

// The zlib stream of `lead` and then a world of `objects` triangles, each with one `tag` block of
// `megabytes` (zeros with a byte every 1,000, under the ratio a body may inflate by).  An
// attachment block ('TDAT') is a list of one attachment whose value takes the megabytes (its
// key of two bytes keeps the chunk's length even).
Bytes WorldWithBlocks(std::int64_t objects, const std::string& tag, std::int64_t megabytes,
                      const Bytes& lead = {}) {
    static const Bytes megabyte = inflation_bombs::SparseMegabyte(1000);
    const Bytes outline = TriangleOutline();
    const Bytes blockHead = tag == "TDAT" ? Join({Be16(0),
                                                  Be32(1),
                                                  {'X', 'X', 'X', 'X'},
                                                  Be32(2),
                                                  {'k', 'k'},
                                                  Be32(megabytes << 20)})
                                          : Bytes();
    const std::int64_t blockBytes = static_cast<std::int64_t>(blockHead.size()) + (megabytes << 20);
    const std::int64_t objectBytes = static_cast<std::int64_t>(outline.size()) + 8 + blockBytes;
    const Bytes world = Join({lead, Header("ROOT", (8 + objectBytes) * objects)});
    const Bytes object =
        Join({Header("PRSM", objectBytes), outline, Header(tag, blockBytes), blockHead});
    std::vector<inflation_bombs::Part> parts = {{&world, 1}};
    for (std::int64_t k = 0; k < objects; ++k) {
        parts.push_back({&object, 1});
        parts.push_back({&megabyte, megabytes});
    }
    return inflation_bombs::ZlibOfParts(parts);
}

Bytes ObjectsWithBlocks(std::int64_t objects, const char* tag, std::int64_t megabytes) {
    return CompressedDocument(WorldWithBlocks(objects, tag, megabytes));
}

Bytes CompressedPart(const Bytes& cmpd) {
    return Chunk("CMPR", Join({Chunk("ZLIB", {}), Chunk("CMPD", cmpd)}));
}

// A document of the current version holding `parts` (each a 'CMPR' chunk) one after another.
Bytes DocumentOfParts(const std::vector<Bytes>& parts) {
    Bytes body = Join({{'K', 'M', 'D', 'L'}, Chunk("VERS", Be32(0x02000000))});
    for (const Bytes& part : parts)
        body.insert(body.end(), part.begin(), part.end());
    return Chunk("MZW ", body);
}

// `count` compressed parts one after another, each a world of 2 objects with a data block of
// 8 MB.
Bytes PartsOneAfterAnother(std::int32_t count) {
    const Bytes part = CompressedPart(WorldWithBlocks(2, "DATA", 8));
    return DocumentOfParts(std::vector<Bytes>(static_cast<std::size_t>(count), part));
}

// Compressed parts `depth` deep, each holding the next one and then a world of 2 objects with a
// data block of 8 MB.
Bytes PartsOneInsideAnother(std::int32_t depth) {
    Bytes part = CompressedPart(WorldWithBlocks(2, "DATA", 8));
    for (std::int32_t level = 1; level < depth; ++level)
        part = CompressedPart(WorldWithBlocks(2, "DATA", 8, part));
    return DocumentOfParts({part});
}

// Small compressed parts `depth` deep, the innermost a world of one triangle.
Bytes SmallPartsOneInsideAnother(std::int32_t depth) {
    Bytes part = CompressedPart(
        inflation_bombs::ZlibOfRepeats(Chunk("ROOT", Chunk("PRSM", TriangleOutline())), 1));
    for (std::int32_t level = 1; level < depth; ++level)
        part = CompressedPart(inflation_bombs::ZlibOfRepeats(part, 1));
    return DocumentOfParts({part});
}

// One object, a mesh of the 8 corners of a cube whose `polygons` name `corners` corners each
// (the cube's corners in turn, a random one every 300, under the ratio a body may inflate by).
Bytes CubeMesh(std::int32_t polygons, std::int32_t corners) {
    Bytes vertices;
    for (const std::int32_t x : {0, 64})
        for (const std::int32_t y : {0, 64})
            for (const std::int32_t z : {0, 64})
                vertices = Join({vertices, Be32(x << 16), Be32(y << 16), Be32(z << 16)});
    std::mt19937 random(2);
    Bytes polygon = Be16(corners);
    for (std::int32_t k = 0; k < corners; ++k) {
        const Bytes corner = Be16(k % 300 == 299 ? static_cast<std::int32_t>(random() % 8) : k % 8);
        polygon.insert(polygon.end(), corner.begin(), corner.end());
    }
    const std::int64_t meshBytes = 2 + static_cast<std::int64_t>(vertices.size()) + 2 +
                                   static_cast<std::int64_t>(polygon.size()) * polygons;
    const Bytes head = Join({Header("ROOT", 16 + meshBytes), Header("PRSM", 8 + meshBytes),
                             Header("MESH", meshBytes), Be16(8), vertices, Be16(polygons)});
    return CompressedDocument(inflation_bombs::ZlibOfParts({{&head, 1}, {&polygon, polygons}}));
}

// A mesh of `kCount` vertices on a grid and as many polygons of 8 corners: at its own bound with
// 32,767.
template <std::int32_t kCount>
Bytes MeshOfEightCorners() {
    Bytes mesh;
    const auto add = [&mesh](const Bytes& bytes) {
        mesh.insert(mesh.end(), bytes.begin(), bytes.end());
    };
    add(Be16(kCount));
    for (std::int32_t j = 0; j < kCount; ++j)
        add(Join({Be32((j % 64) << 16), Be32((j / 64 % 64) << 16), Be32((j / 4096) << 16)}));
    add(Be16(kCount));
    for (std::int32_t t = 0; t < kCount; ++t) {
        add(Be16(8));
        for (std::int32_t k = 0; k < 8; ++k)
            add(Be16((8 * t + k) % 4096));
    }
    return Chunk("MESH", mesh);
}

// A world of `count` flat triangles, each at its own place, compressed or plain (version 1).
Bytes ManyTriangles(std::int64_t count, bool compressed) {
    Bytes objects;
    for (std::int64_t i = 0; i < count; ++i) {
        const std::int64_t x = (i % 1000) * 0x30000;
        const std::int64_t y = (i / 1000) * 0x30000;
        const Bytes outline = TriangleOutline(x, y);
        const Bytes prism = Chunk("PRSM", outline);
        objects.insert(objects.end(), prism.begin(), prism.end());
    }
    const Bytes world = Chunk("ROOT", objects);
    if (compressed) return CompressedDocument(inflation_bombs::ZlibOfRepeats(world, 1));
    return Chunk("MZW ", Join({{'K', 'M', 'D', 'L'}, Chunk("VERS", Be32(0x01000000)), world}));
}

// Reads the file under `limits` instead of a read's own: a read keeps a budget its stream
// already carries.
std::int32_t ReadUnder(const Bytes& file, const ReadLimits& limits, std::int32_t* objects,
                       std::int64_t* cost = nullptr) {
    DocumentPtr document = NewDocument();
    ReadBudget budget(limits);
    const std::int32_t result = ReadBytes(file, [&](K_Stream* s) {
        const ReadBudgetScope scope(s, &budget);
        return document->ReadWrite(s);
    });
    *objects = document->World()->ChildCount();
    if (cost) *cost = budget.CostBytes();
    return result;
}

std::string FormName(const std::vector<std::string>& tags) {
    std::string form;
    for (const std::string& tag : tags)
        form += tag + " ";
    return form;
}

}  // namespace

TEST(DocumentBombTest, ABodyThatIsNoChunksIsRefusedAtOnce) {
    const struct {
        const char* what;
        Bytes cmpd;
    } cases[] = {
        // 2 MB inflating to 500 MB at 250:1, under the ratio a chunk may inflate by.
        {"zeros with a byte every 1,000", inflation_bombs::ZlibOfSparseBytes(500, 1000)},
        // Half a megabyte, which may inflate to 128 MB.
        {"zeros", inflation_bombs::ZlibOfZeros(std::int64_t{512} << 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadDocument(CompressedDocument(c.cmpd)), -1);  // damaged, not short of memory
    }
}

// A body that starts with one well-formed chunk claiming all of its 500 MB: whatever the tag, the
// chunk cannot hold that much, and the document is refused at its first inflated piece.
TEST(DocumentBombTest, OneWellFormedChunkHeaderCannotMakeTheBodyInflate) {
    for (const char* tag : {"ABCD", "KPRF", "PREF", "LAYR", "TXTB"}) {
        SCOPED_TRACE(tag);
        const ReadCost cost = MeasuredRead(NestedBomb({tag}));
        EXPECT_EQ(cost.result, -1);
        EXPECT_LT(cost.seconds, 0.5);
        EXPECT_LT(cost.peakGrowth, std::int64_t{64} << 20);
    }
}

// Every tag the reader knows, and one it does not, as the leaf claiming the body inside the world,
// an object, a group, a surface, a feature and containers nested to the depth the check follows
// and one past it: no chunk the reader takes can hold that much where it stands (a shape or an
// attachment list no more than its own counts need), and a chunk it does not take there is passed
// over within a small allowance.  The bodies are of 96 MB, past the growth allowed.
TEST(DocumentBombTest, EveryTagClaimingTheBodyInsideContainersIsRefused) {
    const char* const tags[] = {
        "ABCD", "NAME", "DATA", "UNIT", "LGHT", "COLR", "PLGR", "POLY", "MESH", "SLIC", "PLTX",
        "SURF", "POSN", "VRAN", "TDAT", "PRSM", "PGRP", "CONN", "LOCK", "RIGD", "LNUM", "ELGT",
        "ESLC", "SUTX", "SFTX", "TXID", "TXOD", "TATR", "SUGR", "MZWD", "MZPL", "FEAT", "PREF",
        "CPRF", "KPRF", "LAYR", "TRAC", "CRED", "VWPT", "TXTB", "CMPR", "VERS", "ROOT"};
    const std::vector<std::vector<std::string>> containers = {{"ROOT"},
                                                              {"ROOT", "PRSM"},
                                                              {"ROOT", "PGRP"},
                                                              {"ROOT", "PRSM", "SURF"},
                                                              {"ROOT", "PRSM", "SURF", "FEAT"}};
    // Containers as deep as the check follows them, and one deeper, around a few leaves.
    std::vector<std::vector<std::string>> forms;
    for (const auto& around : containers) {
        for (const char* tag : tags) {
            forms.push_back(around);
            forms.back().push_back(tag);
        }
    }
    for (const std::size_t depth : {64, 65}) {
        for (const char* tag : {"ABCD", "NAME", "MESH", "SURF", "TDAT", "PRSM"}) {
            forms.push_back({"ROOT"});
            forms.back().resize(depth, "PRSM");
            forms.back().push_back(tag);
        }
    }
    double slowest = 0;
    std::int64_t largest = 0;
    for (const auto& form : forms) {
        SCOPED_TRACE(FormName(form));
        const ReadCost cost = MeasuredRead(NestedBomb(form, 96));
        EXPECT_PRED1(IsRefused, cost.result);
        EXPECT_LT(cost.seconds, 0.5);
        EXPECT_LT(cost.peakGrowth, std::int64_t{64} << 20);
        slowest = std::max(slowest, cost.seconds);
        largest = std::max(largest, cost.peakGrowth);
    }
    std::printf("slowest refusal %.3f s, largest growth of the peak resident size %" PRId64 " KB\n",
                slowest, largest / 1024);
}

// Many chunks of one tag in one container, each within what one such chunk may hold: a tag that
// its container's reader takes once is bounded once, so the repeats are refused at the first
// header past that bound.
TEST(DocumentBombTest, RepeatedChunksOfOneTagCannotMakeTheBodyInflate) {
    constexpr std::int64_t kChunkMegabytes = 16;
    constexpr std::int64_t kChunks = 30;
    const Bytes megabyte = inflation_bombs::SparseMegabyte(1000);
    const struct {
        std::vector<std::string> containers;
        const char* tag;
        // Past the pool of blocks that every object of the read shares, or past the chunk's own
        // bound (damage).
        std::int32_t result;
    } cases[] = {{{"ROOT", "PRSM"}, "DATA", kResultPastBound},
                 {{"ROOT", "PRSM"}, "NAME", kResultPastBound},
                 {{"ROOT"}, "TDAT", kResultFailed},
                 {{"ROOT", "PRSM", "SURF"}, "VRAN", kResultPastBound},
                 {{"ROOT", "PRSM", "SURF", "FEAT"}, "DATA", kResultPastBound}};
    for (const auto& c : cases) {
        SCOPED_TRACE(FormName(c.containers) + c.tag);
        // 30 chunks of 16 MB, zeros with a byte every 1,000, after a surface's or a feature's
        // index.
        const Bytes header = Join({Bytes(c.tag, c.tag + 4), Be32(kChunkMegabytes << 20)});
        std::int64_t length = (8 + (kChunkMegabytes << 20)) * kChunks;
        Bytes head;
        for (auto tag = c.containers.rbegin(); tag != c.containers.rend(); ++tag) {
            const bool indexed = *tag == "SURF" || *tag == "FEAT";
            length += indexed ? 2 : 0;
            head = Join(
                {Bytes(tag->begin(), tag->end()), Be32(length), Bytes(indexed ? 2 : 0, 0), head});
            length += 8;
        }
        std::vector<inflation_bombs::Part> parts = {{&head, 1}};
        for (std::int64_t k = 0; k < kChunks; ++k) {
            parts.push_back({&header, 1});
            parts.push_back({&megabyte, kChunkMegabytes});
        }
        const ReadCost cost = MeasuredRead(CompressedDocument(inflation_bombs::ZlibOfParts(parts)));
        EXPECT_EQ(cost.result, c.result);
        EXPECT_LT(cost.peakGrowth, std::int64_t{64} << 20);
        std::printf("%s%s x 30 refused in %.3f s, peak resident size +%" PRId64 " KB\n",
                    FormName(c.containers).c_str(), c.tag, cost.seconds, cost.peakGrowth / 1024);
    }
}

// The name, data and anchor blocks of every object count against one budget of the whole body,
// and a mesh's polygons name no more corners than its vertices can make: 30 objects each with a
// block of 16 MB, and one mesh of 8 vertices whose polygons claim 537 MB of corners, are refused
// at the first header past the budget (the blocks) or the first count past the bound (the
// corners), while blocks filling the budget exactly and a mesh of as many corners as it may have
// are read.
TEST(DocumentBombTest, TheBlocksOfTheWholeBodyAndAMeshsCornersAreBounded) {
    constexpr std::int64_t kBudgetMegabytes = K_ModelObject::kMostBlockBytes >> 20;
    // Each file is made when its case runs, so that the files of the others take no memory.
    const struct {
        const char* what;
        std::function<Bytes()> file;
        std::int32_t result;
        std::int32_t objects;
    } cases[] = {
        {"30 objects with a data block of 16 MB", [] { return ObjectsWithBlocks(30, "DATA", 16); },
         kResultPastBound, 0},
        {"30 objects with a name block of 16 MB", [] { return ObjectsWithBlocks(30, "NAME", 16); },
         kResultPastBound, 0},
        {"30 objects with an anchor of 16 MB", [] { return ObjectsWithBlocks(30, "VRAN", 16); },
         kResultPastBound, 0},
        {"blocks filling the budget",
         [] { return ObjectsWithBlocks(2, "DATA", kBudgetMegabytes / 2); }, 0, 2},
        {"a mesh of 8 vertices and 8,191 polygons of 32,767 corners",
         [] { return CubeMesh(8191, 32767); }, -1, 0},
        {"a mesh of 8 vertices and 64 corners", [] { return CubeMesh(16, 4); }, 0, 1},
        {"a mesh of 8 vertices and 65 corners", [] { return CubeMesh(13, 5); }, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes file = c.file();
        const ReadCost cost = MeasuredRead(file);
        EXPECT_EQ(cost.result, c.result);
        EXPECT_EQ(cost.objects, c.objects);
        EXPECT_LT(cost.peakGrowth, std::int64_t{96} << 20);
        std::printf("%s: %zu bytes read in %.3f s, peak resident size +%" PRId64 " KB\n", c.what,
                    file.size(), cost.seconds, cost.peakGrowth / 1024);
    }
}

// A chunk the reader does not know is passed over beside what it knows; a body of nothing it
// knows, or where every object is left out, is damaged, not an empty document.
TEST(DocumentBombTest, ABodyOfNothingTheReaderKnowsIsRefused) {
    const Bytes unknown = Chunk("ABCD", Bytes(100, 7));
    const Bytes layers = Chunk("LAYR", Be16(0));
    // A triangle; an object of nothing but a name.
    const Bytes prism = Chunk("PRSM", TriangleOutline());
    const Bytes named = Chunk("PRSM", Chunk("NAME", Bytes(4, 'a')));
    const struct {
        const char* what;
        Bytes body;
        std::int32_t result;
    } cases[] = {
        {"an unknown chunk alone", unknown, -1},
        {"two unknown chunks", Join({unknown, Chunk("WXYZ", {})}), -1},
        {"an unknown chunk beside the layers", Join({unknown, layers}), 0},
        {"a world holding nothing known", Chunk("ROOT", Chunk("PRSM", unknown)), -1},
        {"a world holding its colours", Chunk("ROOT", Join({unknown, Chunk("COLR", Bytes(16, 0))})),
         0},
        {"a world holding a shape, which only an object takes",
         Chunk("ROOT", Chunk("MESH", Join({Be16(0), Be16(0)}))), -1},
        {"a world whose only object is left out", Chunk("ROOT", named), -1},
        {"a world keeping one of its two objects", Chunk("ROOT", Join({named, prism})), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadDocument(CompressedDocument(inflation_bombs::ZlibOfRepeats(c.body, 1))),
                  c.result);
    }
}

// One read of a document has one budget, however its bytes are laid out: blocks of every tag
// the reader keeps (here attachments) in every object, and every byte inflated from compressed
// parts one after another or one inside another, each part within what it may hold alone.  Each
// form would inflate to about 480 MB and is refused once its blocks pass the one pool, before
// its memory grows by more than a few dozen megabytes; parts nested deeper than the reader
// allows are refused whatever they hold.  The attachments' share of a read holds over 55,000
// imported entities, more than the sanitized build may take here: that form is read under a
// share of 32 MB given to the stream.
TEST(DocumentBombTest, TheWholeReadIsBoundedHoweverItsPartsAreLaidOut) {
    ReadLimits smallAttachmentShare = K_ModelObject::ReadLimitsOfOneRead();
    smallAttachmentShare.attachmentBytes = std::int64_t{32} << 20;
    const struct {
        const char* what;
        std::function<Bytes()> file;
        std::int32_t result;
        const ReadLimits* limits = nullptr;
    } cases[] = {
        {"30 objects each with an attachment of 15 MB",
         [] { return ObjectsWithBlocks(30, "TDAT", 15); }, kResultPastBound, &smallAttachmentShare},
        {"30 compressed parts one after another, each 2 x 8 MB of data",
         [] { return PartsOneAfterAnother(30); }, kResultPastBound},
        {"compressed parts 30 deep, each 2 x 8 MB of data",
         [] { return PartsOneInsideAnother(30); }, kResultPastBound},
        {"two compressed parts one after another, each 1 x 8 MB of data",
         [] {
             const Bytes part = CompressedPart(WorldWithBlocks(1, "DATA", 8));
             return DocumentOfParts({part, part});
         },
         0},
        {"compressed parts as deep as they may nest, each small",
         [] { return SmallPartsOneInsideAnother(K_ModelObject::kMostCompressedPartDepth); }, 0},
        {"compressed parts one deeper",
         [] { return SmallPartsOneInsideAnother(K_ModelObject::kMostCompressedPartDepth + 1); },
         kResultPastBound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes file = c.file();
        const ReadCost cost = MeasuredRead(file, c.limits);
        EXPECT_EQ(cost.result, c.result);
        EXPECT_LT(cost.peakGrowth, std::int64_t{96} << 20);
        std::printf(
            "%s: %zu bytes, result %d, %d objects, %.3f s, peak resident size +%" PRId64 " KB\n",
            c.what, file.size(), cost.result, cost.objects, cost.seconds, cost.peakGrowth / 1024);
    }
}

// What one read builds is bounded by what it costs, compressed or not: a document of as many
// triangles as a cost share holds reads, and one of one more is refused as past the bound of
// one read (not as a lack of the machine's memory).  Here under a small share given to the stream,
// everywhere; the read's own bound in the optimised flavours (the sanitized build would take a
// gigabyte and half a minute), where reading that many stays within a memory limit.
TEST(DocumentBombTest, OneReadBuildsAtMostWhatItsCostShareHolds) {
    // A world of n triangles costs a + b n: what its own lists take, and each triangle.
    const ReadLimits unbounded;
    std::int64_t one = 0;
    std::int64_t two = 0;
    std::int32_t objects = 0;
    ASSERT_EQ(ReadUnder(ManyTriangles(1, true), unbounded, &objects, &one), 0);
    ASSERT_EQ(ReadUnder(ManyTriangles(2, true), unbounded, &objects, &two), 0);
    const std::int64_t each = two - one;
    const std::int64_t world = one - each;
    ASSERT_GT(each, 0);
    ReadLimits limits = K_ModelObject::ReadLimitsOfOneRead();
    limits.costBytes = world + 1000 * each;
    for (const bool compressed : {true, false}) {
        SCOPED_TRACE(compressed ? "compressed" : "plain");
        EXPECT_EQ(ReadUnder(ManyTriangles(1000, compressed), limits, &objects), 0);
        EXPECT_EQ(objects, 1000);
        EXPECT_EQ(ReadUnder(ManyTriangles(1001, compressed), limits, &objects), kResultPastBound);
    }
#ifdef MW_ADDRESS_SANITIZER
    GTEST_SKIP() << "the read's own share is read in the optimised flavours";
#endif
    // The read's own bound is what it holds, metered: as many triangles as the estimate holds at
    // the bound read (the estimate never says less than the read holds), and 250,000 are refused
    // for their size.
    const std::int64_t most = (K_ModelObject::kMostReadCost - world) / each;
    const ReadCost atBound = MeasuredRead(ManyTriangles(most, true));
    EXPECT_EQ(atBound.result, 0);
    EXPECT_EQ(atBound.objects, most);
    const ReadCost pastBound = MeasuredRead(ManyTriangles(250000, true));
    EXPECT_EQ(pastBound.result, kResultPastBound);
    const std::int64_t peak = PeakMemoryBytes();
    EXPECT_LT(peak, std::int64_t{1024} << 20) << "peak memory " << (peak >> 20) << " MB";
    std::printf("%lld triangles read in %.1f s, 250,000 refused in %.1f s\n",
                static_cast<long long>(most), atBound.seconds, pastBound.seconds);
}

// Meshes at their own bound (32,767 vertices and as many polygons of 8 corners, some 12 MB once
// built from under 1 MB of body) are charged before they are made, however the parts holding
// them are laid out: in one part, in parts one inside another, in parts one after another, the
// read stops at the first mesh past its cost share, with no more than that share built.  Here
// under a share of one such mesh given to the stream; the sanitized build, which takes several
// times the memory for each of the many small blocks, reads meshes of an eighth of the bound.
TEST(DocumentBombTest, MeshesAtTheirBoundAreChargedBeforeTheyAreMade) {
#ifdef MW_ADDRESS_SANITIZER
    constexpr std::int32_t kCount = 4096;
#else
    constexpr std::int32_t kCount = 32767;
#endif
    const Bytes mesh = Chunk("PRSM", MeshOfEightCorners<kCount>());
    const auto world = [&](std::int32_t meshes) {
        Bytes objects;
        for (std::int32_t i = 0; i < meshes; ++i)
            objects.insert(objects.end(), mesh.begin(), mesh.end());
        return Chunk("ROOT", objects);
    };
    const auto part = [](const Bytes& body) {
        return CompressedPart(inflation_bombs::ZlibOfRepeats(body, 1));
    };
    ReadLimits limits = K_ModelObject::ReadLimitsOfOneRead();
    limits.costBytes = WorldReadCost() + ObjectReadCost() +
                       ShapeReadCost({kCount, kCount, 8 * kCount, 0, kCount}) +
                       (std::int64_t{1} << 20);
    const struct {
        const char* what;
        std::function<Bytes()> file;
        std::int32_t result;
        std::int32_t objects;  // made when the read ends: a refused one's the caller drops
    } cases[] = {
        {"a mesh in one part", [&] { return DocumentOfParts({part(world(1))}); }, 0, 1},
        {"10 meshes in one part", [&] { return DocumentOfParts({part(world(10))}); },
         kResultPastBound, 1},
        {"parts 7 deep, each with a mesh",
         [&] {
             Bytes nested = part(world(1));
             for (std::int32_t level = 1; level < 7; ++level)
                 nested = part(Join({nested, world(1)}));
             return DocumentOfParts({nested});
         },
         kResultPastBound, 1},
        {"8 parts one after another, each with a mesh",
         [&] { return DocumentOfParts(std::vector<Bytes>(8, part(world(1)))); }, kResultPastBound,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes file = c.file();
        const ReadCost cost = MeasuredRead(file, &limits);
        EXPECT_EQ(cost.result, c.result);
        EXPECT_EQ(cost.objects, c.objects);
        EXPECT_LT(cost.peakGrowth, std::int64_t{110} << 20);
        std::printf("%s: %zu bytes, result %d, %.3f s, peak resident size +%" PRId64 " KB\n",
                    c.what, file.size(), cost.result, cost.seconds, cost.peakGrowth / 1024);
    }
}

namespace {

// A document of `count` boxes drawn apart on a grid, each on the first layer, as the program
// saves them.
Bytes DrawnBoxes(std::int32_t count) {
    DocumentPtr document = NewDocument();
    AddBoxesApart(document.get(), count);
    std::int32_t result = -1;
    Bytes bytes = WriteBytes([&](K_Stream* s) { return document->ReadWrite(s); }, &result);
    EXPECT_EQ(result, 0);
    return bytes;
}

Bytes ImportedObjects(std::int32_t count) {
    return ImportedObjectsOf(MW_IMPORTED_LEVEL, count);
}

// Reads the file under the limits of one read, as File > Open does; the read's result, the
// objects its world kept and the memory it held at its most, which the estimate of what it read
// never says less than.
std::int32_t ReadMetered(const Bytes& file, std::int32_t* objects, std::int64_t* peak,
                         std::int64_t* estimated = nullptr) {
    DocumentPtr document = NewDocument();
    ReadBudget budget(K_ModelObject::ReadLimitsOfOneRead());
    const std::int32_t result = ReadBytes(file, [&](K_Stream* s) {
        const ReadBudgetScope scope(s, &budget);
        return document->ReadWrite(s);
    });
    *objects = document->World()->ChildCount();
    *peak = budget.MemoryPeakBytes();
    // The measure edits and Save judge the document by: never less than the read, nor more
    // than a quarter above it.
    const std::int64_t measure = MeasureReadTake(document->World()).costBytes;
    EXPECT_GE(measure, *peak);
    EXPECT_LE(measure, *peak + *peak / 4);
    if (estimated) *estimated = measure;
    return result;
}

// The documents users make open whole under the bound of one read: 64,000 and 100,000 boxes
// drawn apart, and 40,000 and 45,000 brushes and entities of an imported level with their keys. The
// optimised flavours read them whole; the sanitized build, which runs under a memory limit
// here and whose blocks each carry the sanitizer's own, reads 500 and 1,000 of each and checks
// that the bound holds what the whole number takes at that rate.
TEST(DocumentBombTest, TheLargestDocumentsUsersMakeOpenWhole) {
    const struct {
        const char* what;
        std::function<Bytes(std::int32_t)> file;
        std::int32_t count;
        bool edited;  // the measure that holds edits lets the document grow to this
    } cases[] = {
        {"boxes drawn apart", DrawnBoxes, 64000, true},
        {"boxes drawn apart", DrawnBoxes, 100000, true},
        {"imported brushes and entities", ImportedObjects, 40000, true},
        {"imported brushes and entities", ImportedObjects, 45000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.count));
        std::int32_t objects = 0;
        std::int64_t peak = 0;
#ifdef MW_ADDRESS_SANITIZER
        std::int64_t half = 0;
        std::int64_t halfEstimate = 0;
        std::int64_t estimate = 0;
        ASSERT_EQ(ReadMetered(c.file(500), &objects, &half, &halfEstimate), 0);
        ASSERT_EQ(ReadMetered(c.file(1000), &objects, &peak, &estimate), 0);
        EXPECT_EQ(objects, 1000);
        const std::int64_t whole = peak + (peak - half) * (c.count - 1000) / 500;
        EXPECT_LT(whole, K_ModelObject::kMostReadCost);
        if (c.edited) {
            EXPECT_LT(estimate + (estimate - halfEstimate) * (c.count - 1000) / 500,
                      K_ModelObject::kMostReadCost);
        }
        std::printf("%s: %d would hold %lld MB\n", c.what, c.count,
                    static_cast<long long>(whole >> 20));
#else
        const Bytes file = c.file(c.count);
        const auto start = std::chrono::steady_clock::now();
        std::int64_t estimate = 0;
        EXPECT_EQ(ReadMetered(file, &objects, &peak, &estimate), 0);
        EXPECT_EQ(objects, c.count);
        if (c.edited) {
            EXPECT_LT(estimate, K_ModelObject::kMostReadCost);
        }
        std::printf("%s: %d read in %.1f s holding %lld MB\n", c.what, c.count,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                    static_cast<long long>(peak >> 20));
#endif
    }
}

// A document frame as the file commands see it, on a file of its own.
class FileFrame : public K_DocumentFileHost {
public:
    explicit FileFrame(const std::string& path)
        : file_(NewFile(kFileSaveOnce, kDocumentFileType, kMazewrightCreator, kDocumentFilter,
                        "Open")) {
        K_Path record;
        record.SetText(path.c_str());
        file_->SetPath(record);
        ReplaceDocument();
    }
    ~FileFrame() override {
        document_->Free();
        file_->Destroy();
    }
    K_Document* FileDocument() override { return document_; }
    K_File* FrameFile() override { return file_; }
    void SetFrameFile(K_File* file) override { file_ = file; }
    void GetFrameTitle(char* buffer) override { std::snprintf(buffer, 256, "%s", title_.c_str()); }
    void SetFrameTitle(const char* title) override {
        title_ = title;
        file_->SetName(title);
    }
    std::int32_t FrameUntitled() override { return untitled_; }
    void SetFrameUntitled(std::int32_t untitled) override { untitled_ = untitled; }
    void ReplaceDocument() override {
        if (document_) document_->Free();
        document_ = new K_Document;
        document_->Init();
    }
    void OpenInAnotherFrame(std::int32_t) override {}
    std::int32_t ImportQuakeMap(K_File*) override { return 0; }

private:
    K_File* file_;
    K_Document* document_ = nullptr;
    std::string title_ = "Untitled";
    std::int32_t untitled_ = 1;
};

// 45,000 brushes and entities of an imported level open with File > Open and are saved with
// Save As, which reads its file back as Open does and keeps it: the document whole, and the
// file it wrote read again whole.  The sanitized build opens and saves 1,000 of them (the
// documents above show that 45,000 hold less than the bound at that rate).
TEST(DocumentBombTest, AnImportedLevelOf45000ObjectsOpensAndSaves) {
#ifdef MW_ADDRESS_SANITIZER
    constexpr std::int32_t kCount = 1000;
#else
    constexpr std::int32_t kCount = 45000;
#endif
    const file_test::TempFolder folder;
    folder.Write("LEVEL.MZW", ImportedObjects(kCount));
    FileFrame frame(folder.Path("LEVEL.MZW"));
    std::int32_t code = 0;
    ASSERT_EQ(OpenDocumentByMode(frame, kOpenByName, &code), 0);
    EXPECT_EQ(code, kTransferDone);
    EXPECT_EQ(frame.FileDocument()->World()->ChildCount(), kCount);
    ResetHeadlessAlerts();
    QueueChosenFile(folder.Path("SAVED.MZW").c_str());
    frame.FileDocument()->SetModified(1);
    EXPECT_EQ(SaveDocumentAs(frame, kSaveAsNew), 0);
    EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{});
    FileFrame again(folder.Path("SAVED.MZW"));
    EXPECT_EQ(OpenDocumentByMode(again, kOpenByName, &code), 0);
    EXPECT_EQ(again.FileDocument()->World()->ChildCount(), kCount);
}

// A document of 45,000 imported brushes and entities, which File > Open reads, still grows as the
// commands grow it: the measure that holds them lets one more object in (a drawing, a Duplicate
// of one), and another imported level of LibreQuake's size (7,149 objects, as Quake Import
// charges each object it builds).  The sanitized build reads 1,000 of them and 500, and holds
// the measure of 45,000 at that rate to the same room.
TEST(DocumentBombTest, FortyFiveThousandImportedObjectsStillGrowByAnObjectAndAnotherLevel) {
    constexpr std::int32_t kLevel = 7149;
    const auto read = [](std::int32_t count) {
        DocumentPtr document = NewDocument();
        const Bytes file = ImportedObjects(count);
        EXPECT_EQ(ReadBytes(file, [&](K_Stream* s) { return document->ReadWrite(s); }), 0);
        return document;
    };
#if defined(__SANITIZE_ADDRESS__)
    const std::int64_t half = MeasureReadTake(read(500)->World()).costBytes;
    const std::int64_t whole = MeasureReadTake(read(1000)->World()).costBytes;
    const std::int64_t each = (whole - half) / 500;
    EXPECT_LT(whole + each * (45000 - 1000 + 1 + kLevel), K_ModelObject::kMostReadCost);
#else
    DocumentPtr document = read(45000);
    DocumentPtr level = read(kLevel);
    DocumentGrowth growth(document->World());
    EXPECT_TRUE(growth.Holds());
    const K_ModelObject* levelWorld = level->World();
    // One object more: a copy of the document's first.
    EXPECT_TRUE(growth.Charge(document->World()->ChildAt(0)));
    for (std::int32_t i = 0; i < levelWorld->ChildCount(); ++i)
        ASSERT_TRUE(growth.Charge(levelWorld->ChildAt(i))) << i;
    EXPECT_TRUE(growth.Holds());
#endif
}

}  // namespace
