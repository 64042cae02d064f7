// A controller that keeps the tool choices palettes hand it, in order.
#pragma once

#include <cstdint>
#include <vector>

#include "app/controller.h"

class ToolChoiceRecorder : public K_Controller {
public:
    // Appends the choice as it came, so a repeated choice makes a second entry and the order of
    // calls is kept.
    void ToolChosen(std::int32_t code, std::int32_t modifiers, std::int32_t clicks) override {
        chosen.push_back({code, modifiers, clicks});
    }
    struct Choice {
        std::int32_t code, modifiers, clicks;
        bool operator==(const Choice&) const = default;
    };
    // Drops the modifiers and clicks, for tests that care only about the codes and their order.
    std::vector<std::int32_t> Codes() const {
        std::vector<std::int32_t> codes;
        for (const Choice& c : chosen)
            codes.push_back(c.code);
        return codes;
    }
    std::vector<Choice> chosen;
};
