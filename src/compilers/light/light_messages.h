// How the light compiler's printed texts are told apart by whoever reads its log: errors (the
// run failed), warnings and the rest.  The compile driver of the export and the command-line
// tool both classify through this.
#pragma once

enum class LightMessageKind {
    kNone,     // only logged
    kError,    // the lighting failed or is incomplete
    kWarning,  // shown to the user
};

// The kind of one text as the print hook receives it (errors arrive without their line end,
// which follows in a call of its own).
LightMessageKind ClassifyLightMessage(const char* text);
