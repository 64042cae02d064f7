// The anchor texts both VRML writers write: an object's, a surface's or a feature's '!url' as a
// string, and the anchor of a face record (its feature's, else its surface's).  Portable.
#pragma once

#include <string>

class K_Array;
struct ExportFaceRecord;

// The characters of a text list (no terminator); "" for none.
std::string AnchorTextOf(K_Array* list);
// The anchor of the face record's feature, or of its surface; "" without one.
std::string FaceAnchorText(const ExportFaceRecord& record);
