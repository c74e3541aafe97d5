#include "miurexport/staff_cost_model.h"


#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "miurexport/final_accounts_archive.h"
#include "miurexport/final_accounts_messages.h"
#include "miurexport/flow_text.h"
#include "platform/text/encoding.h"
#include "platform/errors.h"
#include "platform/files/file_system.h"
#include "platform/text/format_settings.h"
#include "platform/files/paths.h"
#include "shared/zip.h"

namespace miurexport {
namespace {

// EMOLUMENTO texts, compared trimmed and upper-cased.
constexpr std::pair<const char*, const char*> kCategories[] = {
    {"EMOLUMENTI PERSONALE SUPPLENTE (ESCLUSE ORE ECCEDENTI)", "01"},
    {"COMPETENZE ORE ECCEDENTI PERSONALE SUPPLENTE", "02"},
    {"COMPENSI PER COLLABORAZIONI COORDINATE E CONTINUATIVE", "03"},
    {"ALTRI EMOLUMENTI", "04"},
};
constexpr const char* kOtherCategory = "00";

// "c_sdcont.txt" is the accounts summary, a few hundred short records: a
// member larger than this is no final-accounts package (an archive made to
// inflate without end), and its extraction stops.
constexpr uint64_t kSdcontSizeLimit = uint64_t{16} * 1024 * 1024;

// Fields 8 to 12 of a Model M record, in order.
constexpr const char* kAmountFields[] = {"NETTO", "IRPEF", "CONTRIBUTI", "IRAP", "ONERI"};

// Field 5: "2011-03". The month is left-padded with "0" to two characters; a
// longer text keeps its first two.
std::string YearMonth(const std::string& anno, const std::string& numMese) {
    std::string month = numMese.size() < 2 ? std::string(2 - numMese.size(), '0') + numMese : numMese.substr(0, 2);
    return anno + "-" + month;
}

// The record lead and the year of an existing final-accounts archive, as its
// "c_sdcont.txt" holds them.
struct ArchiveLead {
    std::string lead;  // the first four fields with their bars
    std::string year;
};

// The lead is the first line up to and including its fourth "|"; the year the
// four characters after the second "|". A line without the four fields, or
// without a year there, cannot give either: the records would come out wrong.
ArchiveLead LeadFromSdcont(const std::string& path, const std::string& archive) {
    const std::vector<std::string> lines = platform::SplitLines(platform::ReadFileBytes(path));
    const std::string first = lines.empty() ? std::string() : platform::Cp1252ToUtf8(lines.front());
    size_t bars[4];
    size_t found = 0;
    for (size_t i = 0; i < first.size() && found < 4; ++i)
        if (first[i] == '|') bars[found++] = i;
    const auto invalid = [&] {
        return platform::AppError("Il file \"c_sdcont.txt\" dell'archivio \"" + archive +
                                  "\" non riporta codice della scuola ed esercizio finanziario: impossibile "
                                  "rigenerare il Modello M.");
    };
    if (found < 4) throw invalid();
    ArchiveLead result{first.substr(0, bars[3] + 1), first.substr(bars[1] + 1, 4)};
    if (result.year.size() != 4 ||
        !std::all_of(result.year.begin(), result.year.end(), [](unsigned char c) { return std::isdigit(c); }))
        throw invalid();
    return result;
}

// Takes "c_sdcont.txt" out of the archive into `folder` (and nothing else:
// the other members are not needed, and files of the person's that carry
// their names stay untouched). The member goes only inside the folder.
void ExtractSdcont(const std::string& archive, const std::string& folder, platform::Ui& ui) {
    shared::TZip zip(ui);
    zip.SetMemberSizeLimit(kSdcontSizeLimit);
    zip.SetZipFileName(archive);
    zip.SetExtractDir(folder);
    zip.SetFileList({kSdcontFile});
    const int extracted = zip.Extract();
    if (zip.Cancelled() && extracted > 0) platform::DeleteFileIfExists(folder + kSdcontFile);
    ThrowIfArchiveCancelled(zip, archive);
    // Without the member a file of that name already in the folder would be
    // read in its place.
    if (extracted == 0)
        throw platform::AppError("L'archivio \"" + archive + "\" non contiene il file \"c_sdcont.txt\": impossibile "
                                 "rigenerare il Modello M.");
}

// The archive must exist (opening a missing one would create it) and be
// replaceable: the archive and its folder writable. Checked before anything
// is written beside it.
void CheckArchive(const std::string& archive) {
    if (!platform::StatPath(archive).regular)
        throw platform::AppError("L'archivio \"" + archive + "\" non esiste: impossibile rigenerare il Modello M.");
    const std::string parent = platform::ExtractFilePath(archive);
    const std::string folder = parent.empty() ? std::string(".") : parent;
    if (!platform::FileWritable(archive) || !platform::FolderWritable(folder))
        throw platform::AppError("L'archivio \"" + archive +
                                 "\" \xC3\xA8 in sola lettura: impossibile sostituire il Modello M.");
}

std::string ArchiveFolder(const ExportState& state) {
    const std::string folder = platform::ExtractFilePath(state.PercorsoArchivio);
    return folder.empty() ? platform::AddTrailingSeparator(platform::CurrentDir()) : folder;
}

}  // namespace

std::string CodiceEmolumento(std::string_view emolumento) {
    const std::string text = platform::AsciiUpper(platform::Trim(emolumento));
    for (const auto& [category, code] : kCategories)
        if (text == category) return code;
    return kOtherCategory;
}

std::optional<platform::Dataset> RigheModelloM(platform::Dataset& modelloM) {
    if (modelloM.IsEmpty()) return std::nullopt;
    modelloM.First();
    const platform::Field packet = modelloM.FieldByName("IMPORTI_XML");
    if (packet.IsNull()) return std::nullopt;
    std::optional<platform::Dataset> rows;
    switch (packet.Type()) {
        case platform::FieldType::Nested:
            rows = packet.AsDataset();
            break;
        case platform::FieldType::Memo:
        case platform::FieldType::Blob:
            if (platform::Trim(packet.AsBytes()).empty()) return std::nullopt;
            rows = packet.AsDataset();
            break;
        default: {
            // A host that keeps the packet in a plain text field.
            const std::string text = packet.AsString();
            if (platform::Trim(text).empty()) return std::nullopt;
            rows = platform::Dataset::LoadFromMemory(text, modelloM.SourceName() + ":IMPORTI_XML");
            break;
        }
    }
    if (rows->IsEmpty()) return std::nullopt;
    rows->First();
    return rows;
}

// A record per row:
//   1-4  record lead
//   5    year and month, "2011-03"
//   6    category code of EMOLUMENTO
//   7    NUMDIP, number of employees paid
//   8-12 NETTO, IRPEF, CONTRIBUTI, IRAP, ONERI as amounts
void ScriviModelloM(platform::TextFileWriter& file, platform::Dataset& righe, const std::string& lead,
                    const std::string& anno) {
    // Texts of number fields come out with "." like the amounts.
    if (righe.IsEmpty()) return;  // a packet without rows is not asked for its fields
    const platform::ScopedDecimalSeparator dot('.');
    // Looked up once: a field handle reads the current row.
    const platform::Field numMese = righe.FieldByName("NUMMESE");
    const platform::Field emolumento = righe.FieldByName("EMOLUMENTO");
    const platform::Field numDip = righe.FieldByName("NUMDIP");
    std::vector<platform::Field> amounts;
    for (const char* name : kAmountFields) amounts.push_back(righe.FieldByName(name));
    for (righe.First(); !righe.Eof(); righe.Next()) {
        FlowRecord record;
        record.Raw(lead)
            .Text(YearMonth(anno, numMese.AsString()))
            .Text(CodiceEmolumento(emolumento.AsString()))
            .Text(numDip.AsString());
        for (const platform::Field& amount : amounts) record.Amount(amount.AsFloat());
        WriteRecord(file, record);
    }
}

Outcome RigeneraModelloM(ExportState& state, platform::Dataset& modelloM, platform::Ui& ui) {
    ui.SetStatus(kStatusModm);
    // Checked before the archive is opened: a model without rows changes nothing.
    std::optional<platform::Dataset> rows = RigheModelloM(modelloM);
    if (!rows) {
        ui.Message(platform::MsgKind::Error, kModelMNotCompiled);
        return Outcome::Stopped;
    }
    CheckArchive(state.PercorsoArchivio);
    const std::string folder = ArchiveFolder(state);
    ExtractSdcont(state.PercorsoArchivio, folder, ui);
    try {
        const ArchiveLead lead = LeadFromSdcont(folder + kSdcontFile, state.PercorsoArchivio);
        platform::TextFileWriter file(folder + kModmFile);  // dropped unless complete
        ScriviModelloM(file, *rows, lead.lead, lead.year);
        file.Close();
    } catch (...) {
        platform::DeleteFileIfExists(folder + kSdcontFile);
        throw;
    }
    return Outcome::Completed;
}

void RimuoviFileDiLavoro(const ExportState& state) {
    const std::string folder = ArchiveFolder(state);
    platform::DeleteFileIfExists(folder + kSdcontFile);
    platform::DeleteFileIfExists(folder + kModmFile);
}

void SostituisciModelloM(const ExportState& state, platform::Ui& ui) {
    ui.SetStatus(kStatusPackage);
    const std::string regenerated = ArchiveFolder(state) + kModmFile;
    shared::ArchiveInProgress archive(state.PercorsoArchivio, shared::ArchiveInProgress::Start::CopyOfTarget);
    shared::TZip zip(ui);
    archive.OpenIn(zip);
    zip.SetFileList({regenerated});
    zip.Delete();
    zip.SetFileList({regenerated});
    const int added = zip.Add();
    ThrowIfArchiveCancelled(zip, state.PercorsoArchivio);
    // The component refuses some archives with a box of its own (a part of a
    // multi-disk archive): the copy then lacks the model and must not replace it.
    if (added != 1)
        throw platform::AppError("Il Modello M non \xC3\xA8 stato sostituito: l'archivio \"" + state.PercorsoArchivio +
                                 "\" non \xC3\xA8 stato modificato.");
    archive.PutInPlace();
}

}  // namespace miurexport
