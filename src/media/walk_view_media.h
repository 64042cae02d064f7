// The walk view's movies and the export command's snapshots and movies, joined to the writers
// of this floor: the walk view records its path movies through RunPathMovie, and the scene
// host's writer of the export command is its walk window's view.  MZW.exe installs both at
// start-up (media_startup_win32.cpp); tests install them as the program does.  Win32.
#pragma once

#include <cstdint>

class K_Stream;
class K_WalkViewPane;

// The pane's path movie: the frame path of its observer's viewpoints drawn by the pane into the
// writer of the format, with the snapshot and movie settings of the pane's owner.
std::int32_t RecordWalkViewMovie(K_WalkViewPane* pane, K_Stream* file, std::int32_t format);
// Installs the walk view's movie recorder and the export command's snapshot and movie services:
// the AVI file of kind 24, the scene host's writer and the option dialogs.
void InstallMediaServices();
