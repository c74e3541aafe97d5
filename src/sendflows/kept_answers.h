#pragma once
// Answers of the service that could not be recorded in the flow-parameters
// file (another program took it between the check before the call and the
// write after it). The service has acted on the call, a sent flow has its
// identifier: the answer is kept beside the file, one file per answer,
// "inviaFlusso.cds.risposta-<date>-<time>-<ms>-<process>-<nnnn>", and the next
// run records it before it does anything else, then removes it.
//
// A kept answer is a one-record client-dataset file (cdstool shows it) with
// the flow's iEfbId, the operation, the call's path, and the answer's
// status and body exactly as received.
#include <string>
#include <vector>

#include "platform/errors.h"
#include "sendflows/rest_client.h"

namespace sendflows {

struct KeptAnswer {
    std::string flowId;     // iEfbId of the record
    std::string operation;  // the command line's: "Post", "EsitoInvioDati", "Cancella"
    std::string path;       // the call's path, as the record's Chiamata
    HttpAnswer answer;
};

// Writes the answer whole (a temporary file renamed into place) beside
// `recordPath` under a name of its own; returns that name. Throws FileError.
std::string KeepAnswer(const std::string& recordPath, const KeptAnswer& kept);

// The kept answers beside `recordPath`, oldest first.
std::vector<std::string> KeptAnswerFiles(const std::string& recordPath);

// Reads a kept answer; UnreadableKeptAnswer when the file cannot be read or
// holds no kept answer (the file is left as it is).
KeptAnswer ReadKeptAnswer(const std::string& file);
// The error of a kept answer that cannot be read: `detail` says why.
platform::FileError UnreadableKeptAnswer(const std::string& file, const std::string& detail);

}  // namespace sendflows
