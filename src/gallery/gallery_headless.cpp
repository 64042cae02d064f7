// Without windows a gallery's window of kind 81 has the scene host's plain controller.
#include "gallery/gallery.h"

K_Controller* K_Gallery::NewWalkWindow() {
    return K_SceneHost::NewWalkWindow();
}
