#include "app/tracing_template_files.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/document.h"
#include "core/alert.h"
#include "core/file.h"
#include "core/path.h"
#include "model/model_object.h"
#include "model/tracing_template.h"

namespace {

constexpr std::int32_t kLocateAnswer = 1;

// The template's recorded file under `folder` (a full path's folder part), when one is there.
bool TakeFromFolder(TracingTemplate& tracing, const std::string& folder) {
    char name[kMaxPathLength] = {};
    tracing.File()->NameWithExtension(name);
    K_Path path;
    if (path.SetText(folder.c_str()) != 0 || path.AppendFileName(name) != 0) return false;
    K_File* found = NewTracingTemplateFile(path.text);
    if (!found) return false;
    if (found->Exists() != 0) {
        found->Destroy();
        return false;
    }
    tracing.SetFile(found);
    return true;
}

// The folder of the template's file, with its separator.
std::string FolderOf(const TracingTemplate& tracing) {
    K_Path path;
    char folder[kMaxPathLength] = {};
    if (tracing.File()->GetPath(&path) == 0) path.GetFolder(folder);
    return folder;
}

// Asks for the missing files one at a time until the user cancels: each file chosen is looked
// for in its folder by the templates still missing, which are then not asked for.
void AskForEach(const std::vector<TracingTemplate*>& missing) {
    std::vector<bool> found(missing.size(), false);
    for (std::size_t i = 0; i < missing.size(); ++i) {
        if (found[i]) continue;
        if (!LocateTracingTemplateFile(*missing[i])) return;
        found[i] = true;
        const std::string folder = FolderOf(*missing[i]);
        for (std::size_t k = i + 1; k < missing.size() && !folder.empty(); ++k)
            if (!found[k]) found[k] = TakeFromFolder(*missing[k], folder);
    }
}

// A file of `kind` (existence check or open dialog) at the template's recorded path; null when
// it records none (or memory runs out).
K_File* ChooserFor(const TracingTemplate& tracing, std::int32_t kind) {
    K_Path path;
    if (!tracing.File() || tracing.File()->GetPath(&path) != 0) return nullptr;
    K_File* file = NewFile(kind, 0, 0, kTracingTemplateFilter, kLocateTemplatePrompt);
    if (file) file->SetPath(path);
    return file;
}

}  // namespace

bool TracingTemplateFileFound(const TracingTemplate& tracing) {
    K_File* file = ChooserFor(tracing, kFileExisting);
    if (!file) return true;
    const bool found = file->Choose() == kChooseOk;
    file->Destroy();
    return found;
}

bool LocateTracingTemplateFile(TracingTemplate& tracing) {
    if (!tracing.File()) return true;
    K_File* file = ChooserFor(tracing, kFileOpen);
    if (!file) return false;
    char chosen[kMaxPathLength] = {};
    const bool picked = file->Choose() == kChooseOk && file->FullPathText(chosen) == 0;
    file->Destroy();
    if (!picked) return false;
    if (K_File* found = NewTracingTemplateFile(chosen)) tracing.SetFile(found);
    return true;
}

void RelocateTracingTemplates(K_Document& document) {
    K_Array* templates = document.TracingTemplates();
    K_ModelObject* world = document.TemplateWorld();
    std::vector<TracingTemplate*> missing;
    for (std::int32_t i = 0; templates && i < templates->Count(); ++i) {
        auto* tracing = static_cast<TracingTemplate*>(templates->PointerAt(i));
        // A read nobody watches (Save reading its file back) asks for no file.
        if (!AlertsAreWithheld() && !TracingTemplateFileFound(*tracing)) missing.push_back(tracing);
        K_ModelObject* object = tracing->Object();
        if (world && object && !object->Parent()) world->AddChild(object);
    }
    if (missing.size() == 1) {
        LocateTracingTemplateFile(*missing.front());
    } else if (missing.size() > 1) {
        char question[sizeof kMissingTemplatesQuestion + 16];
        std::snprintf(question, sizeof question, kMissingTemplatesQuestion,
                      static_cast<int>(missing.size()));
        if (ShowQuestionAlert(question, "Cancel", "Locate", 0) == kLocateAnswer)
            AskForEach(missing);
    }
}
