// Save's read-back: the file a save wrote is read again as File > Open reads it (its reader, the
// bound of one read) before it takes its name or the backup goes, so that no save keeps a file
// Open would refuse.  A refused one is reported with Open's own reason (document_open_refusal.h).
// Where the read-back runs out of the machine's memory it cannot judge, and the estimate of what
// the document's read holds (model/read_cost.h) decides instead.  Portable.
#pragma once

class K_Document;

// Whether the document just written to `path` (`document`, to be named `name`) may be kept:
// File > Open reads it back, or, where that read ran out of the machine's memory, the estimate
// of its read fits the bound.  When not, the alert that says why (kSaveRefusedByOpenAlert with
// Open's reason, or kSavePastReadBoundAlert) has been shown.  The progress window, when open,
// says "Checking: NAME" meanwhile.
bool OpenReadsBack(const char* path, const char* name, K_Document* document);
