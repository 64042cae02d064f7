// The program's alerts: K_AlertDialog (an information icon, the text and "OK"), K_QuestionAlert
// (a warning icon and two buttons), K_ChoiceAlert (three or six labelled buttons, no icon) and
// K_TextureOverwriteDialog (five answers about an existing texture file), and two that no part of
// the program asks yet: K_FourChoiceAlert and K_OkCancelMessage.  Each Run builds its
// dialog, runs it modally, closes it and answers the code of the button pressed.  They are what
// core/alert.h's functions show on Windows (ui/alert_win32.cpp).  Win32 (alert_dialog_win32.cpp).
#pragma once

#include <cstdint>

#include "ui/dialog.h"

class K_AlertDialog : public K_Dialog {
public:
    // 1 after OK; 0 when no frame window exists (a system message box showed the text).
    static std::int32_t Run(const char* message);
};

class K_QuestionAlert : public K_Dialog {
public:
    static std::int32_t Run(const char* message, const char* secondLabel, const char* firstLabel,
                            std::int32_t flags);
};

class K_ChoiceAlert : public K_Dialog {
public:
    // `count` labels (3 or 6): the answer is the label's number from 1.
    static std::int32_t Run(const char* message, const char* const* labels, std::int32_t count,
                            std::int32_t flags);
};

class K_TextureOverwriteDialog : public K_Dialog {
public:
    static std::int32_t Run(const char* textureName);
};

// Four labelled buttons, no icon and no title: 1 to 4 for the label pressed.  The second is the
// default; flag 4 makes the third, 8 the fourth (the later wins).  The buttons keep the id 5011.
class K_FourChoiceAlert : public K_Dialog {
public:
    static std::int32_t Run(const char* message, const char* const labels[4], std::int32_t flags);
};

// The text with the warning icon, "OK" (1, the default, id 1) and "Cancel" (0, id 2, so Escape
// reaches it); titled with the active frame's application title when there is one.
class K_OkCancelMessage : public K_Dialog {
public:
    static std::int32_t Run(const char* message);
};
