#pragma once
// The exporters' runtime library: named global values applied to the regional
// settings, the installation-folder parameter, and the start/end steps.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace shared {

using GlobalValue = std::variant<int64_t, std::string>;

// Library variables written by Apply (one set per program).
struct LibraryVariables {
    int32_t TransTry = 0;
    int32_t TransTryTime = 0;
    int32_t WaitForSearch = 0;
    std::string ImageDLLName;
    std::string UserParamVer;
};
LibraryVariables& Variables();

class TKmGlobalVal {
public:
    explicit TKmGlobalVal(std::string name) : Name(std::move(name)) {}
    virtual ~TKmGlobalVal() = default;
    virtual void Assign(const GlobalValue& value);  // copy, then Apply
    virtual void Apply();

    std::string Name;
    GlobalValue Value = std::string();
    bool IsDefault = false;
    int32_t Tag = 0;
};

class TKmGlobalValuesManager {
public:
    TKmGlobalValuesManager();  // registers the defaults
    TKmGlobalVal& SetValue(std::string_view name, const GlobalValue& value, int32_t tag = 0);
    int IndexOf(std::string_view name) const;  // last to first, case-insensitive; -1
    const std::vector<std::unique_ptr<TKmGlobalVal>>& Items() const { return items_; }
    bool Loading() const { return loading_; }

private:
    std::vector<std::unique_ptr<TKmGlobalVal>> items_;
    bool loading_ = false;
};

class TKmParam {
public:
    // The installation folder from the registry value "MainDir" under
    // HKEY_LOCAL_MACHINE "SOFTWARE\KormaVale\", ending with a separator; read
    // once per run (a missing value is cached as a single separator).
    std::string GetMainDir();

private:
    std::string user_, password_, mainDir_;
};

// The library's start and end steps as one object that lives for the run:
// construction creates the parameter object and the manager (defaults) and
// reloads the regional settings from the user's locale; destruction frees
// both and clears ImageDLLName and UserParamVer.
class KmLibrary {
public:
    KmLibrary();
    ~KmLibrary();
    KmLibrary(const KmLibrary&) = delete;
    KmLibrary& operator=(const KmLibrary&) = delete;

    static TKmParam& Param();
    static TKmGlobalValuesManager& Globals();
};

}  // namespace shared
