// The Edit menu's "Preferences..." on a scene frame: the Preferences dialog on the frame's scene,
// opened on the page shown last.
#include "app/document_frame.h"
#include "app/preferences_dialog.h"
#include "app/scene_host.h"
#include "app/settings.h"

void K_SceneFrame::ShowPreferences() {
    K_SceneHost* host = SceneHost();
    if (!host || !host->SceneSettings()) return;
    ShowPreferencesDialog(host, host->SceneSettings()->lastPreferencesPage);
}
