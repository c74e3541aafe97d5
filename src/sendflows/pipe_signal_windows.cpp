/*
 * Does nothing, so that callers need no platform test of their own.
 */
#include "sendflows/pipe_signal.h"

namespace sendflows {

void IgnoreBrokenPipeSignal() {}

}  // namespace sendflows
