// The tracing templates of a document that was just read: each template's file is located again
// (the document may come from another folder or machine), and the template's object stands in
// the template world.  Portable: the open dialog comes through K_File::Choose.
#pragma once

class K_Document;
class TracingTemplate;

inline constexpr const char* kTracingTemplateFilter =
    "Tracing templates (*.bmp;*.tif;*.dxf)|*.bmp;*.tif;*.dxf|";
inline constexpr const char* kLocateTemplatePrompt = "Locate Tracing Template";

// A template file that still exists stays as it is; one that does not is asked for with the open
// dialog, and a cancelled dialog keeps the path the document recorded.
void LocateTracingTemplateFile(TracingTemplate& tracing);
// Every template of the document, in list order: its file located, its object put into the
// template world (unless it stands there already).
void RelocateTracingTemplates(K_Document& document);
