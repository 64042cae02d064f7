// The Video for Windows calls of the AVI writer and the compressor functions, behind one
// interface: the real libraries (AVIFIL32, MSVFW32) by default; tests install a catalog of their
// own compressors or watch the stream calls.  Win32 only.
#pragma once

#include <windows.h>

#include <vfw.h>

class VideoForWindows {
public:
    virtual ~VideoForWindows() = default;
    // Compressors.
    virtual BOOL Info(DWORD type, DWORD handler, ICINFO* info);
    virtual HIC Open(DWORD type, DWORD handler, UINT mode);
    virtual LRESULT GetInfo(HIC compressor, ICINFO* info, DWORD size);
    virtual LRESULT Close(HIC compressor);
    virtual LRESULT Send(HIC compressor, UINT message, DWORD_PTR first, DWORD_PTR second);
    // Files and streams.
    virtual void FileInit();
    virtual void FileExit();
    virtual HRESULT FileOpen(PAVIFILE* file, const char* path, UINT mode);
    virtual ULONG FileRelease(PAVIFILE file);
    virtual HRESULT CreateStream(PAVIFILE file, PAVISTREAM* stream, AVISTREAMINFOA* info);
    virtual HRESULT MakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source,
                                         AVICOMPRESSOPTIONS* options);
    virtual HRESULT SetFormat(PAVISTREAM stream, LONG position, void* format, LONG size);
    virtual HRESULT Write(PAVISTREAM stream, LONG start, LONG samples, void* data, LONG bytes,
                          DWORD flags);
    virtual ULONG StreamRelease(PAVISTREAM stream);
};

// The interface in use.
VideoForWindows& Vfw();
// Installs `vfw` (not owned; null: the real libraries again).
void SetVideoForWindows(VideoForWindows* vfw);
