// The export command's run of a VRML writer over a document, shared by both versions: the units,
// a reset, the export options, the lighting model and the observer's viewpoint handed over, then
// `prepare` for what one version adds, the begin, the walk of the scene and the end (which
// reports the first failure).  Portable.
#pragma once

#include <cstdint>

#include "app/document.h"
#include "app/scene_host.h"
#include "app/settings.h"
#include "model/model_object.h"

template <class Writer, class Prepare>
std::int32_t WriteVrmlScene(K_SceneHost* host, K_Stream* file, Writer* writer, Prepare&& prepare) {
    auto* document = dynamic_cast<K_Document*>(host);
    if (!document || !file || !writer) return -1;
    K_Settings* settings = host->SceneSettings();
    if (settings && settings->Units()) writer->SetUnitCode(settings->Units()->unitCode);
    writer->Reset();
    writer->SetOptions(settings ? settings->SectionAs<K_ExportSettings>(kSettingsExport) : nullptr);
    if (const auto* lighting =
            settings ? settings->SectionAs<K_LightingSettings>(kSettingsLighting) : nullptr)
        writer->SetLights(lighting->lights);
    FixedVector3 position, orientation;
    host->GetObserverPlacement(&position, &orientation);
    writer->SetViewpoint(position, orientation);
    prepare(settings, document->World());
    std::int32_t result = writer->Begin(file, 1, 2.54);
    const std::int32_t walked = document->ExportScene(writer);
    if (result == 0) result = walked;
    const std::int32_t ended = writer->End();
    if (result == 0) result = ended;
    return result;
}
