#pragma once
// Veneto Banca (mode "12") and CARICA (mode "13"): 400-character records in
// "Man" + n + ".txt" and "Rev" + n + ".txt", from the orders the ministry
// preparation staged. Each mandato gets a summary record and one detail
// record, or, when LIQUIDAZIONI.xml holds settlements of it, one detail per
// settlement with the settlement's payee and amount; a detail whose payee has
// an IBAN is followed by an IBAN record. Each reversale gets a summary and a
// detail record.
//
// The two banks share the records and differ in a few positions: those are
// the values of a VenetoCaricaVariant (veneto_banca.cpp, carica.cpp), from
// which the record tables of each bank are built.
#include <string>
#include <utility>

#include "bankexport/layouts/miur_staging.h"
#include "bankexport/layouts/layouts.h"
#include "bankexport/layouts/record_layout.h"

namespace bankexport {

struct VenetoCaricaVariant {
    std::string bank;  // names the tables: "VENETO BANCA"
    StagingOptions staging;

    std::string summaryFiller;     // summary records, positions 76-78
    std::string detailFiller;      // detail records, positions 53-55
    std::string payeeFlag;         // detail position 156, reversale detail position 139
    std::string mandatoClosing;    // position 400 of every mandato record
    std::string reversaleClosing;  // position 400 of every reversale record
    char accountPadChar = '0';     // detail 262-273 without IBAN, padded on the left with it
    // Detail 56-62 of a settlement without IBAN: spaces instead of zeros.
    bool blankSubFieldOfSettlementWithoutIban = false;
    // Detail 81-82: the bank's code of the payment method, instead of "01".
    bool translatesPaymentMethod = false;
    // The reasons of the staged details carry the procurement codes (CIG and
    // CUP for mandati, CUP for reversali).
    bool reasonWithCodes = false;
    // No IBAN record for a detail whose payment-method code is "01".
    bool noIbanRecordForCode01 = false;
};

// A detail record's values: from the staged mandato or from one settlement.
struct VenetoCaricaDetail {
    const ListContext& context;
    std::string year;         // Es_Finanziario of the mandato
    std::string orderNumber;  // Progressivo of the mandato
    int subNumber = 1;
    bool fromSettlement = false;
    double amount = 0.0;
    double stampAmount = 0.0;
    std::string stampCode{};    // the bank's code of the stamp duty
    std::string paymentCode{};  // two characters
    std::string taxCode{}, name{}, address{}, postalCode{}, town{}, abi{}, cab{}, account{}, cin{}, iban{},
        reason{};

    bool HasIban() const;
};

struct VenetoCaricaSummary {
    const ListContext& context;
    std::string year;
    std::string orderNumber;
    double amount = 0.0;
    bool mandato = true;
};

struct VenetoCaricaReversale {
    const ListContext& context;
    std::string year;
    std::string orderNumber;
    const StagedReversaleFields& f;
    std::string reason;
};

inline RecordSubject SubjectOf(const VenetoCaricaDetail& d) { return OrderSubject(true, d.orderNumber); }
inline RecordSubject SubjectOf(const VenetoCaricaSummary& s) { return OrderSubject(s.mandato, s.orderNumber); }
inline RecordSubject SubjectOf(const VenetoCaricaReversale& r) { return OrderSubject(false, r.orderNumber); }

struct VenetoCaricaLayouts {
    RecordLayout<VenetoCaricaSummary> mandatoSummary;
    RecordLayout<VenetoCaricaDetail> detail;
    RecordLayout<VenetoCaricaDetail> iban;
    RecordLayout<VenetoCaricaSummary> reversaleSummary;
    RecordLayout<VenetoCaricaReversale> reversaleDetail;
};

VenetoCaricaLayouts MakeVenetoCaricaLayouts(const VenetoCaricaVariant& variant);
std::vector<LayoutShape> ShapesOf(const VenetoCaricaLayouts& layouts);

// The writing step of a bank: every staged mandato into the mandati file,
// every staged reversale into the reversali file.
WriteOutcome WriteVenetoCarica(ListContext& context, const VenetoCaricaVariant& variant,
                               const VenetoCaricaLayouts& layouts);

// A bank's values with the record tables built from them.
struct VenetoCaricaMode {
    VenetoCaricaVariant variant;
    VenetoCaricaLayouts layouts;

    explicit VenetoCaricaMode(VenetoCaricaVariant values)
        : variant(std::move(values)), layouts(MakeVenetoCaricaLayouts(variant)) {}
};

// The postal-code and bank-code forms of the records: "3610" gives "36100",
// " 3610" gives "03610"; bank code " 306" gives "00306".
std::string PostalCodeField(std::string_view value);
std::string BankCodeField(std::string_view value);

}  // namespace bankexport
