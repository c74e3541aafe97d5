/*
 * Turns an archive's trailing bytes into a ZipDirectory: the end record, the archive comment and
 * one TFileInfo per central header. ReadZipDirectory drives the work: it opens the file, has
 * FindEndRecord locate the record, parses that, then walks the headers one after another, since
 * each header's three lengths tell where the next begins. The helpers take raw pointers and check
 * no bounds, so the caller compares the size ReadAt returned before handing bytes over. Failures
 * leave as ZipException, while a directory on another disk gives a result without members.
 */
#include "shared/zip_directory.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/text/encoding.h"
#include "platform/text/utf8.h"
#include "platform/errors.h"
#include "platform/files/file_system.h"
#include "shared/zip_messages.h"

namespace shared {

namespace {

constexpr uint32_t kEndRecordSignature = 0x06054b50;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr size_t kEndRecordSize = 22;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kEndSearchSpan = 65535;
// A disk number above this is not a real disk: the "record" is stray bytes.
constexpr uint16_t kMaxDiskNumber = 1000;
constexpr uint16_t kUtf8NamesFlag = 0x0800;

// Zip numbers are little-endian whatever the machine: bytes 50 4B give 0x4B50.
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened before its shift, because a top byte of 0x80 or more shifted by 24 as an
// int would run into the sign bit.
uint32_t Le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Code page 850 (the OEM code page of Western European DOS and Windows),
// characters 128 to 255.
constexpr std::array<char32_t, 128> kCp850High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// ASCII bytes pass unchanged; the others index the table after subtracting 0x80, so 0x82 takes
// entry 2, 0x00E9.
std::string OemToUtf8(std::string_view bytes) {
    std::string out;
    for (unsigned char b : bytes) platform::AppendUtf8(out, b < 0x80 ? char32_t{b} : kCp850High[b - 0x80]);
    return out;
}

// Names are UTF-8 when the member says so, OEM when the archive was made on
// DOS or Windows, otherwise whatever the maker's code page was.
std::string DecodeMemberText(std::string_view bytes, uint16_t flags, bool oemNames) {
    // The member's own flag is tested first, so it outranks the guess made for the whole archive.
    if (flags & kUtf8NamesFlag) return std::string(bytes);
    if (oemNames) return OemToUtf8(bytes);
    return platform::DecodeUtf8OrCp1252(bytes);
}

// Archives made on DOS/Windows (and OS/2) store names in the OEM code page.
bool MadeWithOemNames(uint16_t versionMadeBy) {
    // The high byte is the host and the low byte the version: 0x0B32 splits into 11 and 50 and
    // counts as OEM, 0x0314 into 3 and 20 and does not.
    const unsigned host = versionMadeBy >> 8;
    const unsigned version = versionMadeBy & 0xFF;
    return host == 0 || host == 6 || (host == 11 && version == 50);
}

// Owns the stream and closes it on every way out, exceptions included. ReadAt seeks before it
// reads, so calls may come in any order and Size may leave the position at the end.
class ReadOnlyFile {
public:
    // When the open fails the pointer is null and fclose is not called, so errno still holds the
    // reason that ReadZipDirectory reports.
    explicit ReadOnlyFile(const std::string& path) : file_(platform::OpenFileStream(path, "rb"), std::fclose) {}

    bool IsOpen() const { return file_ != nullptr; }
    // The size of an open regular file; nullopt for anything else.
    std::optional<int64_t> Size() const {
        // The 64-bit forms: an archive may pass 2 GiB, and long has 32 bits on Windows.
        if (fseeko64(file_.get(), 0, SEEK_END) != 0) return std::nullopt;
        const int64_t size = ftello64(file_.get());
        return size >= 0 ? std::optional<int64_t>(size) : std::nullopt;
    }
    // Reads up to `size` bytes at `offset`; fewer only at the end of the file or on an error.
    std::string ReadAt(int64_t offset, size_t size) const {
        std::string data(size, '\0');
        if (fseeko64(file_.get(), offset, SEEK_SET) != 0) return {};
        // Cut to what was really read: callers recognise a truncated file by the string's length.
        data.resize(std::fread(data.data(), 1, size, file_.get()));
        return data;
    }

private:
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
};

// Returns the record's offset from the start of the file. The usual archive without a comment is
// settled by the first small read; the large one is needed only when that fails.
std::optional<int64_t> FindEndRecord(const ReadOnlyFile& file, int64_t fileSize) {
    const auto isSignature = [](const unsigned char* p) { return Le32(p) == kEndRecordSignature; };
    if (fileSize >= static_cast<int64_t>(kEndRecordSize)) {
        const std::string tail = file.ReadAt(fileSize - kEndRecordSize, kEndRecordSize);
        if (tail.size() == kEndRecordSize && isSignature(reinterpret_cast<const unsigned char*>(tail.data()))) {
            return fileSize - static_cast<int64_t>(kEndRecordSize);
        }
    }
    // A comment follows the record: look backwards for the signature.
    const size_t span = static_cast<size_t>(std::min<int64_t>(fileSize, kEndSearchSpan));
    // A file of 100000 bytes is searched from 34465, a shorter one than the span from 0.
    const int64_t spanStart = fileSize - static_cast<int64_t>(span);
    const std::string buffer = file.ReadAt(spanStart, span);
    if (buffer.size() < kEndRecordSize) return std::nullopt;
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
    // Starts at the last place where a whole record still fits: with 100 bytes, i is first 78, as
    // 78 + 22 = 100. The decrement inside the test lets the unsigned index reach 0 without
    // wrapping.
    for (size_t i = buffer.size() - kEndRecordSize + 1; i-- > 0;) {
        if (isSignature(bytes + i)) return spanStart + static_cast<int64_t>(i);
    }
    return std::nullopt;
}

// Needs 22 readable bytes at p, beginning with the signature. Position is kept because the
// directory is located from it.
TEOCHInfo ParseEndRecord(const unsigned char* p, int64_t position) {
    TEOCHInfo end;
    end.ThisDisk = Le16(p + 4);
    end.CentralDirDisk = Le16(p + 6);
    end.EntriesThisDisk = Le16(p + 8);
    end.TotalEntries = Le16(p + 10);
    end.CentralDirSize = Le32(p + 12);
    end.CentralDirOffset = Le32(p + 16);
    end.CommentLength = Le16(p + 20);
    end.Position = position;
    return end;
}

// Reads the fixed 46 bytes only. The name, extra data and comment vary in length, and
// ReadZipDirectory fills them in afterwards.
TFileInfo ParseCentralHeader(const unsigned char* p) {
    TFileInfo info;
    info.VersionMadeBy = Le16(p + 4);
    info.VersionNeeded = Le16(p + 6);
    info.Flags = Le16(p + 8);
    info.Method = Le16(p + 10);
    // The date goes in the high half and the time in the low half, so comparing two values as
    // numbers orders them by date first.
    info.DosDateTime = (static_cast<uint32_t>(Le16(p + 14)) << 16) | Le16(p + 12);
    info.Crc32 = Le32(p + 16);
    info.CompressedSize = Le32(p + 20);
    info.UncompressedSize = Le32(p + 24);
    info.DiskNumberStart = Le16(p + 34);
    info.InternalAttributes = Le16(p + 36);
    info.ExternalAttributes = Le32(p + 38);
    info.LocalHeaderOffset = Le32(p + 42);
    info.Encrypted = (info.Flags & 0x0001) != 0;
    return info;
}

[[noreturn]] void ThrowNotValid(const std::string& path) {
    throw ZipException(zipmsg::Format(zipmsg::kNotAValidZip, path));
}
[[noreturn]] void ThrowCentralHeaderError() { throw ZipException(std::string(zipmsg::kCentralHeaderError)); }

}  // namespace

// Only the signature is set, low byte first. The zero counts and lengths make ReadZipDirectory
// find the record at offset 0 and return no members.
std::string EmptyArchiveBytes() {
    std::string bytes(kEndRecordSize, '\0');
    bytes[0] = 0x50;
    bytes[1] = 0x4B;
    bytes[2] = 0x05;
    bytes[3] = 0x06;
    return bytes;
}

ZipDirectory ReadZipDirectory(const std::string& path) {
    ReadOnlyFile file(path);
    if (!file.IsOpen()) {
        throw ZipException(zipmsg::Format(zipmsg::kCannotReadArchive, path, platform::SystemErrorText(errno)));
    }
    // The type is checked as well because some systems let a folder be opened for reading.
    const std::optional<int64_t> size = platform::StatPath(path).regular ? file.Size() : std::nullopt;
    if (!size) ThrowNotValid(path);
    const int64_t fileSize = *size;

    // No disk of a spanned set can be asked for here, so a missing record means
    // the file is not an archive.
    const std::optional<int64_t> position = FindEndRecord(file, fileSize);
    if (!position) ThrowNotValid(path);

    ZipDirectory dir;
    const std::string record = file.ReadAt(*position, kEndRecordSize);
    dir.end = ParseEndRecord(reinterpret_cast<const unsigned char*>(record.data()), *position);
    if (dir.end.ThisDisk > kMaxDiskNumber || dir.end.CentralDirDisk > kMaxDiskNumber) ThrowNotValid(path);

    const std::string comment = file.ReadAt(*position + kEndRecordSize, dir.end.CommentLength);
    // A comment cut short by the end of the file is dropped, and the archive still opens.
    if (comment.size() == dir.end.CommentLength) dir.comment = platform::DecodeUtf8OrCp1252(comment);

    if (dir.end.TotalEntries == 0) return dir;
    const bool multiDisk = dir.end.ThisDisk != 0;
    // The directory lies on another disk of a spanned set: as when the user
    // declines to insert it, the contents stay empty.
    if (dir.end.CentralDirDisk != dir.end.ThisDisk) return dir;

    // On a single disk, a record at 1000 with a directory of 200 bytes puts the start at 800,
    // whatever offset is stored. In a spanned set the stored offset is used, as it counts from the
    // start of its disk.
    int64_t offset = multiDisk ? int64_t{dir.end.CentralDirOffset} : *position - int64_t{dir.end.CentralDirSize};
    // Negative when the stated size exceeds what precedes the record, such as 300 bytes before
    // position 100.
    if (offset < 0) ThrowCentralHeaderError();

    bool oemNames = false;
    for (unsigned entry = 0; entry < dir.end.TotalEntries; ++entry) {
        const std::string header = file.ReadAt(offset, kCentralHeaderSize);
        if (header.size() < kCentralHeaderSize) {
            // Members already read are discarded too, so callers see the whole list or none of it.
            if (multiDisk) return ZipDirectory{dir.end, dir.comment, {}};  // the rest is on a later disk
            ThrowCentralHeaderError();
        }
        const auto* h = reinterpret_cast<const unsigned char*>(header.data());
        if (Le32(h) != kCentralHeaderSignature) ThrowCentralHeaderError();
        TFileInfo info = ParseCentralHeader(h);
        // The first member decides for the entire archive; later headers do not change it.
        if (entry == 0) oemNames = MadeWithOemNames(info.VersionMadeBy);

        const uint16_t nameLength = Le16(h + 28), extraLength = Le16(h + 30), commentLength = Le16(h + 32);
        // The three variable parts are read as one block, in the order name, extra data, comment.
        const std::string tail = file.ReadAt(offset + kCentralHeaderSize, size_t{nameLength} + extraLength + commentLength);
        if (tail.size() < size_t{nameLength} + extraLength + commentLength) ThrowCentralHeaderError();
        info.FileName = DecodeMemberText(std::string_view(tail).substr(0, nameLength), info.Flags, oemNames);
        // Members are listed with backslashes, "a/b.txt" as "a\b.txt", so code matching FileName
        // must allow for that.
        std::replace(info.FileName.begin(), info.FileName.end(), '/', '\\');
        info.Extra = tail.substr(nameLength, extraLength);
        info.Comment = DecodeMemberText(std::string_view(tail).substr(size_t{nameLength} + extraLength), info.Flags,
                                        oemNames);
        dir.members.push_back(std::move(info));
        // With a 10-byte name and 4 bytes of extra data the next header lies 46 + 14 = 60 bytes
        // on.
        offset += static_cast<int64_t>(kCentralHeaderSize + tail.size());
    }
    return dir;
}

}  // namespace shared
