#include "app/tracing_template_files.h"

#include "app/document.h"
#include "core/file.h"
#include "core/path.h"
#include "model/model_object.h"
#include "model/tracing_template.h"

void LocateTracingTemplateFile(TracingTemplate& tracing) {
    K_File* recorded = tracing.File();
    K_Path path;
    if (!recorded || recorded->GetPath(&path) != 0) return;
    K_File* file = NewFile(kFileExisting, 0, 0, kTracingTemplateFilter, kLocateTemplatePrompt);
    if (!file) return;
    file->SetPath(path);
    if (file->Choose() != kChooseOk) {
        file->SetKind(kFileOpen, kLocateTemplatePrompt);
        char chosen[kMaxPathLength] = {};
        if (file->Choose() == kChooseOk && file->FullPathText(chosen) == 0) {
            if (K_File* found = NewTracingTemplateFile(chosen)) tracing.SetFile(found);
        }
    }
    file->Destroy();
}

void RelocateTracingTemplates(K_Document& document) {
    K_Array* templates = document.TracingTemplates();
    K_ModelObject* world = document.TemplateWorld();
    for (std::int32_t i = 0; templates && i < templates->Count(); ++i) {
        auto* tracing = static_cast<TracingTemplate*>(templates->PointerAt(i));
        LocateTracingTemplateFile(*tracing);
        K_ModelObject* object = tracing->Object();
        if (world && object && !object->Parent()) world->AddChild(object);
    }
}
