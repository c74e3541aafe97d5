/*
 * Makes the whole process ignore SIGPIPE, through the standard signal function.
 */
#include "sendflows/pipe_signal.h"

#include <csignal>

namespace sendflows {

void IgnoreBrokenPipeSignal() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace sendflows
