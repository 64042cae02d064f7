// Save's read-back: the file a save wrote is read again as File > Open reads it (its reader, the
// bound of one read) before it takes its name or the backup goes, so that no save keeps a file
// Open would refuse.  A refused one is reported with Open's own reason (document_open_refusal.h).
// Only a document whose measure (model/read_cost.h: never less than what Open's metered read of
// it holds) comes within a margin of the bound, or whose file carries pictures the measure does
// not count, is read back: one well under the bound saves at the cost of its write alone.  Where
// the read-back runs out of the machine's memory it cannot judge, and the measure decides
// instead.  Portable.
#pragma once

class K_Document;

// Whether the document just written to `path` (`document`, to be named `name`) may be kept: it is
// well under the bound (SaveReadsBack), File > Open reads it back, or, where that read ran out of
// the machine's memory, the measure of its read fits the bound.  When not, the alert that says why
// (kSaveRefusedByOpenAlert with Open's reason, or kSavePastReadBoundAlert) has been shown.  The
// progress window, when open, says "Checking: NAME" meanwhile.
bool OpenReadsBack(const char* path, const char* name, K_Document* document);

// Whether a save of `document` must read its file back: some share of its measure comes within a
// quarter of Open's bound of one read (K_ModelObject::ReadLimitsOfOneRead), or it embeds its
// textures' pictures.
bool SaveReadsBack(K_Document* document);
