/*
 * Keeps a list of named values and turns the known names into settings, either library variables
 * or the program's current regional formats. A value enters through SetValue, which finds or
 * creates its item; Assign stores it, and Apply looks the name up in a fixed rule table and runs
 * the matching action. Names without a rule are stored with no further effect. KmLibrary must be
 * constructed before Param or Globals is called, because both hand out objects that exist only
 * between its construction and destruction.
 */
#include "shared/global_values.h"

#include <functional>
#include <stdexcept>

#include "platform/text/encoding.h"
#include "platform/text/format_settings.h"
#include "platform/text/numtext.h"
#include "platform/files/paths.h"
#include "platform/settings/registry.h"

namespace shared {

LibraryVariables& Variables() {
    static LibraryVariables variables;
    return variables;
}

namespace {

// Rules take text, so a number is converted first: int64_t 500 becomes "500", and a string passes
// through unchanged.
std::string ValueText(const GlobalValue& value) {
    if (const auto* number = std::get_if<int64_t>(&value)) return std::to_string(*number);
    return std::get<std::string>(value);
}

// "ddddd" asks for the format of the locale saved at start instead of a pattern.
bool AsksForLocaleDateFormat(const std::string& text) { return text.compare(0, 5, "ddddd") == 0; }

// A leading "t" names one of the locale's own time formats, which this library
// does not interpret: the format in force stays.
bool NamesLocaleTimeFormat(const std::string& text) { return text[0] == 't'; }

using KeyAction = std::function<void(const std::string& text)>;

struct KeyRule {
    const char* name;
    KeyAction apply;
};

// What setting each known key does; `text` is the trimmed, non-empty value text.
const std::vector<KeyRule>& KeyRules() {
    using platform::CurrentFormatSettings;
    // Built once, on the first Apply that has text. The actions capture nothing and fetch the
    // settings when they run, so they write to the settings current at that moment.
    static const std::vector<KeyRule> rules = {
        {"KMP_TransTry", [](const std::string& t) { Variables().TransTry = platform::StrToIntDef(t, 3); }},
        {"KMP_TransTryTime", [](const std::string& t) { Variables().TransTryTime = platform::StrToIntDef(t, 500); }},
        {"KMP_WaitForSearch", [](const std::string& t) { Variables().WaitForSearch = platform::StrToIntDef(t, 500); }},
        {"ImageDLLName", [](const std::string& t) { Variables().ImageDLLName = t; }},
        {"UserParamVer", [](const std::string& t) { Variables().UserParamVer = t; }},
        {"KMP_LongDateFormat",
         [](const std::string& t) {
             // "ddddd" takes the saved locale's format, while "dd.mm.yyyy" is stored as it is.
             CurrentFormatSettings().longDateFormat =
                 AsksForLocaleDateFormat(t) ? platform::SavedLocaleFormatSettings().longDateFormat : t;
         }},
        {"KMP_ShortDateFormat",
         [](const std::string& t) {
             CurrentFormatSettings().shortDateFormat =
                 AsksForLocaleDateFormat(t) ? platform::SavedLocaleFormatSettings().shortDateFormat : t;
         }},
        {"KMP_ShortTimeFormat",
         [](const std::string& t) {
             if (!NamesLocaleTimeFormat(t)) CurrentFormatSettings().shortTimeFormat = t;
         }},
        {"KMP_LongTimeFormat",
         [](const std::string& t) {
             if (!NamesLocaleTimeFormat(t)) CurrentFormatSettings().longTimeFormat = t;
         }},
        {"KMP_CurrencyString", [](const std::string& t) { CurrentFormatSettings().currencyString = t; }},
        // The regional integer keys let a conversion error reach the caller.
        {"KMP_CurrencyFormat", [](const std::string& t) { CurrentFormatSettings().currencyFormat = platform::StrToInt(t); }},
        {"KMP_NegCurrFormat", [](const std::string& t) { CurrentFormatSettings().negCurrFormat = platform::StrToInt(t); }},
        {"KMP_ThousandSeparator", [](const std::string& t) { CurrentFormatSettings().thousandSeparator = t[0]; }},
        {"KMP_DecimalSeparator", [](const std::string& t) { CurrentFormatSettings().decimalSeparator = t[0]; }},
        {"KMP_CurrencyDecimals",
         [](const std::string& t) { CurrentFormatSettings().currencyDecimals = platform::StrToInt(t); }},
        {"KMP_DateSeparator", [](const std::string& t) { CurrentFormatSettings().dateSeparator = t[0]; }},
        {"KMP_TimeSeparator", [](const std::string& t) { CurrentFormatSettings().timeSeparator = t[0]; }},
    };
    return rules;
}

}  // namespace

void TKmGlobalVal::Assign(const GlobalValue& value) {
    Value = value;
    Apply();
}

// Blank text leaves the setting as it was, which also guarantees the rules a first character to
// read with t[0]. A value of " ; " sets a separator to ';' because the text is trimmed first.
void TKmGlobalVal::Apply() {
    const std::string text = platform::Trim(ValueText(Value));
    if (text.empty()) return;
    for (const KeyRule& rule : KeyRules()) {
        if (platform::SameTextAscii(Name, rule.name)) {
            rule.apply(text);
            return;
        }
    }
}

// The flag is up only while the defaults are registered, so the items created here are marked
// IsDefault. Its guard lowers it even if a SetValue throws.
TKmGlobalValuesManager::TKmGlobalValuesManager() {
    struct LoadingFlag {
        bool& flag;
        explicit LoadingFlag(bool& f) : flag(f) { flag = true; }
        ~LoadingFlag() { flag = false; }
    } loading(loading_);

    const LibraryVariables& vars = Variables();
    // On a first start the variable is 0, so the text is "0" and it stays 0: the 3 in the rule
    // replaces only text that is not a number.
    SetValue("KMP_TransTry", int64_t{vars.TransTry});
    SetValue("KMP_TransTryTime", int64_t{vars.TransTryTime});
    SetValue("KMP_WaitForSearch", int64_t{vars.WaitForSearch});
    // No rule has this name, so the 3 is only kept in the list.
    SetValue("KMP_LoginTry", int64_t{3});
    SetValue("ImageDLLName", std::string("KmLCommon.dll"));
    SetValue("UserParamVer", std::string("1.0.0"));
}

// An existing item keeps its IsDefault mark when its value changes, and a call without a tag sets
// Tag back to 0. If a rule throws, the new value is already stored but the tag is not.
TKmGlobalVal& TKmGlobalValuesManager::SetValue(std::string_view name, const GlobalValue& value, int32_t tag) {
    const int index = IndexOf(name);
    TKmGlobalVal* item;
    if (index < 0) {
        auto created = std::make_unique<TKmGlobalVal>(std::string(name));
        created->IsDefault = loading_;
        item = created.get();
        // The list owns items through pointers, so a returned reference stays valid when the
        // vector grows.
        items_.push_back(std::move(created));
    } else {
        item = items_[static_cast<size_t>(index)].get();
    }
    item->Assign(value);
    item->Tag = tag;
    return *item;
}

int TKmGlobalValuesManager::IndexOf(std::string_view name) const {
    // The index is signed so that the loop can end at -1, also for an empty list.
    for (int i = static_cast<int>(items_.size()) - 1; i >= 0; --i) {
        if (platform::SameTextAscii(items_[static_cast<size_t>(i)]->Name, name)) return i;
    }
    return -1;
}

std::string TKmParam::GetMainDir() {
    if (!mainDir_.empty()) return mainDir_;
    std::string folder =
        platform::ReadRegistryString("HKEY_LOCAL_MACHINE", "SOFTWARE\\KormaVale\\", "MainDir").value_or("");
    // A value written on Windows may already end with a backslash: keep it as stored.
    if (folder.empty() || (folder.back() != '\\' && folder.back() != platform::kPathSeparator)) {
        folder += platform::kPathSeparator;
    }
    // Never empty here, since a separator was added if needed, so a non-empty mainDir_ marks the
    // value as already read.
    mainDir_ = folder;
    return mainDir_;
}

namespace {

struct LibraryInstances {
    std::unique_ptr<TKmParam> param;
    std::unique_ptr<TKmGlobalValuesManager> globals;
};

LibraryInstances& Instances() {
    static LibraryInstances instances;
    return instances;
}

}  // namespace

// Param is set first and serves as the mark of a started library. A constructor that throws gets
// no destructor call, so the catch block must undo both objects itself; otherwise a later attempt
// would be refused as a second start.
KmLibrary::KmLibrary() {
    LibraryInstances& instances = Instances();
    if (instances.param) throw std::logic_error("KmLibrary started twice");
    instances.param = std::make_unique<TKmParam>();
    try {
        instances.globals = std::make_unique<TKmGlobalValuesManager>();
        // Also keeps these settings as the saved locale for the "ddddd" rule.
        platform::ReloadFormatSettingsFromLocale();
    } catch (...) {
        instances.globals.reset();
        instances.param.reset();
        throw;
    }
}

// Frees in reverse order of creation, after which a new KmLibrary may be constructed. The three
// integer variables keep their values, and the next manager registers those as its defaults.
KmLibrary::~KmLibrary() {
    LibraryInstances& instances = Instances();
    instances.globals.reset();
    instances.param.reset();
    Variables().ImageDLLName.clear();
    Variables().UserParamVer.clear();
}

TKmParam& KmLibrary::Param() {
    if (!Instances().param) throw std::logic_error("KmLibrary::Param used before the library started");
    return *Instances().param;
}

TKmGlobalValuesManager& KmLibrary::Globals() {
    if (!Instances().globals) throw std::logic_error("KmLibrary::Globals used before the library started");
    return *Instances().globals;
}

}  // namespace shared
