/*
 * Carries out the flow operations behind the login panel and the test console. Show starts one of
 * the two by mode; the login start-up loads the parameters file, makes the flow's record current
 * and, given a credentials file, goes straight on to OkClick, which picks the operation.
 * Operations on a flow build a path from that record, check that the file can be replaced, call
 * the service through RunCall and store the answer with RecordAndSave. Guarded wraps the click
 * handlers and turns their exceptions into a message and a Failed result.
 */
#include "sendflows/flow_form.h"


#include <new>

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

// rest_ reads the member settings_, because the parameter has been moved from by then. Members are
// initialised in the order of their declaration, so settings_ must be declared before rest_. The
// test address is a starting value; Show sets the one for the mode.
FlowForm::FlowForm(StartArguments arguments, ServiceSettings settings, platform::Ui& ui)
    : arguments_(std::move(arguments)),
      settings_(std::move(settings)),
      ui_(ui),
      rest_(settings_.testBaseUrl, settings_.caFile, settings_.limits) {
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
    // The list needs no flow record, and its credentials file must survive; returning here skips
    // both the loading and the deletion at the end. The panel then waits for OkClick.
    if (arguments_.operation == "ListaFinanziamenti") return;

    Guarded([&] {
        if (!platform::FileExists(ParametersPath())) {
            Stop(kNoParametersFile);
            Close();
            // This return leaves only the lambda, so the deletion of the credentials file after
            // Guarded still takes place.
            return;
        }
        cdsInvioFlusso_.Load(ParametersPath());
        bool found = false;
        try {
            // Locate also makes the record it finds the current one, and the operations then read
            // and write that record.
            found = cdsInvioFlusso_.Locate({{"iEfbId", arguments_.flowId}});
        } catch (const platform::ConversionError&) {
            found = false;  // an id that the field's type cannot hold matches no record
        }
        if (!found) {
            Stop(kNoFlowParameters);
            Close();
            return;
        }
        // Without usable credentials nothing more happens here: the record stays current and the
        // panel waits for the user.
        if (auto credentials = ReadCredentialsFile(CredentialsPath())) {
            state_.userName = credentials->userName;
            state_.password = credentials->password;
            // Gone before the service is called: the plain password is never
            // on disk while a call is pending (the final deletion reports a failure).
            platform::DeleteFileIfExists(CredentialsPath());
            // Set before the login runs, so that RunBatch sees the attempt even when it fails and
            // does not start another.
            automaticLoginTried_ = true;
            // OkClick has its own Guarded, so an error in the operation is reported there and this
            // outer one sees a normal return.
            OkClick();
        }
    });
    // The credentials file is read once: the host's plain-text password never
    // outlives the start-up, however it ended.
    if (!platform::DeleteFileIfExists(CredentialsPath())) {
        // A password file that cannot be removed makes the run fail even if the operation itself
        // went well.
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
    // "AP" takes the first branch and "3" the monthly one. StrToIntDef turns text that is no
    // number into 0, so "AC" passes on to the last test, and "13" fails all three and stops.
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
    // The check has to come before the call: once the service has received the flow, its answer
    // must find a file that can be written.
    CheckParametersFileReplaceable();
    HttpAnswer answer = CallPost(path, cdsInvioFlusso_.FieldByName("FileName").AsString());
    RecordAndSave(path, answer, SendOutcome);
    Close();
}

void FlowForm::AskOutcome() {
    // IdentificativoFlusso is the value that Send stored from the service's answer, so a flow has
    // to be sent before its outcome can be asked. The order of the fields differs from the one in
    // Send.
    std::string path = FlowPath(paths::kSendOutcome, {PathField("Scuola"), PathField("EsercizioFin"),
                                                      PathField("AnnoScol"), PathField("IdentificativoFlusso")});
    // The request changes nothing at the service, but its answer is recorded in the same file, so
    // the same check applies.
    CheckParametersFileReplaceable();
    HttpAnswer answer = CallGet(path);
    RecordAndSave(path, answer, ProcessingOutcome);
}

void FlowForm::DeleteFlow() {
    if (!CurrentRecordIsTheFlow()) return;
    std::string path = FlowPath(paths::kDeleteFlow, {PathField("Scuola"), PathField("EsercizioFin"),
                                                     PathField("Attivita"), PathField("AnnoScol")});
    CheckParametersFileReplaceable();
    HttpAnswer answer = CallDeleteCast(path);
    RecordAndSave(path, answer, DeleteOutcome);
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
        // The limit counts twice, for the body and for the outcome taken from it, plus 64 KiB.
        // With a limit of 1 MiB and a file of 100 KiB the check asks for 2212 KiB.
        platform::CheckCanReplaceFile(ParametersPath(), now + 2 * settings_.limits.maxAnswerBytes + (64u << 10));
    } catch (const platform::FileError& e) {
        // The added sentence says that nothing was sent, which holds as long as callers run this
        // check before their call.
        throw platform::FileError(std::string(e.what()) +
                                  "\r\nL'esito della chiamata non potrebbe essere registrato: nulla è stato inviato al servizio.");
    }
}

void FlowForm::RecordAndSave(const std::string& path, const HttpAnswer& answer,
                             Outcome (*readOutcome)(const JsonValue& root)) {
    // The answer is read whole before the record changes: an answer that
    // cannot be read leaves the file as it was.
    Outcome outcome;
    // With another code or an empty body the outcome stays empty: the call and response fields are
    // still written, but the outcome fields keep their former values.
    if (answer.code == 200 && !answer.body.empty())
        outcome = readOutcome(ParseJson(platform::ReduceTo7Bit(answer.body)));
    platform::Dataset& ds = cdsInvioFlusso_;
    ds.Edit();
    try {
        ds.FieldByName("Chiamata").SetString(path);
        ds.FieldByName("ResponseCode").SetInteger(answer.code);
        ds.FieldByName("ResponseText").SetString(platform::Cp1252ToUtf8(answer.statusLine));
        ds.FieldByName("Risposta").SetString(platform::Cp1252ToUtf8(answer.body));
        for (const auto& [name, value] : outcome) ds.FieldByName(name).SetString(value);
        ds.Post();
    } catch (...) {
        // Cancel drops the half-filled edit, so the record in memory matches the file again before
        // the error goes on to Guarded.
        ds.Cancel();
        throw;
    }
    platform::ReplaceFileAtomically(ParametersPath(), ds.SaveToMemory(platform::PacketFormat::Binary));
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
