// The browser finder over K_File's choice and existence check.
#include "export/roamer_finder.h"

#include <string>

#include "core/file.h"
#include "core/four_char_code.h"

void SetUpRoamerChooser(K_File* file) {
    file->Init(kFileOpenOnce, FourCC("exe\0"), kMazewrightCreator, "", "Torvex Roamer");
}

std::int32_t FindRoamerApplication(K_File* file) {
    file->SetDialogChoice(0);
    std::int32_t result = kChooseMissing;
    for (const char* name : kRoamerNames) {
        // The extension is given with the name: SetName would take a version's ".0f2" for one.
        std::string text = name;
        if (file->Extension()[0] != '\0') text = text + "." + file->Extension();
        file->SetName(text.c_str());
        result = file->Choose();
        if (result == kChooseOk) result = file->Exists();
        if (result != kChooseMissing) break;
    }
    return result;
}
