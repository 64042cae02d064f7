// The document frame's export handler: the export command on a K_DocumentFrame, and "Yes" in
// the launch question carried out once the command is over: the program's normal quit (with
// its save questions) first, the game's batch file only when the quit goes ahead.
#include <map>

#include "app/document_frame.h"
#include "core/alert.h"
#include "core/file.h"
#include "quake/compile_services.h"
#include "quake/export_command.h"
#include "quake/quake_dialog.h"

namespace {

// What the command keeps per frame between exports.
std::map<const K_DocumentFrame*, ExportFrameMemory>& FrameMemories() {
    static std::map<const K_DocumentFrame*, ExportFrameMemory> memories;
    return memories;
}

class DocumentExportFrame : public ExportFrame {
public:
    explicit DocumentExportFrame(K_DocumentFrame& frame) : frame_(frame) {}
    K_SceneHost* Host() override { return frame_.SceneHost(); }
    std::string Title() override {
        char title[kFrameTextSize] = {};
        frame_.GetTitle(title);
        return title;
    }
    bool WasSaved() override {
        const K_File* file = frame_.File();
        return file && file->IsNamed() && file->UsedFlag();
    }
    ExportFrameMemory& Memory() override { return FrameMemories()[&frame_]; }
    std::int32_t RunSettingsStep(std::int32_t kind, std::int32_t mode) override {
        return RunExportSettingsStep(Host(), kind, mode);
    }

private:
    K_DocumentFrame& frame_;
};

short QuakeExportHandler(K_DocumentFrame& frame, short mode, short kind) {
    PendingLaunch launch;
    std::int32_t result = 0;
    {
        DocumentExportFrame exportFrame(frame);
        result = RunExportCommand(exportFrame, mode, kind, &launch);
    }
    if (!launch.pending) return static_cast<short>(result);
    // The quit may free the frame: nothing of it is touched afterwards.
    FrameMemories().erase(&frame);
    if (!frame.QuitAll()) return static_cast<short>(result);
    const ProgramHandle game = StartProgram(launch.program, launch.commandLine);
    if (!game)
        ShowAlert(kLaunchFailedAlert);
    else
        ReleaseProgram(game);
    return static_cast<short>(result);
}

}  // namespace

std::int32_t RunExportSettingsStep(K_SceneHost* host, std::int32_t kind, std::int32_t mode) {
    if (kind == kQuakeExportOptionsPage || kind == kQuakeWorldInfoPage || kind == kQuakeCreditsPage)
        return RunQuakeDialog(host, kind, mode);
    return MakeOptionSet(host, kind, mode);
}

void InstallQuakeExportHandler() {
    gDocumentExportHandler = QuakeExportHandler;
}
