/*
 * Runs one export or one check from the command line, without the window. RunBatch opens the
 * signer if one is named, opens the exporter, lays the typed identifiers and settings over the
 * saved ones, turns the list numbers into rows and then either checks or exports. The helpers
 * report bad options by throwing AppError, which RunBatch turns into a message and an exit code.
 * Typed values go through the same limits as the window's edits, taken from the mode's shape.
 */
#include "bankexport/batch_mode.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <map>
#include <optional>

#include "bankexport/working_folder.h"
#include "platform/program/password_line.h"
#include "platform/ui/batch_ui.h"
#include "platform/xml/pkcs12_signer.h"
#include "platform/xml/store_signer.h"
#include "platform/text/encoding.h"
#include "platform/errors.h"
#include "platform/text/numtext.h"
#include "platform/text/utf8.h"

namespace bankexport {
namespace {

// The characters of a UTF-8 text (a byte that does not start a valid
// sequence counts as one character of its own value).
std::vector<char32_t> Characters(std::string_view utf8) {
    // Lengths are limited in characters, not bytes: "è" takes two bytes in UTF-8 but yields one
    // entry here. The index moves on by the decoded length, so a sequence is never counted twice.
    std::vector<char32_t> characters;
    for (size_t i = 0; i < utf8.size();) {
        const platform::Utf8Char c = platform::DecodeUtf8Lenient(utf8, i, platform::StrayContinuation::OwnCharacter);
        characters.push_back(c.value);
        i += c.length;
    }
    return characters;
}

// The signer the command line names, opened before anything is read or
// written, so that a wrong password or a missing certificate stops the export
// at once: --pkcs12, whose password is the first line of standard input (never
// an argument: the command line is visible to every user of the computer), or
// --certificato-archivio, a certificate of the Windows user's store, whose
// card asks no PIN here (batch mode opens no window, the card's neither).
std::shared_ptr<const platform::Signer> OpenFlowSigner(const platform::CommandLine& commandLine,
                                                       const std::string& mode) {
    const std::optional<std::string> pkcs12 = commandLine.Option("pkcs12");
    const std::optional<std::string> store = commandLine.Option("certificato-archivio");
    // No certificate option means no signer: the null pointer is a normal result, and the caller
    // hands it on as it is.
    if (!pkcs12 && !store) return nullptr;
    const std::string option = pkcs12 ? "--pkcs12" : "--certificato-archivio";
    if (pkcs12 && store)
        throw platform::AppError("--pkcs12 e --certificato-archivio: indicare un solo certificato per la firma.");
    // The mode is checked before the password is read, so a refused option leaves standard input
    // untouched. An unknown mode is refused like one that does not sign; in the present table only
    // "15" signs.
    const BankMode* bankMode = FindBankMode(mode);
    if (bankMode == nullptr || !bankMode->signsFlows)
        throw platform::AppError(option + ": il modo \"" + mode + "\" non scrive flussi da firmare.");
    if (store) return platform::OpenStoreSigner(*store, platform::PinPrompt::Never);
    std::string password = platform::ReadPasswordLine(std::cin);
    return platform::OpenPkcs12File(*pkcs12, password);
}

}  // namespace

std::vector<std::string> BatchOptionNames() {
    std::vector<std::string> names{"lists", "id", "id2", "pkcs12", "certificato-archivio"};
    for (const BankMode& mode : BankModes()) {
        for (const ModeSetting& setting : mode.settings) {
            // Modes may share an option name, which is then listed once. The search also covers
            // the fixed names at the start.
            if (std::find(names.begin(), names.end(), setting.option) == names.end()) names.emplace_back(setting.option);
        }
    }
    return names;
}
std::vector<std::string> BatchFlagNames() { return {"check", kShortcutFlag}; }

// Returns row indexes into offered, not list numbers, in the order typed. With offered numbers 10,
// 12, 15 the text "15, 12,,15" gives rows 2 and 1: the empty item is skipped and the repeat
// ignored. An empty text gives no rows.
std::vector<int> SelectLists(const std::string& listsOption, const std::vector<OfferedList>& offered) {
    std::vector<int> rows;
    // The word counts only when it stands alone; inside a comma list it is taken as a number and
    // refused.
    if (platform::Trim(listsOption) == "all") {
        for (size_t row = 0; row < offered.size(); ++row) rows.push_back(static_cast<int>(row));
        return rows;
    }
    std::string_view rest = listsOption;
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        const std::string item = platform::Trim(rest.substr(0, comma));
        // Without a further comma the rest becomes empty, which ends the loop after the last item.
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        if (item.empty()) continue;
        int64_t number = 0;
        if (!platform::TryStrToInt64(item, number)) {
            throw platform::AppError("--lists: \"" + item + "\" non è un numero di distinta.");
        }
        bool found = false;
        // The scan does not stop at the first match, so if two offered rows carry the same number
        // both are selected.
        for (size_t row = 0; row < offered.size(); ++row) {
            if (offered[row].number != number) continue;
            found = true;
            // A row is selected once, as in the grid.
            if (std::find(rows.begin(), rows.end(), static_cast<int>(row)) == rows.end()) {
                rows.push_back(static_cast<int>(row));
            }
        }
        if (!found) {
            throw platform::AppError("--lists: la distinta " + item +
                                     " non è tra quelle proposte (inesistente o con data successiva a oggi).");
        }
    }
    return rows;
}

void CheckTypedIdentifier(const std::string& option, const std::string& value, const EditShape& shape,
                          const std::string& mode, bool checkCharacters) {
    // Length is checked even when checkCharacters is false. In mode "3", whose first edit holds 3
    // characters, "1234" is refused for its length and "12A" for its letter.
    const std::vector<char32_t> characters = Characters(value);
    if (characters.size() > static_cast<size_t>(shape.maxLength)) {
        throw platform::AppError("--" + option + ": \"" + value + "\" supera i " + std::to_string(shape.maxLength) +
                                 " caratteri del campo \"" + shape.label + "\".");
    }
    if (!checkCharacters) return;
    for (char32_t character : characters) {
        if (!IdentifierKeyAccepted(mode, character)) {
            throw platform::AppError("--" + option + ": il campo \"" + shape.label +
                                     "\" accetta solo cifre (\"" + value + "\").");
        }
    }
}

int RunBatch(const platform::CommandLine& commandLine, platform::Ui& ui, const std::string& mode,
             const SessionPaths& paths) {
    try {
        std::shared_ptr<const platform::Signer> signer = OpenFlowSigner(commandLine, mode);
        BankExporter exporter(mode, ui, paths);
        exporter.SetSigner(std::move(signer));
        exporter.Open(platform::Today());
        ui.SetStatus(kReadyText);

        const IdentifierShape shape = exporter.Shape();
        // The saved identifiers are the starting values. An option replaces its own one only, and
        // the checks below look at typed values, not at saved ones.
        auto [first, second] = exporter.SavedIdentifiers();
        const std::optional<std::string> typedFirst = commandLine.Option("id");
        // When the mode hides the second edit, as mode "6" does, --id2 is ignored and the saved
        // value stays.
        const std::optional<std::string> typedSecond =
            shape.second.visible ? commandLine.Option("id2") : std::nullopt;
        if (typedFirst) first = *typedFirst;
        if (typedSecond) second = *typedSecond;
        // The export's own blank check comes first: a blank identifier stops
        // with its message (exit 1), not as characters the edit would refuse.
        const bool characters = !IdentifiersMissing(exporter.Mode(), first, second);
        // One missing identifier turns off the character check for both options, but the length
        // limits still apply.
        if (typedFirst) CheckTypedIdentifier("id", *typedFirst, shape.first, mode, characters);
        if (typedSecond) CheckTypedIdentifier("id2", *typedSecond, shape.second, mode, characters);
        // The default mode has no row and so no settings to collect.
        if (exporter.Mode() != nullptr) {
            std::map<std::string, std::string> typed;
            for (const ModeSetting& setting : exporter.Mode()->settings) {
                // Values are looked up by the option name but stored under the setting's key. A
                // setting not typed gets no entry, which keeps it distinct from one typed as
                // empty.
                if (const auto value = commandLine.Option(std::string(setting.option))) typed[std::string(setting.key)] = *value;
            }
            exporter.SetSettingValues(std::move(typed));
        }
        std::vector<int> selection;
        // Without --lists the selection stays empty and is passed on like that.
        if (const auto lists = commandLine.Option("lists")) selection = SelectLists(*lists, exporter.OfferedLists());

        if (commandLine.Flag("check")) {
            // No value means the check itself did not go through; an empty vector means it ran and
            // found nothing. Only the latter ends with kExitDone, while findings are printed as
            // CSV and end with kExitStopped.
            const std::optional<std::vector<CheckFinding>> findings = exporter.CheckOrders(selection, first, second);
            if (!findings) return platform::kExitStopped;
            std::cout << FindingsCsv(*findings) << std::flush;
            return findings->empty() ? platform::kExitDone : platform::kExitStopped;
        }
        const ExportOutcome outcome = exporter.Export(selection, first, second);
        return outcome == ExportOutcome::Completed ? platform::kExitDone : platform::kExitStopped;
    } catch (const platform::AppError& error) {
        // The text goes to the user through ui, so standard output carries nothing but the CSV
        // written here by --check.
        ui.ShowError(error.what());
        return platform::kExitError;
    } catch (const std::exception& error) {
        ui.ShowError(error.what());
        return platform::kExitError;
    }
}

}  // namespace bankexport
