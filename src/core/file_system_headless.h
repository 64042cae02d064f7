// What the headless file-system services answer, for tests.
#pragma once

#include <cstdint>

#include "core/file_system.h"

// The facts QueryFileSystemFacts reports (at first: names of 255, Windows NT version 10).
void SetHeadlessFileSystemFacts(const FileSystemFacts& facts);
// The program path GetModulePath reports (at first "MZW.exe" in the current folder).
void SetHeadlessModulePath(const char* path);
// The folder GetWindowsFolder reports (at first the system's temporary folder); empty: none.
void SetHeadlessWindowsFolder(const char* folder);
