#pragma once
// The shared half of the malformed-input campaign: ways of damaging an input
// file, a snapshot of the folders a program may touch, and the checks every
// refused input must pass.
//
//   Snapshot before = TakeSnapshot(work);
//   auto run = ...;                               // the program in batch mode
//   ExpectRefused(run, "MANDATI.xml");            // status 2, the file named, no sanitizer report
//   ExpectUntouched(before, TakeSnapshot(work));  // inputs as they were, nothing added
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace campaign {

// A damage: its name in the test's name, and the bad bytes made from the good ones.
struct Damage {
    std::string name;
    std::function<std::string(const std::string& good)> make;
};

// The damages any client-dataset file must be refused for, whatever it holds:
// empty, cut in half, random bytes, another XML document, deep nesting, a
// wrong encoding, and the binary packet form cut or filled with garbage.
const std::vector<Damage>& PacketDamages();

// Field-level damages of an XML data packet (the packet as the host writes it).
// The field left out of the metadata and of every row.
std::string WithoutField(const std::string& packet, const std::string& field);
// The field turned into a text field holding `value` in every row that has it.
std::string WithTextValue(const std::string& packet, const std::string& field, const std::string& value);
// Every row's value of the field (kept as it is typed) replaced by `value`.
std::string WithValue(const std::string& packet, const std::string& field, const std::string& value);

// The same, as damages of a whole file.
using MakeDamage = std::function<std::string(const std::string& good)>;
MakeDamage Missing(const std::string& field);
MakeDamage Text(const std::string& field, const std::string& value);
MakeDamage Value(const std::string& field, const std::string& value);

// Every file under a folder, hidden ones included: relative path -> bytes.
using Snapshot = std::map<std::string, std::string>;
Snapshot TakeSnapshot(const std::string& folder);

// The run ended with status 2 on its own (no signal, no time-out), its
// message names `file`, and no sanitizer reported anything.
void ExpectRefused(const test_support::ProgramResult& run, const std::string& file);

// The run ended with status 0 on its own and no sanitizer reported anything;
// the inputs are as they were.
void ExpectAccepted(const test_support::ProgramResult& run, const Snapshot& inputsBefore, const Snapshot& inputsAfter);

// Every file of `before` is still there with the same bytes (others may be added).
void ExpectKept(const Snapshot& before, const Snapshot& after);

// Every file of `before` is still there with the same bytes; files added are
// only those named in `mayAdd` (complete working files of earlier steps), and
// never a hidden or temporary one.
void ExpectUntouched(const Snapshot& before, const Snapshot& after, const std::set<std::string>& mayAdd = {});

// Sets `accepted` of every case whose `name` is in `names`: damages that
// leave a good file (bad UTF-8 bytes in a text value are read as
// Windows-1252, as the host reads them).
template <class Case>
void MarkAccepted(std::vector<Case>& cases, const std::set<std::string>& names) {
    for (Case& c : cases)
        if (names.count(c.name) != 0) c.accepted = true;
}

// A file name safe for a test name ("IDGSPESE_MAN.xml" -> "IDGSPESE_MAN_xml").
std::string TestName(const std::string& text);

}  // namespace campaign
