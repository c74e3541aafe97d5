#pragma once
// The folders the delivery tests work in: the order files in "work" (the
// current folder), an empty or earlier-filled destination in "dest".
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "bankexport/packaging.h"
#include "support/file_faults.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace bankexport {

class PackagingTest : public ::testing::Test {
protected:
    void SetUp() override {
        temp.MakeDir("work");
        temp.MakeDir("dest");
        temp.Write("work/ReMa0001.txt", "uno\r\n");
        temp.Write("work/ReMa0002.txt", "due\r\n");
        cwd = std::make_unique<test_support::ScopedCurrentDir>(temp.File("work"));
    }

    std::string Dest() const { return temp.File("dest") + "/"; }

    test_support::TempDir temp;
    std::unique_ptr<test_support::ScopedCurrentDir> cwd;
    test_support::ScriptedUi ui;
};

// The destination of every mode holds an earlier delivery: the mode's archive,
// or earlier copies of the two files.
class FailedDeliveryTest : public PackagingTest {
protected:
    std::map<std::string, std::string> PlantEarlier(const BankMode& mode) {
        std::map<std::string, std::string> earlier;
        if (mode.delivery == Delivery::CopyToFolder) {
            earlier["ReMa0001.txt"] = "copia precedente 1";
            earlier["ReMa0002.txt"] = "copia precedente 2";
        } else {
            earlier[std::string(mode.archiveName)] = "archivio precedente";
        }
        earlier["appunti.txt"] = "dell'utente";
        for (const auto& [name, bytes] : earlier) temp.Write("dest/" + name, bytes);
        return earlier;
    }
    std::map<std::string, std::string> DestContents() const {
        std::map<std::string, std::string> contents;
        for (const std::string& name : test_support::NamesIn(temp.File("dest"))) contents[name] = temp.Read("dest/" + name);
        return contents;
    }
};

}  // namespace bankexport
