// The real Video for Windows.
#include "media/video_for_windows_win32.h"

namespace {

VideoForWindows gRealVfw;
// Points at the real libraries from the start, so Vfw() works before anything is installed.
VideoForWindows* gVfw = &gRealVfw;

}  // namespace

VideoForWindows& Vfw() {
    return *gVfw;
}

void SetVideoForWindows(VideoForWindows* vfw) {
    // Null maps back to the real object, which keeps gVfw from ever being null; Vfw() dereferences
    // it unchecked. An installed object must outlive its use here, and the pointer is not guarded
    // for use by several threads.
    gVfw = vfw ? vfw : &gRealVfw;
}

BOOL VideoForWindows::Info(DWORD type, DWORD handler, ICINFO* info) {
    // A small number passed as the handler is taken as an index, which is how EnumerateCompressors
    // walks the list.
    return ICInfo(type, handler, info);
}
HIC VideoForWindows::Open(DWORD type, DWORD handler, UINT mode) {
    return ICOpen(type, handler, mode);
}
LRESULT VideoForWindows::GetInfo(HIC compressor, ICINFO* info, DWORD size) {
    return ICGetInfo(compressor, info, size);
}
LRESULT VideoForWindows::Close(HIC compressor) {
    return ICClose(compressor);
}
LRESULT VideoForWindows::Send(HIC compressor, UINT message, DWORD_PTR first, DWORD_PTR second) {
    return ICSendMessage(compressor, message, first, second);
}
void VideoForWindows::FileInit() {
    // The library counts these calls, so each FileInit needs its own FileExit.
    AVIFileInit();
}
void VideoForWindows::FileExit() {
    AVIFileExit();
}
HRESULT VideoForWindows::FileOpen(PAVIFILE* file, const char* path, UINT mode) {
    // The null handler lets the library pick the file handler itself.
    return AVIFileOpenA(file, path, mode, nullptr);
}
ULONG VideoForWindows::FileRelease(PAVIFILE file) {
    return AVIFileRelease(file);
}
HRESULT VideoForWindows::CreateStream(PAVIFILE file, PAVISTREAM* stream, AVISTREAMINFOA* info) {
    return AVIFileCreateStreamA(file, stream, info);
}
HRESULT VideoForWindows::MakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source,
                                              AVICOMPRESSOPTIONS* options) {
    return AVIMakeCompressedStream(compressed, source, options, nullptr);
}
HRESULT VideoForWindows::SetFormat(PAVISTREAM stream, LONG position, void* format, LONG size) {
    return AVIStreamSetFormat(stream, position, format, size);
}
HRESULT VideoForWindows::Write(PAVISTREAM stream, LONG start, LONG samples, void* data, LONG bytes,
                               DWORD flags) {
    // The two nulls decline the counts of samples and bytes written, so the HRESULT is the
    // caller's sole report.
    return AVIStreamWrite(stream, start, samples, data, bytes, flags, nullptr, nullptr);
}
ULONG VideoForWindows::StreamRelease(PAVISTREAM stream) {
    return AVIStreamRelease(stream);
}
