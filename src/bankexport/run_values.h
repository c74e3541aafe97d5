#pragma once
// The values of one export run that the driver sets and the writers read (and,
// for the totals, set): destination, school, the identifiers typed by the
// user, the per-list id lists and file names, the log file name.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/text/datetime.h"

namespace platform {
class Signer;
}

namespace bankexport {

// The ids of one kind of order in a list, as the plain decimal text of the
// integer ("007" in the movements document is "7"), in document order, with a
// hash set for membership.
class IdList {
public:
    void Clear() { ids_.clear(); set_.clear(); }
    void Add(std::string id) { set_.insert(id); ids_.push_back(std::move(id)); }
    bool Contains(const std::string& id) const { return set_.count(id) != 0; }
    // Number of ids added (an id listed twice counts twice).
    size_t Count() const { return ids_.size(); }
    bool Empty() const { return ids_.empty(); }
    const std::vector<std::string>& Ids() const { return ids_; }

private:
    std::vector<std::string> ids_;
    std::unordered_set<std::string> set_;
};

struct RunValues {
    std::string destinationFolder;  // chosen folder, ends with the separator
    std::string modeArgument;       // the bank mode as given on the command line

    // From DATI_ISTITUTO.xml.
    std::string schoolCode;     // COD_MECC
    std::string schoolName;     // NOME_SCUOLA
    std::string schoolTaxCode;  // COD_FISC (mode "7")

    // Typed by the user (which ones depends on the mode).
    std::string schoolIdentifier;     // first edit in modes "1", "6", "7", "8" to "11", "14"
    std::string instituteIdentifier;  // first edit in modes "2" to "5", "12", "13"
    std::string bodyIdentifier;       // second edit in modes "2" to "5", "12", "13"
    std::string mediumName;           // second edit in mode "7"

    // The mode's settings beyond the identifiers (mode "15": the flows'
    // codes, the school's tables, the flow counter), by Banca.ini key: what a
    // writer changed, else what the user typed, else what the file holds.
    std::function<std::string(const std::string& key)> setting;
    // What the writers changed (the flow counter), saved with the identifiers.
    std::map<std::string, std::string> changedSettings;
    // Who signs every flow before it is delivered (mode "15"); none: the flows are drafts.
    std::shared_ptr<const platform::Signer> signer;

    // Financial year (mode "3").
    platform::TDateTime yearStart = -1.0;
    platform::TDateTime yearEnd = -1.0;

    // Set by the writers' preparation.
    double mandatiTotal = 0.0;
    double reversaliTotal = 0.0;

    // The list being written.
    IdList mandatoIds;
    IdList reversaleIds;
    std::string singleFileName;     // "ReMa" + list number + ".txt" in single-file modes
    std::string reversaliFileName;  // "Rev" + list number + ".txt" in two-file modes
    std::string mandatiFileName;    // "Man" + list number + ".txt" in two-file modes
    std::string listIndex;          // decimal index of the list in the selection (0, 1, ...)
    std::string logFileName;        // discard log of mode "7"
    bool logUnderUserState = false; // the log folder is the user's, the program's could not be written

    // Every file written, in order, for the packaging (a name may repeat).
    std::vector<std::string> outputFiles;
};

}  // namespace bankexport
