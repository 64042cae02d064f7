// The paths of a compile: the files beside a map (its .bsp and the compilers' temporary files),
// pieces of paths as the driver takes them apart, and the removal of files it made.
#pragma once

#include <string>

// `path` with the extension of its last component replaced by `extension` (which brings its
// dot); appended when the component has none.
std::string ReplaceExtension(const std::string& path, const char* extension);
// The last component of a path (after its last '\' or '/').
std::string LastComponent(const std::string& path);
// The folder of a path with its final separator ("" without one).
std::string FolderOf(const std::string& path);
// The map's base name: its last component without the extension.
std::string MapBaseName(const std::string& mapPath);
// A folder with its final separator (the one its paths use) added when it lacks one.
std::string WithFinalSeparator(std::string folder);
// The separator the paths of this folder use.
char SeparatorOf(const std::string& folder);
// Whether the text holds a control character (a line break among them).
bool HasControlCharacter(const std::string& text);

// Removes the file at `path`; a missing one, or one that cannot be removed, is passed by.
void RemoveFile(const std::string& path);
// Deletes the map's ".prt", ".h1", ".h2" and ".pts"; missing files are ignored.  With
// `keepLeakFile` (the drawing hull leaked, and the report names the leak file that holds its
// trail) the ".pts" stays.
void DeleteCompilerTempFiles(const std::string& mapPath, bool keepLeakFile = false);
