#include "platform/program/console.h"

namespace platform {

// A Linux program keeps the terminal it was started from.
void AttachParentConsole() {}

}  // namespace platform
