#include "platform/program/command_line.h"

#include <algorithm>

#include "platform/errors.h"

namespace platform {

CommandLine::CommandLine(int argc, const char* const* argv, const std::vector<std::string>& valueOptions,
                         const std::vector<std::string>& flagOptions) {
    std::vector<std::string> known = valueOptions;
    known.push_back("answer");
    known.push_back("dest");
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (optionsEnded || argument.size() < 2 || argument.compare(0, 2, "--") != 0) {
            positional_.push_back(argument);
            continue;
        }
        if (argument == "--") {  // what follows is positional even if it starts with "--"
            optionsEnded = true;
            continue;
        }
        const size_t eq = argument.find('=');
        const std::string name = argument.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
        const bool flag = std::find(flagOptions.begin(), flagOptions.end(), name) != flagOptions.end();
        if (name == "batch" || flag) {
            if (eq != std::string::npos) throw AppError("L'opzione --" + name + " non accetta un valore");
            if (flag) {
                options_.emplace(name, "");
                ordered_.emplace_back(name, "");
            } else {
                batch_ = true;
            }
            continue;
        }
        if (std::find(known.begin(), known.end(), name) == known.end())
            throw AppError("Opzione sconosciuta: --" + name);
        std::string value;
        if (eq != std::string::npos) {
            value = argument.substr(eq + 1);
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            throw AppError("Valore mancante per l'opzione --" + name);
        }
        options_.emplace(name, value);
        ordered_.emplace_back(name, value);
    }
}

std::string CommandLine::Positional(size_t i) const { return i < positional_.size() ? positional_[i] : std::string(); }

std::optional<std::string> CommandLine::Option(const std::string& name) const {
    std::optional<std::string> last;
    for (const auto& [optionName, value] : ordered_)
        if (optionName == name) last = value;
    return last;
}

std::vector<std::string> CommandLine::Options(const std::string& name) const {
    std::vector<std::string> values;
    for (const auto& [optionName, value] : ordered_)
        if (optionName == name) values.push_back(value);
    return values;
}

}  // namespace platform
