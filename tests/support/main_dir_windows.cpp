/*
 * Takes over a real registry value for one test. The constructor waits for a named mutex, records
 * what both registry views hold and then deletes the value from both; the destructor puts the
 * records back and only then releases the mutex. Set writes to the 32-bit view alone, while Remove
 * clears both. A Windows mutex belongs to the thread that waited for it, so the object has to be
 * destroyed on the thread that built it.
 */
#include <windows.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/text/wide_text.h"
#include "support/main_dir.h"

namespace test_support {
namespace {

constexpr wchar_t kKey[] = L"SOFTWARE\\KormaVale";
constexpr wchar_t kValue[] = L"MainDir";
constexpr REGSAM kViews[] = {KEY_WOW64_32KEY, KEY_WOW64_64KEY};

// A value as stored: its type and bytes.
struct StoredValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
};

// Owns one open registry handle and closes it on leaving scope. A failed open or create does not
// throw: Handle() is then null, and callers test for that.
class Key {
public:
    Key(REGSAM view, REGSAM access, bool create) {
        const LSTATUS status =
            create ? RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, access | view, nullptr, &key_, nullptr)
                   : RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, access | view, &key_);
        if (status != ERROR_SUCCESS) key_ = nullptr;
    }
    ~Key() {
        if (key_ != nullptr) RegCloseKey(key_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HKEY Handle() const { return key_; }

private:
    HKEY key_ = nullptr;
};

bool KeyExists(REGSAM view) { return Key(view, KEY_QUERY_VALUE, false).Handle() != nullptr; }

std::optional<StoredValue> Read(REGSAM view) {
    const Key key(view, KEY_QUERY_VALUE, false);
    if (key.Handle() == nullptr) return std::nullopt;
    StoredValue value;
    DWORD size = 0;
    // With no buffer given, this first query yields just the type and the size in bytes; the
    // second one fetches the data.
    if (RegQueryValueExW(key.Handle(), kValue, nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    value.bytes.resize(size);
    if (RegQueryValueExW(key.Handle(), kValue, nullptr, &value.type, value.bytes.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    // The second query reports how much it really stored, which is less if the value shrank in
    // between.
    value.bytes.resize(size);
    return value;
}

bool Write(REGSAM view, const StoredValue& value) {
    const Key key(view, KEY_SET_VALUE, true);
    return key.Handle() != nullptr &&
           RegSetValueExW(key.Handle(), kValue, 0, value.type, value.bytes.data(),
                          static_cast<DWORD>(value.bytes.size())) == ERROR_SUCCESS;
}

void Delete(REGSAM view) {
    const Key key(view, KEY_SET_VALUE, false);
    if (key.Handle() != nullptr) RegDeleteValueW(key.Handle(), kValue);
}

StoredValue Text(const std::string& folder) {
    const std::wstring text = platform::Utf8ToWide(folder);
    const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    // The stored size counts the closing null: a folder of 4 characters takes (4 + 1) * 2 = 10
    // bytes.
    return {REG_SZ, std::vector<BYTE>(bytes, bytes + (text.size() + 1) * sizeof(wchar_t))};
}

}  // namespace

struct ScopedMainDir::State {
    HANDLE lock = nullptr;
    bool writable = false;
    struct Saved {
        REGSAM view;
        bool keyExisted;
        std::optional<StoredValue> value;
    };
    std::vector<Saved> saved;
};

ScopedMainDir::ScopedMainDir() : state_(std::make_unique<State>()) {
    state_->lock = CreateMutexW(nullptr, FALSE, L"Local\\KormaVale-test-MainDir");
    if (state_->lock == nullptr) throw std::runtime_error("cannot create the MainDir lock");
    WaitForSingleObject(state_->lock, INFINITE);  // WAIT_ABANDONED too: a test that crashed holding it
    // This has to come before the write test below, which creates a missing key and would make
    // keyExisted true for both views.
    for (REGSAM view : kViews) state_->saved.push_back({view, KeyExists(view), Read(view)});
    state_->writable = Key(KEY_WOW64_32KEY, KEY_SET_VALUE, true).Handle() != nullptr &&
                       Key(KEY_WOW64_64KEY, KEY_SET_VALUE, true).Handle() != nullptr;
    Remove();
}

ScopedMainDir::~ScopedMainDir() {
    for (const State::Saved& saved : state_->saved) {
        if (saved.value) {
            Write(saved.view, *saved.value);
        } else {
            Delete(saved.view);
            // The write test in the constructor may have created the key, so one that was absent
            // at the start is removed again.
            if (!saved.keyExisted) RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kKey, saved.view, 0);
        }
    }
    ReleaseMutex(state_->lock);
    CloseHandle(state_->lock);
}

bool ScopedMainDir::Writable() const { return state_->writable; }

void ScopedMainDir::Set(const std::string& folder) {
    if (!Write(KEY_WOW64_32KEY, Text(folder))) throw std::runtime_error("cannot write MainDir in HKEY_LOCAL_MACHINE: the tests that run bankexport need administrator rights");
}

void ScopedMainDir::Remove() {
    for (REGSAM view : kViews) Delete(view);
}

// Nothing to add: the programs read the same real registry as this process.
std::vector<std::pair<std::string, std::string>> ScopedMainDir::Environment() const { return {}; }

}  // namespace test_support
