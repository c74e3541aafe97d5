// How a program describes itself: --help and --version, a command line it
// cannot take (batch and window), and the manual page made from the usage text.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "app_version.h"
#include "platform/program/program_usage.h"

namespace platform {
namespace {

// Follows a command line through AnswerCommandLine, which either lets the program go on or answers
// in its place: on standard output for help and version, on standard error in batch mode, through
// a window callback otherwise. Answer runs it on string streams and a recording callback and
// gathers the results in one Outcome, so a test can check that the other channels stayed empty.
// The remaining tests check RejectCommandLine and the manual page made from the same usage text.
// That text holds a backslash and a line starting with a dot because both need escaping in the
// page.
const ProgramUsage kUsage{"prova", "fa una prova",
                          "Sintassi:\n"
                          "  prova FILE [--dest CARTELLA]\n"
                          "    [--lists N,N]\n"
                          "\n"
                          "Opzioni:\n"
                          "  --dest CARTELLA\n"
                          "      la cartella \\ di destinazione\n"
                          "      su due righe\n"
                          "\n"
                          "Testo libero; un punto\n"
                          ".in inizio riga\n"};

// What one run left behind. An empty status means the program should go on, any number means it
// ends with that exit status; an empty window means the callback was never called.
struct Outcome {
    std::optional<int> status;
    std::string out, err;
    std::optional<std::pair<std::string, std::string>> window;  // reason, help
};

Outcome Answer(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "prova");
    std::ostringstream out, err;
    Outcome outcome;
    // Only "lists" is declared here, as an option with a value; "--dest" and "--batch" are known
    // without being declared.
    outcome.status = AnswerCommandLine(static_cast<int>(arguments.size()), arguments.data(), kUsage, {"lists"}, {}, out,
                                       err, [&](const std::string& reason, const std::string& help) {
                                           outcome.window.emplace(reason, help);
                                       });
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

TEST(ProgramUsage, HelpAndVersionGoToStandardOutputBeforeAnythingElse) {
    const std::string help = "prova - fa una prova\n\n" + kUsage.text;
    const std::string version = std::string("prova ") + KV_VERSION_TEXT + "\n";
    struct Case {
        std::vector<const char*> arguments;
        std::string out;
    };
    // Help wins over version whatever their order, and neither needs the rest of the line to be
    // valid.
    for (const Case& c : std::vector<Case>{{{"--help"}, help},
                                           {{"--version"}, version},
                                           {{"7", "--batch", "--version"}, version},
                                           {{"--version", "--help"}, help},
                                           // Checked before the rest of the line, which may be wrong.
                                           {{"--nonesiste", "--help"}, help}}) {
        const Outcome outcome = Answer(c.arguments);
        EXPECT_EQ(outcome.status, 0) << c.arguments.back();
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(outcome.err, "");
        EXPECT_FALSE(outcome.window);
    }
}

TEST(ProgramUsage, AGoodCommandLineGoesOn) {
    // After "--" the words "--help" and "--version" are plain arguments, so they must not be
    // answered.
    for (const auto& arguments : std::vector<std::vector<const char*>>{
             {}, {"7", "--batch", "--lists", "1,2"}, {"--", "--help"}, {"--", "--version"}}) {
        const Outcome outcome = Answer(arguments);
        EXPECT_EQ(outcome.status, std::nullopt);
        EXPECT_EQ(outcome.out + outcome.err, "");
        EXPECT_FALSE(outcome.window);
    }
}

TEST(ProgramUsage, ABadCommandLineShowsReasonAndUsageOnStandardErrorInBatchInAWindowOtherwise) {
    const std::string help = HelpText(kUsage);
    struct Case {
        std::vector<const char*> arguments;
        std::string reason;
        bool batch;
    };
    // The window is chosen unless a proper "--batch" was read: "--batch=1" is itself the mistake
    // and does not count as batch mode, so its reason goes to the window.
    for (const Case& c : std::vector<Case>{{{"7", "--batch", "--nonesiste"}, "Opzione sconosciuta: --nonesiste", true},
                                           {{"7", "--lists", "--batch"}, "", false},  // --batch is the value
                                           {{"7", "--batch", "--lists"}, "Valore mancante per l'opzione --lists", true},
                                           {{"7", "--nonesiste"}, "Opzione sconosciuta: --nonesiste", false},
                                           {{"--batch=1"}, "L'opzione --batch non accetta un valore", false},
                                           {{"--dest"}, "Valore mancante per l'opzione --dest", false}}) {
        const Outcome outcome = Answer(c.arguments);
        // An empty reason marks the line that is good after all: "--lists" takes "--batch" as its
        // value, which leaves nothing missing and no batch mode.
        if (c.reason.empty()) {
            EXPECT_EQ(outcome.status, std::nullopt);
            continue;
        }
        EXPECT_EQ(outcome.out, "") << c.reason;
        if (c.batch) {
            EXPECT_EQ(outcome.status, 2);
            EXPECT_EQ(outcome.err, c.reason + "\n\n" + help);
            EXPECT_FALSE(outcome.window);
        } else {
            EXPECT_EQ(outcome.status, 0) << "the host expects 0 of every window run";
            EXPECT_EQ(outcome.err, "");
            // Has to stop the test when it fails, since the next lines read through the optional.
            ASSERT_TRUE(outcome.window);
            EXPECT_EQ(outcome.window->first, c.reason);
            EXPECT_EQ(outcome.window->second, help);
        }
    }
}

// The returned 2 is the same exit status that a bad line gets in batch mode.
TEST(ProgramUsage, RejectingPrintsTheReasonThenTheUsage) {
    std::ostringstream err;
    EXPECT_EQ(RejectCommandLine("Argomenti non validi", kUsage, err), 2);
    EXPECT_EQ(err.str(), "Argomenti non validi\n\n" + HelpText(kUsage));
}

TEST(ProgramUsage, TheManualPageFollowsTheLayoutOfTheUsageText) {
    const std::string page = ManualPage(kUsage);
    // The usage text sets the structure: an unindented line ending in a colon becomes a section, a
    // two-space line under the options becomes a tagged entry and its six-space lines the
    // description. In the syntax block two leading spaces are taken off, so the continuation line
    // goes from four to two. Hyphens are escaped, a backslash becomes "\e", and "\&" before ".in"
    // keeps roff from reading that line as a request.
    EXPECT_EQ(page,
              std::string(".TH PROVA 1 \"\" \"kormavale ") + KV_VERSION_TEXT + "\" \"Comandi utente\"\n"
              ".ad l\n.nh\n"
              ".SH NOME\nprova \\- fa una prova\n"
              ".SH SINTASSI\n"
              ".RS 2\n.nf\nprova FILE [\\-\\-dest CARTELLA]\n  [\\-\\-lists N,N]\n.fi\n.RE\n"
              ".SH OPZIONI\n"
              ".TP\n.B \\-\\-dest CARTELLA\nla cartella \\e di destinazione\nsu due righe\n"
              ".PP\n"
              "Testo libero; un punto\n\\&.in inizio riga\n");
}

}  // namespace
}  // namespace platform
