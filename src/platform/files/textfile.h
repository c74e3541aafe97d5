#pragma once
// 8-bit text files (Windows-1252, CR LF) and the atomic replacement used for
// files the host reads back. Every file is written under a temporary name of
// ours and renamed over its real name when complete (platform/temp_files.h):
// a file or link already there is replaced, never written through.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/temp_files.h"

namespace platform {

// Writes `path` anew through a buffer. Text given in UTF-8 is stored as
// Windows-1252. Close() (or the destructor, when not left by an exception) puts
// the file in place; a write or close failure throws FileError naming the file
// and leaves whatever was there before.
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
    void Flush();

    std::string path_;
    TempFile file_;
    std::string buffer_;
    int exceptions_;
    bool closed_ = false;
};

// Reads a whole file as bytes; throws FileError naming the file.
std::string ReadFileBytes(const std::string& path);
// Splits text into lines at CR LF, LF or CR (the platform's TStringList.LoadFromFile);
// a final line end does not make an extra empty line.
std::vector<std::string> SplitLines(std::string_view text);

// Writes `bytes` beside `path` and renames over it, so a reader sees the old or
// the new file and never half of one. Throws FileError; the old file stays on failure.
void ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// Streaming form of the above: Write(), then Commit() (flushed to disk). Without
// Commit() the temporary file is removed and `path` is left untouched.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::string path);
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void Write(std::string_view bytes);
    void Commit();
    const std::string& TempPath() const { return file_.Path(); }

private:
    std::string path_;
    TempFile file_;
    bool committed_ = false;
};

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// Removes a file; false when it could not be removed (missing counts as removed).
bool DeleteFileIfExists(const std::string& path);
// Copies a file over the destination (written beside it and renamed, so the
// destination holds the old or the new file, never part of one); throws FileError.
void CopyFileOver(const std::string& from, const std::string& to);
// Copies a file into `to`, which gets the permissions of its target (or of a
// new file); the caller commits it. Throws FileError.
void CopyFileInto(const std::string& from, TempFile& to);

}  // namespace platform
