/*
 * Makes damaged copies of client-dataset packets in memory, and checks how a program run on them
 * ended and what it left on disk. The field helpers edit the XML text with regular expressions;
 * only the binary damages go through platform::Dataset. A test takes one snapshot after writing
 * the damaged file and before the run, another after it, and hands both to the checks. These
 * record failures without stopping the test, so one run can report several.
 */
#include "damaged_input.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "platform/datasets/dataset.h"

namespace campaign {
namespace {

namespace fs = std::filesystem;

// The same bytes on every run, so a failing case can be replayed.
std::string Garbage(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        // Unsigned arithmetic wraps modulo 2^32; the top byte is used because the low bits of such
        // a generator repeat after short cycles.
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<char>(seed >> 24);
    }
    return bytes;
}

std::string BinaryForm(const std::string& good) {
    return platform::Dataset::LoadFromMemory(good, "campagna").SaveToMemory(platform::PacketFormat::Binary);
}

// Bytes that are not UTF-8 (a Latin-1 "è", then 0xFF) put at the start of the
// first value of the rows, or of the first field name when there is no row.
std::string WithInvalidUtf8(const std::string& good) {
    // The trailing space keeps the search from stopping at "<ROWDATA".
    size_t at = good.find("<ROW ");
    at = at == std::string::npos ? good.find("attrname=\"") : good.find("=\"", at);
    if (at == std::string::npos) return good + "\xE8\xFF";
    // Both searches end on an opening quote, so this lands just after it: in <ROW A="x"/> the
    // bytes go before the x.
    at = good.find('"', at) + 1;
    return good.substr(0, at) + "\xE8\xFF" + good.substr(at);
}

std::string DeepNesting() {
    constexpr int kDepth = 200000;
    std::string xml = "<?xml version=\"1.0\" standalone=\"yes\"?>\n<DATAPACKET Version=\"2.0\">";
    // Each level takes 7 bytes, 3 to open and 4 to close: 1.4 million in all, plus room for the
    // end tag.
    xml.reserve(xml.size() + kDepth * 7 + 32);
    for (int i = 0; i < kDepth; ++i) xml += "<a>";
    for (int i = 0; i < kDepth; ++i) xml += "</a>";
    return xml + "</DATAPACKET>\n";
}

// The name goes into the expression unescaped, so it must hold no regex characters. "[^>]*" keeps
// the match inside one tag.
std::string FieldPattern(const std::string& field) { return "<FIELD attrname=\"" + field + "\"[^>]*/>"; }
// The leading space and the "=" pin the whole name: IMPORTO matches neither IMPORTO_BOLLO nor a
// longer name ending in IMPORTO.
std::string AttributePattern(const std::string& field) { return " " + field + "=\"[^\"]*\""; }

}  // namespace

// The campaigns pick damages by these names and build test names from them, so a renamed entry
// drops out of their filters unnoticed.
const std::vector<Damage>& PacketDamages() {
    static const std::vector<Damage> damages = {
        {"vuoto", [](const std::string&) { return std::string(); }},
        {"troncato", [](const std::string& good) { return good.substr(0, good.size() / 2); }},
        {"spazzatura", [](const std::string&) { return Garbage(4096, 7); }},
        {"altro_documento_xml",
         [](const std::string&) { return std::string("<?xml version=\"1.0\"?><html><body>pagina</body></html>"); }},
        {"annidamento_profondo", [](const std::string&) { return DeepNesting(); }},
        {"utf8_non_valido", WithInvalidUtf8},
        {"binario_troncato",
         [](const std::string& good) {
             const std::string binary = BinaryForm(good);
             return binary.substr(0, binary.size() / 2);
         }},
        {"binario_spazzatura",
         [](const std::string& good) { return BinaryForm(good).substr(0, 16) + Garbage(4096, 11); }},
    };
    return damages;
}

std::string WithoutField(const std::string& packet, const std::string& field) {
    // The definition holds the name as the value of attrname, which the attribute pattern does not
    // match, hence two passes.
    const std::string withoutDefinition = std::regex_replace(packet, std::regex(FieldPattern(field)), "");
    return std::regex_replace(withoutDefinition, std::regex(AttributePattern(field)), "");
}

std::string WithTextValue(const std::string& packet, const std::string& field, const std::string& value) {
    // A memo holds a text of any length.
    const std::string memo = "<FIELD attrname=\"" + field + "\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>";
    // Rows without the attribute stay without it, so a null value is not turned into text.
    return WithValue(std::regex_replace(packet, std::regex(FieldPattern(field)), memo), field, value);
}

// The value is inserted as it is, so a caller must escape XML characters first.
std::string WithValue(const std::string& packet, const std::string& field, const std::string& value) {
    // Built by hand: the value may be megabytes long and hold "$".
    const std::regex attribute(AttributePattern(field));
    std::string out;
    auto last = packet.cbegin();
    for (std::sregex_iterator it(packet.begin(), packet.end(), attribute), end; it != end; ++it) {
        // `last` is the end of the text already copied: a match at 10 of length 6 copies up to 10,
        // writes the new attribute and resumes at 16.
        out.append(last, packet.cbegin() + it->position());
        out += " " + field + "=\"" + value + "\"";
        last = packet.cbegin() + it->position() + it->length();
    }
    out.append(last, packet.cend());
    return out;
}

// The captures are copies, because the returned function runs long after the arguments are gone.
MakeDamage Missing(const std::string& field) {
    return [=](const std::string& good) { return WithoutField(good, field); };
}
MakeDamage Text(const std::string& field, const std::string& value) {
    return [=](const std::string& good) { return WithTextValue(good, field, value); };
}
MakeDamage Value(const std::string& field, const std::string& value) {
    return [=](const std::string& good) { return WithValue(good, field, value); };
}

Snapshot TakeSnapshot(const std::string& folder) {
    Snapshot files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // A link is listed even when it is broken or points to a folder. Folders themselves are
        // not, so a new empty one goes unnoticed.
        if (!entry.is_regular_file() && !entry.is_symlink()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[fs::relative(entry.path(), folder).string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

void ExpectRefused(const test_support::ProgramResult& run, const std::string& file) {
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.signal, 0) << run.err.substr(0, 2000);
    EXPECT_EQ(run.exitCode, 2) << run.err.substr(0, 2000);
    EXPECT_NE(run.err.find(file), std::string::npos) << "the message does not name " << file << ":\n"
                                                     << run.err.substr(0, 2000);
    // Undefined-behaviour reports may leave the exit status as it was, so the text is searched
    // too.
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
        EXPECT_EQ(run.err.find(report), std::string::npos) << run.err.substr(0, 4000);
    // A message is read by a person: never a whole input echoed back.
    EXPECT_LT(run.err.size(), 2000u) << run.err.substr(0, 2000);
}

void ExpectAccepted(const test_support::ProgramResult& run, const Snapshot& inputsBefore, const Snapshot& inputsAfter) {
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.signal, 0) << run.err.substr(0, 2000);
    EXPECT_EQ(run.exitCode, 0) << run.err.substr(0, 2000);
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
        EXPECT_EQ(run.err.find(report), std::string::npos) << run.err.substr(0, 4000);
    // A good run may add its own output here, so only the inputs are compared.
    ExpectKept(inputsBefore, inputsAfter);
}

void ExpectKept(const Snapshot& before, const Snapshot& after) {
    for (const auto& [name, bytes] : before) {
        auto found = after.find(name);
        if (found == after.end()) {
            ADD_FAILURE() << name << " was removed";
        } else {
            // EXPECT_EQ would print both files whole on a failure.
            EXPECT_TRUE(found->second == bytes) << name << " was changed";
        }
    }
}

void ExpectUntouched(const Snapshot& before, const Snapshot& after, const std::set<std::string>& mayAdd) {
    ExpectKept(before, after);
    for (const auto& [name, bytes] : after) {
        if (before.count(name) != 0) continue;
        // Only the last part of the path is compared, so an allowed name is accepted in any
        // subfolder.
        const std::string base = fs::path(name).filename().string();
        EXPECT_TRUE(mayAdd.count(base) != 0) << name << " was added (" << bytes.size() << " bytes)";
        EXPECT_FALSE(base.front() == '.' || base.find(".tmp") != std::string::npos)
            << name << " is a temporary file left behind";
    }
}

std::string TestName(const std::string& text) {
    std::string name;
    // isalnum is undefined for negative char values, hence the cast. GoogleTest accepts only
    // letters, digits and underscores here, and names must stay distinct: "a.b" and "a_b" would
    // collide.
    for (char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

}  // namespace campaign
