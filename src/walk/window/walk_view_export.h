// The walk view's snapshots and movies as the export command asks for them: a format code goes
// to the walk view pane's snapshot or its path movie, and a scene host's request goes to the
// walk view of its walk window.  Win32 (walk_view_export_win32.cpp).
#pragma once

#include <cstdint>

class K_SceneHost;
class K_Stream;
class K_WalkViewPane;

// Codes 3, 8, 14, 20, 21, 23 and 25 save a snapshot, 4, 5, 22 and 24 record a movie along the
// saved viewpoints, each with the file and the code; any other code answers -1.
std::int32_t ExportWalkView(K_WalkViewPane* pane, K_Stream* file, std::int32_t code);
// The walk view pane of the host's walk window (kind 78), or null.
K_WalkViewPane* FrontWalkView(K_SceneHost* host);
// The scene host's snapshot and movie writer: its walk view exports; -1 without one.
std::int32_t WriteFromFrontWalkView(K_SceneHost* host, K_Stream* file, std::int32_t code);
