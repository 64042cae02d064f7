// The files of a hull, written at once or held for the caller's thread.
#include "compilers/qbsp/hull_outputs.h"

#include "compilers/common/output_file.h"

namespace {

thread_local std::vector<HullOutput>* tHeld = nullptr;

}  // namespace

void WriteHullOutput(const std::string& path, const std::string& text) {
    if (tHeld) {
        tHeld->push_back({path, text});
    } else {
        WriteOutputText(path.c_str(), text);
    }
}

void HoldHullOutputs(std::vector<HullOutput>* held) {
    tHeld = held;
}

void StopHoldingHullOutputs() {
    tHeld = nullptr;
}

void WriteHeldHullOutputs(const std::vector<HullOutput>& held) {
    for (const HullOutput& output : held) {
        if (!WriteOutputText(output.path.c_str(), output.text)) return;
    }
}
