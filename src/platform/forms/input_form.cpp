#include "platform/forms/input_form.h"

#include <array>

namespace platform::forms {
namespace {

constexpr int kWidth = 340;

// The prompt may take three lines; the edit and the buttons stand below it.
constexpr std::array<Control, 4> Controls(Kind edit) {
    return {
    Control{.name = kInputPrompt, .kind = Kind::Label, .left = 8, .top = 8, .width = kWidth - 16, .height = 42,
            .wordWrap = true},
    Control{.name = kInputEdit, .kind = edit, .left = 8, .top = 54, .width = kWidth - 16, .height = 21},
    Control{.name = kInputOk, .kind = Kind::Button, .caption = "OK", .left = kWidth - 8 - 75 - 6 - 75, .top = 86,
            .width = 75, .height = 25, .isDefault = true},
    Control{.name = kInputCancel, .kind = Kind::Button, .caption = "Annulla", .left = kWidth - 8 - 75, .top = 86,
            .width = 75, .height = 25, .isCancel = true},
    };
}

constexpr std::array kControls = Controls(Kind::Edit);
constexpr std::array kPasswordControls = Controls(Kind::Password);

}  // namespace

const Form kInputForm{.name = "InputForm", .clientWidth = kWidth, .clientHeight = 119, .dialog = true,
                      .controls = kControls};
const Form kPasswordInputForm{.name = "PasswordInputForm", .clientWidth = kWidth, .clientHeight = 119, .dialog = true,
                              .controls = kPasswordControls};

void InputBehaviour::Created(FormView& view) {
    view.SetText("", caption_);
    view.SetText(kInputPrompt, prompt_);
}

void InputBehaviour::Clicked(FormView& view, std::string_view control) {
    // Any other button leaves answer_ unset, so an empty text confirmed with OK stays distinct
    // from no answer.
    if (control == kInputOk) answer_ = view.Text(kInputEdit);
    view.Close();
}

}  // namespace platform::forms
