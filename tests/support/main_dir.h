#pragma once
// The installation folder the programs read (MainDir under
// HKEY_LOCAL_MACHINE\SOFTWARE\KormaVale), set for one test.
//
// Linux: a registry stand-in file of the test's own, named by
// KORMAVALE_REGISTRY in this process and in the programs it runs
// (Environment()). Windows: the real registry, in the 32-bit view where the
// host writes it; the values found there are put back at the end, and the
// tests that set it take turns (one system-wide lock), so those running side
// by side never see each other's folder.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

class ScopedMainDir {
public:
    // Starts with no value at all.
    ScopedMainDir();
    ~ScopedMainDir();
    ScopedMainDir(const ScopedMainDir&) = delete;
    ScopedMainDir& operator=(const ScopedMainDir&) = delete;

    // False where the value cannot be written (Windows without administrator
    // rights): the test skips.
    bool Writable() const;
    void Set(const std::string& folder);
    void Remove();
    // What a program run adds to its environment to read this value.
    std::vector<std::pair<std::string, std::string>> Environment() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace test_support
