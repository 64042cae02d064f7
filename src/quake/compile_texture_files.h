// The WAD2 files a compile takes its textures from: the level's own, so that the .bsp holds
// what the editor shows, then the program's; and the files of that list that are not WAD2 files,
// left out with one warning each while another file of the list is one.
#pragma once

#include <string>
#include <vector>

#include "compilers/qbsp/texture_lump.h"

class K_TextureList;

// A texture file of the compile's list that is there but is not a WAD2 file, left out when
// another file of the list is one: "<lead><path><end>", logged and reported once.
inline constexpr char kForeignWadLead[] = "WARNING: the texture file ";
inline constexpr char kForeignWadEnd[] = " is not a WAD2 file: it was left out of the compile.";

// The WAD2 files a level's compile takes its textures from, so that the .bsp holds what the
// editor shows: the files the images of the list's used textures come from (in the list's
// order; a file no longer there is left out), each such texture at home in its own; then the
// level's own files `levelWads` (the world's "wad" list as found); then the program's texture
// file `programWad` for the others.  Each file once.
TextureWadFiles LevelTextureFiles(const K_TextureList* list,
                                  const std::vector<std::string>& levelWads,
                                  const std::string& programWad);
// Whether a used texture of the list has no image from a file of its own (none at all, or a
// picture kept in the document): its image, if any file has it, can come only from the level's
// "wad" list.
bool LacksTextureFiles(const K_TextureList* list);

// The compile's texture files without those that are there but are not WAD2 files (a level's
// "wad" list may name one, or a folder or a pipe, which is never opened), when another file of the
// list is one: the BSP compiler would stop at such a file although the others may hold every
// texture.  Each file left out is logged and, with `showWarnings`, reported once.  A list of none
// but such files stays whole, so that the compiler names them.
TextureWadFiles WithoutForeignFiles(const TextureWadFiles& files, bool showWarnings);
