#pragma once
// The command line of the three programs: the positional arguments the host
// passes, plus the options of batch mode (--batch, --answer, --dest and the
// program's own, which all take a value except --batch and the program's flags).
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class CommandLine {
public:
    // `valueOptions`: option names (without "--") that take a value, besides
    // the common "answer" and "dest"; `flagOptions`: options that take none.
    // Throws AppError on an unknown option or a missing value.
    CommandLine(int argc, const char* const* argv, const std::vector<std::string>& valueOptions = {},
                const std::vector<std::string>& flagOptions = {});

    bool Batch() const { return batch_; }
    // Positional argument i (0-based), "" when absent.
    std::string Positional(size_t i) const;
    size_t PositionalCount() const { return positional_.size(); }
    // Last value given for the option; nullopt when absent.
    std::optional<std::string> Option(const std::string& name) const;
    // True when a flag option was given.
    bool Flag(const std::string& name) const { return Option(name).has_value(); }
    // Every value given for a repeatable option, in order.
    std::vector<std::string> Options(const std::string& name) const;

private:
    bool batch_ = false;
    std::vector<std::string> positional_;
    std::multimap<std::string, std::string> options_;
    std::vector<std::pair<std::string, std::string>> ordered_;
};

}  // namespace platform
