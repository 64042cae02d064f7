// K_Vrml2Writer: the VRML 2.0 text writer over the exporter base.  So far only what the document
// frame hands it before it begins: the sky colour, which the navigation output will write as
// the Background node's colour.  Portable.
#pragma once

#include "math/int_types.h"
#include "quake/writer/exporter.h"

class K_Vrml2Writer : public K_Exporter {
public:
    // Stores the colour (one of the world's colours); nothing else changes.
    void SetSkyColour(RgbColor colour) { skyColour_ = colour; }
    RgbColor SkyColour() const { return skyColour_; }

private:
    RgbColor skyColour_;
};

// A new writer, or null when memory is short.
K_Vrml2Writer* NewVrml2Writer();
