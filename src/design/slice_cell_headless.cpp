// Without windows a slice row draws nothing.
#include "design/slice_cell.h"

void K_SliceCell::Draw() {}
