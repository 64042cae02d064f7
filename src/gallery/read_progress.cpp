/*
 * Defines the one shared progress switch, clear until something sets it.
 */
#include "gallery/read_progress.h"

std::int32_t gSuppressReadProgress = 0;
