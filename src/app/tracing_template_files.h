// The tracing templates of a document that was just read: each template's file is located again
// (the document may come from another folder or machine), and the template's object stands in
// the template world.  However many templates' files are gone, the user is asked once for them
// all: one missing file is asked for with the open dialog; several first with one question that
// says how many are missing, then one at a time, each file chosen also finding the others that
// lie in its folder, and Cancel ends the asking (the rest keep the paths the document recorded).
// Portable: the open dialog comes through K_File::Choose, the question through the alerts.
#pragma once

#include <cstdint>

class K_Document;
class TracingTemplate;

inline constexpr const char* kTracingTemplateFilter =
    "Tracing templates (*.bmp;*.tif;*.dxf)|*.bmp;*.tif;*.dxf|";
inline constexpr const char* kLocateTemplatePrompt = "Locate Tracing Template";
// The one question before the files of several templates are asked for (%d: how many).
inline constexpr char kMissingTemplatesQuestion[] =
    "%d tracing template files are missing. Do you want to locate them?";

// Whether the template's recorded file is there (or it records none to look for).
bool TracingTemplateFileFound(const TracingTemplate& tracing);
// Asks for the template's file with the open dialog; a file chosen replaces the recorded one.
// False when the dialog was cancelled (the recorded path stays).
bool LocateTracingTemplateFile(TracingTemplate& tracing);
// Every template of the document, in list order: its file located (see above), its object put
// into the template world (unless it stands there already).  While alerts are withheld
// (core/alert.h) no file is looked for or asked for.
void RelocateTracingTemplates(K_Document& document);
