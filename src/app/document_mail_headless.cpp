/*
 * Runs the mail calls against one static record that lives as long as the process. The folder,
 * flags and answer set in it steer the calls, and what they do is appended to its lists. The
 * temporary files are real ones on disk, so sending reads back whatever was written to them.
 */
#include "app/document_mail_headless.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/document_mail.h"
#include "core/path.h"

HeadlessMail& GetHeadlessMail() {
    static HeadlessMail mail;
    return mail;
}

// Replaces the record only; files already made stay on disk.
void ResetHeadlessMail() {
    GetHeadlessMail() = HeadlessMail{};
}

std::int32_t MakeMailTempFile(char* path) {
    HeadlessMail& mail = GetHeadlessMail();
    if (mail.failCreate) return -1;
    namespace fs = std::filesystem;
    const fs::path folder = mail.folder.empty() ? fs::temp_directory_path() : fs::path(mail.folder);
    // As GetTempFileName does: the prefix and a hexadecimal number not yet taken.
    for (unsigned number = 1; number < 0x10000; ++number) {
        char name[32];
        // Number 1 gives "QRV1.tmp" and 26 gives "QRV1A.tmp".
        std::snprintf(name, sizeof name, "%s%X.tmp", kMailTempPrefix, number);
        const fs::path candidate = folder / name;
        if (fs::exists(candidate)) continue;
        const std::string text = candidate.string();
        // A length equal to kMaxPathLength is already too long, since the terminator needs a byte
        // too.
        if (static_cast<std::int32_t>(text.size()) >= kMaxPathLength) return -1;
        std::ofstream(candidate, std::ios::binary).flush();
        text.copy(path, text.size());
        path[text.size()] = '\0';
        mail.made.push_back(text);
        return 0;
    }
    return -1;
}

std::int32_t DeleteMailTempFile(const char* path) {
    if (GetHeadlessMail().failDelete) return -1;
    std::error_code error;
    // A file that is not there also gives -1, as remove then answers false.
    return std::filesystem::remove(path, error) ? 0 : -1;
}

void ShowMailFailureBox(const char* text) {
    GetHeadlessMail().boxes.push_back(text);
}

std::int32_t MailDocumentFile(const char* path, const char* name) {
    HeadlessMail& mail = GetHeadlessMail();
    std::ifstream in(path, std::ios::binary);
    mail.sent.push_back({path, name,
                         std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                                   std::istreambuf_iterator<char>())});
    return mail.answer;
}
