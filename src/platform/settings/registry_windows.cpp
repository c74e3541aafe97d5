#include "platform/settings/registry.h"

#include <windows.h>

#include "platform/text/encoding.h"
#include "platform/text/wide_text.h"

namespace platform {
namespace {

HKEY RootKey(std::string_view root) {
    const std::string name = AsciiUpper(Trim(root));
    if (name == "HKEY_LOCAL_MACHINE" || name == "HKLM") return HKEY_LOCAL_MACHINE;
    if (name == "HKEY_CURRENT_USER" || name == "HKCU") return HKEY_CURRENT_USER;
    if (name == "HKEY_CLASSES_ROOT" || name == "HKCR") return HKEY_CLASSES_ROOT;
    if (name == "HKEY_USERS" || name == "HKU") return HKEY_USERS;
    if (name == "HKEY_CURRENT_CONFIG" || name == "HKCC") return HKEY_CURRENT_CONFIG;
    return nullptr;
}

class OpenKey {
public:
    // Query rights only: the key is never created, nor opened for writing.
    OpenKey(HKEY root, const std::wstring& path, REGSAM view) {
        if (RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE | view, &key_) != ERROR_SUCCESS) key_ = nullptr;
    }
    ~OpenKey() {
        if (key_ != nullptr) RegCloseKey(key_);
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    HKEY Handle() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// RRF_RT_REG_SZ also takes a REG_EXPAND_SZ, expanded; RegGetValueW ends the
// text with its null even when the stored value lacks one.
std::optional<std::wstring> ReadString(HKEY key, const std::wstring& valueName) {
    constexpr DWORD kFlags = RRF_RT_REG_SZ;
    for (int attempt = 0; attempt < 4; ++attempt) {  // the value may grow between the two calls
        DWORD bytes = 0;
        if (RegGetValueW(key, nullptr, valueName.c_str(), kFlags, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
            return std::nullopt;
        std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
        bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        const LSTATUS status = RegGetValueW(key, nullptr, valueName.c_str(), kFlags, nullptr, text.data(), &bytes);
        if (status == ERROR_MORE_DATA) continue;
        if (status != ERROR_SUCCESS) return std::nullopt;
        text.resize(bytes / sizeof(wchar_t));
        while (!text.empty() && text.back() == L'\0') text.pop_back();
        return text;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadRegistryString(std::string_view root, std::string_view keyPath,
                                              std::string_view valueName) {
    const HKEY rootKey = RootKey(root);
    if (rootKey == nullptr) return std::nullopt;
    try {
        const std::wstring path = Utf8ToWide(TrimmedRegistryKeyPath(keyPath));
        const std::wstring name = Utf8ToWide(valueName);
        for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
            const OpenKey key(rootKey, path, view);
            if (key.Handle() == nullptr) continue;
            if (auto text = ReadString(key.Handle(), name)) return WideToUtf8(*text);
        }
    } catch (const std::exception&) {
        // A name or value that is not text reads as a missing value.
    }
    return std::nullopt;
}

}  // namespace platform
