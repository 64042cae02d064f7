// The BSP compiler's driver and the clip-hull files.
#include "compilers/qbsp/qbsp_main.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_files.h"
#include "compilers/common/compiler_text.h"
#include "compilers/common/output_file.h"
#include "compilers/common/work_threads.h"
#include "compilers/qbsp/brush.h"
#include "compilers/qbsp/bsp_emit.h"
#include "compilers/qbsp/csg.h"
#include "compilers/qbsp/face_edges.h"
#include "compilers/qbsp/hull_outputs.h"
#include "compilers/qbsp/map_parser.h"
#include "compilers/qbsp/outside_fill.h"
#include "compilers/qbsp/plane_table.h"
#include "compilers/qbsp/portals.h"
#include "compilers/qbsp/qbsp_messages.h"
#include "compilers/qbsp/solid_bsp.h"
#include "compilers/qbsp/text_output.h"
#include "compilers/qbsp/texture_lump.h"
#include "compilers/qbsp/tjunction.h"
#include "core/file_replace.h"

namespace {

// ---- Run state -----------------------------------------------------------------------------

struct RunFiles {
    TextureWadFiles wads;
    std::string bsp;
    std::string hullBase;  // the BSP path with ".h0"; its last character is the hull number
    std::string portals;
    std::string leak;
};
RunFiles gFiles;
// The hull the calling thread builds.
thread_local std::int32_t gHull = 0;

// While the hulls are built on several threads: the brush entities' "model" keys were set
// beforehand, and each entity's pairs as the first pass would print them before setting its
// key (empty for the sequential passes).
bool gModelsNamed = false;
std::vector<CapturedMessages> gFirstPassPairs;

// The brushes of one hull loaded while the plane table was filled, for the hull's thread to go
// on with instead of loading them again: each entity's set (null for an entity without one)
// with the texts its load printed, in pools the hull's thread takes over.
struct PreparedHull {
    HandedRecordPools pools;
    std::vector<BrushSet*> sets;
    std::vector<CapturedMessages> texts;

    ~PreparedHull() {
        pools.Enter();
        for (BrushSet* set : sets)
            FreeBrushSet(set);
        pools.Leave();
    }
};
// The prepared hull by turn while the hulls are built side by side, and the calling thread's.
std::unique_ptr<PreparedHull> gPreparedHulls[3];
thread_local PreparedHull* tPreparedHull = nullptr;

// The entity's brushes in the calling thread's hull: the prepared set when there is one (its
// texts printed as the load printed them), else loaded now.
BrushSet* LoadHullBrushes(std::int32_t entity) {
    PreparedHull* prepared = tPreparedHull;
    const auto at = static_cast<std::size_t>(entity);
    if (!prepared || at >= prepared->sets.size() || !prepared->sets[at])
        return Brush_LoadEntity(entity, gHull);
    BrushSet* set = prepared->sets[at];
    prepared->sets[at] = nullptr;
    ReplayCapturedMessages(prepared->texts[at]);
    gCurrentBrushSet = set;
    return set;
}

// The caller's print hook, whether the run printed a text that reads as an error, and the first
// such text with the brush it is about.
CompilerPrintHook gCallerPrintHook = nullptr;
bool gErrorPrinted = false;
std::string gFirstError;

void RunPrintHook(const char* text) {
    if (ClassifyBspMessage(text) == BspMessageKind::kError) {
        if (!gErrorPrinted) gFirstError = DescribeReport(text, CompilerMessageBrushLine());
        gErrorPrinted = true;
    }
    if (gCallerPrintHook) {
        gCallerPrintHook(text);
    } else {
        std::fputs(text, stdout);
    }
}

std::string WithExtension(const char* path, const char* extension) {
    std::string result(path);
    RemoveExtension(result);
    return result + extension;
}

std::string ClipHullPath(std::int32_t hull) {
    std::string path = gFiles.hullBase;
    if (!path.empty()) path.back() = static_cast<char>('0' + hull);
    return path;
}

void ResetRun() {
    ClearCompilerStop();
    ResetMapTables();
    ResetBrushPlanes();
    ReleaseUnexpandedBrushes();
    ReleasePrebuiltBrushes();
    ClearBSPTables();
    gCurrentBrushSet = nullptr;
    gSubdivideSize = 240;
    gHull = 0;
    gModelsNamed = false;
    gFirstPassPairs.clear();
    for (auto& prepared : gPreparedHulls)
        prepared.reset();
    gFiles = {};
    ResetOutsideNode();
    ResetOutsideFill();
    ResetTJunctions();
    ResetTextureLump();
    ResetOutputPlanes();
}

// The side files of the .bsp.
std::vector<std::string> SideFiles() {
    return {gFiles.portals, gFiles.leak, ClipHullPath(1), ClipHullPath(2)};
}

// "a", "a and b", "a, b and c".
std::string NameList(const std::vector<std::string>& names) {
    std::string list;
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (k > 0) list += k + 1 == names.size() ? " and " : ", ";
        list += names[k];
    }
    return list;
}

// Says what became of the side files of an earlier run that may stand beside another run's
// .bsp: removed, or which were removed and which could not be (they then stay marked).
void ReportMixedSetRemoval(const MixedSetRemoval& removal) {
    if (!removal.mixed) return;
    std::string outcome = "removed";
    if (!removal.kept.empty() && removal.removed.empty())
        outcome = "none could be removed: " + NameList(removal.kept);
    else if (!removal.kept.empty())
        outcome = NameList(removal.removed) + " removed, " + NameList(removal.kept) +
                  " could not be removed";
    CompilerPrint(
        "The side files of %s came from two compiles (one was stopped while it put its files in "
        "place): %s.\n",
        gFiles.bsp.c_str(), outcome.c_str());
}

// The .bsp holds a model for the world and one for each other entity with brushes.  A level that
// needs more stops before any hull is built, naming the entity that passed the table and the
// number of models the level needs.
bool CheckModelCount() {
    std::int32_t models = 1;
    std::int32_t passing = 0;
    for (std::int32_t entity = 1; entity < gNumMapEntities; ++entity) {
        if (!gMapEntities[entity].brushes) continue;
        if (++models > kMaxMapModels && passing == 0) passing = entity;
    }
    if (passing == 0) return true;
    CompilerStop(
        "%s: the entity on line %i would be model *%i, past the %i models a .bsp holds; the "
        "level needs %i (the world and one for each entity with brushes)",
        kModelTableFullError, gMapEntities[passing].line, kMaxMapModels, kMaxMapModels, models);
    return false;
}

// Where a list of the names held stops, so that the warning stays one line of the report.
constexpr std::size_t kHeldNamesListLength = 1200;

// The temporary names of `output` that something holds, consecutive ones as a range ("a to b");
// `count` is raised by their number.  They lie beside the file an output that is a link leads
// to, where its temporary file goes.
std::vector<std::string> HeldTemporaryNames(const std::string& written, std::int32_t* count) {
    const std::string output = PlaceOfFile(written.c_str());
    std::vector<std::string> names;
    std::int32_t first = -1;
    const auto closeRange = [&](std::int32_t last) {
        if (first < 0) return;
        const std::string from = TemporaryPathFor(output.c_str(), first);
        names.push_back(first == last ? from
                                      : from + " to " + TemporaryPathFor(output.c_str(), last));
        *count += last - first + 1;
        first = -1;
    };
    for (std::int32_t tried = 0; tried < kTemporaryNameTries; ++tried) {
        if (!PathIsTaken(TemporaryPathFor(output.c_str(), tried).c_str()))
            closeRange(tried - 1);
        else if (first < 0)
            first = tried;
    }
    closeRange(kTemporaryNameTries - 1);
    return names;
}

// Names, once as the run starts, what holds the temporary names of its outputs: files a stopped
// compile left (or the user's: they cannot be told apart, so none is removed), which take room
// and, once every name of an output is held, keep it from being written.
void ReportHeldTemporaryNames() {
    std::vector<std::string> outputs = SideFiles();
    outputs.insert(outputs.begin(), gFiles.bsp);
    std::vector<std::string> names;
    std::int32_t count = 0;
    for (const std::string& output : outputs)
        for (std::string& name : HeldTemporaryNames(output, &count))
            names.push_back(std::move(name));
    if (names.empty()) return;
    std::string list;
    std::size_t listed = 0;
    while (listed < names.size() && list.size() + names[listed].size() < kHeldNamesListLength) {
        list += (listed > 0 ? ", " : "") + names[listed];
        ++listed;
    }
    if (listed < names.size())
        list += " and " + std::to_string(names.size() - listed) + " more names or ranges";
    CompilerWarning("%s (%i files, left as they are: remove them by hand): %s\n",
                    kHeldTemporaryNamesWarning, count, list.c_str());
}

// The side files an older run may have left beside another run's .bsp, which go when the files
// beside it came from two runs: all but the leak file, which is about the map, not about a .bsp,
// and goes in its place as soon as the drawing hull's fill finds the leak.
std::vector<std::string> MixedSideFiles() {
    std::vector<std::string> sides = SideFiles();
    std::erase(sides, gFiles.leak);
    return sides;
}

// Puts a good compile's files in place, the .bsp last: a new .bsp always has its own side files.
// A side file this compile did not make (the portal file of a map that leaks) goes, so that none
// is left beside a .bsp it does not describe.  A leak trail is in place already (the fill put it
// there before naming it), whatever becomes of the rest of the run, a kill included; a run that
// failed puts nothing else in place.
void PutOutputsInPlace(OutputGroup& outputs) {
    if (CompilerStopped() || gErrorPrinted) return;
    std::vector<std::string> gone;
    for (const std::string& side : SideFiles())
        if (!outputs.Made(side)) gone.push_back(side);
    outputs.PutInPlace(gFiles.bsp, gone);
}

// Closes what the run left open and releases its large tables.
void EndRun() {
    ResetOutsideFill();
    ResetTJunctions();
    ResetTextureLump();
    ResetMapTables();
    ReleaseUnexpandedBrushes();
    ReleaseRecordPools();
}

void EmptyPassTables() {
    NoteBSPTablesInUse();
    gBsp.numModels = 0;
    gBsp.numClipNodes = 0;
    ResetOutputPlanes();
}

// Portalizes the world's first tree and fills its outside; true when it was filled.  The
// portals are freed either way.
bool FillWorld(CompileNode* head) {
    BuildPortals(head);
    bool filled = !CompilerStopped() && FillOutside(head, gHull, gFiles.leak.c_str());
    FreePortals(head);
    return filled;
}

// The tree of a clipping hull (1 or 2); for the world rebuilt after the outside was filled.
// The rebuilt tree takes the longest of a clipping hull's pass: its subtrees are partitioned on
// the work threads as the drawing hull's are.
CompileNode* ClippingHullTree(std::int32_t entity, CompileSurface* surfaces) {
    const bool onThreads = WorkThreadCount() > 1;
    CompileNode* head = SolidBSP(surfaces, true, onThreads);
    if (entity != 0 || CompilerStopped() || !FillWorld(head)) return head;
    return SolidBSP(CollectNodeFaces(head), false, onThreads);
}

// The clipping tree of a model the player passes through: one empty leaf.
CompileNode* EmptyLeaf() {
    CompileNode* leaf = AllocNode();
    leaf->planenum = -1;
    leaf->contents = kContentsEmpty;
    return leaf;
}

// The tree of the drawing hull; for the world, after the outside was filled, the faces are
// merged again, the final tree is portalized for the portal file and its t-junctions fixed.
CompileNode* DrawingHullTree(std::int32_t entity, CompileSurface* surfaces) {
    const bool onThreads = WorkThreadCount() > 1;
    CompileNode* head = SolidBSP(surfaces, entity == 0, onThreads);
    if (entity != 0 || CompilerStopped() || !FillWorld(head)) return head;
    CompileSurface* merged = CollectNodeFaces(head);
    MergeAll(merged);
    head = SolidBSP(merged, false, onThreads);
    BuildPortals(head);
    if (!CompilerStopped()) {
        SavePortalFile(head, gFiles.portals.c_str());
        HealTJunctions(head);
    }
    FreePortals(head);
    return head;
}

// ---- Reading clip-hull files -----------------------------------------------------------------

// 10 to the power `n` (at most 18), exact: every power up to 10^22 is a double.
double PowerOfTen(std::int32_t n) {
    double power = 1;
    for (std::int32_t k = 0; k < n; ++k)
        power *= 10;
    return power;
}

// A cursor over the text of a clip-hull file.
class HullText {
public:
    explicit HullText(std::string text) : text_(std::move(text)) {}

    bool ReadInteger(std::int32_t* value) {
        SkipBlanks();
        bool negative = Take('-');
        if (!negative) Take('+');
        if (!IsDigit(Peek())) return false;
        std::int64_t v = 0;
        while (IsDigit(Peek())) {
            v = v * 10 + (text_[at_++] - '0');
            if (v > INT32_MAX) return false;
        }
        *value = static_cast<std::int32_t>(negative ? -v : v);
        return true;
    }

    // A decimal number as "%f" writes it: the digits are taken exactly and divided once by the
    // power of ten, so every machine reads the same value.
    bool ReadDecimal(float* value) {
        SkipBlanks();
        bool negative = Take('-');
        if (!negative) Take('+');
        std::uint64_t digits = 0;
        std::int32_t count = 0;
        std::int32_t decimals = 0;
        bool point = false;
        for (;;) {
            char c = Peek();
            if (c == '.' && !point) {
                point = true;
            } else if (IsDigit(c)) {
                if (++count > 18) return false;
                digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
                if (point) ++decimals;
            } else {
                break;
            }
            ++at_;
        }
        if (count == 0) return false;
        double v = static_cast<double>(digits) / PowerOfTen(decimals);
        *value = static_cast<float>(negative ? -v : v);
        return true;
    }

    bool ReadColon() {
        SkipBlanks();
        return Take(':');
    }

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    char Peek() const { return at_ < text_.size() ? text_[at_] : 0; }
    bool Take(char c) {
        if (Peek() != c) return false;
        ++at_;
        return true;
    }
    void SkipBlanks() {
        while (Peek() == ' ' || Peek() == '\t' || Peek() == '\r' || Peek() == '\n')
            ++at_;
    }

    std::string text_;
    std::size_t at_ = 0;
};

bool ReadTextFile(const char* path, std::string* text) {
    std::FILE* file = std::fopen(path, "r");
    if (!file) return false;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text->append(buffer, got);
    std::fclose(file);
    return true;
}

struct ClipNodeLine {
    BrushPlane plane;
    std::int32_t children[2];
};

bool ValidChild(std::int32_t child, std::int32_t count) {
    return child < count && child >= kContentsSky;
}

}  // namespace

std::int32_t CurrentHull() {
    return gHull;
}

int QbspMain(const char* mapPath, const char* wadPath, CompilerPrintHook printHook,
             CompilerProgressHook progressHook) {
    return QbspMain(mapPath, TextureWadFiles{{wadPath ? wadPath : ""}, {}}, printHook,
                    progressHook);
}

int QbspMain(const char* mapPath, const TextureWadFiles& wads, CompilerPrintHook printHook,
             CompilerProgressHook progressHook) {
    gCompilerPrintHook = printHook;
    gCompilerProgressHook = progressHook;
    gCallerPrintHook = printHook;
    gErrorPrinted = false;
    gFirstError.clear();
    gCompilerPrintHook = RunPrintHook;
    if (!mapPath) mapPath = "";
    {
        const RepeatedReportLimit limit;
        OutputGroup outputs;
        try {
            ResetRun();
            gFiles.wads = wads;
            gFiles.bsp = WithExtension(mapPath, ".bsp");
            CompilerPrint("outputfile: %s\n", gFiles.bsp.c_str());
            double start = SecondsNow();
            CompileMapFile(mapPath, gFiles.bsp.c_str());
            PutOutputsInPlace(outputs);
            CompilerPrint("%5.1f seconds elapsed\n", SecondsNow() - start);
        } catch (const std::bad_alloc&) {
            ResetMapTables();
            CompilerStop("Error parsing %s: not enough memory", mapPath);
            PutOutputsInPlace(outputs);
        }
    }
    if (CompilerStopped() && !gErrorPrinted)
        CompilerErrorF("Error parsing %s: the compile stopped, no BSP file was written", mapPath);
    else if (gErrorPrinted)
        CompilerPrint("The compile reported an error: %s was not written.  The first error: %s\n",
                      gFiles.bsp.c_str(), gFirstError.c_str());
    EndRun();
    gCompilerPrintHook = printHook;
    return 0;
}

void CompileMapFile(const char* mapPath, const char* bspPath) {
    gFiles.bsp = bspPath;
    gFiles.hullBase = WithExtension(bspPath, ".h0");
    gFiles.portals = WithExtension(bspPath, ".prt");
    gFiles.leak = WithExtension(bspPath, ".pts");
    // A run stopped while it put its files in place may have left its side files beside an
    // older .bsp: none of them is kept beside it.
    ReportMixedSetRemoval(RemoveMixedSet(gFiles.bsp, MixedSideFiles()));
    ReportHeldTemporaryNames();

    LoadMapFile(mapPath);
    if (CompilerStopped()) return;
    if (gNumMapEntities == 0) {
        // Without a world there is no model 0 for an engine to load.
        CompilerStop("Error parsing %s: no entities", mapPath);
        return;
    }
    if (gNumJoinedEntities > 0)
        CompilerPrint("%5i brush groups joined to the world\n", gNumJoinedEntities);
    if (gNumIllusionaryEntities > 0)
        CompilerPrint("%5i illusionary details made func_illusionary\n", gNumIllusionaryEntities);
    if (!CheckModelCount()) return;
    StartBSPOutput();
    BuildAllHulls();
    if (CompilerStopped()) return;
    ReadClipHull(1);
    if (!CompilerStopped()) ReadClipHull(2);
    if (!CompilerStopped()) EntitiesToText();
    if (!CompilerStopped()) FinishBSPFile(bspPath, gFiles.wads);
}

namespace {

// The order of the passes: the clipping hulls 1 and 2, then the drawing hull 0.
constexpr std::int32_t kHullOrder[3] = {1, 2, 0};

// Enters in the plane table every plane the three passes look up, in the order one thread
// would: each entity's brushes in hulls 1, 2 and 0 (their faces built ahead on the work threads),
// after the world's brushes the box of its outside portals.  Names the brush entities' models as
// the first pass does, keeping the pairs it prints before.  Keeps every hull's brushes with the
// texts of their loads (the other texts are dropped: the passes print their own); false when it
// stopped, and the passes then run one after the other to report it where they would.
bool PrepareHullPlanes() {
    PrebuildMapBrushes();
    struct ReleasePrebuilt {
        ~ReleasePrebuilt() { ReleasePrebuiltBrushes(); }
    } releasePrebuilt;
    CapturedMessages dropped;
    BeginMessageCapture(&dropped);
    struct EndCapture {
        ~EndCapture() { EndMessageCapture(); }
    } endCapture;
    gFirstPassPairs.assign(static_cast<std::size_t>(gNumMapEntities), {});
    std::int32_t model = 1;
    bool loadStopped = false;
    for (std::int32_t turn = 0; turn < 3; ++turn) {
        const std::int32_t hull = kHullOrder[turn];
        gPreparedHulls[turn] = std::make_unique<PreparedHull>();
        PreparedHull& prepared = *gPreparedHulls[turn];
        prepared.sets.assign(static_cast<std::size_t>(gNumMapEntities), nullptr);
        prepared.texts.resize(static_cast<std::size_t>(gNumMapEntities));
        for (std::int32_t entity = 0; entity < gNumMapEntities && !CompilerStopped(); ++entity) {
            MapEntity& e = gMapEntities[entity];
            if (!e.brushes && entity != 0) continue;
            if (hull == 1 && entity != 0) {
                CapturedMessages pairs;
                BeginMessageCapture(&pairs);
                PrintEntityPairs(&e);
                BeginMessageCapture(&dropped);
                gFirstPassPairs[static_cast<std::size_t>(entity)] = std::move(pairs);
                char name[16];
                std::snprintf(name, sizeof name, "*%i", model++);
                PutKeyValue(&e, "model", name);
            }
            CapturedMessages& texts = prepared.texts[static_cast<std::size_t>(entity)];
            BeginMessageCapture(&texts);
            prepared.pools.Enter();
            BrushSet* set = Brush_LoadEntity(entity, hull);
            prepared.pools.Leave();
            BeginMessageCapture(&dropped);
            loadStopped = loadStopped || texts.stopped;
            if (entity == 0) {
                Vec3 mins;
                Vec3 maxs;
                BrushPlane sides[6];
                TreeBoundsOfSet(*set, mins, maxs);
                OuterPortalPlanes(mins, maxs, sides);
                std::int32_t side = 0;
                for (const BrushPlane& plane : sides)
                    FindPlane(plane, &side);
            }
            gCurrentBrushSet = nullptr;
            prepared.sets[static_cast<std::size_t>(entity)] = set;
        }
    }
    if (!dropped.stopped && !loadStopped && !CompilerStopped()) return true;
    for (auto& prepared : gPreparedHulls)
        prepared.reset();
    return false;
}

// One pass built on a work thread: a clipping hull into tables of its own, the drawing hull
// into gBsp; the files it wrote wait for its turn.
struct HullBuild {
    std::int32_t hull = 0;
    BspTables* tables = nullptr;
    std::vector<HullOutput> outputs;
    PreparedHull* prepared = nullptr;
};

void ComputeHull(HullBuild& build) {
    gHull = build.hull;
    ThreadRecordPools pools;
    struct UsePrepared {
        explicit UsePrepared(PreparedHull* prepared) {
            tPreparedHull = prepared;
            if (prepared) prepared->pools.Adopt();
        }
        ~UsePrepared() {
            // Sets the hull did not take are freed here, into the pools that hold them.
            if (tPreparedHull) {
                for (BrushSet*& set : tPreparedHull->sets) {
                    FreeBrushSet(set);
                    set = nullptr;
                }
            }
            tPreparedHull = nullptr;
        }
    } usePrepared(build.prepared);
    ThreadEmission emission(build.tables);
    HoldHullOutputs(&build.outputs);
    try {
        CompileHullEntities();
    } catch (...) {
        StopHoldingHullOutputs();
        throw;
    }
    StopHoldingHullOutputs();
}

// The tables a clipping hull (1 or 2) built on a work thread emits into, made once and kept for
// the process's life: a compile then touches only the pages it did before instead of taking 12 MB
// from the system again.  Only what lies within their counts is read.
BspTables& ClipHullTables(std::int32_t hull) {
    static std::unique_ptr<BspTables> kept[2];
    std::unique_ptr<BspTables>& tables = kept[hull - 1];
    if (!tables) tables.reset(new BspTables);
    return *tables;
}

// The last progress step the passes on the work threads reported.
std::int32_t gLastHullStep = 0;

void CommitHull(const HullBuild& build, std::int32_t turn) {
    // A stopped pass writes nothing more, as in turn (and nothing is put in place); a leak trail
    // it reported is in place already.
    if (!CompilerStopped() && build.hull != 0)
        WriteClipHullTables(ClipHullPath(build.hull).c_str(), build.hull, *build.tables);
    else if (!CompilerStopped())
        WriteHeldHullOutputs(build.outputs);
    gLastHullStep = turn + 2;
    CompilerProgress(gLastHullStep);
}

// The three passes on the work threads, the drawing hull (the longest) taken first; their
// texts, files and progress steps come in the order of the passes, and every step is reported
// even after a pass stopped, as passes in turn do.
void BuildHullsOnThreads() {
    CompilerProgress(1);
    CompilerPrint("building hulls sequentially...\n");
    gLastHullStep = 1;
    std::vector<HullBuild> builds(3);
    for (std::int32_t turn = 0; turn < 3; ++turn) {
        HullBuild& build = builds[static_cast<std::size_t>(turn)];
        build.hull = kHullOrder[turn];
        build.prepared = gPreparedHulls[turn].get();
        if (build.hull == 0) continue;
        build.tables = &ClipHullTables(build.hull);
        build.tables->numModels = build.tables->numPlanes = build.tables->numClipNodes = 0;
    }
    gModelsNamed = true;
    FreezeBrushPlanes(true);
    try {
        RunOrderedWork(
            3,
            [&](std::int32_t turn, std::int32_t) {
                ComputeHull(builds[static_cast<std::size_t>(turn)]);
            },
            [&](std::int32_t turn) { CommitHull(builds[static_cast<std::size_t>(turn)], turn); },
            {2, 0, 1});
    } catch (...) {
        FreezeBrushPlanes(false);
        gModelsNamed = false;
        for (auto& prepared : gPreparedHulls)
            prepared.reset();
        throw;
    }
    FreezeBrushPlanes(false);
    gModelsNamed = false;
    for (auto& prepared : gPreparedHulls)
        prepared.reset();
    for (std::int32_t step = gLastHullStep + 1; step <= 4; ++step)
        CompilerProgress(step);
}

}  // namespace

void BuildAllHulls() {
    if (WorkThreadCount() > 1 && PrepareHullPlanes()) {
        BuildHullsOnThreads();
        return;
    }
    gFirstPassPairs.clear();
    BuildHullsInTurn();
}

void BuildHullsInTurn() {
    CompilerProgress(1);
    CompilerPrint("building hulls sequentially...\n");
    gHull = 1;
    CreateHullPass();
    CompilerProgress(2);
    EmptyPassTables();
    gHull = 2;
    CreateHullPass();
    CompilerProgress(3);
    EmptyPassTables();
    gHull = 0;
    CreateHullPass();
    CompilerProgress(4);
}

void CreateHullPass() {
    CompileHullEntities();
    if (gHull != 0 && !CompilerStopped()) WriteClipHull(gHull);
}

void CompileHullEntities() {
    for (std::int32_t entity = 0; entity < gNumMapEntities && !CompilerStopped(); ++entity)
        CompileEntityModel(entity);
}

void CompileEntityModel(std::int32_t entity) {
    MapEntity& e = gMapEntities[entity];
    // Every other entity without brushes makes no model; the world is always model 0.
    if (!e.brushes && entity != 0) return;
    if (entity != 0) {
        if (entity == 1) CompilerPrint("--- Internal Entities ---\n");
        char name[16];
        std::snprintf(name, sizeof name, "*%i", EmitTables().numModels);
        if (gHull == 1 && gModelsNamed) {
            ReplayCapturedMessages(gFirstPassPairs[static_cast<std::size_t>(entity)]);
        } else {
            PrintEntityPairs(&e);
        }
        if (gHull == 0) CompilerPrint("MODEL: %s\n", name);
        // Set beforehand when the passes run side by side, to the same name.
        if (!gModelsNamed) PutKeyValue(&e, "model", name);
    }
    BrushSet* set = LoadHullBrushes(entity);
    const bool passedThrough = gHull != 0 && e.passable;
    if (!set->brushes && !passedThrough) {
        PrintEntityPairs(&e);
        CompilerError("Entity with no valid brushes");
    }
    CompileSurface* surfaces = CSGFaces(set);
    if (gHull != 0) {
        CompileNode* head = passedThrough ? EmptyLeaf() : ClippingHullTree(entity, surfaces);
        EmitNodePlanes(head);
        EmitClipNodes(head);
        EmitClipModel(gHull);
    } else {
        CompileNode* head = DrawingHullTree(entity, surfaces);
        EmitNodePlanes(head);
        if (!CompilerStopped()) MakeFaceEdges(head);
        if (!CompilerStopped()) EmitModel(head);
        FreeTree(head);
    }
    gCurrentBrushSet = nullptr;
    FreeBrushSet(set);
}

bool WriteClipHullFile(const char* path, std::int32_t hull) {
    return WriteClipHullTables(path, hull, EmitTables());
}

bool WriteClipHullTables(const char* path, std::int32_t hull, const BspTables& tables) {
    CompilerPrint("---- WriteClipHull ----\n");
    CompilerPrint("Writing %s\n", path);
    TextOutput text;
    text.Integer(tables.numModels).Text("\n");
    for (std::int32_t k = 0; k < tables.numModels; ++k)
        text.Integer(tables.models[k].headnode[hull]).Text("\n");
    text.Text("\n").Integer(tables.numClipNodes).Text("\n");
    for (std::int32_t k = 0; k < tables.numClipNodes; ++k) {
        const BspClipNode& node = tables.clipNodes[k];
        const BspPlane& plane = tables.planes[node.planenum];
        text.Integer(k, 5).Text(" :");
        for (float value : {plane.normal[0], plane.normal[1], plane.normal[2], plane.dist})
            text.Text(" ").Decimal(static_cast<double>(value));
        text.Text(" : ").Integer(node.children[0], 5).Text(" ").Integer(node.children[1], 5);
        text.Text("\n");
    }
    return WriteOutputText(path, text.Str());
}

bool ReadClipHullFile(const char* path, std::int32_t hull) {
    std::string content;
    if (!ReadTextFile(path, &content)) {
        CompilerStop("Couldn't open %s", path);
        return false;
    }
    HullText text(std::move(content));
    auto parseError = [&] {
        CompilerStop("Error parsing %s", path);
        return false;
    };

    std::int32_t models = 0;
    if (!text.ReadInteger(&models) || models < 0) return parseError();
    if (models != gBsp.numModels)
        CompilerErrorF("ReadClipHull: hull had %i models, base had %i", models, gBsp.numModels);
    std::vector<std::int32_t> heads;
    for (std::int32_t k = 0; k < models; ++k) {
        std::int32_t head = 0;
        if (!text.ReadInteger(&head)) return parseError();
        heads.push_back(head);
    }
    std::int32_t count = 0;
    if (!text.ReadInteger(&count) || count < 0) return parseError();
    for (std::int32_t head : heads) {
        if (head < 0 || head >= count) return parseError();
    }

    const std::int32_t base = gBsp.numClipNodes;
    if (count > kMaxMapClipNodes - base) {
        CompilerStop("ReadClipHull: MAX_MAP_CLIPNODES");
        return false;
    }
    std::vector<ClipNodeLine> lines(static_cast<std::size_t>(count));
    for (ClipNodeLine& line : lines) {
        std::int32_t index = 0;
        BrushPlane& plane = line.plane;
        if (!text.ReadInteger(&index) || !text.ReadColon() || !text.ReadDecimal(&plane.normal[0]) ||
            !text.ReadDecimal(&plane.normal[1]) || !text.ReadDecimal(&plane.normal[2]) ||
            !text.ReadDecimal(&plane.dist) || !text.ReadColon() ||
            !text.ReadInteger(&line.children[0]) || !text.ReadInteger(&line.children[1]) ||
            !ValidChild(line.children[0], count) || !ValidChild(line.children[1], count))
            return parseError();
    }
    const std::int32_t used = models < gBsp.numModels ? models : gBsp.numModels;
    for (std::int32_t k = 0; k < used; ++k)
        gBsp.models[k].headnode[hull] = base + heads[static_cast<std::size_t>(k)];
    for (ClipNodeLine& line : lines) {
        line.plane.type = PlaneTypeForNormal(line.plane.normal);
        std::int32_t planenum = FindOutputPlane(line.plane);
        if (planenum < 0) return false;
        BspClipNode& out = gBsp.clipNodes[gBsp.numClipNodes++];
        out.planenum = planenum;
        for (std::int32_t side = 0; side < 2; ++side) {
            std::int32_t child = line.children[side];
            out.children[side] = static_cast<std::int16_t>(child >= 0 ? child + base : child);
        }
    }
    return true;
}

void WriteClipHull(std::int32_t hull) {
    WriteClipHullFile(ClipHullPath(hull).c_str(), hull);
}

void ReadClipHull(std::int32_t hull) {
    ReadClipHullFile(OutputGroup::ReadablePath(ClipHullPath(hull)).c_str(), hull);
}

void ReplaceEntityLump(const char* bspPath) {
    std::int32_t model = 1;
    for (std::int32_t entity = 1; entity < gNumMapEntities; ++entity) {
        if (!gMapEntities[entity].brushes) continue;
        char name[16];
        std::snprintf(name, sizeof name, "*%i", model++);
        PutKeyValue(&gMapEntities[entity], "model", name);
    }
    CompilerPrint("Updating entities lump...\n");
    if (LoadBSPFile(bspPath) != 0) return;
    EntitiesToText();
    if (!CompilerStopped()) WriteBSPFile(bspPath);
}
