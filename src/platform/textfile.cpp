/*
 * Reads, writes, copies and replaces files through C stdio on POSIX. TextFileWriter encodes UTF-8
 * to Windows-1252 and writes straight to the target, while AtomicFileWriter takes raw bytes into a
 * temporary file that Commit renames over it. Output is buffered, so a write error may show only
 * at the end: call Close or Commit to learn of it, since the destructors report nothing.
 */
#include "platform/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "platform/encoding.h"
#include "platform/errors.h"
#include "platform/paths.h"

namespace platform {
namespace {

constexpr size_t kBufferSize = 64 * 1024;

void WriteOrThrow(std::FILE* file, std::string_view bytes, const std::string& path) {
    if (bytes.empty()) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        throw FileErrorFor("Impossibile scrivere il file", path, errno);
}

// The mode a newly created file gets (0666 less the umask), so that a file
// replaced atomically is as readable as one written in place.
mode_t DefaultFileMode() {
    // umask can only be read by setting it, so the old value is put back at once. A mask of 022
    // gives 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Makes a rename durable: the folder's entry is flushed too.
void SyncFolderOf(const std::string& path) {
    const std::string parent = ExtractFilePath(path);
    const std::string folder = parent.empty() ? std::string(".") : parent;
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    // The rename has already happened by now, so a folder that cannot be opened or flushed is not
    // an error.
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

TextFileWriter::TextFileWriter(const std::string& path) : path_(path) {
    // "wb" empties an existing file at once, before anything is written.
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) throw FileErrorFor("Impossibile creare il file", path, errno);
    std::setvbuf(file_, nullptr, _IOFBF, kBufferSize);
}

TextFileWriter::~TextFileWriter() {
    if (file_ != nullptr) std::fclose(file_);
}

void TextFileWriter::Write(std::string_view utf8) {
    if (file_ == nullptr) throw FileError("Il file \"" + path_ + "\" è già stato chiuso");
    WriteOrThrow(file_, Utf8ToCp1252(utf8), path_);
}

void TextFileWriter::WriteLine(std::string_view utf8) {
    Write(utf8);
    WriteOrThrow(file_, "\r\n", path_);
}

// A second call does nothing. The member is cleared first so that the destructor does not close
// the file again if this throws.
void TextFileWriter::Close() {
    if (file_ == nullptr) return;
    std::FILE* file = file_;
    file_ = nullptr;
    const bool flushed = std::fflush(file) == 0;
    // Kept because fclose may change errno. The file is closed even after a failed flush, and the
    // flush error is the one reported.
    const int flushError = errno;
    if (std::fclose(file) != 0 || !flushed)
        throw FileErrorFor("Impossibile scrivere il file", path_, flushed ? errno : flushError);
}

std::string ReadFileBytes(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) throw FileErrorFor("Impossibile aprire il file", path, errno);
    std::string bytes;
    char buffer[kBufferSize];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    // fread returns 0 both at the end and on an error; only ferror tells them apart, and it must
    // be asked before fclose.
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) throw FileErrorFor("Impossibile leggere il file", path, error);
    return bytes;
}

// CR LF, a lone CR and a lone LF each end a line. A final line end adds no empty line:
// "a\r\n\nb\n" gives "a", "" and "b", and empty text gives no lines.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

AtomicFileWriter::AtomicFileWriter(std::string path) : path_(std::move(path)) {
    // The temporary file sits beside the target because rename cannot cross file systems.
    std::string pattern = path_ + ".tmp-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) throw FileErrorFor("Impossibile creare il file", path_, errno);
    tempPath_ = pattern;
    struct stat existing {};
    // mkstemp creates the file for its owner only, so it takes the mode of the file it will
    // replace, or the default for a new one.
    fchmod(fd, stat(path_.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : DefaultFileMode());
    file_ = fdopen(fd, "wb");
    // The destructor does not run when a constructor throws, so the descriptor and the temporary
    // file are released here.
    if (file_ == nullptr) {
        const int error = errno;
        close(fd);
        unlink(tempPath_.c_str());
        throw FileErrorFor("Impossibile creare il file", path_, error);
    }
    std::setvbuf(file_, nullptr, _IOFBF, kBufferSize);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (file_ != nullptr) std::fclose(file_);
    // Without a successful Commit the temporary file goes and the target stays as it was.
    if (!committed_) unlink(tempPath_.c_str());
}

void AtomicFileWriter::Write(std::string_view bytes) {
    if (file_ == nullptr) throw FileError("Il file \"" + path_ + "\" è già stato chiuso");
    WriteOrThrow(file_, bytes, path_);
}

void AtomicFileWriter::Commit() {
    if (file_ == nullptr) throw FileError("Il file \"" + path_ + "\" è già stato chiuso");
    std::FILE* file = file_;
    file_ = nullptr;
    int error = 0;
    // The order matters: fflush hands the buffer to the system, fsync puts it on disk while the
    // descriptor is still open, and only then may the rename expose the new content. Any failure
    // skips the rename.
    if (std::fflush(file) != 0 || fsync(fileno(file)) != 0) error = errno;
    if (std::fclose(file) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(tempPath_.c_str(), path_.c_str()) != 0) error = errno;
    if (error != 0) throw FileErrorFor("Impossibile scrivere il file", path_, error);  // the destructor removes the temp
    committed_ = true;
    SyncFolderOf(path_);
}

void ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
    AtomicFileWriter writer(path);
    writer.Write(bytes);
    writer.Commit();
}

bool FileExists(const std::string& path) {
    struct stat info {};
    // stat follows links. Anything but a folder counts as a file, and a path that cannot be
    // examined counts as absent.
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A file that was not there counts as deleted; other failures return false with errno still set.
bool DeleteFileIfExists(const std::string& path) { return unlink(path.c_str()) == 0 || errno == ENOENT; }

void CopyFileOver(const std::string& from, const std::string& to) {
    // The source is opened first, so a missing one leaves the target untouched.
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (in == nullptr) throw FileErrorFor("Impossibile aprire il file", from, errno);
    std::FILE* out = std::fopen(to.c_str(), "wb");
    if (out == nullptr) {
        const int error = errno;
        std::fclose(in);
        throw FileErrorFor("Impossibile creare il file", to, error);
    }
    char buffer[kBufferSize];
    size_t n;
    int readError = 0, writeError = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        if (std::fwrite(buffer, 1, n, out) != n) {
            writeError = errno;
            break;
        }
    }
    if (std::ferror(in)) readError = errno;
    std::fclose(in);
    // Closing writes out what is still buffered, so it can be the first place a full disk shows.
    // An earlier write error is kept.
    if (std::fclose(out) != 0 && writeError == 0) writeError = errno;
    if (readError != 0) throw FileErrorFor("Impossibile leggere il file", from, readError);
    if (writeError != 0) throw FileErrorFor("Impossibile scrivere il file", to, writeError);
}

}  // namespace platform
