#pragma once
// The window of sendflows, Form1: the login panel on top, the test console
// filling the rest (shown in test mode only), the status of a call at the bottom.
#include "platform/forms/form_table.h"

namespace sendflows {

extern const platform::forms::Form kMainForm;

}  // namespace sendflows
