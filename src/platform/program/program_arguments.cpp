#include "platform/program/program_arguments.h"

namespace platform {

// Defined per system: the arguments as UTF-8 texts.
std::vector<std::string> Utf8ArgumentsOf(int argc, char** argv);

ProgramArguments::ProgramArguments(int argc, char** argv) : values_(Utf8ArgumentsOf(argc, argv)) {
    for (std::string& value : values_) pointers_.push_back(value.data());
    count_ = static_cast<int>(values_.size());
    pointers_.push_back(nullptr);
}

}  // namespace platform
