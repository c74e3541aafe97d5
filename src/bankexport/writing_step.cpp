/*
 * Runs a mode's writer on one list, opening the files its naming calls for. The writer reaches
 * them through plain pointers in context.files, while the optionals local to WriteListFiles own
 * them.
 */
#include "bankexport/writing_step.h"

#include <optional>

#include "bankexport/layouts/record_layout.h"
#include "platform/files/textfile.h"

namespace bankexport {
namespace {

// An empty name opens nothing and leaves the slot as it was.
void Open(std::optional<RecordFile>& file, RecordFile*& slot, const std::string& name) {
    if (name.empty()) return;
    file.emplace(name);
    slot = &*file;
}

}  // namespace

WriteOutcome WriteListRecords(ListContext& context, const BankMode& mode) {
    try {
        return mode.write(context);
    } catch (const NumberOverflowError& error) {
        // The catch-all in WriteListFiles also receives this reworded error, so the clean-up still
        // runs.
        throw error.InList(context.list.numberText());
    }
}

WriteOutcome WriteListFiles(ListContext& context, const BankMode& mode) {
    const RunValues& run = context.run;
    std::optional<RecordFile> single, reversali, mandati;
    context.files = {};
    if (mode.naming == FileNaming::ByWriter) return WriteListRecords(context, mode);
    if (mode.naming == FileNaming::Single) {
        Open(single, context.files.single, run.singleFileName);
    } else {
        Open(reversali, context.files.reversali, run.reversaliFileName);
        Open(mandati, context.files.mandati, run.mandatiFileName);
    }
    context.ui.SetStatus("Salvataggio files \"" + run.reversaliFileName + "\" e \"" + run.mandatiFileName +
                         "\" in corso...");
    WriteOutcome outcome = WriteOutcome::Success;
    try {
        outcome = WriteListRecords(context, mode);
        // Closing inside the try means an error thrown by Close also removes the files. An outcome
        // other than Success is no exception: its files are closed and kept.
        for (auto* file : {&single, &reversali, &mandati}) {
            if (*file) (*file)->Close();
        }
    } catch (...) {
        // The list's files go with the error: no half-written order file is
        // left beside the good ones.
        context.files = {};
        for (auto* file : {&single, &reversali, &mandati}) {
            if (!*file) continue;
            // The path is copied before reset destroys the object that holds it, and the delete
            // comes last because Windows normally refuses to delete an open file.
            const std::string path = (*file)->Path();
            file->reset();
            platform::DeleteFileIfExists(path);
        }
        throw;
    }
    // The optionals end with this call, so the pointers to them must not stay in the context.
    context.files = {};
    return outcome;
}

}  // namespace bankexport
