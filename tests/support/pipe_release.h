// A test of code that must never open a pipe (whose open for reading waits for ever for a
// writer) ends even when the code does: the work runs on a thread of its own, and once it has
// not ended in time the pipe is opened for writing again and again until it does.
#pragma once

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

// Runs `work`; true when it ended within `seconds` on its own, false when it waited on the pipe
// at `pipe` and had to be released.
inline bool EndsWithoutOpeningThePipe(const std::function<void()>& work, const std::string& pipe,
                                      int seconds = 10) {
    std::future<void> done = std::async(std::launch::async, work);
    if (done.wait_for(std::chrono::seconds(seconds)) == std::future_status::ready) {
        done.get();
        return true;
    }
    // Opened for reading and writing, the pipe's open never waits: a reader waiting for a
    // writer goes on and reads the end of the file once it is closed.
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        const int descriptor = open(pipe.c_str(), O_RDWR | O_NONBLOCK);
        if (descriptor >= 0) close(descriptor);
    }
    done.get();
    return false;
}
#endif
