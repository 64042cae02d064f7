// The files a hull writes while it is built (the leak and portal files of the drawing hull).
// A hull built on a work thread keeps them in memory, and the caller's thread writes them when
// the hull's turn comes, so that every file is written from one thread, in the order one
// thread would write them.
#pragma once

#include <string>
#include <vector>

struct HullOutput {
    std::string path;
    std::string text;
};

// Writes `text` as the file at `path` (WriteOutputText), or keeps it when the calling thread
// holds its outputs.
void WriteHullOutput(const std::string& path, const std::string& text);

// From now on the calling thread keeps its outputs in `held` (owned by the caller) until
// StopHoldingHullOutputs.
void HoldHullOutputs(std::vector<HullOutput>* held);
void StopHoldingHullOutputs();

// Writes the held outputs in their order; stops at the first that fails.
void WriteHeldHullOutputs(const std::vector<HullOutput>& held);
