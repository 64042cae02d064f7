// A window shell that keeps the codes posted to it and has no frames; it stands in for the
// program's shell while it lives.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/window_host.h"

class RecordingShell : public K_WindowShell {
public:
    RecordingShell() : saved_(gWindowShell) { gWindowShell = this; }
    ~RecordingShell() override { gWindowShell = saved_; }
    RecordingShell(const RecordingShell&) = delete;
    RecordingShell& operator=(const RecordingShell&) = delete;
    K_WindowHost* ActiveFrame() override { return nullptr; }
    K_WindowHost* FrontFrame() override { return nullptr; }
    K_WindowHost* FirstListedFrame() override { return nullptr; }
    NativeWindow MainFrameHwnd() override { return nullptr; }
    void PostCommand(std::int32_t code) override { codes.push_back(code); }
    void RunModalLoop() override {}
    std::vector<std::int32_t> codes;

private:
    K_WindowShell* saved_;
};
