#include "bankexport/packaging.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "platform/errors.h"
#include "platform/files/file_system.h"
#include "platform/files/temp_files.h"
#include "platform/files/textfile.h"
#include "shared/archive_in_progress.h"
#include "shared/zip.h"

namespace bankexport {
namespace {

// The copies of a copy mode, put in place together. Each file is copied
// beside its place under a temporary name first, so a failure while copying
// (a full disk) leaves the destination untouched. Then each copy is renamed
// over its name; an earlier file of that name stays reachable under a
// temporary name (a second link to it) until every copy is in place, so that a
// rename failing half-way can put the earlier files back.
class CopyDelivery {
public:
    ~CopyDelivery() {
        if (!done_) RollBack();
        // A second name is dropped once not needed; one that could not be
        // renamed back is all that is left of an earlier file, and stays.
        for (const Placed& placed : placed_) {
            if (!placed.earlier.empty() && (done_ || !placed.renamed)) platform::RemoveFile(placed.earlier);
        }
    }

    void Copy(const std::string& from, const std::string& to) {
        auto copy = std::make_unique<platform::TempFile>(to);
        platform::CopyFileInto(from, *copy);
        copy->Close(true);
        copies_.push_back(std::move(copy));
    }

    void PutInPlace() {
        for (const auto& copy : copies_) {
            placed_.push_back({copy->Target(), KeepEarlier(copy->Target())});
            copy->Commit(false);  // throws: the destructor puts the earlier files back
            placed_.back().renamed = true;
        }
        if (!copies_.empty()) platform::SyncFolderOf(copies_.front()->Target());
        done_ = true;
    }

private:
    struct Placed {
        std::string target;
        std::string earlier;  // empty: there was no file of that name (or it could not be kept)
        bool renamed = false;
    };

    // A second name for the file now at `target`, when there is one and the
    // file system allows links.
    static std::string KeepEarlier(const std::string& target) {
        std::string name;
        {
            platform::TempFile reserved(target);
            name = reserved.Path();
        }
        return platform::AddHardLink(target, name) == 0 ? name : std::string();
    }

    void RollBack() {
        for (auto placed = placed_.rbegin(); placed != placed_.rend(); ++placed) {
            if (!placed->renamed) continue;  // the earlier file is still in place: its second name goes
            if (placed->earlier.empty()) {
                platform::RemoveFile(placed->target);
            } else if (platform::RenameOver(placed->earlier, placed->target) == 0) {
                placed->earlier.clear();
            }
        }
    }

    std::vector<std::unique_ptr<platform::TempFile>> copies_;
    std::vector<Placed> placed_;
    bool done_ = false;
};

}  // namespace

bool DeliverFiles(const BankMode& mode, const std::vector<std::string>& fileList, const std::string& destinationFolder,
                  platform::Ui& ui) {
    // Two lists may have written the same name; the file is there once.
    std::vector<std::string> files;
    for (const std::string& name : fileList) {
        if (std::find(files.begin(), files.end(), name) == files.end()) files.push_back(name);
    }
    ui.SetStatus("Creazione pacchetto \"" + std::string(mode.bankName) + "\" in corso...");
    if (mode.delivery == Delivery::CopyToFolder) {
        CopyDelivery delivery;
        for (const std::string& name : files) delivery.Copy(name, destinationFolder + name);
        delivery.PutInPlace();
        return true;
    }

    shared::ArchiveInProgress archive(destinationFolder + std::string(mode.archiveName),
                                      shared::ArchiveInProgress::Start::Empty);
    shared::TZip zip(ui);
    archive.OpenIn(zip);
    zip.SetFileList(files);
    const int added = zip.Add();
    if (added <= 0 || zip.Cancelled()) return false;
    archive.PutInPlace();
    return true;
}

}  // namespace bankexport
