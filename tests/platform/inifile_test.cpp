// INI files as the platform's TIniFile reads and writes them.
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/settings/inifile.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

using test_support::TempDir;

// Puts small INI files in a temporary folder, reads or changes them through IniFile, and compares
// single values or the whole file byte for byte. This text feeds two of the tests and mixes
// comments, blanks around the equals sign, a quoted value, an empty one and a byte outside ASCII.
// On disk à is the one byte \xE0, while callers see UTF-8, so text is converted both ways unless
// IniEncoding::Utf8 is given.
const char kBancaIni[] =
    "; impostazioni della banca\r\n"
    "[Banca]\r\n"
    "Codice = 03069 \r\n"
    "Nome=\"Banca d'Italia\"\r\n"
    "Vuota=\r\n"
    "Numero=  42\r\n"
    "Sede=Citt\xE0\r\n"
    "\r\n"
    "[Altro]\r\n"
    "; commento\r\n"
    "chiave=valore\r\n";

TEST(IniFile, ReadsWithoutRegardToCase) {
    TempDir dir;
    const IniFile ini(dir.Write("Banca.ini", kBancaIni));
    // The blanks on both sides of the value are dropped; the leading zero stays because the value
    // is text.
    EXPECT_EQ(ini.ReadString("banca", "CODICE", "x"), "03069");
    EXPECT_EQ(ini.ReadString("Banca", "Nome", "x"), "Banca d'Italia");
    // A key with nothing after the equals sign exists and is empty, so the default is not used.
    EXPECT_EQ(ini.ReadString("Banca", "Vuota", "x"), "");
    EXPECT_EQ(ini.ReadString("Banca", "Sede", "x"), "Città");
    EXPECT_EQ(ini.ReadString("Banca", "Manca", "x"), "x");
    EXPECT_EQ(ini.ReadString("Manca", "Codice", "x"), "x");
    EXPECT_EQ(ini.ReadString("Altro", "; commento", "x"), "x");
    EXPECT_EQ(ini.ReadInteger("Banca", "Numero", -1), 42);
    // Text that is not a number gives the default, not an exception.
    EXPECT_EQ(ini.ReadInteger("Banca", "Nome", -1), -1);
    EXPECT_TRUE(ini.SectionExists("ALTRO"));
    EXPECT_FALSE(ini.SectionExists("Nessuna"));
    EXPECT_TRUE(ini.ValueExists("Banca", "vuota"));
    EXPECT_FALSE(ini.ValueExists("Banca", "Manca"));
}

TEST(IniFile, MissingFileReadsAsEmptyAndWriteCreatesIt) {
    TempDir dir;
    IniFile ini(dir.File("nuovo.ini"));
    EXPECT_EQ(ini.ReadString("Banca", "Codice", "d"), "d");
    // Reading leaves no file behind; the first WriteString creates it.
    EXPECT_FALSE(dir.Exists("nuovo.ini"));
    ini.WriteString("Banca", "Codice", "Città €");
    ini.WriteString("Banca", "Id", "A1");
    EXPECT_EQ(dir.Read("nuovo.ini"), "[Banca]\r\nCodice=Citt\xE0 \x80\r\nId=A1\r\n");
    EXPECT_EQ(IniFile(dir.File("nuovo.ini")).ReadString("banca", "codice", ""), "Città €");
}

TEST(IniFile, WriteKeepsEverythingElseAsItWas) {
    TempDir dir;
    const std::string path = dir.Write("Banca.ini", kBancaIni);
    IniFile ini(path);
    ini.WriteString("BANCA", "codice", "12345");  // existing key: its own spelling stays
    ini.WriteString("Banca", "Nuova", "n");       // new key: after the last value of the section
    ini.WriteString("Terza", "k", "v\r\nx=y");    // new section at the end; no line break inside a value
    EXPECT_EQ(dir.Read("Banca.ini"),
              "; impostazioni della banca\r\n"
              "[Banca]\r\n"
              "Codice=12345\r\n"
              "Nome=\"Banca d'Italia\"\r\n"
              "Vuota=\r\n"
              "Numero=  42\r\n"
              "Sede=Citt\xE0\r\n"
              "Nuova=n\r\n"
              "\r\n"
              "[Altro]\r\n"
              "; commento\r\n"
              "chiave=valore\r\n"
              "\r\n"
              "[Terza]\r\n"
              "k=v  x=y\r\n");
    const IniFile reread(path);
    EXPECT_EQ(reread.ReadString("terza", "K", ""), "v  x=y");
    // Written as it came, "v\r\nx=y" would have added a line and made x a key of its own; each of
    // the two line-end characters becomes a blank instead.
    EXPECT_FALSE(reread.ValueExists("Terza", "x"));
}

TEST(IniFile, UnwritableFileIsAFileError) {
    TempDir dir;
    IniFile ini(dir.File("missing/Banca.ini"));
    // The constructor accepts a path in a folder that is not there; only the write fails.
    EXPECT_THROW(ini.WriteString("Banca", "Codice", "1"), FileError);
}

TEST(IniFile, Utf8Files) {
    TempDir dir;
    const IniFile ini(dir.Write("conf.ini", "[S]\nPath=/opt/città\n"), IniEncoding::Utf8);
    EXPECT_EQ(ini.ReadString("s", "path", ""), "/opt/città");
}

}  // namespace
}  // namespace platform
