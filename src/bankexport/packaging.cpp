#include "bankexport/packaging.h"

#include <algorithm>

#include "platform/errors.h"
#include "platform/textfile.h"
#include "shared/zip.h"

namespace bankexport {

bool DeliverFiles(const BankMode& mode, const std::vector<std::string>& fileList, const std::string& destinationFolder,
                  platform::Ui& ui) {
    // Two lists may have written the same name; the file is there once.
    std::vector<std::string> files;
    for (const std::string& name : fileList) {
        if (std::find(files.begin(), files.end(), name) == files.end()) files.push_back(name);
    }
    ui.SetStatus("Creazione pacchetto \"" + std::string(mode.bankName) + "\" in corso...");
    if (mode.delivery == Delivery::CopyToFolder) {
        for (const std::string& name : files) platform::CopyFileOver(name, destinationFolder + name);
        return true;
    }

    const std::string archive = destinationFolder + std::string(mode.archiveName);
    if (!platform::DeleteFileIfExists(archive)) {
        throw platform::FileError("Impossibile sostituire l'archivio \"" + archive + "\".");
    }
    bool delivered = false;
    try {
        shared::TZip zip(ui);
        zip.SetZipFileName(archive);
        zip.SetFileList(files);
        const int added = zip.Add();
        delivered = added > 0 && !zip.Cancelled();
    } catch (...) {
        platform::DeleteFileIfExists(archive);
        throw;
    }
    if (!delivered) platform::DeleteFileIfExists(archive);
    return delivered;
}

}  // namespace bankexport
