// SourcePlane: the plane a face of a .MAP brush was read with, kept by its object per polygon
// (K_ModelObject::GetSourcePlane) so that the .MAP writer gives it back exactly while the face
// still lies on it.
#pragma once

// Three points of a plane in .MAP units, as a face line gave them.
struct SourcePlane {
    double points[3][3] = {};
};
