// OPI SIOPE+ (mode "15"): the list's mandati and reversali as OPI flows for
// the treasurer bank, one or more per list (each at most the size the hub
// takes), written into the working folder and copied into the chosen one.
// A mandato has one beneficiary, or one per settlement when
// LIQUIDAZIONI.xml holds settlements of it. Every order is built and checked
// against the writer's rules first: a list with an order that breaks one
// writes nothing, names the orders and the rules to the user and in the log,
// and stops the export. The order check hears of the same problems and
// nothing is written.
#include <algorithm>
#include <map>
#include <optional>

#include "bankexport/code_lookups.h"
#include "bankexport/identity_codes.h"
#include "bankexport/layouts/field_values.h"
#include "bankexport/layouts/layouts.h"
#include "bankexport/layouts/opi_flow.h"
#include "bankexport/layouts/opi_rules.h"
#include "bankexport/layouts/opi_schema_check.h"
#include "bankexport/layouts/record_layout.h"
#include "bankexport/layouts/record_text.h"
#include "bankexport/lookup_tables.h"
#include "bankexport/order_columns.h"
#include "platform/files/textfile.h"
#include "platform/text/datetime.h"
#include "platform/text/encoding.h"
#include "platform/text/numtext.h"
#include "platform/xml/xml_signature.h"
#include "shared/opi/flow_signing.h"

namespace bankexport {
namespace {

using platform::Dataset;
using platform::Field;

// A text as a flow carries it: its lines joined, control characters (which
// XML cannot hold) made blanks, runs of blanks made one, trimmed.
std::string FlowText(std::string_view text) {
    // Lines are joined first, so the loop below meets a single line and has to deal only with the
    // control characters left.
    std::string joined = JoinLines(text);
    std::string out;
    for (char c : joined) {
        // The cast matters where char is signed: the bytes of an accented UTF-8 letter would be
        // negative, hence below 0x20, and would turn into blanks.
        const char b = static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        // Dropping a blank at the start or after another blank trims the front and folds runs in
        // one pass; at the end at most one blank is left to remove. "  a \t b " gives "a b".
        if (b == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += b;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// For codes, not for names: it removes every blank and raises only a to z, so "it60 x05" gives
// "IT60X05" and an accented letter stays as it is.
std::string Upper(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == ' ') continue;
        out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return out;
}

// A tax code or VAT number: upper case, no blanks; one of zeros only is how
// the host says it has none.
std::string Code(std::string_view text) {
    // The search also finds nothing in an empty text, so both "" and "00000000000" give an empty
    // code, while "0123" keeps its leading zero.
    const std::string code = Upper(FlowText(text));
    return code.find_first_not_of('0') == std::string::npos ? std::string() : code;
}

// An absent column and an empty one look the same to the caller, so use it only where the column
// may be missing without a complaint.
std::string ColumnText(const OptionalColumn& column) {
    return column.Present() ? FlowText(column->AsString()) : std::string();
}

// The fields of LIQUIDAZIONI.xml a beneficiary reads.
struct SettlementColumns {
    // MOD_PAGAMENTO is the one column looked up with FindField, because the file may not have it;
    // HostPayees then takes the method of the mandato.
    explicit SettlementColumns(Dataset& s)
        : amount(s.FieldByName("Importo")), stampAmount(s.FieldByName("Importo_Bollo")),
          stamp(s.FieldByName("ID_BOLLO")), iban(s.FieldByName("IBAN")), taxCode(s.FieldByName("CF_DESTINATARIO")),
          name(s.FieldByName("DESC_DESTINATARIO")), address(s.FieldByName("IND_DESTINATARIO")),
          postalCode(s.FieldByName("CAP_DESTINATARIO")), town(s.FieldByName("COM_DESTINATARIO")),
          reason(s.FieldByName("OPERAZIONE")), method(s.FindField("MOD_PAGAMENTO")) {}
    Field amount, stampAmount, stamp, iban, taxCode, name, address, postalCode, town, reason;
    std::optional<Field> method;
};

// The host's values of one payee before the school's tables translate them.
struct HostPayee {
    // Empty when the host's amount cannot be expressed in cents; Translate then reports a problem
    // and puts 0 in its place.
    std::optional<int64_t> cents;
    std::optional<int64_t> stampCents;
    // Ids as text, since Translate appends them to setting names: stamp id 3 is looked up as
    // "Bollo3".
    std::string stampId, methodId;
    bool foreign = false;
    OpiParty party;
    std::string iban, reason;
};

// Turns the host's records into orders and gathers problems without stopping at the first, so that
// the user gets the full list in one go. It decides nothing about writing; OpiWriter does that
// from the public vectors.
class OpiBuilder {
public:
    explicit OpiBuilder(ListContext& context) : context_(context), run_(context.run) {}

    // Every listed order of both files, mandati first, with the problems met.
    void Build() {
        BuildKind(context_.data.mandati, context_.run.mandatoIds, OrderKind::Mandato);
        BuildKind(context_.data.reversali, context_.run.reversaleIds, OrderKind::Reversale);
    }

    std::vector<OpiOrder> orders;
    // Parallel to orders: entry i holds the problems of order i. BuildOrder pushes to both
    // together, and Plan later adds to an entry by the same index.
    std::vector<std::vector<OpiProblem>> orderProblems;  // beside orders
    std::vector<OpiProblem> listProblems;
    // Treasurer and year of the whole list, taken from the orders as they are built; the flow
    // header is made from them.
    std::string abi;
    std::optional<int64_t> year;

private:
    // Without a settings function the answer is an empty text, which callers treat like a key that
    // has no entry.
    std::string Setting(const std::string& key) const { return run_.setting ? run_.setting(key) : std::string(); }

    void ListProblem(std::string rule, std::string field, std::string value, std::string message) {
        // The same field and message are kept once, so a hundred orders of the same wrong year
        // give one line and not a hundred.
        for (const OpiProblem& p : listProblems) {
            if (p.field == field && p.message == message) return;
        }
        listProblems.push_back({std::move(rule), std::move(field), std::move(value), std::move(message)});
    }

    void BuildKind(HostOrders& host, const IdList& ids, OrderKind kind) {
        // Leaving before Require means that a list of mandati alone makes no demands on the
        // columns of the reversali file.
        if (ids.Empty()) return;
        const OrderColumns& f = host.Columns();
        // Only the columns BuildOrder and Reason read without a Present test; the others may be
        // missing.
        Require(f.esercizio, f.dataEmissione, f.abiIst, f.causale);
        host.ForEachListed(ids, [&](Dataset&) { BuildOrder(f, kind); });
    }

    void BuildOrder(const OrderColumns& f, OrderKind kind) {
        OpiOrder order;
        std::vector<OpiProblem> problems;
        order.kind = kind;
        const std::string numberText = platform::Trim(f.codMov.AsString());
        // A number that cannot be read is noted and the building goes on, so the order's other
        // problems are still found.
        if (!platform::TryStrToInt64(numberText, order.number)) {
            problems.push_back({"R6", "COD_MOV", numberText, "numero dell'ordinativo non numerico"});
        }
        // Null is caught before the conversion, so a missing date shows up as a problem and never
        // as a day in the flow.
        if (f.dataEmissione->IsNull()) {
            problems.push_back({"", "DATA_EMISSIONE", "", "data di emissione mancante"});
        } else {
            order.date = platform::FormatDateTime("yyyy-mm-dd", f.dataEmissione->AsDateTime());
        }
        const std::optional<int64_t> cents = RoundToCents(f.importo.AsFloat());
        if (!cents) problems.push_back({"R5", "IMPORTO", f.importo.AsString(), "importo non rappresentabile"});
        // The 0 only lets the checks go on; the problem just noted keeps the order from being
        // written.
        order.cents = cents.value_or(0);

        // One year and one treasurer per flow.
        const int64_t orderYear = f.esercizio->AsInteger();
        // The first order sets the year and later ones, reversali included, are compared with it.
        // With 2024 first, an order of 2023 adds one list problem naming both years.
        if (!year) year = orderYear;
        if (*year != orderYear) {
            ListProblem("R8", "ESERCIZIO_FIN", std::to_string(orderYear),
                        "ordinativi di esercizi diversi nella stessa distinta (" + std::to_string(*year) + " e " +
                            std::to_string(orderYear) + ")");
        }
        const std::string orderAbi = platform::Trim(f.abiIst->AsString());
        // Orders with a blank ABI leave the treasurer open until one has a value. Once it is set,
        // a blank ABI counts as a different one and is reported.
        if (abi.empty()) abi = orderAbi;
        if (abi != orderAbi) {
            ListProblem("R8", "ABI_IST", orderAbi,
                        "ordinativi per tesorieri diversi nella stessa distinta (ABI " + abi + " e " + orderAbi + ")");
        }

        for (const HostPayee& host : HostPayees(f, kind)) order.payees.push_back(Translate(host, kind, problems));
        // Run after the payees are in place, because the rules look at the finished order. Their
        // findings join those met while translating.
        std::vector<OpiProblem> rules = OrderProblems(order);
        problems.insert(problems.end(), rules.begin(), rules.end());
        // The order is kept even when it has problems, so that numbering, size and the report
        // still cover it.
        orders.push_back(std::move(order));
        orderProblems.push_back(std::move(problems));
    }

    // Puts CIG and CUP into the reason through ReasonWithCodes. The inner FlowText removes the
    // blank left over when there is no detail; the outer one tidies the text once the codes are
    // in.
    std::string Reason(const OrderColumns& f) const {
        const std::string detail = f.dettaglioCausale.Present() ? f.dettaglioCausale->AsString() : std::string();
        return FlowText(ReasonWithCodes(ColumnText(f.cig), ColumnText(f.cup), "",
                                        FlowText(f.causale->AsString() + " " + detail)));
    }

    std::vector<HostPayee> HostPayees(const OrderColumns& f, OrderKind kind) {
        // The order's own beneficiary is built in any case: it is the answer when there are no
        // settlements, and the source of what a settlement lacks.
        HostPayee own;
        own.cents = RoundToCents(f.importo.AsFloat());
        // A missing column means no stamp duty, a plain 0, as opposed to the empty value of an
        // amount that could not be converted.
        own.stampCents = f.importoBollo.Present() ? RoundToCents(f.importoBollo->AsFloat()) : int64_t{0};
        own.stampId = ColumnText(f.bollo);
        own.methodId = ColumnText(f.modPagam);
        own.foreign = f.estera.Present() && f.estera->AsInteger() != 0;
        own.party = {FlowText(f.ragSocBen.AsString()), FlowText(f.indirizzoBen.AsString()), FlowText(f.capBen.AsString()),
                     FlowText(f.comuneBen.AsString()), ColumnText(f.provBen), Code(ColumnText(f.pivaBen)),
                     Code(ColumnText(f.codFiscBen))};
        own.iban = Upper(ColumnText(f.iban));
        // The order's IBAN wins; the beneficiary's is used only when that one is blank.
        if (own.iban.empty()) own.iban = Upper(ColumnText(f.ibanBen));
        own.reason = Reason(f);
        // Settlements are looked up by ID_MANDATO, so a reversale always has the one payee.
        if (kind == OrderKind::Reversale) return {own};

        Dataset& settlements = context_.data.liquidazioni;
        // A dataset without fields has no ID_MANDATO to index and no columns to bind, so this test
        // must come before both.
        if (settlements.FieldCount() == 0) return {own};
        // Index and column handles are made at the first mandato that needs them and kept for the
        // rest, instead of searching the settlements anew for each order.
        if (!settlementIndex_) {
            settlementIndex_.emplace(settlements, "ID_MANDATO");
            settlementColumns_.emplace(settlements);
        }
        const std::vector<int>& records = settlementIndex_->Records(f.id.AsInteger());
        if (records.empty()) return {own};
        std::vector<HostPayee> payees;
        const SettlementColumns& s = *settlementColumns_;
        for (int recNo : records) {
            // Moves the shared cursor: the handles in s read the current record, so everything
            // needed is copied into p before the next step.
            settlements.SetRecNo(recNo);
            HostPayee p;
            p.cents = RoundToCents(s.amount.AsFloat());
            p.stampCents = RoundToCents(s.stampAmount.AsFloat());
            p.stampId = FlowText(s.stamp.AsString());
            // The settlement's method is used whenever the column exists; the mandato's stands in
            // only when the file has no such column.
            p.methodId = s.method ? FlowText(s.method->AsString()) : own.methodId;
            p.foreign = own.foreign;
            // The two empty entries are province and VAT number, which are not among the columns
            // read from a settlement; the order's are not borrowed, since the payee may be someone
            // else.
            p.party = {FlowText(s.name.AsString()), FlowText(s.address.AsString()), FlowText(s.postalCode.AsString()),
                       FlowText(s.town.AsString()), {}, {}, Code(s.taxCode.AsString())};
            p.iban = Upper(FlowText(s.iban.AsString()));
            p.reason = FlowText(s.reason.AsString());
            // The order's reason, with its CIG and CUP, replaces an empty one. A settlement's own
            // reason goes in as it stands.
            if (p.reason.empty()) p.reason = own.reason;
            payees.push_back(std::move(p));
        }
        return payees;
    }

    // The school's tables (Banca.ini) and their defaults turn the host's
    // codes into the flow's values; what neither gives is a problem, never a guess.
    OpiPayee Translate(const HostPayee& host, OrderKind kind, std::vector<OpiProblem>& problems) const {
        const bool mandato = kind == OrderKind::Mandato;
        OpiPayee p;
        p.party = host.party;
        // Only a mandato pays out to an account, so a reversale leaves the IBAN empty even if the
        // host has one.
        p.iban = mandato ? host.iban : std::string();
        p.reason = host.reason;
        if (!host.cents) problems.push_back({"R5", "IMPORTO", "", "importo non rappresentabile"});
        p.cents = host.cents.value_or(0);

        // Method id 7 reads "TipoPagamento7" for a mandato and "TipoRiscossione7" for a reversale.
        const std::string typeKey = (mandato ? "TipoPagamento" : "TipoRiscossione") + host.methodId;
        std::string type = Setting(typeKey);
        const auto& allowed = mandato ? OpiPaymentTypes() : OpiCollectionTypes();
        // An entry for the method comes first. Without one, a mandato abroad is a foreign transfer
        // whether or not it has an IBAN, a domestic one is a SEPA transfer with an IBAN and CASSA
        // without. A reversale takes the general "TipoRiscossione" entry, then CASSA.
        if (type.empty()) {
            if (mandato) {
                type = host.foreign ? "BONIFICO ESTERO EURO" : !host.iban.empty() ? "SEPA CREDIT TRANSFER" : "CASSA";
            } else {
                type = Setting("TipoRiscossione");
                if (type.empty()) type = "CASSA";
            }
        } else if (std::find(allowed.begin(), allowed.end(), type) == allowed.end()) {
            // The unusable value is named with its key, so the user knows which line of the
            // settings to change; no default replaces it.
            problems.push_back({mandato ? "R14" : "", typeKey + " (Banca.ini)", type,
                                std::string(mandato ? "tipo di pagamento" : "tipo di riscossione") +
                                    " non ammesso in un flusso OPI di una scuola"});
        }
        p.type = type;

        const std::string stampKey = "Bollo" + host.stampId;
        std::string stamp = host.stampId.empty() ? std::string() : Setting(stampKey);
        const int64_t stampCents = host.stampCents.value_or(0);
        // No entry and no duty means exempt. No entry but a duty of, say, 2 euro is a problem,
        // because the amount does not tell whether school or beneficiary bears it.
        if (stamp.empty()) {
            if (stampCents == 0) {
                stamp = "ESENTE BOLLO";
            } else {
                problems.push_back({"", stampKey + " (Banca.ini)", OpiAmount(stampCents),
                                    "bollo di " + OpiAmount(stampCents) +
                                        " euro senza la voce che dica a carico di chi è (ESENTE BOLLO, "
                                        "ASSOGGETTATO BOLLO A CARICO ENTE o A CARICO BENEFICIARIO)"});
            }
        } else if (const auto& stamps = OpiStampTypes(); std::find(stamps.begin(), stamps.end(), stamp) == stamps.end()) {
            problems.push_back({"", stampKey + " (Banca.ini)", stamp, "assoggettamento al bollo non previsto"});
        } else if (stamp == "ESENTE BOLLO" && stampCents > 0) {
            // The opposite contradiction: the settings say exempt, yet the host charges a duty.
            problems.push_back({"", "IMPORTO_BOLLO", OpiAmount(stampCents),
                                "bollo di " + OpiAmount(stampCents) + " euro ma " + stampKey + " dice ESENTE BOLLO"});
        }
        // Converted only after the checks above, which compare the value as written in the
        // settings with OpiStampTypes.
        p.stamp = mandato ? stamp : ReversaleStampType(stamp);
        if (!host.stampId.empty()) p.stampExemption = FlowText(Setting("EsenzioneBollo" + host.stampId));

        const std::string who = mandato ? "del beneficiario" : "del versante";
        // The name is mandatory; tax code, VAT number and postal code are checked only when there
        // is something to check.
        if (platform::Trim(p.party.name).empty()) problems.push_back({"", "RAG_SOC_BEN", "", "nome " + who + " mancante"});
        if (!p.party.taxCode.empty()) {
            if (std::string problem = TaxCodeProblem(p.party.taxCode); !problem.empty())
                problems.push_back({"", "codice fiscale " + who, p.party.taxCode, problem});
        }
        if (!p.party.vatNumber.empty()) {
            if (std::string problem = VatNumberProblem(p.party.vatNumber); !problem.empty())
                problems.push_back({"", "partita IVA " + who, p.party.vatNumber, problem});
        }
        // Payees abroad skip this check, as their postal codes follow the rules of other
        // countries.
        if (!p.party.postalCode.empty() && !host.foreign) {
            if (std::string problem = PostalCodeProblem(p.party.postalCode); !problem.empty())
                problems.push_back({"", "CAP " + who, p.party.postalCode, problem});
        }
        return p;
    }

    ListContext& context_;
    const RunValues& run_;
    // Holds record numbers of the settlements dataset, so that dataset must not be reloaded or
    // reordered while Build runs.
    std::optional<KeyIndex> settlementIndex_;
    std::optional<SettlementColumns> settlementColumns_;
};

RecordSubject SubjectOf(const OpiOrder& order) {
    return OrderSubject(order.kind == OrderKind::Mandato, std::to_string(order.number));
}

std::string KindLabel(const OpiOrder& order) { return order.kind == OrderKind::Mandato ? "Mandato" : "Reversale"; }

struct PlannedFlow {
    OpiHeader header;
    // Points into the builder's orders vector: nothing may be added to or removed from it once
    // Plan has run.
    std::vector<const OpiOrder*> orders;
    std::string fileName;
    std::string xml;
};

// An unsigned flow is marked as a draft: identifier X gives OPI_X_BOZZA.xml, and OPI_X.xml once
// signed.
std::string FlowFileName(const std::string& flowId, bool signedFlow) {
    return "OPI_" + flowId + (signedFlow ? "" : "_BOZZA") + ".xml";
}

// Takes the list through building, planning, checking, signing and writing, in that order. The
// steps before WriteFlows work in memory, so a refusal leaves no flow behind.
class OpiWriter {
public:
    explicit OpiWriter(ListContext& context) : context_(context), run_(context.run), builder_(context) {}

    WriteOutcome Write() {
        // Must come first: Plan and Header read the orders, the year and the treasurer it
        // collects.
        builder_.Build();
        const bool checking = ActiveFieldWatch() != nullptr;
        // Planned before any decision to refuse, because planning adds problems of its own:
        // repeated numbers, header data, sizes and used identifiers.
        std::vector<PlannedFlow> flows = Plan();
        // During a check the problems go to the watch and the outcome is Success even when there
        // are some; no file, log or message follows.
        if (checking) {
            Report(*ActiveFieldWatch());
            return WriteOutcome::Success;
        }
        if (!problems_.empty() || HasOrderProblems()) return Refuse();
        // Every flow is tested before the first is signed or written. Data problems were dealt
        // with above, so a fault here is not reported as one the user can correct.
        for (const PlannedFlow& flow : flows) {
            if (std::string fault = FlowSchemaFault(flow.fileName, flow.xml, false); !fault.empty())
                return RefuseOwnFault(fault);
        }
        // Without a signer the flows go out under their draft names.
        if (run_.signer) Sign(flows);
        WriteFlows(flows);
        return WriteOutcome::Success;
    }

private:
    bool HasOrderProblems() const {
        for (const auto& problems : builder_.orderProblems)
            if (!problems.empty()) return true;
        return false;
    }

    OpiHeader Header(int64_t counter) const {
        OpiHeader h;
        h.abi = builder_.abi;
        const std::string school = Upper(run_.schoolCode);
        // School, year, list, day and counter joined by hyphens. The counter is padded to six
        // digits, so 7 ends the identifier with "-000007", and it tells apart the flows of one
        // list.
        h.flowId = school + "-" + std::to_string(builder_.year.value_or(0)) + "-" + context_.list.numberText() + "-" +
                   platform::FormatDateTime("yyyymmdd", now_) + "-" + PadField(std::to_string(counter), 6, '0', PadSide::Left);
        // In these format strings "nn" stands for minutes, since "mm" is the month.
        h.createdAt = platform::FormatDateTime("yyyy-mm-dd", now_) + "T" + platform::FormatDateTime("hh:nn:ss", now_);
        h.bodyCode = run_.bodyIdentifier;
        h.bodyName = FlowText(run_.schoolName);
        h.siopeCode = run_.setting("CodiceSIOPE");
        h.bodyTaxCode = Upper(run_.schoolTaxCode);
        h.bodyIntermediary = run_.setting("TramiteEnte");
        h.bankIntermediary = run_.setting("TramiteBanca");
        h.bodyCodeAtBank = run_.instituteIdentifier;
        return h;
    }

    // The flows of the list: the orders in their order, a new flow whenever
    // the next order would pass the size left for the orders (R15), each
    // with the next number of the counter (R7).
    std::vector<PlannedFlow> Plan() {
        // Holds the problems of the list as a whole; those of a single order stay with the
        // builder.
        problems_ = builder_.listProblems;
        for (OrderKind kind : {OrderKind::Mandato, OrderKind::Reversale}) {
            // Each kind is checked by itself, so mandato 5 and reversale 5 may stand in the same
            // list, but two mandati 5 may not.
            for (int64_t number : RepeatedNumbers(builder_.orders, kind)) {
                problems_.push_back({"R6", "COD_MOV", std::to_string(number),
                                     std::string(kind == OrderKind::Mandato ? "mandato" : "reversale") + " numero " +
                                         std::to_string(number) + " presente più volte nella distinta"});
            }
        }
        std::vector<PlannedFlow> flows;
        if (builder_.orders.empty()) return flows;
        int64_t counter = 0;
        // The setting holds the last number used: with 41 stored, the first flow gets 42.
        platform::TryStrToInt64(run_.setting("ProgressivoFlusso"), counter);
        const int year = static_cast<int>(builder_.year.value_or(0));
        // One header is enough for the check, because the headers of a list differ only in the
        // counter.
        for (const OpiProblem& p : HeaderProblems(Header(counter + 1), year)) problems_.push_back(p);
        // Stops for problems of the list only. Orders with problems are still measured below, so
        // one that is also too large gets that line too.
        if (!problems_.empty()) return flows;

        // Signing makes a flow grow, so the room for the signatures is set aside before the orders
        // are shared out.
        const size_t budget = kOpiFlowLimitBytes - kOpiSignaturesReserveBytes;
        const size_t frame = OpiFrameBytes(Header(counter + 1), year);
        size_t used = 0;
        for (size_t i = 0; i < builder_.orders.size(); ++i) {
            const OpiOrder& order = builder_.orders[i];
            const size_t bytes = OpiOrderBytes(order);
            // The order is left out of the flows, but its problem makes Write refuse the whole
            // list, so no flow is delivered without it.
            if (bytes > kOpiOrderLimitBytes) {
                builder_.orderProblems[i].push_back(
                    {"R15", "", std::to_string(bytes) + " byte",
                     "ordinativo più grande di " + std::to_string(kOpiOrderLimitBytes / 1000) + " KB"});
                continue;
            }
            // With a budget of 1000 and a frame of 100, orders of 500 and 300 fill the first flow
            // to 900. One of 200 would make 1100 and opens a second flow, while one of 100 would
            // just fit, as the limit itself is allowed.
            if (flows.empty() || frame + used + bytes > budget) {
                flows.push_back({Header(++counter), {}, {}, {}});
                used = 0;
            }
            flows.back().orders.push_back(&order);
            used += bytes;
        }
        for (PlannedFlow& flow : flows) {
            flow.fileName = FlowFileName(flow.header.flowId, false);
            flow.xml = OpiFlowXml(flow.header, year, flow.orders);
            // The real text is measured again, because the split above relied on sizes added up
            // order by order.
            if (flow.xml.size() > budget) {
                problems_.push_back({"R15", flow.fileName, std::to_string(flow.xml.size()) + " byte",
                                     "flusso più grande di " + std::to_string(budget / 1000) + " KB"});
            }
            // A counter put back would give a flow the identifier of one sent before.
            const std::string folder = run_.destinationFolder;
            // Both names are tried, since the earlier file may have been a draft or signed. Folder
            // and name are joined as they are, so the folder must end with its separator.
            if (!folder.empty() && (platform::FileExists(folder + flow.fileName) ||
                                    platform::FileExists(folder + FlowFileName(flow.header.flowId, true)))) {
                problems_.push_back({"R7", "ProgressivoFlusso (Banca.ini)", flow.header.flowId,
                                     "identificativo di flusso già usato da un file della cartella di destinazione"});
            }
        }
        // Kept aside and not yet stored: the setting changes only after the files are written.
        lastCounter_ = counter;
        return flows;
    }

    // List problems first, then the orders in their order. Field and value are left out when
    // empty, so a line may be as short as the order's label and the message.
    std::vector<std::string> ProblemLines() const {
        std::vector<std::string> lines;
        for (const OpiProblem& p : problems_) {
            lines.push_back("Distinta " + context_.list.numberText() + (p.field.empty() ? "" : ", " + p.field) +
                            (p.value.empty() ? "" : " \"" + p.value + "\"") + ": " + p.Text());
        }
        for (size_t i = 0; i < builder_.orders.size(); ++i) {
            const OpiOrder& order = builder_.orders[i];
            for (const OpiProblem& p : builder_.orderProblems[i]) {
                lines.push_back(KindLabel(order) + " " + std::to_string(order.number) +
                                (p.field.empty() ? "" : ", " + p.field) + (p.value.empty() ? "" : " \"" + p.value + "\"") +
                                ": " + p.Text());
            }
        }
        return lines;
    }

    // Gives the watch the same problems as ProblemLines, as separate values; those of the list
    // have an empty subject.
    void Report(FieldWatch& watch) const {
        for (const OpiProblem& p : problems_) watch.Problem({}, p.field, p.value, p.Text());
        for (size_t i = 0; i < builder_.orders.size(); ++i) {
            for (const OpiProblem& p : builder_.orderProblems[i])
                watch.Problem(SubjectOf(builder_.orders[i]), p.field, p.value, p.Text());
        }
    }

    void Log(const std::string& title, const std::vector<std::string>& lines) const {
        // A run without a log file name simply has no log; Refuse tests the name again before
        // mentioning or opening it.
        if (run_.logFileName.empty()) return;
        platform::TextFileWriter log(run_.logFileName);
        log.WriteLine(title);
        for (const std::string& line : lines) log.WriteLine(line);
        log.Close();
    }

    WriteOutcome Refuse() const {
        const std::vector<std::string> lines = ProblemLines();
        Log("Flusso OPI non scritto: distinta " + context_.list.numberText(), lines);
        // The box shows the first problems; the log holds them all.
        constexpr size_t kShown = 15;
        std::string text = "Attenzione!\r\nIl flusso OPI della distinta " + context_.list.numberText() +
                           " non è stato scritto: alcuni dati non rispettano le regole dei flussi.";
        // With 20 problems the box lists 15 and then says that 5 more remain.
        for (size_t i = 0; i < lines.size() && i < kShown; ++i) text += "\r\n" + lines[i];
        if (lines.size() > kShown) text += "\r\n... e altri " + std::to_string(lines.size() - kShown) + " problemi.";
        if (!run_.logFileName.empty()) text += "\r\nL'elenco completo è nel registro " + run_.logFileName + ".";
        context_.ui.Message(platform::MsgKind::Error, text);
        if (!run_.logFileName.empty()) context_.ui.OpenInTextEditor(run_.logFileName);
        return WriteOutcome::Failure;
    }

    // Every flow signed before any is written: SignFlow hands back only a flow
    // valid against the schema, signature included, whose signatures verify.
    void Sign(std::vector<PlannedFlow>& flows) const {
        // Read once, so all flows of the list state the same signing time.
        const std::string signingTime = platform::SigningTimeNow();
        for (PlannedFlow& flow : flows) {
            // The name changes before signing because SignFlow is given it; from here on the flow
            // no longer bears the draft mark.
            flow.fileName = FlowFileName(flow.header.flowId, true);
            flow.xml = opi::SignFlow(flow.xml, flow.fileName, *run_.signer, signingTime);
        }
    }

    // Nothing of the list is delivered: the school could not mend it by changing its data.
    WriteOutcome RefuseOwnFault(const std::string& fault) const {
        // The log receives the single fault; unlike Refuse, no editor is opened, as there is no
        // list of data to work through.
        Log("Flusso OPI non consegnato: distinta " + context_.list.numberText(), {fault});
        context_.ui.Message(platform::MsgKind::Error, fault);
        return WriteOutcome::Failure;
    }

    void WriteFlows(const std::vector<PlannedFlow>& flows) {
        std::vector<std::string> written;
        try {
            for (const PlannedFlow& flow : flows) {
                // Writes under a bare file name, so the flow lands in the working folder. The name
                // is noted only after success, which is what the clean-up below relies on.
                platform::ReplaceFileAtomically(flow.fileName, flow.xml);
                written.push_back(flow.fileName);
            }
        } catch (...) {
            // No flow of the list stays when one could not be written.
            for (const std::string& name : written) platform::DeleteFileIfExists(name);
            // Passed on after the clean-up. Neither the output list nor the counter has been
            // touched yet, so a new attempt starts from the same numbers.
            throw;
        }
        std::vector<std::string> lines;
        for (const PlannedFlow& flow : flows) {
            // Filled only when every flow is on disk, so the list never names a file that the
            // clean-up removed.
            run_.outputFiles.push_back(flow.fileName);
            lines.push_back(flow.fileName + ": identificativo " + flow.header.flowId + ", " +
                            std::to_string(flow.orders.size()) + " ordinativi, " + std::to_string(flow.xml.size()) +
                            " byte, " + (run_.signer ? "firmato" : "da firmare"));
        }
        // The test matters: for a list without orders Plan returns early and lastCounter_ is still
        // 0, which would set the stored counter back and let identifiers repeat.
        if (!flows.empty()) run_.changedSettings["ProgressivoFlusso"] = std::to_string(lastCounter_);
        Log("Flussi OPI della distinta " + context_.list.numberText(), lines);
    }

    ListContext& context_;
    RunValues& run_;
    // Owns the orders the planned flows point to, so it has to live as long as they do.
    OpiBuilder builder_;
    std::vector<OpiProblem> problems_;
    int64_t lastCounter_ = 0;
    // Taken once per writer: Header is called several times, and the day in the identifiers must
    // not change between planning and writing.
    const platform::TDateTime now_ = platform::Now();
};

}  // namespace

WriteOutcome WriteOpi(ListContext& context) { return OpiWriter(context).Write(); }

// A flow is XML and has no fixed positions, so there are no shapes to hand out.
std::vector<LayoutShape> OpiLayoutShapes() { return {}; }

}  // namespace bankexport
