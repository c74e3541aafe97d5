#include "sendflows/flow_form.h"


#include <new>
#include <optional>
#include <stdexcept>

#include "platform/files/file_system.h"
#include "platform/text/datetime.h"
#include "platform/text/encoding.h"
#include "platform/text/numtext.h"
#include "platform/files/paths.h"
#include "platform/files/replace_check.h"
#include "platform/files/textfile.h"
#include "sendflows/credentials_file.h"
#include "sendflows/financing_list.h"
#include "sendflows/flow_paths.h"
#include "sendflows/kept_answers.h"

namespace sendflows {
namespace {

constexpr char kNoParametersFile[] = "File di configurazione non disponibile";
constexpr char kNoFlowParameters[] = "Parametri di esportazione non disponibili";
constexpr char kWrongActivityCode[] = "Codice Attività sbagliato: ";
constexpr char kCallStatus[] = "Collegamento al servizio in corso, attendere...";

// A PathValue has either an edit or a fixed text, and the other pointer is null; ConsoleClick
// tests the edit to tell them apart.
PathValue Edit(std::string FormState::* edit) { return PathValue{edit, nullptr}; }
PathValue Fixed(const char* text) { return PathValue{nullptr, text}; }

// The outcome members of each operation's answer.
std::vector<std::pair<const char*, std::string>> SendOutcome(const JsonValue& root) {
    // The left-hand names are fields of the parameters record, which RecordAndSave looks up by
    // name; the right-hand ones are members of the service's answer.
    return {{"EsitoRisposta", ValueText(root.Member("esito"))},
            {"ErroriRisposta", JsonTextWithoutNull(root.Member("erroriBloccanti"))},
            {"IdentificativoFlusso", JsonTextWithoutNull(root.Member("identificativo"))}};
}

std::vector<std::pair<const char*, std::string>> ProcessingOutcome(const JsonValue& root) {
    // This answer is nested: the outcome and its errors sit inside "theEsito", while the list of
    // flow errors is at the root.
    const JsonValue& esito = root.Member("theEsito");
    if (!esito.IsObject()) throw ServiceAnswerError("Risposta del servizio: \"theEsito\" non è un oggetto");
    return {{"EsitoRisposta", ValueText(esito.Member("esito"))},
            {"ErroriRisposta", JsonTextWithoutNull(esito.Member("errori"))},
            {"Errori2Risposta", JsonTextWithoutNull(root.Member("theListErroreFlusso"))}};
}

std::vector<std::pair<const char*, std::string>> DeleteOutcome(const JsonValue& root) {
    // No identifier is returned here, so the record keeps the IdentificativoFlusso it had.
    return {{"EsitoRisposta", ValueText(root.Member("esito"))},
            {"ErroriRisposta", JsonTextWithoutNull(root.Member("erroriBloccanti"))}};
}

// The operations that record their answer, and what each takes from it.
struct RecordedOperation {
    const char* name;
    std::vector<std::pair<const char*, std::string>> (*readOutcome)(const JsonValue& root);
};
constexpr RecordedOperation kRecordedOperations[] = {
    {"Post", SendOutcome}, {"EsitoInvioDati", ProcessingOutcome}, {"Cancella", DeleteOutcome}};

const RecordedOperation* FindRecordedOperation(const std::string& name) {
    for (const RecordedOperation& operation : kRecordedOperations)
        if (name == operation.name) return &operation;
    return nullptr;
}

// The fields of an answer: read whole before the record changes, so that an
// answer that cannot be read leaves the record as it was.
std::vector<std::pair<const char*, std::string>> OutcomeOf(const RecordedOperation& operation, const HttpAnswer& answer) {
    if (answer.code != 200 || answer.body.empty()) return {};
    return operation.readOutcome(ParseJson(platform::ReduceTo7Bit(answer.body)));
}

// Records the call and its answer in the current record of `ds`.
void RecordAnswer(platform::Dataset& ds, const std::string& path, const HttpAnswer& answer,
                  const std::vector<std::pair<const char*, std::string>>& outcome) {
    ds.Edit();
    try {
        ds.FieldByName("Chiamata").SetString(path);
        ds.FieldByName("ResponseCode").SetInteger(answer.code);
        ds.FieldByName("ResponseText").SetString(platform::Cp1252ToUtf8(answer.statusLine));
        ds.FieldByName("Risposta").SetString(platform::Cp1252ToUtf8(answer.body));
        for (const auto& [name, value] : outcome) ds.FieldByName(name).SetString(value);
        ds.Post();
    } catch (...) {
        ds.Cancel();
        throw;
    }
}

// How a kept answer is told: the flow, the identifier the service gave it
// (or the one it was asked about) and the status.
std::string AnswerSummary(platform::Dataset& ds, const std::string& flowId, const HttpAnswer& answer) {
    std::string summary = "flusso " + flowId;
    const std::optional<platform::Field> identifier = ds.FindField("IdentificativoFlusso");
    if (identifier && !identifier->AsString().empty()) summary += ", identificativo " + identifier->AsString();
    return summary + ", " + platform::Cp1252ToUtf8(answer.statusLine);
}

}  // namespace

const std::vector<ConsoleButton>& ConsoleButtons() {
    using S = FormState;
    // Values go to the path template in the order listed. The boolean chooses FlowPath (true) or
    // FillPath (false) in ConsoleClick. The table is static, so the pointers FindConsoleButton
    // returns stay valid.
    static const std::vector<ConsoleButton> buttons = {
        {"buPA", HttpMethod::Post, paths::kAnnualProgramme, true,
         {Edit(&S::scuola), Edit(&S::annoFin), Fixed("AP"), Edit(&S::annoScol)}},
        {"buGestionale", HttpMethod::Post, paths::kMonthlyManagement, true,
         {Edit(&S::scuola), Edit(&S::annoFin), Edit(&S::mese), Edit(&S::annoScol)}},
        {"buConsuntivo", HttpMethod::Post, paths::kFinalAccounts, true,
         {Edit(&S::scuola), Edit(&S::annoFin), Fixed("AC"), Edit(&S::annoScol)}},
        {"buDettElabFlusso", HttpMethod::Get, paths::kSendOutcome, true,
         {Edit(&S::scuola), Edit(&S::annoFin), Edit(&S::annoScol), Edit(&S::id)}},
        {"buStatoInvio", HttpMethod::Get, paths::kActivityState, true,
         {Edit(&S::scuola), Edit(&S::annoFin), Edit(&S::annoScol)}},
        {"buCancella", HttpMethod::Delete, paths::kDeleteFlow, true,
         {Edit(&S::scuola), Edit(&S::annoFin), Edit(&S::attivita), Edit(&S::annoScol)}},
        {"buPianoConti", HttpMethod::Get, paths::kChartOfAccounts, false, {}},
        {"bu1Liv", HttpMethod::Get, paths::kChartLevel1, false, {Edit(&S::annoFin)}},
        {"bu2Liv", HttpMethod::Get, paths::kChartLevel2, false, {Edit(&S::annoFin)}},
        {"bu3Liv", HttpMethod::Get, paths::kChartLevel3, false, {Edit(&S::annoFin)}},
        {"Button1", HttpMethod::Get, paths::kFinancingList, false, {Edit(&S::annoFin)}},
    };
    return buttons;
}

const char* EditLabel(std::string FormState::* value) {
    for (const auto& binding : kEditBindings)
        if (binding.value == value) return binding.label;
    return "";
}

const ConsoleButton* FindConsoleButton(std::string_view name) {
    for (const auto& button : ConsoleButtons())
        if (name == button.name) return &button;
    return nullptr;
}

FlowForm::FlowForm(StartArguments arguments, ServiceSettings settings, platform::Ui& ui)
    : arguments_(std::move(arguments)),
      settings_(std::move(settings)),
      ui_(ui),
      rest_(settings_.testBaseUrl, settings_.caFile, settings_.limits, settings_.revocation) {
    PrepareWindow();
}

void FlowForm::PrepareWindow() {
    if (arguments_.mode == "TEST") {
        state_.caption = "TEST Flussi Bilancio";
        state_.testPanelVisible = true;
        state_.okVisible = false;
    } else if (arguments_.mode == "FB") {
        // Only the login panel shows: start-up messages appear over this small window.
        state_.caption = "Login SIDI";
        state_.testPanelVisible = false;
        state_.clientWidth = 380;
        state_.clientHeight = 160;
    }
}

// Follows the same exception as StartProductionLogin: "ListaFinanziamenti" keeps the file, since
// that operation writes it itself for the next run.
void FlowForm::DiscardHostCredentials(const StartArguments& arguments) {
    if (arguments.mode == "FB" && arguments.operation != "ListaFinanziamenti")
        platform::DeleteFileIfExists(arguments.baseFolder + platform::MapRelativeName(kCredentialsFileName));
}

std::string FlowForm::ParametersPath() const {
    return arguments_.baseFolder + platform::MapRelativeName(kParametersFileName);
}

std::string FlowForm::CredentialsPath() const {
    return arguments_.baseFolder + platform::MapRelativeName(kCredentialsFileName);
}

std::string FlowForm::FinancingListPath() const {
    // The folder the program runs from, not the settings' spelling of it: the
    // comparison ignores case, the file system does not.
    if (settings_.RunningFromDeveloperFolder()) return platform::ProgramDir() + kDeveloperFinancingListFileName;
    return arguments_.baseFolder + platform::MapRelativeName(kFinancingListFileName);
}

template <typename Action>
void FlowForm::Guarded(Action action) {
    // The application's standard error box: the operation ends, the window stays.
    try {
        // The handlers below go from the particular to the general: bad_alloc is itself a
        // std::exception and would otherwise end in the last one.
        action();
    } catch (const platform::AppError& e) {
        result_ = RunResult::Failed;
        ui_.ShowError(e.what());
    } catch (const std::bad_alloc&) {
        result_ = RunResult::Failed;
        ui_.ShowError("Memoria insufficiente: operazione interrotta");
    } catch (const std::exception& e) {
        // The library's own words come after ours, never alone.
        result_ = RunResult::Failed;
        ui_.ShowError(std::string("Errore imprevisto: operazione interrotta (dettaglio tecnico: ") + e.what() + ")");
    }
}

void FlowForm::Stop(const std::string& message) {
    ui_.Message(platform::MsgKind::Information, message);
    // A Failed result is kept, so a later stop cannot make an error look milder.
    if (result_ == RunResult::Done) result_ = RunResult::Stopped;
}

void FlowForm::Show() {
    if (arguments_.mode == "TEST")
        StartTestConsole();
    else if (arguments_.mode == "FB")
        StartProductionLogin();
    else {
        // Reached for a mode other than TEST and FB: nothing is started and the window closes.
        result_ = RunResult::Stopped;
        Close();
    }
}

void FlowForm::StartTestConsole() {
    state_.annoFin = state_.annoScol = "2022";
    state_.userName = state_.password = state_.scuola = state_.file = state_.attivita = "";
    state_.mese = state_.id = "0";
    rest_.SetBaseUrl(settings_.testBaseUrl);
    if (settings_.RunningFromDeveloperFolder()) {
        const DeveloperValues& dev = settings_.developer;
        // The developer values cover the edits except the password and the two years, so the
        // password stays empty until it is typed.
        state_.userName = dev.userName;
        state_.scuola = dev.school;
        state_.file = dev.file;
        state_.mese = dev.month;
        state_.attivita = dev.activity;
        state_.id = dev.flowId;
    }
}

void FlowForm::StartProductionLogin() {
    rest_.SetBaseUrl(settings_.productionBaseUrl);
    state_.annoFin = arguments_.financialYear.empty() ? std::to_string(platform::YearOf(platform::Today()))
                                                      : arguments_.financialYear;
    // Before anything else: an earlier run may have kept an answer it could not record.
    bool keptRecorded = false;
    Guarded([&] {
        RecordKeptAnswers();
        keptRecorded = true;
    });
    if (arguments_.operation == "ListaFinanziamenti") {
        if (!keptRecorded) Close();
        return;
    }

    Guarded([&] {
        if (!keptRecorded) {
            Close();
            return;
        }
        if (!platform::FileExists(ParametersPath())) {
            Stop(kNoParametersFile);
            Close();
            return;
        }
        cdsInvioFlusso_.Load(ParametersPath());
        bool found = false;
        try {
            found = cdsInvioFlusso_.Locate({{"iEfbId", arguments_.flowId}});
        } catch (const platform::ConversionError&) {
            found = false;  // an id that the field's type cannot hold matches no record
        }
        if (!found) {
            Stop(kNoFlowParameters);
            Close();
            return;
        }
        if (auto credentials = ReadCredentialsFile(CredentialsPath())) {
            state_.userName = credentials->userName;
            state_.password = credentials->password;
            // Gone before the service is called: the plain password is never
            // on disk while a call is pending (the final deletion reports a failure).
            platform::DeleteFileIfExists(CredentialsPath());
            automaticLoginTried_ = true;
            OkClick();
        }
    });
    // The credentials file is read once: the host's plain-text password never
    // outlives the start-up, however it ended.
    if (!platform::DeleteFileIfExists(CredentialsPath())) {
        result_ = RunResult::Failed;
        ui_.ShowError("Impossibile eliminare il file delle credenziali: " + CredentialsPath());
    }
}

void FlowForm::OkClick() {
    Guarded([&] {
        const std::string& operation = arguments_.operation;
        if (operation == "Post") {
            Send();
            return;  // Send decides whether the window closes
        }
        if (operation == "EsitoInvioDati")
            AskOutcome();
        else if (operation == "Cancella")
            DeleteFlow();
        else if (operation == "ListaFinanziamenti")
            GetFinanziamenti();
        // An exception from the operation skips this, so the window stays open after the error
        // message. An operation name that matches none of the above just closes it.
        Close();
    });
}

bool FlowForm::CurrentRecordIsTheFlow() {
    // The ids are compared as text, so the argument must be spelled as the field gives it. Send
    // and DeleteFlow ask this before anything goes to the service.
    if (cdsInvioFlusso_.FieldByName("iEfbId").AsString() == arguments_.flowId) return true;
    Stop(kNoFlowParameters);
    Close();
    return false;
}

void FlowForm::Send() {
    if (!CurrentRecordIsTheFlow()) return;
    std::string activity = cdsInvioFlusso_.FieldByName("Attivita").AsString();
    const char* pathTemplate = nullptr;
    if (activity == "AP")
        pathTemplate = paths::kAnnualProgramme;
    else if (int32_t month = platform::StrToIntDef(activity, 0); month > 0 && month < 13)
        pathTemplate = paths::kMonthlyManagement;
    else if (activity == "AC")
        pathTemplate = paths::kFinalAccounts;
    else {
        // The login panel stays open: the host may correct the code and the user press Ok again.
        Stop(kWrongActivityCode + activity);
        return;
    }
    std::string path = FlowPath(pathTemplate, {PathField("Scuola"), PathField("EsercizioFin"), PathField("Attivita"),
                                               PathField("AnnoScol")});
    CheckParametersFileReplaceable();
    HttpAnswer answer = CallPost(path, cdsInvioFlusso_.FieldByName("FileName").AsString());
    RecordAndSave(path, answer);
    Close();
}

void FlowForm::AskOutcome() {
    std::string path = FlowPath(paths::kSendOutcome, {PathField("Scuola"), PathField("EsercizioFin"),
                                                      PathField("AnnoScol"), PathField("IdentificativoFlusso")});
    CheckParametersFileReplaceable();
    HttpAnswer answer = CallGet(path);
    RecordAndSave(path, answer);
}

void FlowForm::DeleteFlow() {
    if (!CurrentRecordIsTheFlow()) return;
    std::string path = FlowPath(paths::kDeleteFlow, {PathField("Scuola"), PathField("EsercizioFin"),
                                                     PathField("Attivita"), PathField("AnnoScol")});
    CheckParametersFileReplaceable();
    HttpAnswer answer = CallDeleteCast(path);
    RecordAndSave(path, answer);
}

std::string FlowForm::PathField(const char* name) {
    std::string value = cdsInvioFlusso_.FieldByName(name).AsString();
    // Record values pass this check before they become part of a path, as the console's edits do
    // in ConsoleClick.
    CheckPathValue(name, value, platform::ExtractFileName(ParametersPath()));
    return value;
}

void FlowForm::CheckParametersFileReplaceable() {
    // Room for the file as it is and for what the answer may add to it (the
    // body, and outcome members taken from it).
    const uint64_t now = platform::StatPath(ParametersPath()).size;
    try {
        platform::CheckFileFreeToReplace(ParametersPath());
        platform::CheckCanReplaceFile(ParametersPath(), now + 2 * settings_.limits.maxAnswerBytes + (64u << 10));
    } catch (const platform::FileError& e) {
        throw platform::FileError(std::string(e.what()) +
                                  "\r\nL'esito della chiamata non potrebbe essere registrato: nulla è stato inviato al servizio.");
    }
}

void FlowForm::RecordAndSave(const std::string& path, const HttpAnswer& answer) {
    const RecordedOperation* operation = FindRecordedOperation(arguments_.operation);
    if (!operation) throw std::logic_error("no answer to record for " + arguments_.operation);
    platform::Dataset& ds = cdsInvioFlusso_;
    RecordAnswer(ds, path, answer, OutcomeOf(*operation, answer));
    try {
        platform::ReplaceFileAtomically(ParametersPath(), ds.SaveToMemory(platform::PacketFormat::Binary));
    } catch (const platform::FileError& e) {
        // The service has acted on the call: its answer must outlive this run,
        // and the run ends here, so that Ok cannot send the flow again before
        // the kept answer is recorded.
        Close();
        const std::string summary = AnswerSummary(ds, arguments_.flowId, answer);
        std::string kept;
        try {
            kept = KeepAnswer(ParametersPath(), KeptAnswer{arguments_.flowId, arguments_.operation, path, answer});
        } catch (const platform::FileError& keepError) {
            throw platform::FileError(std::string(e.what()) + "\r\nNemmeno la risposta del servizio (" + summary +
                                      ") si \xC3\xA8 potuta conservare (" + keepError.what() +
                                      "): annotarla prima di ripetere l'operazione. Risposta: " +
                                      platform::EchoedValue(platform::Cp1252ToUtf8(answer.body)),
                                      e.SystemError());
        }
        throw platform::FileError(std::string(e.what()) + "\r\nLa risposta del servizio (" + summary +
                                  ") \xC3\xA8 conservata in \"" + kept + "\" e sar\xC3\xA0 registrata in \"" +
                                  ParametersPath() + "\" alla prossima esecuzione di sendflows: non ripetere l'operazione.",
                                  e.SystemError());
    }
}

void FlowForm::RecordKeptAnswers() {
    const std::vector<std::string> files = KeptAnswerFiles(ParametersPath());
    if (files.empty() || !platform::FileExists(ParametersPath())) return;
    // All of them read before any is recorded: a damaged one stops the run
    // with every answer still where it was.
    constexpr char kLeftAlone[] =
        "\r\nNulla \xC3\xA8 stato inviato al servizio; per proseguire, spostare il file altrove (ne resta la risposta).";
    std::vector<KeptAnswer> answers;
    std::vector<std::vector<std::pair<const char*, std::string>>> outcomes;
    for (const std::string& file : files) {
        try {
            answers.push_back(ReadKeptAnswer(file));
            const RecordedOperation* operation = FindRecordedOperation(answers.back().operation);
            if (!operation) throw UnreadableKeptAnswer(file, "operazione \"" + answers.back().operation + "\" sconosciuta");
            try {
                outcomes.push_back(OutcomeOf(*operation, answers.back().answer));
            } catch (const platform::AppError& e) {
                throw UnreadableKeptAnswer(file, e.what());
            }
        } catch (const platform::FileError& e) {
            throw platform::FileError(e.what() + std::string(kLeftAlone));
        }
    }
    platform::Dataset ds = platform::Dataset::LoadFromFile(ParametersPath());
    std::string summaries;
    for (size_t i = 0; i < answers.size(); ++i) {
        const KeptAnswer& kept = answers[i];
        if (!ds.Locate({{"iEfbId", kept.flowId}}) || ds.FieldByName("iEfbId").AsString() != kept.flowId)
            throw platform::FileError("La risposta del servizio conservata in \"" + files[i] + "\" riguarda il flusso " +
                                      kept.flowId + ", che non \xC3\xA8 nel file \"" + ParametersPath() +
                                      "\": il file \xC3\xA8 lasciato com'\xC3\xA8." + kLeftAlone);
        RecordAnswer(ds, kept.path, kept.answer, outcomes[i]);
        summaries += (summaries.empty() ? "" : "; ") + AnswerSummary(ds, kept.flowId, kept.answer);
    }
    try {
        platform::CheckFileFreeToReplace(ParametersPath());
        platform::ReplaceFileAtomically(ParametersPath(), ds.SaveToMemory(platform::PacketFormat::Binary));
    } catch (const platform::FileError& e) {
        throw platform::FileError(std::string(e.what()) +
                                      (files.size() == 1 ? "\r\nLa risposta del servizio conservata accanto al file ("
                                                         : "\r\nLe risposte del servizio conservate accanto al file (") +
                                      summaries + (files.size() == 1 ? ") resta" : ") restano") +
                                      " per la prossima esecuzione: nulla \xC3\xA8 stato inviato al servizio.",
                                  e.SystemError());
    }
    // Recorded once: a kept answer left behind would be recorded again over
    // whatever the next call brings.
    for (const std::string& file : files)
        if (!platform::DeleteFileIfExists(file))
            throw platform::FileError("Impossibile eliminare il file \"" + file +
                                      "\": la sua risposta \xC3\xA8 gi\xC3\xA0 registrata in \"" + ParametersPath() +
                                      "\"; eliminarlo prima di avviare di nuovo sendflows.");
    ui_.SetStatus((files.size() == 1 ? "Registrata la risposta del servizio conservata"
                                     : "Registrate le risposte del servizio conservate") +
                  std::string(" da un'esecuzione precedente (") + summaries + ")");
}

void FlowForm::GetFinanziamenti() {
    std::string listPath = FinancingListPath();
    // Comes before the once-a-day test, so the credentials are left for the next run even when no
    // download is needed. From the developer folder no credentials file is written.
    if (!settings_.RunningFromDeveloperFolder()) WriteCredentialsFile(CredentialsPath(), TypedCredentials());
    if (DownloadedToday(listPath)) return;
    platform::Dataset list;
    list.Create(FinancingFieldDefs());
    CheckPathValue(EditLabel(&FormState::annoFin), state_.annoFin);
    HttpAnswer answer = CallGet(FillPath(paths::kFinancingList, {state_.annoFin}));
    if (answer.code == 200 && !answer.body.empty()) {
        JsonValue root = ParseJson(platform::ReduceTo7Bit(answer.body));
        // An answer that cannot be read throws here, before the file is replaced, so the previous
        // list stays in place.
        FillFinancingList(list, root.Member("listaFinanziamenti"));
    }
    platform::ReplaceFileAtomically(listPath, list.SaveToMemory(platform::PacketFormat::Binary));
}

void FlowForm::ConsoleClick(const ConsoleButton& button) {
    Guarded([&] {
        std::vector<std::string> values;
        for (const PathValue& value : button.values) {
            // Fixed texts come from the button table and skip the check; edits hold whatever was
            // typed and are checked under their label.
            if (value.edit) CheckPathValue(EditLabel(value.edit), state_.*value.edit);
            values.push_back(value.edit ? state_.*value.edit : value.fixed);
        }
        std::string path = button.flowPath ? FlowPath(button.pathTemplate, values) : FillPath(button.pathTemplate, values);
        // A method that is neither Get nor Post is sent as a delete. Only the post uses the file
        // edit.
        HttpAnswer answer = button.method == HttpMethod::Get    ? CallGet(path)
                            : button.method == HttpMethod::Post ? CallPost(path, state_.file)
                                                                : CallDeleteCast(path);
        // The body is kept whatever the response code was; it is not parsed, and no file is
        // written.
        state_.result = platform::Cp1252ToUtf8(answer.body);
    });
}

void FlowForm::SaveFinancingListClick() {
    Guarded([&] { GetFinanziamenti(); });
}

void FlowForm::ChooseFileClick() {
    Guarded([&] {
        platform::FileDialogRequest request;
        request.initialDir = settings_.ConsoleFileFolder();
        // Names the option whose value answers the dialog in batch mode, here --file.
        request.batchOption = "file";
        // Without a choice the file edit keeps its value.
        if (auto chosen = ui_.ChooseFile(request)) state_.file = *chosen;
    });
}

Credentials FlowForm::TypedCredentials() const { return Credentials{state_.userName, state_.password}; }

HttpAnswer FlowForm::RunCall(const std::function<HttpAnswer()>& call) {
    ui_.SetStatus(kCallStatus);
    HttpAnswer answer;
    if (waiter_)
        waiter_->Wait([&] { answer = call(); });
    else
        answer = call();
    responseCode_ = answer.code;
    responseText_ = platform::Cp1252ToUtf8(answer.statusLine);
    // A code other than 200 is reported but is not an exception: the answer still goes back to the
    // operation, which can record it, and result_ is not changed.
    if (responseCode_ != 200)
        ui_.Message(platform::MsgKind::Information, "Errore " + std::to_string(responseCode_) + ": " + responseText_);
    return answer;
}

HttpAnswer FlowForm::CallGet(const std::string& path) {
    // The credentials are read from the state when the call runs, so the automatic login and a
    // typed one share this path.
    return RunCall([&] { return rest_.Get(path, TypedCredentials()); });
}

HttpAnswer FlowForm::CallPost(const std::string& path, const std::string& fileName) {
    return RunCall([&] { return rest_.Post(path, fileName, TypedCredentials()); });
}

HttpAnswer FlowForm::CallDeleteCast(const std::string& path) {
    return RunCall([&] { return rest_.Delete(path, TypedCredentials()); });
}

}  // namespace sendflows
