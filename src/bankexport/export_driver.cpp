/*
 * Drives an export from the offered lists to the delivered files. Open reads Banca.ini and
 * DISTINTE.xml; Export then loads the general tables, checks identifiers and selection, asks for a
 * folder, writes the selected lists in turn, hands their files to the packaging and saves the
 * identifiers last. The steps share run_, the values of the current run, and data_, the datasets
 * and lookup tables. LoadLists must come before Export, because a selection holds row indexes into
 * offered_, and the general data must be in place before a list is planned.
 */
#include "bankexport/export_driver.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <tuple>

#include "bankexport/list_plan.h"
#include "bankexport/movements.h"
#include "bankexport/packaging.h"
#include "bankexport/writing_step.h"
#include "platform/files/file_system.h"
#include "platform/text/encoding.h"
#include "platform/errors.h"
#include "platform/files/paths.h"
#include "platform/files/program_folders.h"
#include "platform/files/textfile.h"
#include "shared/global_values.h"
#include "shared/zip_paths.h"

namespace bankexport {

SessionPaths ReadSessionPaths() {
    return SessionPaths{shared::KmLibrary::Param().GetMainDir(), platform::ProgramDir()};
}

namespace {

const char* const kNoIdentifierText =
    "Attenzione!\r\nNon è stato specificato nessun identificativo scuola di riferimento per la banca.";
const char* const kIdentifiersRequiredText = "Attenzione!\r\nI campi identificativi sono obbligatori.";
const char* const kNoDataText =
    "Attenzione!\r\nNon ci sono dati estrarre. Impossibile continuare l'esportazione. Controllare l'istituto e "
    "l'esercizio finanziario da cui si vuole estrarre i dati.";
const char* const kNoSelectionText =
    "Attenzione!\r\nNessuna distinta selezionata. Si prega di selezionare almeno una distinta da cui estrarre "
    "i movimenti da trasmettere alla banca.";

// The answer comes from is_directory, because create_directories also returns false for a folder
// that already exists. Both calls take an error_code, so a failure of theirs gives false instead
// of an exception.
bool CreateFolder(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(platform::FsPath(path), error);
    return std::filesystem::is_directory(platform::FsPath(path), error);
}

platform::Dataset LoadTable(const char* fileName) { return platform::Dataset::LoadFromFile(fileName); }

// The first record's text of a field; "" when the dataset is empty.
std::string FirstRecordText(platform::Dataset& dataset, std::string_view field) {
    // The field is looked up before the emptiness test, so the name is resolved even when there is
    // no record to read.
    const platform::Field handle = dataset.FieldByName(field);
    if (dataset.IsEmpty()) return {};
    dataset.First();
    return handle.AsString();
}

// Null stays distinct from any date; a 0 in its place would read as 30/12/1899.
std::optional<platform::TDateTime> OptionalDate(const platform::Field& field) {
    if (field.IsNull()) return std::nullopt;
    return field.AsDateTime();
}

}  // namespace

// The two ends are chosen independently, so they can come from different sources: with
// INIZIO_UTENTE null, INIZIO_KORMA 01/01/2024 and FINE_UTENTE 31/08/2024 the result is 01/01/2024
// to 31/08/2024. The dataset is left on its first record.
std::pair<platform::TDateTime, platform::TDateTime> FinancialYearDates(platform::Dataset& dates) {
    auto pick = [&dates](std::string_view user, std::string_view standard) -> platform::TDateTime {
        const platform::Field userField = dates.FieldByName(user);
        const platform::Field standardField = dates.FieldByName(standard);
        if (dates.IsEmpty()) return -1.0;
        dates.First();
        if (!userField.IsNull()) return userField.AsDateTime();
        if (!standardField.IsNull()) return standardField.AsDateTime();
        return -1.0;
    };
    return {pick("INIZIO_UTENTE", "INIZIO_KORMA"), pick("FINE_UTENTE", "FINE_KORMA")};
}

// Without a mode nothing counts as missing; the caller handles that case itself. With "123" and "
// " a SchoolIdentifier mode is satisfied, since the second value is ignored, while the
// two-identifier kinds report a missing one. Trimming serves this test alone and does not change
// the values.
bool IdentifiersMissing(const BankMode* mode, const std::string& first, const std::string& second) {
    if (mode == nullptr) return false;
    const bool firstEmpty = platform::Trim(first).empty();
    const bool secondEmpty = platform::Trim(second).empty();
    switch (mode->identifiers) {
        case IdentifierKind::None: return false;
        case IdentifierKind::SchoolIdentifier: return firstEmpty;
        case IdentifierKind::InstituteAndBody:
        case IdentifierKind::SenderAndMedium: return firstEmpty || secondEmpty;
    }
    return false;
}

// Members are initialised in declaration order, so modeArgument_ must stay declared before mode_:
// FindBankMode reads the member, the parameter having already been moved from.
BankExporter::BankExporter(std::string modeArgument, platform::Ui& ui, SessionPaths paths)
    : modeArgument_(std::move(modeArgument)), mode_(FindBankMode(modeArgument_)), ui_(ui), paths_(std::move(paths)) {}

std::string BankExporter::SettingsPath() const {
    return platform::AddTrailingSeparator(paths_.installDir) + platform::MapRelativeName("usr\\zel\\xba\\") +
           "Banca.ini";
}

void BankExporter::Open(platform::TDateTime today) {
    // The settings file first, so that the identifiers show even when the
    // lists cannot be read.
    OpenSettings();
    LoadLists(today);
}

// The folder is made first so that a later save has somewhere to write. The result of CreateFolder
// is not used here, so a failure to make it does not by itself end the opening.
void BankExporter::OpenSettings() {
    CreateFolder(platform::ExtractFilePath(SettingsPath()));
    settings_ = std::make_unique<platform::IniFile>(SettingsPath());
}

// Rows of offered_ are not record numbers, because skipped records leave gaps: if the second of
// three records is dated tomorrow, rows 0 and 1 stand for the first and third records. Each row
// therefore keeps its recNo, which PlanSelectedList uses to return to the record. The old rows are
// dropped before loading, so a failed load cannot leave them on offer.
void BankExporter::LoadLists(platform::TDateTime today) {
    offered_.clear();
    data_.distinte = LoadTable("DISTINTE.xml");
    platform::Dataset& distinte = data_.distinte;
    const platform::Field number = distinte.FieldByName("PROGRESSIVO_DISTINTA");
    const platform::Field date = distinte.FieldByName("DATA_DISTINTA");
    const platform::Field bank = distinte.FieldByName("IST_CASSIERE");
    for (distinte.First(); !distinte.Eof(); distinte.Next()) {
        // Lists dated after today (or without a date) are not offered.
        if (date.IsNull() || date.AsDateTime() > today) continue;
        offered_.push_back({distinte.RecNo(), number.AsInteger(), date.AsDateTime(), bank.AsString()});
    }
    distinte.First();
}

std::pair<std::string, std::string> BankExporter::SavedIdentifiers() const {
    if (!settings_) return {};
    return {settings_->ReadString(SettingsSection(), "Identificativo", ""),
            settings_->ReadString(SettingsSection(), "IdentificativoEnte", "")};
}

std::string BankExporter::SavedWorkingFolder() const {
    return settings_ ? settings_->ReadString(SettingsSection(), "CartellaLavoro", "") : std::string();
}

// Works even when OpenSettings has not run. It bypasses SettingsWithIdentifiers, so identifiers
// and settings typed but not yet delivered are not saved along with the folder.
void BankExporter::SaveWorkingFolder(const std::string& folder) {
    if (!settings_) settings_ = std::make_unique<platform::IniFile>(SettingsPath());
    settings_->WriteString(SettingsSection(), "CartellaLavoro", folder);
}

// Typed values are not consulted. A key that Banca.ini lacks still gets an entry, with empty text.
std::map<std::string, std::string> BankExporter::SavedSettings() const {
    std::map<std::string, std::string> values;
    if (!settings_ || mode_ == nullptr) return values;
    for (const ModeSetting& setting : mode_->settings)
        values[std::string(setting.key)] = settings_->ReadString(SettingsSection(), setting.key, "");
    return values;
}

// An early return or an error before delivery leaves Banca.ini as it was, since UpdateFile is
// reached only after ExportLists has completed. After Stopped the user may press again on the same
// object, so the values of one attempt must not carry over into the next.
ExportOutcome BankExporter::Export(const std::vector<int>& selection, const std::string& firstIdentifier,
                                   const std::string& secondIdentifier) {
    switch (LoadGeneralDataAndCheckIdentifiers(firstIdentifier, secondIdentifier)) {
        case Check::NoExport: return ExportOutcome::ClosedWithoutExport;
        case Check::Stopped: return ExportOutcome::Stopped;
        case Check::Proceed: break;
    }
    // Identifiers Banca.ini could not hold stop the export before anything is
    // delivered, not after it.
    SettingsWithIdentifiers(firstIdentifier, secondIdentifier);

    ui_.SetStatus("Caricamento elenco movimenti da estrarre in corso...");
    if (const std::optional<ExportOutcome> stop = CheckSelection(selection)) return *stop;

    // Asked only after the checks have passed, so nobody picks a folder for an export that cannot
    // start. Declining the choice counts as closing, not as a failed check.
    const std::optional<std::string> folder = ui_.ChooseFolder("Scegli la cartella di destinazione");
    if (!folder) return ExportOutcome::ClosedWithoutExport;
    run_.destinationFolder = shared::AddTrailingBackslash(*folder);

    const ExportOutcome outcome = ExportLists(selection);
    if (outcome != ExportOutcome::Completed) return outcome;

    // Identifiers are kept only once they have served a delivered export.
    const platform::IniFile saved = SettingsWithIdentifiers(firstIdentifier, secondIdentifier);
    // The settings are built a second time so that anything put in run_.changedSettings while the
    // lists were written is included. The file is updated before settings_ is replaced, so if the
    // update throws, memory keeps the earlier values.
    saved.UpdateFile();
    *settings_ = saved;

    ui_.Message(platform::MsgKind::Information, "Esportazione completata con successo");
    ui_.OpenInShell(run_.destinationFolder);
    return ExportOutcome::Completed;
}

// Works on a copy, so settings_ keeps its values until Export assigns the result after delivery.
// This lets the same method serve as a trial before the export and as the real save after it.
platform::IniFile BankExporter::SettingsWithIdentifiers(const std::string& first, const std::string& second) {
    if (!settings_) settings_ = std::make_unique<platform::IniFile>(SettingsPath());
    platform::IniFile settings = *settings_;
    settings.SetString(SettingsSection(), "Identificativo", first);
    settings.SetString(SettingsSection(), "IdentificativoEnte", second);
    if (mode_ != nullptr) {
        for (const ModeSetting& setting : mode_->settings) {
            // The search goes by the mode's own keys, so a typed value under another key is not
            // written, and a setting that was not typed keeps its saved value.
            const auto typed = typedSettings_.find(std::string(setting.key));
            if (typed != typedSettings_.end()) settings.SetString(SettingsSection(), setting.key, typed->second);
        }
    }
    // Applied last so that a value changed by the run wins over a typed one, the same precedence
    // run_.setting uses when reading.
    for (const auto& [key, value] : run_.changedSettings) settings.SetString(SettingsSection(), key, value);
    static_cast<void>(settings.FileBytes());  // the check UpdateFile makes, done now
    return settings;
}

// The order of the tests matters: with nothing offered the selection is normally empty too, and
// the user should be told about the missing data. That case closes the program, while an empty
// selection can be corrected and so only stops.
std::optional<ExportOutcome> BankExporter::CheckSelection(const std::vector<int>& selection) {
    if (offered_.empty()) {
        ui_.Message(platform::MsgKind::Error, kNoDataText);
        return ExportOutcome::ClosedWithoutExport;
    }
    if (selection.empty()) {
        ui_.Message(platform::MsgKind::Error, kNoSelectionText);
        return ExportOutcome::Stopped;
    }
    return std::nullopt;
}

// Prepares run_ and data_ for the lists. Tables are loaded before the identifiers are checked, so
// a dataset error surfaces ahead of a message about a blank identifier.
BankExporter::Check BankExporter::LoadGeneralDataAndCheckIdentifiers(const std::string& first,
                                                                     const std::string& second) {
    ui_.SetStatus("Caricamento dati generali in corso...");
    run_.modeArgument = modeArgument_;
    // Drops what an earlier stopped attempt changed; typedSettings_ is kept, as it belongs to the
    // user's input.
    run_.changedSettings.clear();
    // Looks a key up at the moment of the call: changed value, then typed, then saved. With "1"
    // saved, "2" typed and "3" changed it returns "3". It captures this, so it must not be called
    // after the exporter is gone.
    run_.setting = [this](const std::string& key) {
        if (const auto changed = run_.changedSettings.find(key); changed != run_.changedSettings.end())
            return changed->second;
        if (const auto typed = typedSettings_.find(key); typed != typedSettings_.end()) return typed->second;
        return settings_ ? settings_->ReadString(SettingsSection(), key, "") : std::string();
    };
    if (mode_ != nullptr) {
        if (mode_->loadsStampDuties) data_.bolli = LoadTable("BOLLI.xml");
        if (mode_->loadsPaymentMethods) data_.modPagam = LoadTable("MOD_PAGAM.xml");
        if (mode_->loadsYearDates) {
            platform::Dataset dates = LoadTable("INIZIO_FINE_ANNO_CORR.xml");
            std::tie(run_.yearStart, run_.yearEnd) = FinancialYearDates(dates);
        }
        if (mode_->loadsReasonCodes) data_.causali = LoadTable("CAUSALI.xml");
    }
    data_.anniProvenienza = LoadTable("ES_PROVENIENZA.xml");
    data_.anniProvenienzaAnn = LoadTable("ES_PROVENIENZA_ANN.xml");
    data_.dettaglioMandati = LoadTable("DETTAGLIO_MANDATO.xml");
    data_.dettaglioReversali = LoadTable("DETTAGLIO_REVERSALE.xml");
    {
        // The dataset lives only for this block; just the texts are kept in run_.
        platform::Dataset institute = LoadTable("DATI_ISTITUTO.xml");
        run_.schoolCode = FirstRecordText(institute, "COD_MECC");
        run_.schoolName = FirstRecordText(institute, "NOME_SCUOLA");
        if (mode_ != nullptr && mode_->readsSchoolTaxCode) run_.schoolTaxCode = FirstRecordText(institute, "COD_FISC");
    }

    LookupTables& tables = data_.tables;
    tables.stampDuties = CodeTable(data_.bolli, "ID_BOLLO", {"COD_BOLLO_ALTER"});
    tables.paymentMethods = CodeTable(data_.modPagam, "ID_MPG", {"COD_MPG_ALTER"});
    tables.reasonCodes = CodeTable(data_.causali, "ID_CPR", {"COD_CPR_ALTER"});
    tables.originYears = CodeTable(data_.anniProvenienza, "ID_MOVIMENTO", {"ES_PROVENIENZA"});
    tables.originYearsAnn = CodeTable(data_.anniProvenienzaAnn, "ID_MOVIMENTO", {"ES_PROVENIENZA"});
    // The column order is a contract with ClassificationCodes, which returns codes 0 and 1 as a
    // pair: swapping the names here would swap the codes in the bank files.
    tables.mandatoDetails = CodeTable(data_.dettaglioMandati, "ID_MOVIMENTO", {"COD_TIPO", "COD_CONTO"});
    tables.reversaleDetails =
        CodeTable(data_.dettaglioReversali, "ID_MOVIMENTO", {"COD_AGGREGATO", "COD_VOCE"});

    // Tested only now, so the default mode goes through the common loading too and reports its
    // errors.
    if (mode_ == nullptr) return Check::NoExport;
    if (IdentifiersMissing(mode_, first, second)) {
        ui_.Message(platform::MsgKind::Error, mode_->identifiers == IdentifierKind::SchoolIdentifier
                                                  ? kNoIdentifierText
                                                  : kIdentifiersRequiredText);
        return Check::Stopped;
    }
    // The identifiers are stored as typed, spaces included. The same two values land in different
    // fields by kind: "A" and "B" become schoolIdentifier and mediumName for SenderAndMedium, but
    // instituteIdentifier and bodyIdentifier for InstituteAndBody.
    switch (mode_->identifiers) {
        case IdentifierKind::None: return Check::NoExport;
        case IdentifierKind::SchoolIdentifier: run_.schoolIdentifier = first; break;
        case IdentifierKind::InstituteAndBody:
            run_.instituteIdentifier = first;
            run_.bodyIdentifier = second;
            break;
        case IdentifierKind::SenderAndMedium:
            run_.schoolIdentifier = first;
            run_.mediumName = second;
            break;
    }
    // Runs after the identifiers and run_.setting are in place, so the mode's check can read them.
    // Empty text means go on; other text is the message to show.
    if (mode_->checkSettings != nullptr) {
        if (const std::string stop = mode_->checkSettings(run_); !stop.empty()) {
            ui_.Message(platform::MsgKind::Error, stop);
            return Check::Stopped;
        }
    }
    if (mode_->loadsSettlements) data_.liquidazioni = LoadTable("LIQUIDAZIONI.xml");
    return Check::Proceed;
}

// The reference points into offered_ and lasts only until LoadLists rebuilds it.
const OfferedList& BankExporter::SelectedList(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= offered_.size()) {
        throw platform::AppError("Distinta selezionata non valida.");
    }
    return offered_[static_cast<size_t>(row)];
}

// Clearing the files first keeps those of an attempt that stopped midway out of this delivery.
// Package is reached only when each selected list succeeded. The index passed on is the position
// in the selection, not the grid row: for {4, 1}, row 4 gets index 0 and row 1 gets index 1.
ExportOutcome BankExporter::ExportLists(const std::vector<int>& selection) {
    run_.outputFiles.clear();
    for (size_t index = 0; index < selection.size(); ++index) {
        if (!SetUpList(SelectedList(selection[index]), static_cast<int>(index))) {
            return ExportOutcome::Stopped;
        }
    }
    return Package();
}

// Needs a non-null mode_, which the NoExport result guarantees during an export. The record must
// be set before the fields are read, and DISTINTE.xml stays on this list for the steps that
// follow.
ListInfo BankExporter::PlanSelectedList(const OfferedList& offered, int index) {
    platform::Dataset& distinte = data_.distinte;
    distinte.SetRecNo(offered.recNo);
    const platform::Field numberField = distinte.FieldByName("PROGRESSIVO_DISTINTA");
    const std::string numberText = numberField.AsString();
    PlanList(*mode_, numberText, ReadMovements(distinte.FieldByName("MOV_DISTINTA").AsString(), numberText), run_);
    return {numberField.AsInteger(), OptionalDate(distinte.FieldByName("DATA_DISTINTA")), index};
}

bool BankExporter::SetUpList(const OfferedList& offered, int index) {
    const ListInfo list = PlanSelectedList(offered, index);
    ListContext context{ui_, run_, data_, list, {}};
    ui_.SetStatus("Caricamento dei dati in corso...");
    // Comes after planning, because the mode's preparation works with the run values PlanList has
    // just set.
    if (mode_->prepare != nullptr) mode_->prepare(context);

    run_.listIndex = std::to_string(index);

    const auto logFolder =
        platform::WritableProgramFolder(paths_.programDir, platform::MapRelativeName("var\\log\\Zel\\Zelxba\\"));
    if (!logFolder) {
        ui_.Message(platform::MsgKind::Error, "Cartella non creata!!");
        return false;
    }
    run_.logUnderUserState = logFolder->underUserState;
    // Two lists written within the same second would share the time-stamped
    // name, and the second discard log would wipe the first: keep both.
    std::string logName =
        logFolder->path + "Zelxba_LogFile_" + platform::FormatDateTime("ddmmyyyy_hhnnss", platform::Now());
    const std::string stem = logName;
    // Names are compared without the extension, which is added afterwards. Three lists in one
    // second get the stem, then _2, then _3. The used names are not cleared between exports, so a
    // quick second press is covered as well.
    for (int suffix = 2; std::find(logNamesUsed_.begin(), logNamesUsed_.end(), logName) != logNamesUsed_.end();
         ++suffix) {
        logName = stem + "_" + std::to_string(suffix);
    }
    logNamesUsed_.push_back(logName);
    run_.logFileName = logName + ".txt";

    // An outcome other than Success ends the whole export, not just this list.
    return WriteListFiles(context, *mode_) == WriteOutcome::Success;
}

ExportOutcome BankExporter::Package() {
    // A moved-from vector has no guaranteed content, so the clear that follows is what makes
    // run_.outputFiles reliably empty, whether or not delivery succeeds.
    const std::vector<std::string> files = std::move(run_.outputFiles);
    run_.outputFiles.clear();
    return DeliverFiles(*mode_, files, run_.destinationFolder, ui_) ? ExportOutcome::Completed
                                                                     : ExportOutcome::Stopped;
}

}  // namespace bankexport
