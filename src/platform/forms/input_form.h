#pragma once
// The input box: a prompt, one edit, OK and Annulla. Its table and its
// behaviour, the same for every window toolkit.
#include <optional>
#include <string>

#include "platform/forms/form_behaviour.h"
#include "platform/forms/form_table.h"

namespace platform::forms {

extern const Form kInputForm;
// The same with an edit that shows bullets (ES_PASSWORD), for a password.
extern const Form kPasswordInputForm;
inline constexpr std::string_view kInputPrompt = "laPrompt";
inline constexpr std::string_view kInputEdit = "edValue";
inline constexpr std::string_view kInputOk = "buOk";
inline constexpr std::string_view kInputCancel = "buCancel";

// Shows `caption` and `prompt`; OK keeps the text typed, Annulla (or closing)
// leaves no answer.
class InputBehaviour : public FormBehaviour {
public:
    InputBehaviour(std::string caption, std::string prompt) : caption_(std::move(caption)), prompt_(std::move(prompt)) {}

    void Created(FormView& view) override;
    void Clicked(FormView& view, std::string_view control) override;

    const std::optional<std::string>& Answer() const { return answer_; }

private:
    std::string caption_;
    std::string prompt_;
    std::optional<std::string> answer_;
};

}  // namespace platform::forms
