#pragma once
// The logic of the main window TForm1: start-up in the production login
// ("FB") or test console ("TEST") mode, the Ok action that performs the
// host's operation and records it in the flow-parameters file, the console's
// buttons and the financing list. It reads and sets the controls' values in
// FormState and talks to the person through platform::Ui, so the Qt window,
// batch mode and the tests all run this same code.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datasets/dataset.h"
#include "platform/ui/ui.h"
#include "sendflows/call_waiter.h"
#include "sendflows/flow_json.h"
#include "sendflows/rest_client.h"
#include "sendflows/service_settings.h"

namespace sendflows {

inline constexpr char kParametersFileName[] = "usr\\zel\\inviaFlusso.cds";

// The command line: mode, flow id, base folder, operation, and the financial
// year of the financing list (optional; the current year without it).
struct StartArguments {
    std::string mode;
    std::string flowId;
    std::string baseFolder;
    std::string operation;
    std::string financialYear;
};

// The values of the window's controls that the logic reads and sets.
struct FormState {
    std::string caption;
    bool testPanelVisible = true;  // paTest
    bool okVisible = true;         // buOk
    int clientWidth = 772;
    int clientHeight = 698;
    std::string userName, password;  // edUserName, edPassword
    std::string annoFin, annoScol, scuola, file, mese, attivita, id;  // the console's edits
    std::string result;  // meResult
};

// The edits of the console and of the login panel by control name, for
// batch mode's --set and for the window.
struct EditBinding {
    const char* name;
    const char* label;  // the caption beside it, which names it in messages
    std::string FormState::* value;
};
inline constexpr EditBinding kEditBindings[] = {
    {"edUserName", "User Name", &FormState::userName}, {"edPassword", "Password", &FormState::password},
    {"edAnnoFin", "Anno Fin", &FormState::annoFin},    {"edAnnoScol", "Anno Scol", &FormState::annoScol},
    {"edScuola", "Scuola", &FormState::scuola},        {"edFile", "File", &FormState::file},
    {"edMese", "Mese", &FormState::mese},              {"edAttivita", "Attività", &FormState::attivita},
    {"edId", "Id", &FormState::id},
};
// The label of the edit bound to `value`.
const char* EditLabel(std::string FormState::* value);
// The label of the edit named `name` ("" for another name): the window's table
// captions the edits with it.
constexpr std::string_view EditLabel(std::string_view name) {
    for (const EditBinding& binding : kEditBindings)
        if (name == binding.name) return binding.label;
    return {};
}

enum class HttpMethod { Get, Post, Delete };

// One value of a console call path: an edit's value or a fixed text.
struct PathValue {
    std::string FormState::* edit = nullptr;
    const char* fixed = nullptr;
};

// A call button of the test console (its caption is the window table's).
struct ConsoleButton {
    const char* name;     // control name
    HttpMethod method;    // a POST sends the file named in edFile
    const char* pathTemplate;
    bool flowPath;        // the path opens with the fixed flow values
    std::vector<PathValue> values;
};
const std::vector<ConsoleButton>& ConsoleButtons();
const ConsoleButton* FindConsoleButton(std::string_view name);

// How the run went, for batch mode's exit status.
enum class RunResult { Done, Stopped, Failed };

class FlowForm {
public:
    // The window's caption, size and panels are those of the mode from here
    // on, before anything is shown.
    FlowForm(StartArguments arguments, ServiceSettings settings, platform::Ui& ui);

    // The window's waiter for service calls (not owned; null: run them here).
    void SetCallWaiter(CallWaiter* waiter) { waiter_ = waiter; }
    // Ends the service call in progress (from the window, while it waits).
    void CancelCall() { rest_.Cancel(); }
    // A start-up of an "FB" operation ended before the window read the host's
    // credentials file (the settings were refused): the file goes all the same.
    static void DiscardHostCredentials(const StartArguments& arguments);

    FormState& State() { return state_; }
    const FormState& State() const { return state_; }
    const StartArguments& Arguments() const { return arguments_; }

    // Start-up when the window is first shown.
    void Show();
    // The Ok action: the operation of the command line.
    void OkClick();
    // A call button of the console (an entry of ConsoleButtons()).
    void ConsoleClick(const ConsoleButton& button);
    // "Salva Lista Finanziamenti in cds" (Button2).
    void SaveFinancingListClick();
    // "..." (sbFile): the file dialog for edFile.
    void ChooseFileClick();

    bool CloseRequested() const { return closeRequested_; }
    // False while the login panel waits for credentials typed by the person.
    bool AutomaticLoginTried() const { return automaticLoginTried_; }
    RunResult Result() const { return result_; }

    // FiResponseCode, FsResponseText and FsBaseUrl of the window.
    int32_t ResponseCode() const { return responseCode_; }
    const std::string& ResponseText() const { return responseText_; }
    const std::string& BaseUrl() const { return rest_.BaseUrl(); }

    std::string ParametersPath() const;
    std::string CredentialsPath() const;
    std::string FinancingListPath() const;

private:
    void PrepareWindow();
    void StartTestConsole();
    void StartProductionLogin();
    void Send();
    void AskOutcome();
    void DeleteFlow();
    void GetFinanziamenti();

    // The calls of the window: a 2xx answer other than 200 is shown as
    // "Errore %d: %s" and returned; any other status throws.
    HttpAnswer CallGet(const std::string& path);
    HttpAnswer CallPost(const std::string& path, const std::string& fileName);
    HttpAnswer CallDeleteCast(const std::string& path);
    HttpAnswer RunCall(const std::function<HttpAnswer()>& call);
    // The record's field, checked for the call path.
    std::string PathField(const char* name);
    // Stops before the call when its outcome could not be recorded afterwards.
    void CheckParametersFileReplaceable();
    Credentials TypedCredentials() const;

    // Records the call in the current flow record and, for a 200 answer with
    // a body, the outcome fields the operation takes from the JSON; then
    // saves the whole dataset over its file. When the file cannot be written
    // the answer is kept beside it (kept_answers.h) and the error says where.
    void RecordAndSave(const std::string& path, const HttpAnswer& answer);
    // Records the answers earlier runs kept, saves the file and removes them.
    void RecordKeptAnswers();
    // The flow id check of the send and delete steps; false after the message.
    bool CurrentRecordIsTheFlow();

    template <typename Action>
    void Guarded(Action action);
    void Stop(const std::string& message);
    void Close() { closeRequested_ = true; }

    StartArguments arguments_;
    ServiceSettings settings_;
    platform::Ui& ui_;
    CallWaiter* waiter_ = nullptr;
    FormState state_;
    RestClient rest_;
    platform::Dataset cdsInvioFlusso_;
    int32_t responseCode_ = 0;
    std::string responseText_;
    bool closeRequested_ = false;
    bool automaticLoginTried_ = false;
    RunResult result_ = RunResult::Done;
};

}  // namespace sendflows
