#pragma once
// What another program does to a file on Windows, made inside a test: it
// holds the file open, sharing it as it chooses, or marks it read-only.
#include <windows.h>

#include <string>

namespace test_support {

// Holds `path` open for reading and writing for the lifetime of the object,
// sharing it with `share` (FILE_SHARE_* flags; 0: with nobody).
class HeldOpen {
public:
    HeldOpen(const std::string& path, DWORD share);
    ~HeldOpen();
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;

private:
    HANDLE handle_;
};

// The file's attributes (INVALID_FILE_ATTRIBUTES when it is missing).
DWORD AttributesOf(const std::string& path);
void SetReadOnly(const std::string& path, bool readOnly);

}  // namespace test_support
