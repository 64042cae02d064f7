// Alerts on Windows: the program's own alert dialogs (ui/alert_dialog.h).
#include "core/alert.h"
#include "ui/alert_dialog.h"

// The withheld test comes first in each of these functions, so no dialog opens while alerts are
// held back.
std::int32_t ShowAlert(const char* text) {
    if (AlertsAreWithheld()) return kWithheldAlertAnswer;
    return K_AlertDialog::Run(text);
}

std::int32_t ShowQuestionAlert(const char* message, const char* secondLabel, const char* firstLabel,
                               std::int32_t flags) {
    // The flags choose the withheld answer here, so it can differ from question to question.
    if (AlertsAreWithheld()) return WithheldQuestionAnswer(flags);
    return K_QuestionAlert::Run(message, secondLabel, firstLabel, flags);
}

std::int32_t ShowThreeChoiceAlert(const char* message, const char* label1, const char* label2,
                                  const char* label3, std::int32_t flags) {
    if (AlertsAreWithheld()) return DefaultChoiceAnswer(3, flags);
    // The three labels are gathered into an array so that three and six choices share one dialog;
    // the count passed along must match its length.
    const char* labels[] = {label1, label2, label3};
    return K_ChoiceAlert::Run(message, labels, 3, flags);
}

std::int32_t ShowSixChoiceAlert(const char* message, const char* const labels[6],
                                std::int32_t flags) {
    if (AlertsAreWithheld()) return DefaultChoiceAnswer(6, flags);
    return K_ChoiceAlert::Run(message, labels, 6, flags);
}

std::int32_t ShowTextureOverwriteDialog(const char* textureName) {
    // The answer is the same constant whatever the texture is called.
    if (AlertsAreWithheld()) return kWithheldOverwriteAnswer;
    return K_TextureOverwriteDialog::Run(textureName);
}
