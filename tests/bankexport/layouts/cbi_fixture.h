/*
 * Stages the host data shared by the mode 7 tests and starts the program on it. SetUp fills the
 * school and the payment-method table; a test then adds its lists and mandato rows to folder,
 * calls Run with the list numbers, and only after that reads the work file, the archive or
 * LogLines, because those are results of the run.
 */
#pragma once
// Mode "7" run through the real program in a host folder with one school and
// the bank's codes of the payment methods.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank_test_support.h"

namespace bank_test {

inline Row Mandato(const std::string& id, const std::string& codMov, const std::string& modPagam,
                   const std::string& abiIst = "03069") {
    // Codes and amounts are given short so that the padding shows in the records: CAB_IST 1234
    // comes out as 01234 and IMPORTO 100.5 as 0000000010050 cents.
    return {{"ID_MANDATO", id},
            {"ABI_IST", abiIst},
            {"CAB_IST", "1234"},
            {"NUM_CC_IST", "55"},
            {"COD_MOV", codMov},
            {"DATA_EMISSIONE", "20240310"},
            {"DATA_VALUTA", "20240315"},
            {"IMPORTO", "100.5"},
            {"MOD_PAGAM", modPagam},
            {"ID_ANAGRAFICA", "1"},
            {"COD_FISC_BEN", "RSSMRA80A01H501U"},
            {"PIVA_BEN", "01234567890"},
            {"RAG_SOC_BEN", "Mario Rossi"},
            {"INDIRIZZO_BEN", "Via Verdi 2"},
            {"CAP_BEN", "100"},
            {"COMUNE_BEN", "Roma"},
            {"ABI_BEN", "3069"},
            {"CAB_BEN", "3200"},
            {"NUM_CC_BEN", "1000123"},
            {"CIN_BEN", "X"},
            {"CIN_INT_BEN", "7"},
            {"SPR_STATO_BEN", "IT"},
            {"CAUSALE", "Rimborso"},
            {"DETTAGLIO_CAUSALE", "gita\r\nscolastica"}};
}

class CbiTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.SetSchool("RMIC00000X", "Istituto Comprensivo Prova", "80000000000");
        // Payment methods as the bank codes them: 1 transfer, 2 discarded, 3 cash.
        folder.modPagam.rows = {{{"ID_MPG", "1"}, {"COD_MPG_ALTER", "2"}},
                                {{"ID_MPG", "2"}, {"COD_MPG_ALTER", "5"}},
                                {{"ID_MPG", "3"}, {"COD_MPG_ALTER", "6"}}};
    }

    // Fits runs that leave exactly one log. The size check does not stop the test, so the empty
    // case returns before front() is called.
    std::vector<std::string> LogLines() {
        const std::vector<std::string> logs = folder.LogFiles();
        EXPECT_EQ(logs.size(), 1u);
        if (logs.empty()) return {};
        return ReadRecords(folder.LogDir() + "/" + logs.front());
    }

    test_support::ProgramResult Run(const std::string& lists) {
        return folder.Run("7", {"--lists", lists, "--id", "AB1", "--id2", "SUPPORTO 1"});
    }

    BankFolder folder;
};

}  // namespace bank_test
