#pragma once
// How every program describes itself: --help prints its usage, --version its
// name and version, both on standard output with exit status 0 and before
// anything else runs (no window, no input read). A command line the program
// cannot take gets the reason and the usage: on standard error with exit
// status 2 in batch mode, in a message box (exit status 0, as the host expects
// of every window run) in window mode. The same text becomes the manual page.
//
// The usage text is plain text in a small layout the manual page follows:
//   "Titolo:"        a line without indent ending with ':' starts a section
//   prose            a line without indent is running text
//   "  TERM"         two spaces, followed by lines of six: a term and its description
//   "  literal"      any other indented line is shown as written (synopsis, examples;
//                    a continuation takes four spaces)
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace platform {

struct ProgramUsage {
    std::string program;  // the command name, e.g. "bankexport"
    std::string summary;  // what it does, in one line
    std::string text;     // the body of --help and of the manual page
};

// Lines of the "Opzioni:" section the programs share.
inline constexpr const char* kBatchOptionsHelp =
    "  --batch\n"
    "      nessuna finestra: i messaggi vanno sullo standard error come un blocco (il tipo, INFO,\n"
    "      WARNING, ERROR o QUESTION, poi il testo), i testi di stato come \"STATUS: ...\", la\n"
    "      cartella o il file da aprire come \"OPEN: ...\" o \"EDIT: ...\" (senza avviare nulla)\n"
    "  --answer yes|no|cancel\n"
    "      la risposta alla prossima domanda (ripetibile, in ordine); quando non ne restano, la\n"
    "      risposta che ferma l'operazione\n";
inline constexpr const char* kInfoOptionsHelp =
    "  --help\n"
    "      mostra questo aiuto ed esce\n"
    "  --version\n"
    "      mostra il nome e la versione del programma ed esce\n";

// "bankexport 1.0.0.1"
std::string VersionLine(const ProgramUsage& usage);
// The whole --help text: the name and summary, then the body.
std::string HelpText(const ProgramUsage& usage);

// --help or --version among the options (arguments before a "--"): prints the
// text on `out` and gives exit status 0; nullopt when neither was asked.
std::optional<int> AnswerInfoOption(int argc, const char* const* argv, const ProgramUsage& usage, std::ostream& out);

// The reason, a blank line and the help text on `err`; gives exit status 2.
int RejectCommandLine(const std::string& reason, const ProgramUsage& usage, std::ostream& err);

// The start of a program with a window and a batch mode: answers --help and
// --version, and checks the command line as platform::CommandLine reads it
// with `valueOptions` and `flagOptions`. A line it cannot take goes to `err` with exit status 2
// when --batch is among the arguments, else to `showInWindow` (the reason and
// the help text) with exit status 0. nullopt: the program goes on.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv, const ProgramUsage& usage,
                                     const std::vector<std::string>& valueOptions,
                                     const std::vector<std::string>& flagOptions, std::ostream& out,
                                     std::ostream& err, const std::function<void(const std::string& reason, const std::string& help)>& showInWindow);

// The manual page (roff, section 1) of the program, from the same text as --help.
std::string ManualPage(const ProgramUsage& usage);

}  // namespace platform
