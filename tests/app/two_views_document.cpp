// write_two_views_document FILE: writes, with the program's own document writer, a document of
// three boxes side by side whose saved layout holds two design windows, the Top view above and
// the Front view below (the default layout's walk window made a Front view), for the road that
// drives both.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <initializer_list>

#include "app/document.h"
#include "app/settings.h"
#include "core/array.h"
#include "core/stream.h"
#include "math/fixed.h"
#include "model/object_node.h"
#include "textures/texture_manager.h"

namespace {

class TwoViewsDocument final : public K_Document {
public:
    void PrepareSettingsForWrite(K_Object* settings) override {
        K_Document::PrepareSettingsForWrite(settings);
        K_WindowPlacements* places = static_cast<K_Settings*>(settings)->Windows();
        WindowPlacement* walk = places ? places->FindKind(kPlaceWalk) : nullptr;
        WindowPlacement* top = places ? places->FindKind(kPlaceTop) : nullptr;
        if (!walk || !top) return;
        walk->SetKind(kPlaceFront);
        walk->SetScale(top->scale);
        // Both windows whole in the frame's client on an 800 x 600 screen, right of the side bar,
        // one above the other (content rectangles, below each window's caption).
        top->SetRect(IntRect{268, 110, 772, 300});
        walk->SetRect(IntRect{268, 340, 772, 530});
    }
};

// A box on the first layer from (left, bottom) to (right, top) inches across the Top view, from
// 0 to 120 inches up: as the Rectangle tool draws one there.
void AddBox(K_Document* document, std::int32_t left, std::int32_t bottom, std::int32_t right,
            std::int32_t top) {
    K_ModelHolder* holder = document->Holder();
    auto* box = static_cast<K_ObjectNode*>(holder->NewModelObject());
    box->Init(holder);
    K_Array* outline = NewArray(0, sizeof(FixedPoint2), 4);
    for (const FixedPoint2& corner : {FixedPoint2{left * kFixedOne, bottom * kFixedOne},
                                      FixedPoint2{left * kFixedOne, top * kFixedOne},
                                      FixedPoint2{right * kFixedOne, top * kFixedOne},
                                      FixedPoint2{right * kFixedOne, bottom * kFixedOne}})
        outline->Append(&corner);
    box->InitPrism(3, 1, outline, 120 * kFixedOne, 0);
    outline->Destroy();
    box->SetLayer(document->LayerAt(0), 0);
    document->World()->AddChild(box);
}

}  // namespace

int main(int argumentCount, char** arguments) {
    if (argumentCount != 2) {
        std::fprintf(stderr, "usage: write_two_views_document FILE\n");
        return 2;
    }
    gTextureManager = new TextureManager;
    gTextureManager->Init();
    auto* document = new TwoViewsDocument;
    if (document->Init() != 0) return 1;
    // X, Y and Z: each in columns of its own, so that the Front view shows them apart.
    AddBox(document, -300, 24, -204, 120);
    AddBox(document, -72, 48, 0, 120);
    AddBox(document, 144, 48, 216, 120);
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    const bool written = stream && document->ReadWrite(stream) == 0;
    std::ofstream file(arguments[1], std::ios::binary);
    if (written) file.write(reinterpret_cast<const char*>(stream->Bytes()), stream->Length());
    file.close();
    if (stream) stream->Destroy();
    document->Free();
    if (!written || !file) {
        std::fprintf(stderr, "cannot write %s\n", arguments[1]);
        return 1;
    }
    return 0;
}
