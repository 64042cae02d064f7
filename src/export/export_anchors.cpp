/*
 * Joins the one-byte elements of an anchor list into a string, and picks for a face record the
 * feature or surface whose list is read.
 */
#include "export/export_anchors.h"

#include "core/array.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "model/walk_face.h"
#include "quake/writer/exporter.h"

std::string AnchorTextOf(K_Array* list) {
    std::string text;
    if (!list) return text;
    for (std::int32_t i = 0; i < list->Count(); ++i) {
        char c = 0;
        list->Get(i, &c);
        text += c;
    }
    return text;
}

std::string FaceAnchorText(const ExportFaceRecord& record) {
    // A feature record ends here: without an anchor of its own it gives "", and its surface is not
    // asked.
    if (record.isFeature) {
        K_SurfaceFeature* feature = record.feature;
        return feature && feature->HasAnchor() ? AnchorTextOf(feature->GetAnchorText()) : "";
    }
    K_Surface* surface = record.surface ? record.surface
                         : record.face  ? record.face->Surface()
                                        : nullptr;
    return surface && surface->HasAnchor() ? AnchorTextOf(surface->GetAnchorText()) : "";
}
