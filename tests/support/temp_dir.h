#pragma once
// A unique temporary folder for one test, removed with everything in it when
// the object goes; and a scoped change of the current folder (the exporters
// read and write their files there).
#include <string>
#include <string_view>

namespace test_support {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder, without a final separator.
    const std::string& Path() const { return path_; }
    // Path() + "/" + name with the system's separators (NativePath; "a/b"
    // names make no folders: use MakeDir).
    std::string File(std::string_view name) const;
    std::string MakeDir(std::string_view name) const;  // creates it (and its parents); returns its path
    // Writes bytes as given (create or truncate), creating missing folders.
    std::string Write(std::string_view name, std::string_view bytes) const;
    std::string Read(std::string_view name) const;
    bool Exists(std::string_view name) const;

private:
    std::string path_;
};

// `path` with each "/" turned into the system's separator: a path as the
// programs report it ("C:\\...\\dest\\" on Windows for Path() + "/dest/").
std::string NativePath(std::string path);

// Changes the current folder for the lifetime of the object.
class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const std::string& dir);
    ~ScopedCurrentDir();
    ScopedCurrentDir(const ScopedCurrentDir&) = delete;
    ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

private:
    std::string saved_;
};

// Sets (or, with nullptr, removes) an environment variable for the lifetime of
// the object, e.g. KORMAVALE_REGISTRY.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    bool hadValue_ = false;
    std::string saved_;
};

// Points the system's temporary folder (platform::TempDir) at `dir` for the
// lifetime of the object: TMPDIR on Linux, TMP on Windows.
class ScopedTempFolder {
public:
    explicit ScopedTempFolder(const std::string& dir);

private:
    ScopedEnv variable_;
};

}  // namespace test_support
