// K_LibraryFrame: the scene frame of an object library as the Gallery bar shows it.  Until the
// galleries are built it stands in for them: it holds no library scene, only checks that its
// file is an object library ('KCLP') and shows an empty gallery window.  Win32
// (library_frame_win32.cpp).
#pragma once

#include <cstdint>

#include "app/document_frame.h"

class K_LibraryFrame : public K_SceneFrame {
public:
    // The menus and the file (as a scene frame's), the opened flag of a library (2), then the
    // library: 0 when the file does not open or is no object library, else 1 with its gallery
    // window made (hidden).
    std::int32_t InitContents(std::int32_t mode, K_File* file) override;
};

// The form type of a file: the third 4-byte value of its start; 0 when it does not open or
// read.  The file is left closed, at position 0.
std::uint32_t FileFormType(K_File* file);
