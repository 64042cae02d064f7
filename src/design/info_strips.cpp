// The info strips' texts, rectangle and subjects.
#include "design/info_strips.h"

#include <algorithm>
#include <cstring>

#include "core/array.h"
#include "model/attachment.h"
#include "model/attachment_records.h"
#include "model/model_object.h"
#include "quake/writer/quake_entity.h"

namespace {

constexpr std::int32_t kStripLeftInset = 75;
constexpr std::int32_t kStripHeight = 18;

// Copies at most `length` bytes of `from`, stopping at a zero, after the `used` bytes already in
// `text`; the result is cut to the buffer and terminated.
void AppendBounded(char* text, std::int32_t used, const char* from, std::size_t length) {
    // `used` may be at most 255: beyond that the difference is negative and the cast turns it into
    // a huge size. After the 22 characters of the label lead-in, 256 - 1 - 22 = 233 bytes are
    // left.
    const std::size_t room = static_cast<std::size_t>(kStripTextSize - 1 - used);
    // The source needs no terminator, since the scan for a zero stops at `length`.
    const std::size_t count = std::min(strnlen(from, length), room);
    std::memcpy(text + used, from, count);
    text[used + count] = '\0';
}

}  // namespace

const char* EntityKindDisplayName(std::int32_t kind) {
    const QuakeKindInfo* info = QuakeKindInfoOf(kind);
    return info ? info->displayName : nullptr;
}

void AnchorStripText(K_ModelObject* object, char* text) {
    AnchorStripTextOf(object ? object->GetAnchorText() : nullptr, text);
}

void AnchorStripTextOf(const K_Array* anchor, char* text) {
    text[0] = '\0';
    // The count serves as a length in bytes, so the array must hold one-byte elements.
    if (anchor && anchor->Count() > 0)
        AppendBounded(text, 0, static_cast<const char*>(anchor->Data()),
                      static_cast<std::size_t>(anchor->Count()));
}

void LabelStripText(const K_AttachmentList* attachments, char* text) {
    text[0] = '\0';
    K_Attachment* label = nullptr;
    if (!HoldsAttachments(attachments) || !attachments->FindByTag(kTagText, &label)) return;
    // The size includes the lead-in's terminator, but the copy stops at the zero, so 22 characters
    // are added.
    AppendBounded(text, 0, kLabelStripLead, sizeof kLabelStripLead);
    const std::uint8_t* value = nullptr;
    const std::uint8_t* ignored = nullptr;
    std::uint32_t size = 0;
    // GetValue is called for the size alone; the bytes come from GetText. If either call fails,
    // the lead-in stays by itself.
    if (label->GetText(&value) && label->GetValue(&ignored, &size) && value)
        AppendBounded(text, static_cast<std::int32_t>(std::strlen(text)),
                      reinterpret_cast<const char*>(value), size);
}

void StatusStripText(const K_ModelObject* object, char* text) {
    text[0] = '\0';
    const K_AttachmentList* attachments = object ? object->GetAttachments() : nullptr;
    K_Attachment* settings = nullptr;
    if (!HoldsAttachments(attachments) || !attachments->FindByTag(kTagQuake, &settings)) return;
    QuakeEntityRecord record;
    if (!settings->CopyQuakeEntity(&record)) return;
    if (const char* name = EntityKindDisplayName(record.entityKind))
        AppendBounded(text, 0, name, kStripTextSize);
}

// Content from 0 to 400 across with its bottom at 300 and a scroll bar of 16 gives left 75, top
// 266, right 401, bottom 284.
IntRect InfoStripRect(const IntRect& content, std::int32_t scrollBarHeight) {
    const std::int32_t bottom = content.bottom - scrollBarHeight;
    return IntRect{content.left + kStripLeftInset, bottom - kStripHeight, content.right + 1,
                   bottom};
}

std::int32_t InfoStripSubjects::NeedsDrawing(InfoStripKind strip, const void* found,
                                             std::int32_t refresh) const {
    // This only compares pointers and records nothing: the caller has to call SetSubject after
    // drawing, or the same subject is reported as new again.
    return refresh || found != subjects_[strip] ? 1 : 0;
}

void InfoStripSubjects::ForgetAll() {
    for (const void*& subject : subjects_)
        subject = nullptr;
}

void InfoStripSubjects::Freeing(const void*) {
    ForgetAll();
}
