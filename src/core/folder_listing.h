// Folder listing: every file of one type in a folder as an array of K_File objects in name
// order, optionally with one named file first (the galleries read their folders this way).
#pragma once

#include <cstdint>

class K_Array;
class K_File;
struct K_Path;

// Adds one K_File (kind 11) per file of `folder` whose extension matches `extensionCode`
// ('SLB\0' lists "*.SLB") to `files`, a K_Array of kPointerSize elements.  The file whose name,
// upper-cased, equals `frontName` (when given) goes first, the others in name order (see
// InsertFileSortedByName).  The listing stops after a file that no longer exists when checked.
// The caller owns the files.  Returns the array's count, or -1 without an array.
std::int32_t ListFilesOfType(const K_Path& folder, const char* frontName,
                             std::uint32_t extensionCode, K_Array* files);

// Inserts *file into `files` (kept in name order from index `lowerBound` on) after the names
// it equals; names are compared without their extensions and without regard to case.  A lower
// bound outside the array appends.  Returns the new index; -1 for a missing array or file, or
// when the array cannot grow.
std::int32_t InsertFileSortedByName(K_Array* files, K_File* const* file, std::int32_t lowerBound);
