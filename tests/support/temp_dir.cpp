/*
 * Gives a test a folder of its own and undoes its changes to process-wide state. TempDir picks the
 * folder once, and File places names below it for MakeDir, Write and Exists. The scoped types save
 * the current folder or a variable when constructed and put it back when destroyed, so nested ones
 * must end in reverse order.
 */
#include "temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "temp_dir_native.h"

namespace test_support {

namespace fs = std::filesystem;

TempDir::TempDir() {
    // create_directory answers false for a name already taken, so two tests
    // running side by side never share a folder (what mkdtemp gives on POSIX).
    static std::mt19937_64 random{std::random_device{}()};
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The remainder keeps the number between 0 and 999999999; a taken name costs one attempt
        // and the loop draws another.
        const fs::path candidate = base / ("kv-test-" + std::to_string(random() % 1000000000));
        if (fs::create_directory(candidate)) {
            path_ = platform::Utf8Path(candidate);
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder in " + platform::Utf8Path(base));
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(platform::FsPath(path_), ignored);
}

std::string TempDir::File(std::string_view name) const { return NativePath(path_ + "/" + std::string(name)); }

std::string TempDir::MakeDir(std::string_view name) const {
    const std::string dir = File(name);
    fs::create_directories(platform::FsPath(dir));
    return dir;
}

std::string TempDir::Write(std::string_view name, std::string_view bytes) const {
    const std::string path = File(name);
    fs::create_directories(platform::FsPath(path).parent_path());
    std::ofstream out(platform::FsPath(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
    return path;
}

std::string TempDir::Read(std::string_view name) const {
    // An absolute name is read as it stands, so a path returned by Write can be passed back; a
    // relative one goes through File.
    const std::string path = platform::FsPath(name).is_absolute() ? std::string(name) : File(name);
    std::ifstream in(platform::FsPath(path), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool TempDir::Exists(std::string_view name) const { return fs::exists(platform::FsPath(File(name))); }

std::string NativePath(std::string path) {
    for (char& c : path)
        if (c == '/') c = platform::kPathSeparator;
    return path;
}

ScopedCurrentDir::ScopedCurrentDir(const std::string& dir) : saved_(platform::Utf8Path(fs::current_path())) {
    fs::current_path(platform::FsPath(dir));
}

ScopedCurrentDir::~ScopedCurrentDir() {
    std::error_code ignored;
    fs::current_path(platform::FsPath(saved_), ignored);
}

ScopedEnv::ScopedEnv(std::string name, const char* value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) {
        // Tells a variable that was set but empty from one that was not set, which the destructor
        // must remove again.
        hadValue_ = true;
        // Copied before the change below, since getenv's pointer may not outlive it.
        saved_ = old;
    }
    SetEnvironmentValue(name_, value);
}

ScopedEnv::~ScopedEnv() { SetEnvironmentValue(name_, hadValue_ ? saved_.c_str() : nullptr); }

ScopedTempFolder::ScopedTempFolder(const std::string& dir) : variable_(kTempFolderVariable, dir.c_str()) {}

}  // namespace test_support
