// Without a display the rows of layers and viewpoints draw nothing.
#include "model/layer.h"

void K_Layer::Draw() {}

void K_ViewpointCell::Draw() {}
