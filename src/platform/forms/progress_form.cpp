/*
 * Describes the progress window as a constant table of a label, a bar and one button that answers
 * both Enter and Escape.
 */
#include "platform/forms/progress_form.h"

#include <array>

namespace platform::forms {
namespace {

constexpr int kWidth = 300;

// Each left edge is half the spare width: (300 - 280) / 2 = 10, and (300 - 75) / 2 = 112 with the
// half dropped.
constexpr std::array kControls{
    Control{.name = kProgressLabel, .kind = Kind::Label, .caption = "wait ...", .left = (kWidth - 280) / 2, .top = 15,
            .width = 280, .height = 17, .textAlign = TextAlign::Centre},
    Control{.name = kProgressBar, .kind = Kind::ProgressBar, .left = (kWidth - 280) / 2, .top = 35, .width = 280,
            .height = 16},
    Control{.name = kProgressCancel, .kind = Kind::Button, .caption = "&Cancel", .left = (kWidth - 75) / 2, .top = 60,
            .width = 75, .height = 25, .isDefault = true, .isCancel = true},
};

}  // namespace

const Form kProgressForm{.name = "ProgressForm", .clientWidth = kWidth, .clientHeight = 100, .dialog = true,
                         .stayOnTop = true, .controls = kControls};

}  // namespace platform::forms
