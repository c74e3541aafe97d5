#include "sendflows/flow_paths.h"

#include <stdexcept>
#include <string_view>

namespace sendflows {

std::string FillPath(const char* pathTemplate, const std::vector<std::string>& values) {
    std::string_view rest = pathTemplate;
    std::string path;
    size_t used = 0;
    for (size_t mark = rest.find("%s"); mark != std::string_view::npos; mark = rest.find("%s")) {
        if (used == values.size()) throw std::logic_error("too few values for " + std::string(pathTemplate));
        path.append(rest.substr(0, mark));
        path += values[used++];
        rest.remove_prefix(mark + 2);
    }
    if (used != values.size()) throw std::logic_error("too many values for " + std::string(pathTemplate));
    path.append(rest);
    return path;
}

std::string FlowPath(const char* pathTemplate, const std::vector<std::string>& values) {
    std::vector<std::string> all{kFlowKind, kVendorCode, kSoftwareVersion};
    all.insert(all.end(), values.begin(), values.end());
    return FillPath(pathTemplate, all);
}

}  // namespace sendflows
