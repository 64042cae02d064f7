// The attachment values that the Object Properties pages read and write in an edit target's
// list: the label ('!txt': the label as key, the text and two zero bytes as value), the anchor
// ('!url': no key, the text and two zero bytes) and the sound ('@wav', read also as '@snd': the
// sound's name as key, the sound record with the file's path as value).  Portable, so that the
// bytes are the same in every build and tested without a display.
#pragma once

#include <cstddef>
#include <cstdint>

class K_Attachment;
class K_AttachmentList;
class K_SoundList;

// The longest label, text or URL a page keeps (the fields take no more).
inline constexpr std::size_t kPropertyTextLimit = 256;

// The label and text of the first '!txt' attachment, each cut to fit and terminated (empty when
// absent); 1 when there is one.
std::int32_t LoadLabelAttachment(const K_AttachmentList* list, char* label, std::size_t labelSize,
                                 char* text, std::size_t textSize);
// Either text non-empty: the '!txt' attachment (found or added) takes them; both empty: an
// existing one is removed.  1 done, 0 when nothing was changed (no list, no memory, nothing to
// remove).
std::int32_t StoreLabelAttachment(K_AttachmentList* list, const char* label, const char* text);

// The URL of the first '!url' attachment, cut to fit and terminated; 1 when there is one.
std::int32_t LoadUrlAttachment(const K_AttachmentList* list, char* url, std::size_t size);
// A non-empty URL replaces the value of the '!url' attachment or adds one with an empty key; an
// empty one removes it.  1 done, 0 when nothing was changed.
std::int32_t StoreUrlAttachment(K_AttachmentList* list, const char* url);

// The four switches of a sound, as the page's check boxes show them (0 or 1 each).
struct SoundChoice {
    std::int32_t loop = 0;
    std::int32_t playOnEntry = 0;
    std::int32_t playOnCollision = 0;
    std::int32_t playOnActivation = 0;
};

// The '@wav' attachment, else the '@snd' one, or null.
K_Attachment* FindSoundAttachment(const K_AttachmentList* list);
// The name (the key, cut to fit and terminated) and switches of the list's sound; 1 when there
// is one (switches clear when its record is damaged), 0 with an empty name and clear switches.
std::int32_t LoadSoundAttachment(const K_AttachmentList* list, char* name, std::size_t nameSize,
                                 SoundChoice* choice);
// Results of StoreSoundAttachment.
enum SoundStoreResult : std::int32_t {
    kSoundStored = 1,
    kSoundRemoved = 2,
    kSoundUnchanged = 0,     // no sound to remove, no list, or no memory
    kSoundWithoutPath = -1,  // no file is known for the name: the attachment stays
};
// A null or empty name removes the list's sound.  Otherwise the name's path comes from `sounds`
// (FindPath), or, for the sound already stored under that name, from its own record; and the sound
// attachment (keeping its tag '@snd' or '@wav', or a new '@wav') takes the name as key and the
// record (the switches, 127, 0, 1, the path) as value.
std::int32_t StoreSoundAttachment(K_AttachmentList* list, const char* name,
                                  const SoundChoice& choice, const K_SoundList* sounds);

// The name a chosen sound file is listed under: the file title cut at its last '.'.
void SoundNameFromFileTitle(const char* title, char* name, std::size_t size);
