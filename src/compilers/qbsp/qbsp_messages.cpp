// Classification of the BSP compiler's printed texts.
#include "compilers/qbsp/qbsp_messages.h"

#include <cstring>

namespace {

// Sorts a printed text into error, warning, quiet or unclassified by comparing it with fixed
// tables. A text goes first to the tables that must match it whole, then to the "leak" test, and
// last to the tables that need only match its beginning, so a whole match outranks any beginning.
// The tables are constant and nothing is kept between calls, so the order of the tests alone
// decides when a text fits two kinds. The comparisons are case-sensitive and include line ends, so
// rewording a printed text can change its kind.
const char* const kErrorTexts[] = {
    "numbrushplanes == MAX_MAP_PLANES",
    "PlaneTypeForNormal: not a canonical vector",
    "FindPlane: normalization error",
    "FindPlane: plane missing from the frozen table",
    "AddBrushPlane: bad normal",
    "LoadBSPFile: odd lump size",
    "File read failure",
    "SplitFace: freed face",
    "SplitFace: numpoints > MAXEDGES",
    "nummiptex == MAX_MAP_TEXINFO",
    "numtexinfo == MAX_MAP_TEXINFO",
    "EOF inside quoted token",
    "ParseEpar: token too long",
    "parsing brush",
    "ParseEntity: { not found",
    "num_entities == MAX_MAP_ENTITIES",
    "ParseEntity: EOF without closing brace",
    "Entity text too long",
    "AddPortalToNode: allready included",
    "RemovePortalFromNode: portal not in leaf",
    "RemovePortalFromNode: portal not bounding leaf",
    "CutNodePortals_r: mislinked portal",
    "BaseWindingForPlane: no axis found",
    "ClipWinding: points exceeded estimate",
    "Entity with no valid brushes",
    "RecursiveGrowRegion: region collision",
    "numsurfedges == MAX_MAP_SURFEDGES",
    "HealEdges: edges don't meet",
    "HealEdges: edges not colinear",
    "MAX_MAP_FACES",
    kUnsplitFaceError,
    "ChooseMidPlaneFromList: no valid planes",
    "CalcSurfaceInfo: surface without a face",
    "Bad contents",
    "Mixed face contents in leafnode",
    "LinkConvexFaces: bad contents number",
    "surface with no faces",
    "GetVertex: MAX_MAP_VERTS",
    "numvertexes == MAX_MAP_VERTS",
    "GetEdge: 0 contents",
    "numedges == MAX_MAP_EDGES",
    "CanonicalVector: degenerate",
    "FindEdge: numwedges == MAXWEDGES",
    "AddVert: numwverts == MAXWVERTS",
    "SplitFaceForTjunc: f->original",
    "numplanes == MAX_MAP_PLANES",
    "nummarksurfaces == MAX_MAP_MARKSURFACES",
    "numnodes == MAX_MAP_NODES",
    "FinishBSPModel: empty model",
    kModelTableFullError,
    "Textures exceeded MAX_MAP_MIPTEX",
    "CheckFace: non-convex",
    "usage: bspinfo bspfile [bspfiles]",
};

// These must match to the last character, line end and inner spaces included; a banner whose
// dashes change drops out of this table.
const char* const kBannerTexts[] = {
    "--- Brush_LoadEntity ---\n",
    "---------------------\n",
    "--- LoadMapFile ---\n",
    "----- portalize ----\n",
    "--- Internal Entities ---\n",
    "Updating entities lump...\n",
    "---- WriteClipHull ----\n",
    "forking hull processes...\n",
    "building hulls sequentially...\n",
    "CanJoinFaces: edge with different contents",
    "---- GrowRegions ----\n",
    "----- SolidBSP -----\n",
    "--- SubdivideFaces ---\n",
    "----- MakeFaceEdges -----\n",
    "---- tjunc ----\n",
    "--- FinishBSPFile ---\n",
    "0 textures          0\n",
};

// No table holds a bare "WARNING:", so a new warning stays unclassified until its full text is
// listed here or its beginning in kWarningBeginnings.
const char* const kWarningTexts[] = {
    "WARNING: couldn't create brush faces\n",
    "WARNING: brush with duplicate plane\n",
    "WARNING: brush plane with no normal\n",
    "WARNING: CheckWindingInNode: outside\n",
    "WARNING: portal siding direction is wrong\n",
    "WARNING: CutNodePortals_r:new portal was clipped away\n",
    "WARNING: didn't find both faces for a saved edge\n",
    "WARNING: no wadfile specified\n",
};

// For texts that go on with details such as a name or number. The models entry ends in a colon
// because the bare text is matched whole in kErrorTexts.
const char* const kErrorBeginnings[] = {
    "CheckFace:",
    "CheckFace: BUGUS_RANGE:",
    "mkdir",
    "Error opening",
    "Error reading",
    "Error writing",
    "Bad hex number:",
    "Line",
    "Token too large on line",
    "Plane point",  // a .MAP coordinate that is not a number in range
    "NewWinding:",
    "Couldn't open",
    "Error parsing",
    "ReadClipHull: hull had",
    "WriteFace:",
    "Brush on line",
    "Error in the compiled BSP tables:",
    "nummodels == MAX_MAP_MODELS:",
};

// "unshared edge at:" also stands in kQuietBeginnings; the order of the tests in
// ClassifyBspMessage makes it a warning.
const char* const kWarningBeginnings[] = {
    "WARNING: winding area",   "unshared edge at:",
    "WARNING: texture",        "added",
    "WriteBSPFile:",           kNoOpenEntityWarning,
    "WARNING: entity on line", kHeldTemporaryNamesWarning,
};

const char* const kQuietBeginnings[] = {
    "writing",          "faces   :",         "surfaces:",
    "windings:",        "portals :",         "MODEL:",
    "Writing",          "outputfile:",       "TEX_InitFromWad: error opening",
    "TEX_InitFromWad:", "      lightdata",   "      visdata",
    "      entdata",    "unshared edge at:", "(",
};

// N is deduced from the table, so entries can be added without keeping a count.
template <std::size_t N>
bool EqualsAny(const char* text, const char* const (&list)[N]) {
    for (const char* entry : list) {
        if (std::strcmp(text, entry) == 0) return true;
    }
    return false;
}

// Whether a text of `length` characters begins with an entry of exactly that length.
template <std::size_t N>
bool BeginsWithOfLength(const char* text, std::size_t length, const char* const (&list)[N]) {
    for (const char* entry : list) {
        // The length test comes first so that an entry counts only at its own length; the caller's
        // rising lengths then find the shortest match.
        if (std::strlen(entry) == length && std::strncmp(text, entry, length) == 0) return true;
    }
    return false;
}

}  // namespace

bool IsBspLeakMessage(const char* text) {
    return std::strncmp(text, "leak", 4) == 0;
}

bool IsBspLeakFileMessage(const char* text) {
    // Compares only the fixed part, so the file name that follows doesn't matter. Each text
    // accepted here also passes IsBspLeakMessage, since the constant begins with "leak".
    return std::strncmp(text, kLeakFileReport, std::strlen(kLeakFileReport)) == 0;
}

bool IsBspNoOpenEntityMessage(const char* text) {
    return std::strncmp(text, kNoOpenEntityWarning, std::strlen(kNoOpenEntityWarning)) == 0;
}

// The text must be a non-null, terminated string. An empty one, or a lone line end, matches
// nothing and gives kNone.
BspMessageKind ClassifyBspMessage(const char* text) {
    if (EqualsAny(text, kErrorTexts)) return BspMessageKind::kError;
    if (EqualsAny(text, kBannerTexts)) return BspMessageKind::kQuiet;
    // No table lists "leak", so this test alone makes leak reports warnings.
    if (EqualsAny(text, kWarningTexts) || IsBspLeakMessage(text)) return BspMessageKind::kWarning;
    // The shortest listed beginning decides; at equal lengths errors come first, then warnings.
    const std::size_t length = std::strlen(text);
    // For "Error reading x", lengths 1 to 12 match nothing and 13 finds "Error reading", giving
    // kError. A longer entry that starts with a shorter listed one can't change the kind.
    for (std::size_t n = 1; n <= length; ++n) {
        if (BeginsWithOfLength(text, n, kErrorBeginnings)) return BspMessageKind::kError;
        // Must stay ahead of the quiet test: at length 17 "unshared edge at:" fits both tables.
        if (BeginsWithOfLength(text, n, kWarningBeginnings)) return BspMessageKind::kWarning;
        if (BeginsWithOfLength(text, n, kQuietBeginnings)) return BspMessageKind::kQuiet;
    }
    // Statistics that start with a padded number, such as "   12 split nodes", end here and are
    // only logged.
    return BspMessageKind::kNone;
}
