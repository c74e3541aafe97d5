// Every installed program describes itself: --help and --version on standard
// output with exit status 0 and no window (no display is needed), and a
// command line it cannot take answered with the usage on standard error.
#include <gtest/gtest.h>

#include "app_version.h"
#include "support/run_program.h"

namespace {

struct Program {
    std::string name;
    std::string path;         // in the build tree
    std::vector<std::string> badLine;  // a batch command line the program cannot take
    std::string reason;       // the first line it then prints
};

const std::vector<Program>& Programs() {
    static const std::vector<Program> programs{
        {"sendflows", "src/sendflows/sendflows", {"FB", "1", "/tmp/", "Post", "--batch", "--nonesiste", "1"},
         "Opzione sconosciuta: --nonesiste"},
        {"miurexport", "src/miurexport/miurexport", {"1", "--batch", "--dest"}, "Valore mancante per l'opzione --dest"},
        {"bankexport", "src/bankexport/bankexport", {"2", "--batch", "--nonesiste", "1"},
         "Opzione sconosciuta: --nonesiste"},
        {"cdstool", "src/tools/cdstool", {"dump"}, "Argomenti non validi"},
        {"opitool", "src/tools/opitool", {"sign", "flusso.xml"}, "Argomenti non validi"},
        {"flowservice-stub", "src/sendflows/flowservice-stub", {"--cert"}, "Argomenti non validi"},
    };
    return programs;
}

test_support::ProgramResult Invoke(const Program& program, std::vector<std::string> arguments) {
    test_support::ProgramRun run;
    run.program = test_support::BinaryPath(program.path);
    run.arguments = std::move(arguments);
    // A program that opened a window here would stop: no display, and a platform that needs one.
    run.environment = {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
    return test_support::RunProgram(run);
}

TEST(ProgramInfo, HelpAndVersionOnStandardOutputWithoutAWindow) {
    for (const Program& program : Programs()) {
        const auto version = Invoke(program, {"--version"});
        EXPECT_EQ(version.exitCode, 0) << program.name << version.err;
        EXPECT_EQ(version.out, program.name + " " + KV_VERSION_TEXT + "\n");
        EXPECT_EQ(version.err, "") << program.name;

        const auto help = Invoke(program, {"--help"});
        EXPECT_EQ(help.exitCode, 0) << program.name << help.err;
        EXPECT_EQ(help.out.rfind(program.name + " - ", 0), 0u) << help.out;
        for (const char* section : {"\nSintassi:\n", "\nOpzioni:\n", "\nStato di uscita:\n", "\nEsempi:\n"})
            EXPECT_NE(help.out.find(section), std::string::npos) << program.name << " lacks " << section;
        EXPECT_NE(help.out.find("  " + program.name + " --help | --version\n"), std::string::npos) << help.out;
        EXPECT_EQ(help.err, "") << program.name;
    }
}

TEST(ProgramInfo, ABadBatchCommandLineGetsTheUsageOnStandardErrorAndStatusTwo) {
    for (const Program& program : Programs()) {
        const auto run = Invoke(program, program.badLine);
        EXPECT_EQ(run.exitCode, 2) << program.name << run.err;
        EXPECT_EQ(run.out, "") << program.name;
        EXPECT_EQ(run.err.rfind(program.reason + "\n\n" + program.name + " - ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("Sintassi:"), std::string::npos) << run.err;
    }
}

}  // namespace
