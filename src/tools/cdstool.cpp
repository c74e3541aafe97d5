// cdstool: looks inside client-dataset files and rewrites them in the other form.
//
//   cdstool dump FILE                       field definitions, then one line per record
//   cdstool convert IN OUT --to xml|binary  the same packet in the chosen form
//
// Exit status: 0 done, 2 unreadable or invalid input, failed write, wrong arguments.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "platform/dataset.h"
#include "platform/errors.h"
#include "platform/program_usage.h"
#include "tools/cdstool_usage.h"

namespace {

using platform::Dataset;
using platform::FieldDef;
using platform::FieldType;

constexpr int kExitError = 2;

// One record per line: line breaks and other control characters inside a
// value are shown as escapes.
std::string OneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\\': out += "\\\\"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\x%02X", static_cast<unsigned char>(c));
                    out += buffer;
                } else {
                    out += c;
                }
        }
    }
    return out;
}

void DumpFields(const std::vector<FieldDef>& fields, const std::string& indent, std::ostream& out) {
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldDef& def = fields[i];
        out << indent << (i + 1) << ". " << def.name << " " << platform::FieldTypeName(def.type);
        if (def.size > 0) out << " dimensione=" << def.size;
        if (def.type == FieldType::Bcd) out << " decimali=" << def.decimals;
        if (!def.blobSubtype.empty()) out << " sottotipo=" << def.blobSubtype;
        if (def.required) out << " obbligatorio";
        out << "\n";
        if (def.type == FieldType::Nested) DumpFields(def.nested, indent + "    ", out);
    }
}

void DumpRecords(Dataset& ds, const std::string& indent, std::ostream& out) {
    int recNo = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ++recNo;
        out << indent << "[" << recNo << "]";
        std::vector<int> nestedFields;
        for (int f = 0; f < ds.FieldCount(); ++f) {
            platform::Field field = ds.FieldAt(f);
            out << (f == 0 ? " " : " | ") << field.Name() << "=";
            if (field.Type() == FieldType::Nested) {
                nestedFields.push_back(f);
                out << (field.IsNull() ? "<null>" : "<tabella>");
            } else if (field.IsNull()) {
                out << "<null>";
            } else if (field.Type() == FieldType::Blob) {
                out << "<blob " << field.AsBytes().size() << " byte>";
            } else {
                out << OneLine(field.AsString());
            }
        }
        out << "\n";
        for (int f : nestedFields) {
            platform::Field field = ds.FieldAt(f);
            if (field.IsNull()) continue;
            Dataset nested = field.AsDataset();
            out << indent << "    " << field.Name() << " (" << nested.RecordCount() << " record):\n";
            DumpRecords(nested, indent + "    ", out);
        }
    }
}

int Dump(const std::string& path) {
    Dataset ds = Dataset::LoadFromFile(path);
    std::cout << "File: " << path << "\n";
    std::cout << "Campi (" << ds.FieldCount() << "):\n";
    DumpFields(ds.FieldDefs(), "  ", std::cout);
    std::cout << "Record (" << ds.RecordCount() << "):\n";
    DumpRecords(ds, "  ", std::cout);
    return 0;
}

int Convert(const std::string& in, const std::string& out, platform::PacketFormat format) {
    Dataset ds = Dataset::LoadFromFile(in);
    ds.SaveToFile(out, format);
    return 0;
}

int Usage() { return platform::RejectCommandLine("Argomenti non validi", cdstool::ProgramUsage(), std::cerr); }

}  // namespace

int main(int argc, char** argv) {
    if (const auto status = platform::AnswerInfoOption(argc, argv, cdstool::ProgramUsage(), std::cout)) return *status;
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 2 && args[0] == "dump") return Dump(args[1]);
        if (args.size() == 5 && args[0] == "convert" && args[3] == "--to") {
            if (args[4] == "xml") return Convert(args[1], args[2], platform::PacketFormat::Xml);
            if (args[4] == "binary") return Convert(args[1], args[2], platform::PacketFormat::Binary);
        }
        return Usage();
    } catch (const platform::AppError& e) {
        std::cout.flush();
        std::cerr << "Errore: " << e.what() << "\n";
        return kExitError;
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "Errore: " << e.what() << "\n";
        return kExitError;
    }
}
