#pragma once
// The export driver through the real program in batch mode: a working folder
// with list 12 holding one mandato.
#include <gtest/gtest.h>

#include <string>

#include "bank_test_support.h"

namespace bank_test {

inline Row Mandato(const std::string& id, const std::string& codMov) {
    return {{"ID_MANDATO", id}, {"ESERCIZIO_FIN", "2024"}, {"COD_MOV", codMov}, {"IMPORTO", "10"}};
}

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class ExportDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.AddList(12, TodayPacketDate(), {1}, {});
        folder.mandati.rows = {Mandato("1", "41")};
    }

    // Nothing was written anywhere: no order file, no delivery, no saved identifiers.
    void ExpectNothingWritten() {
        for (const std::string& name : BankFolder::FilesIn(folder.Temp().File("work"))) {
            EXPECT_EQ(name.find("ReMa"), std::string::npos) << name;
        }
        EXPECT_TRUE(folder.DestFiles().empty());
        EXPECT_TRUE(BankFolder::FilesIn(folder.InstallDir() + "usr/zel/xba").empty());
    }

    BankFolder folder;
};

}  // namespace bank_test
