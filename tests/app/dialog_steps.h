// Drives a modal dialog from a thread timer: one step per tick while the dialog is shown, so that
// what a step leaves to the message loop (a page switched at the next paint, a button that ends
// one modal run) has happened when the next one runs.  After five seconds with steps left, or
// with the dialog still shown after the last step, the run ends (as a Cancel) and the test fails.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "ui/window_host.h"

// `Active` answers the dialog being run, or null.
template <class Dialog, Dialog* (*Active)()>
class DialogSteps {
public:
    using Step = std::function<void(Dialog*, HWND)>;

    explicit DialogSteps(std::vector<Step> steps) : steps_(std::move(steps)) {
        current_ = this;
        started_ = GetTickCount();
        timer_ = SetTimer(nullptr, 0, 40, Tick);
    }
    ~DialogSteps() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    DialogSteps(const DialogSteps&) = delete;
    DialogSteps& operator=(const DialogSteps&) = delete;
    std::size_t Done() const { return next_; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        DialogSteps* self = current_;
        if (!self) return;
        Dialog* dialog = Active();
        HWND window = dialog && dialog->GetHwnd()
                          ? GetAncestor(static_cast<HWND>(dialog->GetHwnd()), GA_ROOT)
                          : nullptr;
        const bool shown = window && IsWindowVisible(window);
        if (self->next_ >= self->steps_.size()) {
            if (shown && GetTickCount() - self->started_ > 5000) {
                ADD_FAILURE() << "the dialog stayed open after the last step";
                PostShellCommand(kCommandClose);
            }
            if (!shown) self->started_ = GetTickCount();
            return;
        }
        if (shown) {
            self->steps_[self->next_++](dialog, window);
            self->started_ = GetTickCount();
        } else if (GetTickCount() - self->started_ > 5000) {
            self->next_ = self->steps_.size();
            ADD_FAILURE() << "the dialog was not shown";
            PostShellCommand(kCommandClose);
        }
    }

    static inline DialogSteps* current_ = nullptr;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    UINT_PTR timer_ = 0;
    DWORD started_ = 0;
};
