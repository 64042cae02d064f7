// The one pane of a stand-in editor's window: empty, answering the change command and giving a
// window it took over back.
#include <new>

#include "app/document.h"
#include "app/stand_in_editor.h"
#include "ui/pane.h"
#include "ui/window.h"

namespace {

class K_StandInEditPane : public K_Pane {
public:
    explicit K_StandInEditPane(K_StandInEditor* editor) : editor_(editor) {}
    std::int32_t HandleCommand(std::int32_t code, std::int32_t argument) override {
        if (code == kAddBoxCommand) return editor_->AddBox() == 0 ? 1 : 0;
        if (code == kRestorePanesCommand) {
            // The editor and this pane are freed on the way: nothing of them is touched after.
            auto* document = dynamic_cast<K_Document*>(editor_->NextHandler());
            K_Window* window = editor_->Window();
            if (document && window) document->RestoreSavedPanes(window);
            return 1;
        }
        return K_Pane::HandleCommand(code, argument);
    }

private:
    K_StandInEditor* editor_;
};

}  // namespace

void AttachStandInPane(K_StandInEditor* editor, K_Window* window) {
    auto* pane = new (std::nothrow) K_StandInEditPane(editor);
    if (!pane) return;
    pane->Init(0);
    window->AddPane(pane);
}
