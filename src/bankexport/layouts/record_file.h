#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/textfile.h"

namespace bankexport {

// One output text file of a list: 8-bit text (Windows-1252), one record per
// line ended by CR LF, created fresh; records are written in chunks.
class RecordFile {
public:
    // A file that keeps nothing: the order check renders records into it.
    RecordFile() = default;
    explicit RecordFile(const std::string& path);
    void WriteRecord(std::string_view record);
    void Close();
    const std::string& Path() const { return path_; }
    int RecordCount() const { return records_; }

private:
    void Flush();

    std::string path_;
    std::optional<platform::TextFileWriter> writer_;
    std::string buffer_;
    int records_ = 0;
};

}  // namespace bankexport
