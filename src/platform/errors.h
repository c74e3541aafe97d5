#pragma once
// Errors raised by the platform layer and the programs. Each carries the text
// the user sees (Italian where it reaches the user) and ends the current
// operation; the window shows it in the standard error box, batch mode prints
// it and exits with status 2.
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

class AppError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A client-dataset file or packet that cannot be read, a missing field.
class DatasetError : public AppError {
public:
    using AppError::AppError;
};

// A text that is not a valid number or date (StrToFloat, StrToInt, StrToDate).
class ConversionError : public AppError {
public:
    using AppError::AppError;
};

// A file that cannot be opened, read or written; with the errno value of the
// system call that failed, when one did.
class FileError : public AppError {
public:
    explicit FileError(const std::string& text, int systemError = 0) : AppError(text), systemError_(systemError) {}
    int SystemError() const { return systemError_; }

private:
    int systemError_;
};

// A value as an error message repeats it: short values whole, a long one cut
// to its first characters with its length said, so that a message stays
// readable whatever the input held (a text of megabytes, a line of binary).
std::string EchoedValue(std::string_view value);

// The reason of a failed system call, in Italian ("accesso negato", ...): the
// C library's own texts follow the process locale and are English on most
// installations.
std::string SystemErrorText(int error);
// "<action> "<path>": <reason>", e.g. FileErrorFor("Impossibile creare il file", p, errno).
FileError FileErrorFor(const std::string& action, const std::string& path, int error);

}  // namespace platform
