/*
 * Reads, writes and copies whole files, with every write going through a TempFile that takes the
 * real name only on commit. TextFileWriter converts and buffers text and commits without a disk
 * flush; AtomicFileWriter passes bytes straight on and commits with one. Both refuse writes once
 * closing or committing has begun. An error before the commit leaves the TempFile's destructor to
 * remove the partial file.
 */
#include "platform/files/textfile.h"

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <memory>

#include "platform/text/encoding.h"
#include "platform/errors.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/files/temp_files.h"

namespace platform {
namespace {

constexpr size_t kBufferSize = 64 * 1024;

}  // namespace

// The number of exceptions in flight is kept so that the destructor can tell an error raised
// during the writer's life from one already unwinding when it was made.
TextFileWriter::TextFileWriter(const std::string& path)
    : path_(path), file_(path), exceptions_(std::uncaught_exceptions()) {
    file_.KeepModeOf(path);
    buffer_.reserve(kBufferSize);
}

TextFileWriter::~TextFileWriter() {
    // Leaving normally ends the file as Close() does; leaving through an error
    // drops it, so that no half-written file takes the name.
    if (closed_ || std::uncaught_exceptions() != exceptions_) return;
    try {
        // A destructor must not throw, so an AppError ends here; a caller that has to know whether
        // the file was placed calls Close() itself.
        Close();
    } catch (const AppError&) {
    }
}

void TextFileWriter::Write(std::string_view utf8) {
    if (closed_) throw FileError("Il file \"" + path_ + "\" \xC3\xA8 gi\xC3\xA0 stato chiuso");
    buffer_ += Utf8ToCp1252(utf8);
    // The limit is checked after appending, so one long text may push the buffer past 64 KB and
    // goes out in a single write.
    if (buffer_.size() >= kBufferSize) Flush();
}

void TextFileWriter::WriteLine(std::string_view utf8) {
    Write(utf8);
    Write("\r\n");
}

void TextFileWriter::Flush() {
    file_.WriteAll(buffer_);
    buffer_.clear();
}

void TextFileWriter::Close() {
    if (closed_) return;
    // Set before the work, so that after a failed flush or commit the destructor does not try
    // again and the old file stays.
    closed_ = true;
    Flush();
    file_.Commit(false);
}

std::string ReadFileBytes(const std::string& path) {
    std::FILE* file = OpenFileStream(path, "rb");
    if (file == nullptr) throw FileErrorFor("Impossibile aprire il file", path, errno);
    std::string bytes;
    char buffer[kBufferSize];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    const bool failed = std::ferror(file) != 0;
    // Saved before fclose, which may change errno.
    const int error = errno;
    std::fclose(file);
    if (failed) throw FileErrorFor("Impossibile leggere il file", path, error);
    return bytes;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        // CR LF counts as one end: "a\r\nb\n\nc" gives "a", "b", "" and "c".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

// `path` has been moved from by the time file_ is built, so file_ takes path_, which is declared
// first and therefore already set.
AtomicFileWriter::AtomicFileWriter(std::string path) : path_(std::move(path)), file_(path_) {
    file_.KeepModeOf(path_);
}

void AtomicFileWriter::Write(std::string_view bytes) {
    if (committed_) throw FileError("Il file \"" + path_ + "\" \xC3\xA8 gi\xC3\xA0 stato chiuso");
    file_.WriteAll(bytes);
}

void AtomicFileWriter::Commit() {
    if (committed_) throw FileError("Il file \"" + path_ + "\" \xC3\xA8 gi\xC3\xA0 stato chiuso");
    committed_ = true;
    file_.Commit(true);
}

void ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
    AtomicFileWriter writer(path);
    writer.Write(bytes);
    writer.Commit();
}

bool FileExists(const std::string& path) {
    const FileStatus status = StatPath(path);
    return status.exists && !status.directory;
}

bool DirectoryExists(const std::string& path) { return StatPath(path).directory; }

bool DeleteFileIfExists(const std::string& path) {
    const int error = RemoveFile(path);
    return error == 0 || error == ENOENT;
}

void CopyFileOver(const std::string& from, const std::string& to) {
    TempFile copy(to);
    CopyFileInto(from, copy);
    copy.Commit(false);
}

void CopyFileInto(const std::string& from, TempFile& to) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(OpenFileStream(from, "rb"), std::fclose);
    if (!in) throw FileErrorFor("Impossibile aprire il file", from, errno);
    // The copy takes the permissions of the file it replaces, not those of `from`.
    to.KeepModeOf(to.Target());
    std::string buffer(kBufferSize, '\0');
    for (;;) {
        const size_t n = std::fread(buffer.data(), 1, buffer.size(), in.get());
        if (n > 0) to.WriteAll(std::string_view(buffer.data(), n));
        // Only a short read can mean the end or an error. A file of exactly 64 KB needs a second
        // read, which returns 0 and ends the loop.
        if (n == buffer.size()) continue;
        if (std::ferror(in.get())) throw FileErrorFor("Impossibile leggere il file", from, errno);
        break;
    }
}

}  // namespace platform
