/*
 * Turns one ProgramUsage into the version line, the help text and a roff page, and settles how a
 * command line is received. AnswerCommandLine first lets AnswerInfoOption look for the information
 * options, then builds a CommandLine just to learn whether it throws, and sends a failure through
 * RejectCommandLine or to the window callback. An optional exit status carries the outcome: a
 * value ends the program, nullopt lets it go on. ManualPage reads the body line by line and picks
 * the roff requests by indent.
 */
#include "platform/program/program_usage.h"

#include <sstream>
#include <string_view>

#include "app_version.h"
#include "platform/errors.h"
#include "platform/program/command_line.h"
#include "platform/program/program_version.h"

namespace platform {

namespace {

constexpr int kExitUsage = 2;

// Scans the raw arguments because it is asked after the parse has failed, when there is no
// CommandLine to ask. A --batch after "--" does not count.
bool HasBatchOption(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") return false;
        if (argument == "--batch") return true;
    }
    return false;
}

std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A line of nothing but spaces counts as all indent, which is how Blank recognises it; an empty
// line gives 0 and is blank too.
size_t Indent(const std::string& line) {
    const size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? line.size() : first;
}

bool Blank(const std::string& line) { return Indent(line) == line.size(); }

// Roff text: backslashes and hyphens escaped (so options copy as typed), and a
// line that would read as a request protected.
std::string Roff(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else out += c;
    }
    // Roff looks for a request at the start of a line; \& prints nothing but takes that place, so
    // ".nh" goes out as "\&.nh".
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

std::string UpperAscii(std::string text) {
    // Bytes outside a to z pass unchanged, so a UTF-8 letter such as "à" stays whole, and lower
    // case.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

// The version of the program's own file; a program built without its version
// resource (a Windows test) names the version it was built as.
std::string VersionLine(const ProgramUsage& usage) {
    const std::optional<FileVersion> version = ProgramFileVersion();
    return std::string(usage.program) + " " + (version ? VersionText(*version) : std::string(KV_VERSION_TEXT));
}

std::string HelpText(const ProgramUsage& usage) {
    return std::string(usage.program) + " - " + usage.summary + "\n\n" + usage.text;
}

std::optional<int> AnswerInfoOption(int argc, const char* const* argv, const ProgramUsage& usage, std::ostream& out) {
    bool version = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") break;
        if (argument == "--help") {
            out << HelpText(usage);
            return 0;
        }
        // Remembered rather than answered at once: a --help further along the line still wins.
        version = version || argument == "--version";
    }
    if (!version) return std::nullopt;
    out << VersionLine(usage) << "\n";
    return 0;
}

int RejectCommandLine(const std::string& reason, const ProgramUsage& usage, std::ostream& err) {
    err << reason << "\n\n" << HelpText(usage);
    return kExitUsage;
}

std::optional<int> AnswerCommandLine(int argc, const char* const* argv, const ProgramUsage& usage,
                                     const std::vector<std::string>& valueOptions,
                                     const std::vector<std::string>& flagOptions, std::ostream& out,
                                     std::ostream& err,
                                     const std::function<void(const std::string&, const std::string&)>& showInWindow) {
    // Comes before the check, so --help answers even on a line CommandLine would refuse.
    if (const auto status = AnswerInfoOption(argc, argv, usage, out)) return status;
    try {
        // The object is dropped at once; what counts is whether its constructor throws AppError.
        CommandLine(argc, argv, valueOptions, flagOptions);
        return std::nullopt;
    } catch (const AppError& error) {
        if (HasBatchOption(argc, argv)) return RejectCommandLine(error.what(), usage, err);
        showInWindow(error.what(), HelpText(usage));
        return 0;
    }
}

std::string ManualPage(const ProgramUsage& usage) {
    std::ostringstream page;
    page << ".TH " << UpperAscii(usage.program) << " 1 \"\" \"kormavale " << KV_VERSION_TEXT
         << "\" \"Comandi utente\"\n";
    // Left-aligned and unhyphenated: the hyphenation rules would be English ones.
    page << ".ad l\n.nh\n";
    page << ".SH NOME\n" << Roff(usage.program) << " \\- " << Roff(usage.summary) << "\n";
    const std::vector<std::string> lines = Lines(usage.text);
    bool literal = false;
    bool paragraphBreak = false;  // a blank line seen: a paragraph starts unless a section does
    const auto endLiteral = [&] {
        if (literal) page << ".fi\n.RE\n";
        literal = false;
    };
    // Several blank lines give a single .PP, written when content follows; a section heading
    // clears the flag instead.
    const auto startContent = [&] {
        if (paragraphBreak) page << ".PP\n";
        paragraphBreak = false;
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const size_t indent = Indent(line);
        // Tested first: the next branch calls line.back(), which needs a line that is not empty.
        if (Blank(line)) {
            endLiteral();
            paragraphBreak = true;
        } else if (indent == 0 && line.back() == ':') {
            endLiteral();
            paragraphBreak = false;
            page << ".SH " << Roff(UpperAscii(line.substr(0, line.size() - 1))) << "\n";
        } else if (indent == 0) {
            endLiteral();
            startContent();
            page << Roff(line) << "\n";
        } else if (indent == 6 && !literal) {
            // The description under a .TP, filled as running text. Inside an open literal block
            // the same six spaces fall through to the last branch and stay literal.
            page << Roff(line.substr(indent)) << "\n";
        } else if (indent == 2 && i + 1 < lines.size() && Indent(lines[i + 1]) == 6 && !Blank(lines[i + 1])) {
            // The following line decides: "  --batch" before a line of six spaces is a term,
            // before one of four it opens a literal block.
            endLiteral();
            startContent();
            page << ".TP\n.B " << Roff(line.substr(indent)) << "\n";
        } else {
            if (!literal) {
                startContent();
                page << ".RS 2\n.nf\n";
            }
            literal = true;
            // .RS 2 already gives two columns, so a continuation of four spaces keeps two of its
            // own.
            page << Roff(line.substr(2)) << "\n";
        }
    }
    endLiteral();
    return page.str();
}

}  // namespace platform
