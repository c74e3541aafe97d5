#include "bankexport/layouts/record_file.h"

namespace bankexport {
namespace {
// Records go to the file in chunks of about this size: small enough for the
// allocator to reuse the buffers instead of mapping fresh pages every time.
constexpr size_t kChunk = 48 << 10;
}  // namespace

RecordFile::RecordFile(const std::string& path) : path_(path), writer_(std::in_place, path) {
    buffer_.reserve(kChunk + 1024);
}

void RecordFile::WriteRecord(std::string_view record) {
    buffer_ += record;
    buffer_ += "\r\n";
    ++records_;
    if (buffer_.size() >= kChunk) Flush();
}

void RecordFile::Flush() {
    // Records are whole characters, so a chunk never splits one.
    if (writer_) writer_->Write(buffer_);
    buffer_.clear();
}

void RecordFile::Close() {
    Flush();
    if (writer_) writer_->Close();
}

}  // namespace bankexport
