// A document scene that holds a piece of everything the chunk transfer carries: prisms (flat and
// domed), a group, a mesh, a child filed inside a prism, overridden surfaces with features on
// all three lists, every attachment tag, lights with one switched off, units, slices with their
// edit state, layers and own flags, and links between siblings and between parent and child.
#pragma once

#include "model/object_node.h"
#include "model_test_support.h"

class K_Document;

// The textures the scene uses; they outlive the scene.
struct RichWorldTextures {
    TestTexture stone{"stone", true};
    TestTexture wood{"wood", true};
    TestTexture water{"water"};
};

// Fills the world of `document` (which has at least three layers).
void BuildRichWorld(K_Document* document, RichWorldTextures* textures);
