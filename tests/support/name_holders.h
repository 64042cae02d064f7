// What may hold a file name that a writer wants for its temporary file or its backup: a file of
// the user's, a folder, and where the system has them a link that leads nowhere and a pipe (which
// an open for reading waits on for ever).  Tests make one, run the writer, and check that it is
// there as it was made: nothing written, emptied, followed or removed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#endif

namespace name_holders {

enum class Holder { kFile, kFolder, kLinkToNothing, kPipe };

// The bytes of the user's file: 15 of them, as in the report of the fault.
inline const std::string kUsersBytes = "a file of mine\n";

// The holders this system can make.
inline std::vector<Holder> Holders() {
#ifdef _WIN32
    return {Holder::kFile, Holder::kFolder};
#else
    return {Holder::kFile, Holder::kFolder, Holder::kLinkToNothing, Holder::kPipe};
#endif
}

inline const char* HolderName(Holder holder) {
    switch (holder) {
        case Holder::kFile:
            return "a file";
        case Holder::kFolder:
            return "a folder";
        case Holder::kLinkToNothing:
            return "a link that leads nowhere";
        case Holder::kPipe:
            return "a pipe";
    }
    return "";
}

// Where the link of kLinkToNothing leads: beside it, a name nothing holds.
inline std::filesystem::path LinkTarget(const std::filesystem::path& path) {
    return path.parent_path() / "nowhere";
}

inline void Hold(const std::filesystem::path& path, Holder holder) {
    switch (holder) {
        case Holder::kFile:
            std::ofstream(path, std::ios::binary) << kUsersBytes;
            break;
        case Holder::kFolder:
            std::filesystem::create_directories(path / "inside");
            break;
        case Holder::kLinkToNothing:
            std::filesystem::create_symlink(LinkTarget(path), path);
            break;
        case Holder::kPipe:
#ifndef _WIN32
            ASSERT_EQ(mkfifo(path.string().c_str(), 0600), 0) << path;
#endif
            break;
    }
}

inline void ExpectHeld(const std::filesystem::path& path, Holder holder) {
    namespace fs = std::filesystem;
    SCOPED_TRACE(path.string() + " held by " + HolderName(holder));
    switch (holder) {
        case Holder::kFile: {
            std::ifstream in(path, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kUsersBytes);
            break;
        }
        case Holder::kFolder:
            EXPECT_TRUE(fs::is_directory(path / "inside"));
            break;
        case Holder::kLinkToNothing:
            EXPECT_TRUE(fs::is_symlink(path));
            EXPECT_FALSE(fs::exists(LinkTarget(path))) << "the link was followed";
            break;
        case Holder::kPipe:
            EXPECT_TRUE(fs::is_fifo(path));
            break;
    }
}

#ifndef _WIN32
// Watches the pipe at `path` while it lives: whenever a reader waits in an open of the pipe, the
// watch opens the writing end and closes it, so that the reader goes on with an empty read rather
// than waiting for ever.  A test of code that must never open the pipe checks that no reader was
// let go, and does not hang when the code does open it.
class PipeReaderWatch {
public:
    explicit PipeReaderWatch(std::filesystem::path path)
        : path_(std::move(path)), thread_([this] { Watch(); }) {}
    ~PipeReaderWatch() {
        stop_ = true;
        thread_.join();
    }
    PipeReaderWatch(const PipeReaderWatch&) = delete;
    PipeReaderWatch& operator=(const PipeReaderWatch&) = delete;

    int ReadersLetGo() const { return readers_; }

private:
    void Watch() {
        while (!stop_) {
            // Without a reader waiting this open fails at once (ENXIO).
            const int end = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (end >= 0) {
                ++readers_;
                close(end);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    std::filesystem::path path_;
    std::atomic<bool> stop_{false};
    std::atomic<int> readers_{0};
    std::thread thread_;  // last: it starts once the rest is made
};
#endif

}  // namespace name_holders
