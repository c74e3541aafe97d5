/*
 * Stores one service answer as a one-record dataset file next to the flow-parameters file, then
 * finds and reads such files back. KeepAnswer fills the record and writes it under a name from
 * NewName; KeptAnswerFiles recognises those names by their prefix; ReadKeptAnswer turns a file
 * back into a KeptAnswer. The writing and reading halves share nothing but the name tag and the
 * field names, so the two must change together.
 */
#include "sendflows/kept_answers.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <system_error>

#include "platform/datasets/dataset.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/files/textfile.h"
#include "platform/text/datetime.h"

namespace sendflows {
namespace {

// Used both to build a name and to search for it: with another tag, files already on disk would no
// longer be found.
constexpr char kTag[] = ".risposta-";

// Status line and body go through byte fields, written with SetBytes and read with AsBytes,
// because they are whatever the server sent.
platform::FieldDef BytesField(const char* name) {
    platform::FieldDef def = platform::FieldDef::Of(name, platform::FieldType::Blob);
    def.blobSubtype = "Binary";
    return def;
}

std::vector<platform::FieldDef> KeptAnswerFields() {
    using platform::FieldDef;
    return {FieldDef::Memo("iEfbId"),        FieldDef::Memo("Operazione"), FieldDef::Memo("Chiamata"),
            FieldDef::Integer("ResponseCode"), BytesField("ResponseText"),  BytesField("Risposta")};
}

// Names sort as the answers came: the local time first, then the process and
// its own count, so that two runs never pick the same name.
std::string NewName(const std::string& recordPath) {
    static std::atomic<int> count{0};
    std::string number = std::to_string(++count);
    // Pads to four digits so that names sort as text: count 7 gives "0007", while 12345 is left
    // whole.
    number.insert(0, number.size() < 4 ? 4 - number.size() : 0, '0');
    return recordPath + kTag + platform::FormatDateTime("yyyymmdd'-'hhnnss'-'zzz", platform::Now()) + "-" +
           std::to_string(platform::CurrentProcessId()) + "-" + number;
}

}  // namespace

std::string KeepAnswer(const std::string& recordPath, const KeptAnswer& kept) {
    platform::Dataset ds;
    ds.Create(KeptAnswerFields());
    ds.Append();
    ds.FieldByName("iEfbId").SetString(kept.flowId);
    ds.FieldByName("Operazione").SetString(kept.operation);
    ds.FieldByName("Chiamata").SetString(kept.path);
    ds.FieldByName("ResponseCode").SetInteger(kept.answer.code);
    ds.FieldByName("ResponseText").SetBytes(kept.answer.statusLine);
    ds.FieldByName("Risposta").SetBytes(kept.answer.body);
    ds.Post();
    const std::string file = NewName(recordPath);
    platform::ReplaceFileAtomically(file, ds.SaveToMemory(platform::PacketFormat::Binary));
    return file;
}

std::vector<std::string> KeptAnswerFiles(const std::string& recordPath) {
    // The folder is put back in front of each name found, so the results have the same form as the
    // paths KeepAnswer returns.
    const std::string folder = platform::ExtractFilePath(recordPath);
    const std::string prefix = platform::ExtractFileName(recordPath) + kTag;
    std::vector<std::string> files;
    // A folder that cannot be opened gives an empty list here instead of an exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(platform::FsPath(folder.empty() ? "." : folder), error)) {
        const std::string name = platform::Utf8Path(entry.path().filename());
        if (name.compare(0, prefix.size(), prefix) == 0 && entry.is_regular_file(error)) files.push_back(folder + name);
    }
    std::sort(files.begin(), files.end());
    return files;
}

KeptAnswer ReadKeptAnswer(const std::string& file) {
    try {
        platform::Dataset ds = platform::Dataset::LoadFromFile(file);
        // An empty dataset is refused like one with several records, before any field is read.
        if (ds.RecordCount() != 1) throw platform::DatasetError("il file non contiene una sola risposta");
        KeptAnswer kept;
        kept.flowId = ds.FieldByName("iEfbId").AsString();
        kept.operation = ds.FieldByName("Operazione").AsString();
        kept.path = ds.FieldByName("Chiamata").AsString();
        kept.answer.code = static_cast<int32_t>(ds.FieldByName("ResponseCode").AsInteger());
        kept.answer.statusLine = ds.FieldByName("ResponseText").AsBytes();
        kept.answer.body = ds.FieldByName("Risposta").AsBytes();
        return kept;
    } catch (const platform::AppError& e) {
        throw UnreadableKeptAnswer(file, e.what());
    }
}

// Builds the error without throwing it, so the caller decides when to throw.
platform::FileError UnreadableKeptAnswer(const std::string& file, const std::string& detail) {
    return platform::FileError("Risposta del servizio conservata in \"" + file + "\" non leggibile: il file \xC3\xA8 "
                               "lasciato com'\xC3\xA8 (dettaglio tecnico: " + detail + ")");
}

}  // namespace sendflows
