#include "bankexport/writing_step.h"

#include <optional>

#include "platform/files/textfile.h"


namespace bankexport {
namespace {

void Open(std::optional<RecordFile>& file, RecordFile*& slot, const std::string& name) {
    if (name.empty()) return;
    file.emplace(name);
    slot = &*file;
}

}  // namespace

WriteOutcome WriteListFiles(ListContext& context, const BankMode& mode) {
    const RunValues& run = context.run;
    std::optional<RecordFile> single, reversali, mandati;
    context.files = {};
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
        outcome = mode.write(context);
        for (auto* file : {&single, &reversali, &mandati}) {
            if (*file) (*file)->Close();
        }
    } catch (...) {
        // The list's files go with the error: no half-written order file is
        // left beside the good ones.
        context.files = {};
        for (auto* file : {&single, &reversali, &mandati}) {
            if (!*file) continue;
            const std::string path = (*file)->Path();
            file->reset();
            platform::DeleteFileIfExists(path);
        }
        throw;
    }
    context.files = {};
    return outcome;
}

}  // namespace bankexport
