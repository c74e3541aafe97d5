#pragma once
// Faults of the file system, made inside a test: the number of a process
// that has ended (as a killed run's). A disk that fills up is in
// file_faults_posix.h: only POSIX can limit the size of a process's files.
#include <string>
#include <vector>

namespace test_support {

// The number of a child process that has already ended.
long EndedProcessId();

// A name our temporary-file mechanism would give beside `target` for the run `pid`.
std::string TempNameFor(const std::string& target, long pid, const std::string& random = "AbC123");

// The names in `folder`, sorted.
std::vector<std::string> NamesIn(const std::string& folder);

}  // namespace test_support
