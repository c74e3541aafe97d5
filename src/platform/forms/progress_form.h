#pragma once
// The progress window of archive work: the file being worked on, a bar, and
// Cancel, which stops the work and hides the window. Modeless, over the main
// window (or in the middle of the screen's work area when there is none).
#include "platform/forms/form_table.h"

namespace platform::forms {

extern const Form kProgressForm;
inline constexpr int kProgressBarMaximum = 65535;
inline constexpr std::string_view kProgressLabel = "laFile";
inline constexpr std::string_view kProgressBar = "pbProgress";
inline constexpr std::string_view kProgressCancel = "buCancel";

}  // namespace platform::forms
