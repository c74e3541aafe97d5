#pragma once
// The password of a run without a window: the first line of standard input,
// never the command line, where every user of the machine can read it.
#include <istream>
#include <string>

namespace platform {

// The first line of `input` without its line end (LF or CR LF).
std::string ReadPasswordLine(std::istream& input);

}  // namespace platform
