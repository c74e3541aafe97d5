// The settings files that come with sendflows and the values read from one
// (service_settings_*_test.cpp: where each system looks for them, which one
// is read).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sendflows/service_settings.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/text_forms.h"

namespace sendflows {
namespace {

// The file the package installs in /etc, and the sample, keep the built-in
// values: an installation behaves as before until its administrator sets one.
TEST(ServiceSettingsPlaces, TheInstalledFileAndTheSampleHoldTheBuiltInValues) {
    const ServiceSettings builtIn;
    for (const char* file : {"packaging/sendflows.ini", "samples/sendflows/sendflows.ini"}) {
        SCOPED_TRACE(file);
        const ServiceSettings read = LoadServiceSettings(test_support::SourcePath(file));
        EXPECT_EQ(read.productionBaseUrl, builtIn.productionBaseUrl);
        EXPECT_EQ(read.testBaseUrl, builtIn.testBaseUrl);
        EXPECT_EQ(read.caFile, "");
        EXPECT_EQ(read.revocation, RevocationCheck::Tolerant);
        EXPECT_EQ(read.limits.connectSeconds, builtIn.limits.connectSeconds);
        EXPECT_EQ(read.limits.idleSeconds, builtIn.limits.idleSeconds);
        EXPECT_EQ(read.limits.maxAnswerBytes, builtIn.limits.maxAnswerBytes);
        EXPECT_EQ(read.limits.minBytesPerSecond, builtIn.limits.minBytesPerSecond);
        EXPECT_EQ(read.limits.slowSeconds, builtIn.limits.slowSeconds);
        EXPECT_EQ(read.developerFolder, "");
    }
}

// Saved with a byte-order mark, as Windows editors offer, the file is read as
// it is without one.
TEST(ServiceSettingsFile, EveryFormAnEditorSavesGivesTheSameValues) {
    test_support::TempDir dir;
    const std::string ca = dir.Write("autorità.pem", "certificati");
    const std::string text = "; prove\r\n[Servizio]\r\nProduzione=https://prova.example/rest/\r\n"
                             "Collaudo=https://collaudo.example/rest/\r\nCertificatiCA=" + ca +
                             "\r\nTimeoutConnessione=7\r\nRispostaMassimaKB=16\r\n[Console]\r\nCartellaFile=/dati/€\r\n"
                             "[Sviluppo]\r\nScuola=ZZEE00000X\r\n";
    for (const test_support::TextForm& form : test_support::TextForms(text, platform::TextEncoding::Windows1252)) {
        SCOPED_TRACE(form.name);
        const ServiceSettings read = LoadServiceSettings(dir.Write("sendflows.ini", form.bytes));
        EXPECT_EQ(read.productionBaseUrl, "https://prova.example/rest/");
        EXPECT_EQ(read.testBaseUrl, "https://collaudo.example/rest/");
        EXPECT_EQ(read.caFile, ca);
        EXPECT_EQ(read.limits.connectSeconds, 7);
        EXPECT_EQ(read.limits.maxAnswerBytes, 16u * 1024);
        EXPECT_EQ(read.consoleFileFolder, "/dati/€");
        EXPECT_EQ(read.developer.school, "ZZEE00000X");
    }
}

// A file read that holds none of the sections, or no text, would leave every
// key at its built-in value: the production address, the system's
// authorities only. One of the sections alone is a file that says something.
TEST(ServiceSettingsFile, AFileThatSaysNothingIsAnErrorNamingIt) {
    const struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    } refused[] = {
        {"empty", "", "nessuna delle sezioni [Servizio], [Console] e [Sviluppo]"},
        {"a mark alone", "\xEF\xBB\xBF", "nessuna delle sezioni [Servizio], [Console] e [Sviluppo]"},
        {"comments only", "; [Servizio]\r\n;Collaudo=https://collaudo.example/\r\n",
         "nessuna delle sezioni [Servizio], [Console] e [Sviluppo]"},
        {"a section of another name", "[Service]\r\nCollaudo=https://collaudo.example/\r\n",
         "nessuna delle sezioni [Servizio], [Console] e [Sviluppo]"},
        {"keys without a section", "Collaudo=https://collaudo.example/\r\n",
         "nessuna sezione \"[...]\" (la riga 1 non è un commento)"},
        {"UTF-16 without its mark", test_support::Utf16Bytes("[Servizio]\r\n", false), "carattere NUL alla riga 1"},
        {"UTF-16 cut short", "\xFE\xFF" + test_support::Utf16Bytes("[Servizio]\r\n", true).substr(1),
         "testo UTF-16 con un numero dispari di byte"},
    };
    test_support::TempDir dir;
    const std::string file = dir.File("sendflows.ini");
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        dir.Write("sendflows.ini", c.bytes);
        try {
            LoadServiceSettings(file);
            ADD_FAILURE() << "read";
        } catch (const SettingsError& e) {
            EXPECT_EQ(std::string(e.what()), "Impossibile leggere il file delle impostazioni \"" + file + "\": " + c.reason);
        }
    }
    for (const char* alone : {"[Console]\r\n", "[sviluppo]\r\nScuola=X\r\n", "[SERVIZIO]\r\n"}) {
        dir.Write("sendflows.ini", alone);
        EXPECT_EQ(LoadServiceSettings(file).productionBaseUrl, kDefaultProductionBaseUrl) << alone;
    }
}

TEST(ServiceSettingsValues, TheRevocationCheckIsTolerantUnlessTheFileSaysRigoroso) {
    test_support::TempDir dir;
    struct Case {
        const char* line;
        RevocationCheck check;
    } cases[] = {
        {"", RevocationCheck::Tolerant},
        {"ControlloRevoca=\r\n", RevocationCheck::Tolerant},
        {"ControlloRevoca=tollerante\r\n", RevocationCheck::Tolerant},
        {"ControlloRevoca=rigoroso\r\n", RevocationCheck::Strict},
        {"ControlloRevoca=Rigoroso\r\n", RevocationCheck::Strict},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string file = dir.Write("sendflows.ini", std::string("[Servizio]\r\n") + c.line);
        EXPECT_EQ(LoadServiceSettings(file).revocation, c.check);
    }
    const std::string file = dir.Write("sendflows.ini", "[Servizio]\r\nControlloRevoca=nessuno\r\n");
    EXPECT_THAT([&] { LoadServiceSettings(file); },
                testing::ThrowsMessage<SettingsError>(
                    testing::StrEq("Valore non valido per ControlloRevoca in " + file + ": serve tollerante o rigoroso")));
}

}  // namespace
}  // namespace sendflows
