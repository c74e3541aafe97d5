#pragma once
// 8-bit text files (Windows-1252, CR LF) written by create-or-truncate, and the
// atomic replacement used for files the host reads back.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Creates or truncates `path` and writes through a buffer. Text given in UTF-8
// is stored as Windows-1252. Close() (or the destructor) flushes; a write or
// close failure throws FileError naming the file.
class TextFileWriter {
public:
    explicit TextFileWriter(const std::string& path);
    ~TextFileWriter();
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    void Write(std::string_view utf8);      // no line end
    void WriteLine(std::string_view utf8);  // followed by CR LF
    void Close();
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::FILE* file_ = nullptr;
};

// Reads a whole file as bytes; throws FileError naming the file.
std::string ReadFileBytes(const std::string& path);
// Splits text into lines at CR LF, LF or CR (the platform's TStringList.LoadFromFile);
// a final line end does not make an extra empty line.
std::vector<std::string> SplitLines(std::string_view text);

// Writes `bytes` beside `path` and renames over it, so a reader sees the old or
// the new file and never half of one. Throws FileError; the old file stays on failure.
void ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// Streaming form of the above: write into Stream(), then Commit(). Without
// Commit() the temporary file is removed and `path` is left untouched.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::string path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void Write(std::string_view bytes);
    void Commit();
    const std::string& TempPath() const { return tempPath_; }

private:
    std::string path_;
    std::string tempPath_;
    std::FILE* file_ = nullptr;
    bool committed_ = false;
};

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// Removes a file; false when it could not be removed (missing counts as removed).
bool DeleteFileIfExists(const std::string& path);
// Copies a file over the destination (create or truncate); throws FileError.
void CopyFileOver(const std::string& from, const std::string& to);

}  // namespace platform
