#pragma once
// An archive in a test's own folder, opened with a fresh component that asks
// its questions to a scripted Ui.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "shared/zip.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

class ZipTest : public ::testing::Test {
protected:
    std::string Archive() const { return dir.File("out.zip"); }
    // Opens the archive with a fresh component.
    std::unique_ptr<shared::TZip> Open(const std::string& path) {
        auto zip = std::make_unique<shared::TZip>(ui);
        zip->SetShowProgressDialog(false);
        zip->SetZipFileName(path);
        return zip;
    }
    test_support::TempDir dir;
    test_support::ScriptedUi ui;
};
