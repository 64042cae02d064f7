// Alerts and questions as the rest of the program sees them.  A platform service declared at the
// bottom of the house so that every floor may report; the window layer, which owns the alert
// dialogs, implements it (ui/alert_win32.cpp over its dialogs, ui/alert_headless.cpp, which
// records the texts and answers as a test scripted, else as Return would: the default button).
#pragma once

#include <cstdint>

// A modal alert with an information icon, the text and an OK button: 1 after OK.  Before any
// frame window exists a system message box shows the text instead, and the answer is 0.
std::int32_t ShowAlert(const char* text);
// The alert "Error #%d" with the number.
std::int32_t ShowErrorNumberAlert(std::int32_t number);
// A question with a warning icon and two buttons: the first label on the left (result 1, or 0
// with flag 2), the second on the right (0, or 1 with flag 2).  The first is the default button
// unless flag 1 is set.  Answers the result of the button pressed.
std::int32_t ShowQuestionAlert(const char* message, const char* secondLabel, const char* firstLabel,
                               std::int32_t flags);
inline constexpr std::int32_t kQuestionSecondIsDefault = 1;  // flag 1: the second is the default
// Alerts with three or six labelled buttons: 1 to 3 (or 6) for the label pressed.  The second
// button is the default; flag 4 makes the third, 8 the fourth, 0x40 the fifth and 0x80 the sixth
// the default (the last of those set wins).
std::int32_t ShowThreeChoiceAlert(const char* message, const char* label1, const char* label2,
                                  const char* label3, std::int32_t flags);
std::int32_t ShowSixChoiceAlert(const char* message, const char* const labels[6],
                                std::int32_t flags);
// Whether to overwrite the texture file of that name: 1 "&Yes", 2 "Yes to &All" (the default),
// 3 "&No", 4 "No to A&ll", 5 "&Skip Texture".
std::int32_t ShowTextureOverwriteDialog(const char* textureName);

// While an AlertsWithheld lasts on a thread, nothing above is shown there and nobody is asked:
// a read the program makes for itself (Save reading its file back) must not stop for the user.
// An alert answers OK, a question its second label (the one on the right: "Cancel", "Forget"),
// a choice its default button, the texture overwrite dialog "Skip Texture".  Scopes nest.
class AlertsWithheld {
public:
    AlertsWithheld();
    ~AlertsWithheld();
    AlertsWithheld(const AlertsWithheld&) = delete;
    AlertsWithheld& operator=(const AlertsWithheld&) = delete;
};
bool AlertsAreWithheld();
// The answers of withheld alerts, for the platforms' implementations.
inline constexpr std::int32_t kWithheldAlertAnswer = 1;
inline constexpr std::int32_t kWithheldOverwriteAnswer = 5;
inline std::int32_t WithheldQuestionAnswer(std::int32_t flags) {
    return (flags & 2) != 0 ? 1 : 0;
}
// The result of the default button of a choice alert with `count` buttons and `flags`.
std::int32_t DefaultChoiceAnswer(std::int32_t count, std::int32_t flags);
