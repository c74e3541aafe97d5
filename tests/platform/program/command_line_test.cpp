// The programs' command line: the host's positional arguments and the
// options of batch mode.
#include <gtest/gtest.h>

#include "platform/program/command_line.h"
#include "platform/errors.h"

namespace platform {
namespace {

// Exercises how CommandLine sorts an argument vector into positional arguments, options with a
// value and flags, and which lines it refuses with an AppError. The tests build their input
// through Parse, which adds the program name as a real argv would have it and passes on the
// options a program declares for itself. They then ask the result by name or index, or check the
// exact message of the refusal.
CommandLine Parse(std::vector<const char*> arguments, const std::vector<std::string>& valueOptions = {},
                  const std::vector<std::string>& flagOptions = {}) {
    arguments.insert(arguments.begin(), "program");
    return CommandLine(static_cast<int>(arguments.size()), arguments.data(), valueOptions, flagOptions);
}

TEST(CommandLine, FlagsTakeNoValue) {
    const CommandLine line = Parse({"2", "--check", "--batch", "--id", "5"}, {"id"}, {"check"});
    EXPECT_TRUE(line.Flag("check"));
    EXPECT_TRUE(line.Batch());
    EXPECT_EQ(line.Option("id"), "5");
    EXPECT_EQ(line.Positional(0), "2");
    // A declared flag that is not given reads as false; asking for it is no error.
    EXPECT_FALSE(Parse({"2"}, {}, {"check"}).Flag("check"));
    EXPECT_THROW(Parse({"--check=yes"}, {}, {"check"}), AppError);
    EXPECT_THROW(Parse({"--check"}), AppError);  // unknown where it is not declared
}

TEST(CommandLine, PositionalArgumentsKeepTheirOrderAmongOptions) {
    const CommandLine line = Parse({"FB", "--batch", "12", "--dest", "/out", "/base/", "--answer=yes", "Post",
                                    "--answer", "no", "--year", "2024"},
                                   {"year"});
    EXPECT_TRUE(line.Batch());
    ASSERT_EQ(line.PositionalCount(), 4u);
    EXPECT_EQ(line.Positional(0), "FB");
    EXPECT_EQ(line.Positional(1), "12");
    EXPECT_EQ(line.Positional(2), "/base/");
    EXPECT_EQ(line.Positional(3), "Post");
    // An index past the last positional argument gives empty text instead of throwing.
    EXPECT_EQ(line.Positional(4), "");
    EXPECT_EQ(line.Option("dest"), "/out");
    EXPECT_EQ(line.Option("year"), "2024");
    // Both spellings of a value, "--answer=yes" and "--answer no", land in the same list, in the
    // order given.
    EXPECT_EQ(line.Options("answer"), (std::vector<std::string>{"yes", "no"}));
    EXPECT_EQ(line.Option("archive"), std::nullopt);
    EXPECT_TRUE(line.Options("archive").empty());
}

TEST(CommandLine, ValuesMayLookLikeAnythingAndTheLastOneWins) {
    const CommandLine line = Parse({"--dest", "--batch", "--dest=/a=b", "-5", "--", "--not-an-option"});
    EXPECT_FALSE(line.Batch());  // "--batch" was the value of the first --dest
    // Only the first "=" separates name from value, so "--dest=/a=b" gives "/a=b".
    EXPECT_EQ(line.Option("dest"), "/a=b");
    EXPECT_EQ(line.Options("dest"), (std::vector<std::string>{"--batch", "/a=b"}));
    EXPECT_EQ(line.Positional(0), "-5");
    // The bare "--" is dropped and ends the options: what follows it is positional, dashes or not.
    EXPECT_EQ(line.Positional(1), "--not-an-option");
    EXPECT_EQ(Parse({"--dest="}).Option("dest"), "");
}

TEST(CommandLine, UnknownOptionsAndMissingValuesAreErrors) {
    struct Case {
        std::vector<const char*> arguments;
        const char* message;
    } cases[] = {
        {{"--year", "2024"}, "Opzione sconosciuta: --year"},
        {{"--Batch"}, "Opzione sconosciuta: --Batch"},
        {{"1", "--dest"}, "Valore mancante per l'opzione --dest"},
        {{"--batch=yes"}, "L'opzione --batch non accetta un valore"},
    };
    for (const Case& c : cases) {
        try {
            Parse(c.arguments);
            // Reached only when Parse accepted the line; the expected message then tells which
            // case it was.
            ADD_FAILURE() << c.message;
        } catch (const AppError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

}  // namespace
}  // namespace platform
