// How the BSP compiler's printed texts are told apart by whoever reads its log: errors (the run
// failed), warnings, quiet banners and statistics, and texts left unclassified.  The compile
// driver of the export and the command-line driver both classify through this.
#pragma once

enum class BspMessageKind {
    kNone,     // only logged
    kError,    // the compile failed
    kWarning,  // shown to the user; a text beginning with "leak" reports a leak
    kQuiet,    // a stage banner or statistic
};

// The kind of one text as the print hook receives it (errors arrive without their line end,
// which follows in a call of its own).
BspMessageKind ClassifyBspMessage(const char* text);

// True for the texts that report a leak (they begin with "leak").
bool IsBspLeakMessage(const char* text);

// The drawing hull's leak report names the leak file that holds its trail: this text, then the
// file's name and a line end.
constexpr char kLeakFileReport[] = "leak file written to ";
// True for that report.
bool IsBspLeakFileMessage(const char* text);
// A leak that a clipping hull finds writes no trail (the drawing hull's leak alone does): its
// report is this text, the hull's number (1 or 2), ": " and kClippingHullTrailNote.
constexpr char kClippingHullLeakReport[] = "leak in clipping hull ";
constexpr char kClippingHullTrailNote[] = "only the drawing hull writes a trail";

// A drawn face larger than its texture scale lets light take, which no cut could make smaller
// (a texel thinner than a plane's epsilon): an error, written once for each such face.
constexpr char kUnsplitFaceError[] = "SubdivideFace: didn't split the polygon";

// The model table is full: alone (a last guard), or followed by ": " and the entity that passed
// it with the number of models the level needs (an error either way).
constexpr char kModelTableFullError[] = "nummodels == MAX_MAP_MODELS";

// How the warning begins that no entity of the level stands in open space: the outside is then
// not filled and no portal file is written, so that vis has nothing to work on.
constexpr char kNoOpenEntityWarning[] = "WARNING: no entity stands in open space";
// True for that warning.
bool IsBspNoOpenEntityMessage(const char* text);

// How the warning begins that names the files found under the temporary names of the run's
// outputs when it starts (which a stopped compile may have left; the compile never removes
// them, since it cannot tell them from the user's files).  Said once in a run.
constexpr char kHeldTemporaryNamesWarning[] =
    "WARNING: files a stopped compile may have left hold temporary names beside the outputs";
