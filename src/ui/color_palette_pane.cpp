#include "ui/color_palette_pane.h"

#include "core/array.h"
#include "core/result.h"
#include "core/stream.h"
#include "core/toolbox_records.h"

std::int32_t K_ColorPalettePane::Init(std::int32_t flags) {
    flags_ = flags;
    current_ = RgbColor{};
    colours_ = NewArray(0, sizeof(RgbColor), kMaxCustomColours);
    return colours_ ? 0 : kResultNoMemory;
}

void K_ColorPalettePane::Destroy() {
    if (colours_) colours_->Destroy();
    colours_ = nullptr;
    delete this;
}

RgbColor K_ColorPalettePane::GetFirstColor() const {
    return ColorCount() > 0 ? ColorAt(0) : current_;
}

std::int32_t K_ColorPalettePane::ColorCount() const {
    return colours_ ? colours_->Count() : 0;
}

RgbColor K_ColorPalettePane::ColorAt(std::int32_t index) const {
    RgbColor colour;
    if (colours_) colours_->Get(index, &colour);
    return colour;
}

std::int32_t K_ColorPalettePane::AddColor(const RgbColor& colour) {
    if (!colours_) return kArrayNotFound;
    if (colours_->Count() >= kMaxCustomColours) colours_->Delete(0);
    const std::int32_t index = colours_->Append(&colour);
    return index < 0 ? index : 0;
}

void K_ColorPalettePane::ClearColors() {
    if (colours_) colours_->SetCount(0);
}

std::int32_t K_ColorPalettePane::TransferColors(K_Stream* stream) {
    std::uint16_t count = static_cast<std::uint16_t>(ColorCount());
    std::int32_t result = stream->ReadWriteValue(&count, kValueBig16);
    if (result != 0) return result;
    if (stream->IsWriting()) {
        for (std::int32_t i = 0; i < count && result == 0; ++i) {
            RgbColor colour = ColorAt(i);
            result = ReadWriteToolboxRecord(stream, &colour, kRecordPackedRgb);
        }
        return result;
    }
    ClearColors();
    for (std::int32_t i = 0; i < count && result == 0; ++i) {
        RgbColor colour;
        result = ReadWriteToolboxRecord(stream, &colour, kRecordPackedRgb);
        if (result == 0 && i < kMaxCustomColours) result = AddColor(colour);
    }
    return result;
}

K_ColorPalettePane* NewColorPalettePane(std::int32_t flags) {
    auto* pane = new (std::nothrow) K_ColorPalettePane;
    if (pane && pane->Init(flags) != 0) {
        pane->Destroy();
        return nullptr;
    }
    return pane;
}

namespace {

ColourPickerScript gColourPickerScript = nullptr;

}  // namespace

void SetColourPickerScript(ColourPickerScript script) {
    gColourPickerScript = script;
}

ColourPickerScript GetColourPickerScript() {
    return gColourPickerScript;
}
