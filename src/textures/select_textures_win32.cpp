// The "Select textures" dialog on Windows: the dialog the program installed at start-up, or a
// cancel when none was installed.
#include "core/array.h"
#include "textures/texture_import.h"

K_Array* RunSelectTexturesDialog(const K_Array& entries) {
    const SelectTexturesHandler handler = InstalledSelectTexturesHandler();
    return handler ? handler(entries) : nullptr;
}
