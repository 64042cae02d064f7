// A document stand-in for a window's controller under test: it records the commands it receives
// and gives out the settings it is handed.
#pragma once

#include <cstdint>
#include <vector>

#include "app/controller.h"

class RecordingDocument : public K_Controller {
public:
    struct Received {
        K_Object* sender;
        std::int32_t kind;
        std::int32_t code;
        bool operator==(const Received&) const = default;
    };
    void ReceiveCommand(K_Object* sender, std::int32_t kind, std::int32_t code,
                        std::int32_t) override {
        received.push_back({sender, kind, code});
    }
    K_Object* CreatePane(K_Object*, std::int32_t) override { return nullptr; }
    K_Object* Settings() override { return settings; }

    K_Object* settings = nullptr;
    std::vector<Received> received;
};
