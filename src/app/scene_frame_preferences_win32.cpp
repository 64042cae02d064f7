// The Edit menu's "Preferences..." on a scene frame.
#include "app/document_frame.h"

// The Preferences dialog comes with the preferences pages; until then the choice does nothing.
void K_SceneFrame::ShowPreferences() {}
