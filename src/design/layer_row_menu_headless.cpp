// Without a display the layer's name and colour dialogs answer Cancel.
#include "design/layer_row_menu.h"

std::int32_t AskRowName(const char*, const char*, char*, std::int32_t) {
    return 0;
}

std::int32_t PickLayerColour(RgbColor*) {
    return 0;
}
