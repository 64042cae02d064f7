// Without windows a scene host makes none; its children live without them.
#include "app/scene_host.h"

K_Window* MakeSceneHostWindow(K_SceneHost*, std::int32_t) {
    return nullptr;
}

void ShowSceneChildWindow(K_SceneHost*, K_Window*, const ChildWindowPlacement&, std::int32_t) {}

void BringSceneWindowToFront(K_Window*) {}

void SwitchSceneWindow(K_SceneHost*, ChildControllerEntry*, K_Controller*, std::int32_t, IntRect*,
                       std::int32_t*) {}
