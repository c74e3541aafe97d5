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

#include "platform/datasets/dataset.h"
#include "platform/datasets/dataset_table.h"
#include "platform/errors.h"
#include "platform/program/console.h"
#include "platform/program/program_arguments.h"
#include "platform/program/program_usage.h"
#include "platform/text/numtext.h"
#include "platform/program/tool_main.h"
#include "tools/cdstool_usage.h"

namespace {

using platform::Dataset;
using platform::FieldDef;
using platform::FieldType;

// One record per line: line breaks and other control characters inside a
// value are shown as escapes.
std::string OneLine(const std::string& text) {
    // Escapes the backslash along with the control characters, so an escape in the output can't be
    // mistaken for the value's own text: a line break comes out as \n, while a value that really
    // holds a backslash and an n comes out as \\n.
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\\': out += "\\\\"; break;
            default:
                // The cast matters where char is signed: bytes from 0x80 up, as in accented
                // letters, would be negative there and would count as less than 0x20. With it they
                // are copied as they stand, and only real control bytes become escapes, 0x1B for
                // example as \x1B.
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

// Properties as " NAME=value", a value text cannot show as "<binario>".
void DumpProperties(const std::vector<platform::PacketProperty>& props, std::ostream& out) {
    // One buffer serves the whole list. PropertyValueText fills it and tells whether the value can
    // be shown as text; the conditional evaluates that call first, so OneLine reads the buffer
    // only after it has been filled for this property.
    std::string text;
    for (const platform::PacketProperty& p : props)
        out << " " << p.name << "=" << (platform::PropertyValueText(p, text) ? OneLine(text) : "<binario>");
}

// An empty list prints nothing at all, so a packet or nested table without parameters has no
// "Parametri:" line. Dump calls this for the packet, DumpFields for a nested table.
void DumpParams(const std::vector<platform::PacketProperty>& params, const std::string& indent, std::ostream& out) {
    if (params.empty()) return;
    out << indent << "Parametri:";
    DumpProperties(params, out);
    out << "\n";
}

// Field definitions, one per line, with the properties kept as read (the
// whole name, shown as the name, aside); the children of a structured field
// and the fields of a nested table are indented under it.
void DumpFields(const std::vector<FieldDef>& fields, const std::string& indent, std::ostream& out) {
    // The field list is flat: parents[i] is the index of the structured field that holds field i,
    // or negative at the top level. The loop relies on a parent standing before its children,
    // because it reads indents[parent] as already set.
    const std::vector<int> parents = platform::AdtParents(fields);
    std::vector<std::string> indents(fields.size(), indent);
    std::vector<int> numbers(fields.size(), 0);
    // One counter per field, for its children, plus a last slot for the fields that have no
    // parent.
    std::vector<int> childCount(fields.size() + 1, 0);
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldDef& def = fields[i];
        const int parent = parents[i];
        if (parent >= 0) indents[i] = indents[parent] + "    ";
        // Numbers restart at 1 under each parent. With parents -1, -1, 1, -1 the four fields are
        // numbered 1, 2, 1, 3: the third counts in slot 1, the others in slot 4, which is
        // fields.size().
        numbers[i] = ++childCount[parent < 0 ? fields.size() : static_cast<size_t>(parent)];
        // The type name kept from the packet wins; the name of the enum value stands in only when
        // the packet gave none.
        out << indents[i] << numbers[i] << ". " << def.name << " "
            << (def.packetType.empty() ? platform::FieldTypeName(def.type) : def.packetType.c_str());
        if (def.size > 0 && def.type != FieldType::Adt) out << " dimensione=" << def.size;
        if (def.type == FieldType::Bcd) out << " decimali=" << def.decimals;
        if (!def.blobSubtype.empty()) out << " sottotipo=" << def.blobSubtype;
        if (def.required) out << " obbligatorio";
        if (def.readOnly) out << " sola-lettura";
        if (def.hidden) out << " nascosto";
        if (def.link) out << " collegamento";
        std::vector<platform::PacketProperty> props;
        for (const platform::PacketProperty& p : def.otherProperties)
            if (!platform::IsFieldNameProperty(p)) props.push_back(p);
        DumpProperties(props, out);
        out << "\n";
        // A nested table has a field list of its own, so the recursion works out parents and
        // numbers afresh from def.nested. Children of an Adt field need no recursion, being part
        // of this same list.
        if (def.type == FieldType::Nested) {
            DumpFields(def.nested, indents[i] + "    ", out);
            DumpParams(def.nestedParams, indents[i] + "    ", out);
        }
    }
}

// A BCD value with as many decimals as its field keeps.
std::string BcdText(const platform::Field& field, int decimals) {
    // The picture is built from the field's decimals: 2 gives "0.00", and 0 gives "0" without a
    // decimal point.
    std::string picture = "0";
    if (decimals > 0) picture += "." + std::string(static_cast<size_t>(decimals), '0');
    return platform::FormatFloat(picture, field.AsFloat());
}

// Null is tested before the type, so none of the conversions below runs on a null field. A blob is
// shown by its length only. Adt and Nested fields don't get here: DumpRecords handles them itself.
std::string ValueText(const platform::Field& field, const FieldDef& def) {
    if (field.IsNull()) return "<null>";
    switch (def.type) {
        case FieldType::Blob: return "<blob " + std::to_string(field.AsBytes().size()) + " byte>";
        case FieldType::Bcd: return BcdText(field, def.decimals);
        default: return OneLine(field.AsString());
    }
}

// Walks the dataset with its own cursor and leaves it at the end. Indexes in parents, FieldAt and
// FieldDefAt all refer to the same flat field list, so they must stay in step.
void DumpRecords(Dataset& ds, const std::string& indent, std::ostream& out) {
    const std::vector<int> parents = platform::AdtParents(ds.FieldDefs());
    int recNo = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ++recNo;
        out << indent << "[" << recNo << "]";
        std::vector<int> nestedFields;
        std::vector<int> open;  // structured fields whose children are being shown
        for (int f = 0; f < ds.FieldCount(); ++f) {
            platform::Field field = ds.FieldAt(f);
            const FieldDef& def = ds.FieldDefAt(f);
            // Closes the structured fields that ended before this one, until the innermost open
            // one is its parent. With A holding B and C, followed by D, parents are -1, 0, 0, -1
            // and the line reads A={B=1 | C=2} | D=3: the brace closes when D is reached.
            while (!open.empty() && open.back() != parents[f]) {
                out << "}";
                open.pop_back();
            }
            // Must be worked out after the loop above, when open.back() is this field's parent. A
            // first child directly follows its parent in the list and takes no separator after the
            // brace.
            const bool firstChild = !open.empty() && f == open.back() + 1;
            out << (f == 0 ? " " : (firstChild ? "" : " | ")) << field.Name() << "=";
            if (def.type == FieldType::Adt) {
                out << "{";
                open.push_back(f);
                // SubtreeEnd gives the index just past the field's last descendant, so f + 1 means
                // there are no children and the braces are closed at once.
                if (platform::SubtreeEnd(ds.FieldDefs(), f) == f + 1) {
                    out << "}";
                    open.pop_back();
                }
            } else if (def.type == FieldType::Nested) {
                // Nested tables are put off until the record's line is finished; here the line
                // gets only a marker.
                nestedFields.push_back(f);
                out << (field.IsNull() ? "<null>" : "<tabella>");
            } else {
                out << ValueText(field, def);
            }
        }
        for (; !open.empty(); open.pop_back()) out << "}";
        out << "\n";
        // Runs while the cursor is still on this record, since the fields are fetched again by
        // index. Null tables are passed over, having been shown as <null> already. Record numbers
        // restart at 1 in each nested table.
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
    DumpParams(ds.Params(), "", std::cout);
    std::cout << "Record (" << ds.RecordCount() << "):\n";
    DumpRecords(ds, "  ", std::cout);
    return 0;
}

// Only the output form is chosen: LoadFromFile is told nothing about the form of the input.
int Convert(const std::string& in, const std::string& out, platform::PacketFormat format) {
    Dataset ds = Dataset::LoadFromFile(in);
    ds.SaveToFile(out, format);
    return 0;
}

int Usage() { return platform::RejectCommandLine("Argomenti non validi", cdstool::ProgramUsage(), std::cerr); }

}  // namespace

int main(int argc, char** argv) {
    return platform::RunTool(argc, argv, cdstool::ProgramUsage(), [](const std::vector<std::string>& args) {
        // args[0] is the command, not the program's name. Counts and positions are exact: "convert
        // a b --to xml" has five arguments with --to at index 3, and the option can't stand
        // elsewhere.
        if (args.size() == 2 && args[0] == "dump") return Dump(args[1]);
        if (args.size() == 5 && args[0] == "convert" && args[3] == "--to") {
            if (args[4] == "xml") return Convert(args[1], args[2], platform::PacketFormat::Xml);
            if (args[4] == "binary") return Convert(args[1], args[2], platform::PacketFormat::Binary);
        }
        // An unknown form after --to ends up here as well, like an unknown command or a wrong
        // count.
        return Usage();
    });
}
