// INI files as the platform's TIniFile reads and writes them.
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/settings/inifile.h"
#include "support/temp_dir.h"
#include "support/text_forms.h"

namespace platform {
namespace {

using test_support::TempDir;
using test_support::Utf16Bytes;

// Exercises IniFile through files in a temporary folder: a test writes bytes, loads them by path
// and encoding, then checks the values returned or the exact bytes a WriteString leaves on disk.
// Reads go from raw bytes to decoded text to a lookup by section and key, and errors in the text
// surface as IniTextError from the constructor, before any value can be asked for. The array below
// is shared by the plain read test and the rewrite test, so a change to its bytes must be carried
// into the expectations of both.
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
    // Blanks around the key and the value are dropped: the line "Codice = 03069 " yields "03069",
    // leading zero kept because the value stays text.
    EXPECT_EQ(ini.ReadString("banca", "CODICE", "x"), "03069");
    // The enclosing double quotes go, the apostrophe inside stays.
    EXPECT_EQ(ini.ReadString("Banca", "Nome", "x"), "Banca d'Italia");
    // A key that is present but empty answers "", not the default; the default is for a missing
    // key or section, as the "Manca" lines show.
    EXPECT_EQ(ini.ReadString("Banca", "Vuota", "x"), "");
    // The byte E0 is "à" in Windows-1252, the encoding used when the constructor is given none,
    // and comes out as UTF-8.
    EXPECT_EQ(ini.ReadString("Banca", "Sede", "x"), "Città");
    EXPECT_EQ(ini.ReadString("Banca", "Manca", "x"), "x");
    EXPECT_EQ(ini.ReadString("Manca", "Codice", "x"), "x");
    EXPECT_EQ(ini.ReadString("Altro", "; commento", "x"), "x");
    EXPECT_EQ(ini.ReadInteger("Banca", "Numero", -1), 42);
    // Text that is no number gives the caller's default instead of an error.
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
    // Neither opening a missing file nor reading from it creates it; the first write does.
    EXPECT_FALSE(dir.Exists("nuovo.ini"));
    ini.WriteString("Banca", "Codice", "Città €");
    ini.WriteString("Banca", "Id", "A1");
    // The file is read while ini is still alive, so each WriteString must have saved by the time
    // it returns. On disk "à" is the single byte E0 and "€" the single byte 80.
    EXPECT_EQ(dir.Read("nuovo.ini"), "[Banca]\r\nCodice=Citt\xE0 \x80\r\nId=A1\r\n");
    // A second object reads from the disk, so this proves the round trip and not merely what ini
    // holds in memory.
    EXPECT_EQ(IniFile(dir.File("nuovo.ini")).ReadString("banca", "codice", ""), "Città €");
}

TEST(IniFile, WriteKeepsEverythingElseAsItWas) {
    TempDir dir;
    const std::string path = dir.Write("Banca.ini", kBancaIni);
    IniFile ini(path);
    ini.WriteString("BANCA", "codice", "12345");  // existing key: its own spelling stays
    ini.WriteString("Banca", "Nuova", "n");       // new key: after the last value of the section
    ini.WriteString("Terza", "k", "v\r\nx=y");    // new section at the end; no line break inside a value
    // Only the line written is respelled: "Codice = 03069 " becomes "Codice=12345", while "Numero=
    // 42" keeps its blanks and Nome its quotes. The new key goes before the blank line that closes
    // its section, and a blank line is put ahead of the new section.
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
    // CR and LF each turned into a space, giving "v  x=y" with two blanks. Had the break been
    // kept, "x=y" would now be a key of its own.
    EXPECT_FALSE(reread.ValueExists("Terza", "x"));
}

TEST(IniFile, UnwritableFileIsAFileError) {
    TempDir dir;
    // The folder "missing" does not exist. Constructing is still fine, as for any absent file; the
    // error belongs to the write, which does not create folders.
    IniFile ini(dir.File("missing/Banca.ini"));
    EXPECT_THROW(ini.WriteString("Banca", "Codice", "1"), FileError);
}

TEST(IniFile, Utf8Files) {
    TempDir dir;
    // Without the encoding argument the two UTF-8 bytes of "à" would be read as two Windows-1252
    // characters. Lines ended by LF alone are accepted.
    const IniFile ini(dir.Write("conf.ini", "[S]\nPath=/opt/città\n"), IniEncoding::Utf8);
    EXPECT_EQ(ini.ReadString("s", "path", ""), "/opt/città");
}

// Whatever form an editor saved the file in, the values read are the same; a
// file of either encoding may carry any of the marks.
TEST(IniFile, EveryFormAnEditorSavesReadsTheSame) {
    const char kText[] =
        "; impostazioni\r\n"
        "[Banca]\r\n"
        "Codice = 03069 \r\n"
        "Nome=\"Banca d'Italia\"\r\n"
        "Sede=Città €\r\n"
        "\r\n"
        "[Altro]\r\n"
        "chiave=valore\r\n";
    TempDir dir;
    for (const IniEncoding encoding : {IniEncoding::Windows1252, IniEncoding::Utf8}) {
        for (const test_support::TextForm& form : test_support::TextForms(kText, encoding)) {
            SCOPED_TRACE(form.name);
            // Each form overwrites the same file, so a new IniFile is needed for every pass.
            const IniFile ini(dir.Write("forma.ini", form.bytes), encoding);
            EXPECT_EQ(ini.ReadString("banca", "codice", "x"), "03069");
            EXPECT_EQ(ini.ReadString("Banca", "Nome", "x"), "Banca d'Italia");
            EXPECT_EQ(ini.ReadString("Banca", "Sede", "x"), "Città €");
            EXPECT_EQ(ini.ReadString("Altro", "chiave", "x"), "valore");
        }
    }
    // UTF-16 carries what Windows-1252 lacks, pairs of surrogates included.
    const IniFile wide(dir.Write("wide.ini", "\xFE\xFF" + Utf16Bytes("[S]\nK=λ 𝄞\n", true)));
    // The mark decides over the default Windows-1252: "𝄞" (U+1D11E) is stored as the pair D834
    // DD1E and must come back as one character.
    EXPECT_EQ(wide.ReadString("S", "K", ""), "λ 𝄞");
}

TEST(IniFile, BytesThatAreNotTextAreAnErrorNamingTheFile) {
    const std::string lone = Utf16Bytes("[S]\r\nK=", false);
    const struct Case {
        const char* what;
        std::string bytes;
        // Applies to bytes without a mark; a mark overrides it, so the case with the UTF-8 mark is
        // judged as UTF-8 although Windows1252 is passed.
        IniEncoding encoding;
        const char* reason;
    } cases[] = {
        {"UTF-16 of an odd number of bytes", "\xFF\xFE" + Utf16Bytes("[S]", false) + "x", IniEncoding::Windows1252,
         "testo UTF-16 con un numero dispari di byte"},
        {"a high surrogate before another character", "\xFF\xFE" + lone + std::string("\x00\xD8x\x00", 4),
         IniEncoding::Windows1252, "testo UTF-16 non valido (surrogato senza la sua coppia) alla riga 2"},
        {"a high surrogate at the end", "\xFF\xFE" + lone + "\x3D\xD8", IniEncoding::Windows1252,
         "testo UTF-16 non valido (surrogato senza la sua coppia) alla riga 2"},
        {"a low surrogate alone, big-endian", "\xFE\xFF" + Utf16Bytes("[S]\n\nK=", true) + "\xDC\x01",
         IniEncoding::Utf8, "testo UTF-16 non valido (surrogato senza la sua coppia) alla riga 3"},
        {"a NUL character in UTF-16", "\xFF\xFE" + lone + std::string("\0\0", 2), IniEncoding::Windows1252,
         "carattere NUL alla riga 2"},
        {"UTF-16 without its mark", Utf16Bytes("[S]\r\n", false), IniEncoding::Windows1252, "carattere NUL alla riga 1"},
        {"a NUL byte after lines ended by CR, LF and CR LF", std::string("[S]\rA=1\nB=2\r\nK=a\0b", 18),
         IniEncoding::Windows1252, "carattere NUL alla riga 4"},
        {"a NUL byte in UTF-8", std::string("[S]\n\0", 5), IniEncoding::Utf8, "carattere NUL alla riga 2"},
        {"invalid UTF-8 after its mark", "\xEF\xBB\xBF[S]\nK=citt\xE0\n", IniEncoding::Windows1252,
         "testo UTF-8 non valido alla riga 2"},
        {"invalid UTF-8 in a UTF-8 file", "[S]\r\nK=\xC0\xAF\r\n", IniEncoding::Utf8, "testo UTF-8 non valido alla riga 2"},
        {"values without a section", "; commento\r\nCodice=1\r\n", IniEncoding::Windows1252,
         "nessuna sezione \"[...]\" (la riga 2 non è un commento)"},
        {"text without a section, in UTF-16", "\xFF\xFE" + Utf16Bytes("\r\nBanca\r\n", false), IniEncoding::Utf8,
         "nessuna sezione \"[...]\" (la riga 2 non è un commento)"},
    };
    TempDir dir;
    const std::string path = dir.File("guasto.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("guasto.ini", c.bytes);
        try {
            // The whole text is checked here, in the constructor; no read is needed to provoke the
            // error.
            IniFile ini(path, c.encoding);
            ADD_FAILURE() << "read";
        } catch (const IniTextError& e) {
            EXPECT_EQ(std::string(e.what()), "Impossibile leggere il file delle impostazioni \"" + path + "\": " + c.reason);
        }
    }
}

// A file that says nothing is a file of no values, as a missing one.
TEST(IniFile, BlankLinesAndCommentsAloneReadAsEmpty) {
    TempDir dir;
    for (const std::string& bytes : {std::string(), std::string("\xEF\xBB\xBF"), std::string("\xFF\xFE"),
                                     std::string("; solo commenti\r\n\r\n  ; rientrato\r\n"),
                                     "\xFE\xFF" + Utf16Bytes("; commento\n", true)}) {
        const IniFile ini(dir.Write("vuoto.ini", bytes));
        // No nameless section may be made up for lines that stand before any header.
        EXPECT_FALSE(ini.SectionExists("")) << bytes;
        EXPECT_EQ(ini.ReadString("", "; commento", "x"), "x");
    }
}

// Whatever form the file was read in, it is written as the host's programs
// write it: Windows-1252, no mark, CR LF; a character that code page lacks is
// refused, never written as "?".
TEST(IniFile, ARewriteTakesTheHostsFormAndLosesNoCharacter) {
    TempDir dir;
    const std::string path =
        dir.Write("Banca.ini", "\xFF\xFE" + Utf16Bytes("; nota\n[Dati2]\nIdentificativo=1\n[Dati7]\nIdentificativoEnte=Città\n", false));
    IniFile ini(path);
    ini.WriteString("Dati2", "Identificativo", "12345");
    // One changed value rewrites the whole file: the mark is gone, and every LF, even on untouched
    // lines, is now CR LF.
    EXPECT_EQ(dir.Read("Banca.ini"), "; nota\r\n[Dati2]\r\nIdentificativo=12345\r\n[Dati7]\r\nIdentificativoEnte=Citt\xE0\r\n");

    const std::string before = dir.Read("Banca.ini");
    try {
        ini.WriteString("Dati7", "Identificativo", "Λ1");
        ADD_FAILURE() << "written";
    } catch (const IniTextError& e) {
        EXPECT_EQ(std::string(e.what()), "Impossibile salvare il file \"" + path +
                                             "\": la riga \"Identificativo=Λ1\" contiene caratteri che la codifica "
                                             "Windows-1252 non ha");
    }
    EXPECT_EQ(dir.Read("Banca.ini"), before);
    // The refused value must not linger in memory either, where reads would return it though the
    // file never held it. The longer key "IdentificativoEnte" in the same section must not match.
    EXPECT_FALSE(ini.ValueExists("Dati7", "Identificativo"));

    // A line of the file itself that the code page cannot hold stops any rewrite.
    const std::string wide = "\xFE\xFF" + Utf16Bytes("[Dati2]\r\n; 𝄞\r\n", true);
    dir.Write("Banca.ini", wide);
    // Reading such a file works, and the value written below is plain ASCII; the write fails
    // because the comment line would have to be saved again with it.
    IniFile withComment(path);
    EXPECT_THROW(withComment.WriteString("Dati2", "Identificativo", "1"), IniTextError);
    EXPECT_EQ(dir.Read("Banca.ini"), wide);
}

}  // namespace
}  // namespace platform
