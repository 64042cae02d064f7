// Editing the anchor URLs of a design view's selection: the prompt's starting text, the new text
// given to every selected object, and a group's new anchor passed down to the descendants that
// carried the group's old one or none.  Anchor edits make no undo step; the document is marked
// changed for every anchor that changes.  Portable: the prompt comes in as a function.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class K_Array;
class K_Controller;
class K_ModelObject;

// Asks for the anchor text, starting from what `text` holds (terminated): 1 after OK with the
// whole text in `text`, 0 after Cancel.
using AnchorPrompt = std::function<std::int32_t(std::vector<char>* text)>;

// Edits the anchors of the selected objects (K_ModelObject pointers).  Nothing without objects.
// The prompt starts empty, or from the anchor of the one selected object; after OK every
// selected object takes the text (an empty text removes its anchor), and a group passes it on
// (PropagateAnchor).  `document` (may be null) is marked changed (SetModified (1)) for every
// anchor that changed.  The number of anchors changed; 0 after Cancel.
std::int32_t EditSelectionAnchors(const K_Array* selection, const AnchorPrompt& prompt,
                                  K_Controller* document);

// The object takes the new text when it has no anchor or its anchor is the old text (or
// empty); then the same for each child, at every depth.  The number of anchors changed.
std::int32_t PropagateAnchor(K_ModelObject* object, const char* newText, const char* oldText,
                             K_Controller* document);

// The one object's anchor edited (the tumble view's): the prompt starts from its anchor; after OK
// with a text the object takes it as it stands and `owner` (may be null) is marked changed.
// 1 when the object took the text; 0 after Cancel or without an object.
std::int32_t EditObjectAnchor(K_ModelObject* object, const AnchorPrompt& prompt,
                              K_Controller* owner);
