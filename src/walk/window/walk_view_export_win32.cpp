// The export command's way to the walk view.
#include "walk/window/walk_view_export.h"

#include "app/document.h"
#include "app/scene_host.h"
#include "core/result.h"
#include "ui/window.h"
#include "walk/window/walk_view_pane.h"
#include "walk/window/walk_window.h"

std::int32_t ExportWalkView(K_WalkViewPane* pane, K_Stream* file, std::int32_t code) {
    // WriteFromFrontWalkView passes FrontWalkView's answer on untested, so a host without a walk
    // window ends here.
    if (!pane) return kResultFailed;
    switch (code) {
        case 3:
        case 8:
        case 14:
        case 20:
        case 21:
        case 23:
        case 25:
            // The code goes on unchanged, because SaveSnapshot picks its writer by it.
            return pane->SaveSnapshot(file, code);
        case 4:
        case 5:
        case 22:
        case 24:
            return pane->RecordPathMovie(file, code);
        default:
            return kResultFailed;
    }
}

K_WalkViewPane* FrontWalkView(K_SceneHost* host) {
    if (!host) return nullptr;
    for (std::int32_t i = 0; i < host->EntryCount(); ++i) {
        ChildControllerEntry* entry = host->EntryAt(i);
        if (!entry || entry->GetKind() != kWalkWindowKind) continue;
        // The entry's kind alone does not settle the type: if the cast fails, the search goes on.
        // The first real walk window ends it, whatever its View() answers, so later entries are
        // not looked at.
        if (auto* walk =
                dynamic_cast<K_WalkWindow*>(static_cast<K_Controller*>(entry->GetController())))
            return walk->View();
    }
    return nullptr;
}

std::int32_t WriteFromFrontWalkView(K_SceneHost* host, K_Stream* file, std::int32_t code) {
    return ExportWalkView(FrontWalkView(host), file, code);
}
