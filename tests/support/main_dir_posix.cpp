#include <memory>

#include "support/main_dir.h"
#include "support/temp_dir.h"

namespace test_support {

struct ScopedMainDir::State {
    // The order matters: file is built from dir and variable from file, and destruction runs
    // backwards, so the variable goes before the folder.
    TempDir dir;
    std::string file = dir.File("registry.ini");
    ScopedEnv variable{"KORMAVALE_REGISTRY", file.c_str()};
};

ScopedMainDir::ScopedMainDir() : state_(std::make_unique<State>()) {}
ScopedMainDir::~ScopedMainDir() = default;

bool ScopedMainDir::Writable() const { return true; }

void ScopedMainDir::Set(const std::string& folder) {
    state_->dir.Write("registry.ini", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KormaVale]\r\nMainDir=" + folder + "\r\n");
}

void ScopedMainDir::Remove() { state_->dir.Write("registry.ini", ""); }

std::vector<std::pair<std::string, std::string>> ScopedMainDir::Environment() const {
    return {{"KORMAVALE_REGISTRY", state_->file}};
}

}  // namespace test_support
