// The BSP compiler's entry: one .MAP text becomes a version 29 BSP file beside it, with its side
// files: the portal file (".prt"), the leak file (".pts") and the two clip-hull files (".h1",
// ".h2").  Three hull passes run one after the other (the clipping hulls 1 and 2, then the
// drawing hull 0), each over every entity that has brushes; the clipping hulls travel through
// their text files and are read back at the end.
//
// Every run starts from a clean state, so two runs on one map give the same files.  The caller
// learns of failure from the printed texts: every run that fails prints at least one text that
// ClassifyBspMessage takes for an error.  The files are written beside their places and put there
// together only at the end of a run that neither stopped nor printed an error: a failed compile
// (a full disk among the reasons, "Error writing <path>: <reason>") leaves every older file as it
// was.  A good compile also removes an older side file it did not make (the portal file of a map
// that leaks).
#pragma once

#include <cstdint>

#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_report.h"
#include "compilers/qbsp/texture_lump.h"

// Compiles `mapPath` into the BSP file of the same name (extension ".bsp"), with the textures
// from the WAD2 file at `wadPath`.  Stores both hooks for the run (either may be null) and
// returns 0 whatever happened; after an error its last line is "The compile reported an error:
// <bsp> was not written.  The first error: <text>", the text followed by " (brush on line N)"
// when it is about a brush whose line it does not name.  Holds a RepeatedReportLimit for the run.
int QbspMain(const char* mapPath, const char* wadPath, CompilerPrintHook printHook,
             CompilerProgressHook progressHook);
// The same with the textures from several WAD2 files (see TextureWadFiles).
int QbspMain(const char* mapPath, const TextureWadFiles& wads, CompilerPrintHook printHook,
             CompilerProgressHook progressHook);

// The whole compile of a loaded run: loads the map, builds the three hulls, reads the clip hulls
// back, writes the entity text, textures and the file.  Each file is put in place when written,
// unless an OutputGroup is held (as QbspMain does).
void CompileMapFile(const char* mapPath, const char* bspPath);

// The three hull passes (1, 2, then 0).  With more than one work thread (WorkThreadCount) they
// are built side by side, each clipping hull into tables of its own, once every plane they look
// up is in the plane table (entered in the order of the passes, so that the numbers are the
// ones of passes in turn); their texts, files and progress steps come in the order of the
// passes, and the files are the same bytes.
void BuildAllHulls();
// The three passes one after the other, emptying the models, planes and clip nodes between them.
void BuildHullsInTurn();
// Compiles every entity into the current hull; after a clipping hull writes its file.
void CreateHullPass();
// Compiles every entity into the calling thread's hull.
void CompileHullEntities();
// Compiles one entity into one model of the current hull: the world (entity 0) always, any
// other entity when it has brushes.
void CompileEntityModel(std::int32_t entity);

// The hull being built (0, 1 or 2).
std::int32_t CurrentHull();

// Writes the clip nodes and model heads of hull 1 or 2 as text to `path`.  False after a
// reported failure to write it (the run stops).
bool WriteClipHullFile(const char* path, std::int32_t hull);
// The same from `tables` (WriteClipHullFile writes the calling thread's emit tables).
bool WriteClipHullTables(const char* path, std::int32_t hull, const BspTables& tables);
// Reads a clip-hull file back into the tables: its clip nodes follow the ones already there,
// its planes are found among (or added to) the BSP planes, and each model's head for `hull` is
// set.  A missing file ("Couldn't open %s"), a line that does not parse ("Error parsing %s")
// or too many clip nodes ("ReadClipHull: MAX_MAP_CLIPNODES") stops the run.  A model count
// other than the tables' is reported ("ReadClipHull: hull had %i models, base had %i") and the
// smaller one is used.
bool ReadClipHullFile(const char* path, std::int32_t hull);
// The same for the run's own file of hull 1 or 2 (read from where it waits while the run's
// outputs are held).
void WriteClipHull(std::int32_t hull);
void ReadClipHull(std::int32_t hull);

// Rewrites only the entity text of the existing BSP file of the loaded map, numbering the
// brush entities' models 1, 2, ... as a compile would.
void ReplaceEntityLump(const char* bspPath);
