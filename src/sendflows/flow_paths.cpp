/*
 * Guards and builds the service's call paths. CheckPathValue throws at the first thing that keeps
 * a value out of a path, and FillPath puts values into a template's %s marks. FillPath and
 * FlowPath check only the number of values, so their content has to pass CheckPathValue
 * beforehand.
 */
#include "sendflows/flow_paths.h"

#include <stdexcept>
#include <string_view>

namespace sendflows {

void CheckPathValue(const std::string& field, const std::string& value, const std::string& source) {
    const std::string lead = "Il campo \"" + field + "\"" + (source.empty() ? "" : " di " + source) +
                             " non può entrare nell'indirizzo del servizio: ";
    if (value.size() > kMaxPathValueLength)
        throw PathValueError(lead + "è lungo " + std::to_string(value.size()) + " caratteri (al massimo " +
                             std::to_string(kMaxPathValueLength) + ")");
    constexpr std::string_view kAllowedMarks = "-._~!$&'()*+,;=:@";
    for (size_t i = 0; i < value.size(); ++i) {
        // Unsigned, so that bytes from 0x80 up compare as large numbers; as negative chars they
        // would be reported below as control characters.
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) continue;
        if (kAllowedMarks.find(static_cast<char>(c)) != std::string_view::npos) continue;
        std::string what = c > 0x20 && c < 0x7F ? "il carattere \"" + std::string(1, static_cast<char>(c)) + "\""
                           : c == ' '          ? std::string("uno spazio")
                           : c < 0x80          ? "un carattere di controllo (codice " + std::to_string(c) + ")"
                                               : std::string("una lettera accentata o un simbolo non ammesso");
        // Positions count bytes from 1: AB/1 is refused at position 3.
        throw PathValueError(lead + "contiene " + what + " in posizione " + std::to_string(i + 1));
    }
}

std::string FillPath(const char* pathTemplate, const std::vector<std::string>& values) {
    std::string_view rest = pathTemplate;
    std::string path;
    size_t used = 0;
    for (size_t mark = rest.find("%s"); mark != std::string_view::npos; mark = rest.find("%s")) {
        if (used == values.size()) throw std::logic_error("too few values for " + std::string(pathTemplate));
        path.append(rest.substr(0, mark));
        path += values[used++];
        // Only the template is searched further, so a %s inside a value is not taken for a mark.
        rest.remove_prefix(mark + 2);
    }
    if (used != values.size()) throw std::logic_error("too many values for " + std::string(pathTemplate));
    path.append(rest);
    return path;
}

std::string FlowPath(const char* pathTemplate, const std::vector<std::string>& values) {
    // kAnnualProgramme has seven marks, so its caller passes four values. The exports/ templates
    // have at most one and need FillPath, since the three fixed values alone would be too many.
    std::vector<std::string> all{kFlowKind, kVendorCode, kSoftwareVersion};
    all.insert(all.end(), values.begin(), values.end());
    return FillPath(pathTemplate, all);
}

}  // namespace sendflows
