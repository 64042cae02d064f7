// The headless mail services: temporary files in a folder a test chooses, the mails "sent" and
// the message boxes "shown", recorded; failures scripted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct HeadlessMail {
    std::string folder;  // where temporary files are made ("" for the system's temporary folder)
    bool failCreate = false;
    bool failDelete = false;
    std::int32_t answer = 0;  // what sending answers
    struct Sent {
        std::string path;
        std::string name;
        std::vector<std::uint8_t> bytes;  // the file's bytes when it was sent
    };
    std::vector<Sent> sent;
    std::vector<std::string> made;  // the temporary files made
    std::vector<std::string> boxes;
};
HeadlessMail& GetHeadlessMail();
// Forgets what was recorded and scripted.
void ResetHeadlessMail();
