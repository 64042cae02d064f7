// K_DepthConverter without a display: a DIB section has no device to exchange rows with, so the
// converter cannot start; its colour table is the colour cube.
#include "core/result.h"
#include "draw/depth_converter.h"

std::int32_t K_DepthConverter::AcquireDevice() {
    return kResultFailed;
}

void K_DepthConverter::ReleaseDevice() {}

std::int32_t K_DepthConverter::ReadDeviceRows(std::uint8_t*, std::int32_t) {
    return kResultFailed;
}

std::int32_t K_DepthConverter::WriteDeviceRows(const std::uint8_t*, std::int32_t) {
    return kResultFailed;
}

std::int32_t K_DepthConverter::BuildColorTable() {
    return BuildCubeColorTable(&builtTable_, 1 << deviceDepth_);
}

std::int32_t K_DepthConverter::ReadBandByPixels() {
    return ReadBandPixelByPixel();
}
