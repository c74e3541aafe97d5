#pragma once
// The program's arguments as UTF-8, the text every part of the programs
// speaks. Linux passes them so already; Windows hands main() the ANSI code
// page's bytes, where "Società" or a Greek folder name would be lost, so
// there they are taken again from the wide command line.
#include <string>
#include <vector>

namespace platform {

class ProgramArguments {
public:
    ProgramArguments(int argc, char** argv);
    ProgramArguments(const ProgramArguments&) = delete;
    ProgramArguments& operator=(const ProgramArguments&) = delete;

    int& Count() { return count_; }
    char** Values() { return pointers_.data(); }

private:
    std::vector<std::string> values_;
    std::vector<char*> pointers_;
    int count_ = 0;
};

}  // namespace platform
