#pragma once
// The final-accounts package built from a working folder holding the six
// regenerated files ("<name> nuovo"), into a destination folder of its own.
#include <gtest/gtest.h>

#include <string>

#include "miurexport/export_state.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace mx_test {

inline const char* const kPackage[] = {"c_testata.txt", "c_sdcont.txt", "c_modk.txt",
                                       "c_modm.txt",    "c_modle.txt",  "c_modlu.txt"};

class FinalAccountsArchive : public ::testing::Test {
protected:
    FinalAccountsArchive() : inWork_(work.Path()) {
        for (const char* name : kPackage) work.Write(name, std::string(name) + " nuovo\r\n");
        state.CartellaDestinazione = dest.Path() + "/";
        state.EsercizioFinanziario = 2011;
    }

    test_support::TempDir work;
    test_support::TempDir dest;
    miurexport::ExportState state;
    test_support::ScriptedUi ui;

private:
    test_support::ScopedCurrentDir inWork_;
};

}  // namespace mx_test
