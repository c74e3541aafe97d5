// The archive component against real archives, checked with libzip itself.
#include "shared/zip.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <cerrno>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/files/paths.h"
#include "shared/zip_errors.h"
#include "shared/zip_member_names.h"
#include "shared/zip_paths.h"
#include "support/scripted_ui.h"
#include "zip_fixture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using shared::TZip;
using shared::ZipException;
using test_support::ScriptedUi;
using test_support::TempDir;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Runs the archive component on real files in a temporary folder, with libzip as the independent
// writer and reader. WriteArchive builds input archives, byte edits turn them into ones libzip
// would not write, and ReadMembers reads results back. The component's tests share one path:
// naming the archive opens or creates it, then a file list or folder is set, and Add, Delete or
// Extract returns how many members it handled. A successful run empties the list, so it is set
// again before the next one; a refusal keeps it. The last tests check the name, path and
// temporary-file helpers alone.
const std::string kEmptyArchive("PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22);

// Member name -> content, read with libzip (also checks every CRC).
std::map<std::string, std::string> ReadMembers(const std::string& path) {
    int code = 0;
    // ZIP_CHECKCONS makes libzip compare the headers with each other on opening, so an archive
    // with contradicting records fails here.
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    EXPECT_NE(archive, nullptr) << "libzip error " << code << " on " << path;
    std::map<std::string, std::string> members;
    // A fatal assertion is not allowed in a function that returns a value, so the null archive
    // needs its own way out.
    if (!archive) return members;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st);
        // libzip stores a member that deflate would not shrink.
        EXPECT_TRUE(st.comp_method == ZIP_CM_DEFLATE || st.comp_method == ZIP_CM_STORE) << st.name;
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        std::string data(st.size, '\0');
        EXPECT_EQ(zip_fread(file, data.data(), st.size), static_cast<zip_int64_t>(st.size));
        zip_fclose(file);
        // Checked before storing, because the map would silently keep one of two members with the
        // same name.
        EXPECT_EQ(members.count(st.name), 0u) << "duplicate member " << st.name;
        members[st.name] = data;
    }
    // Closes the archive without writing anything back.
    zip_discard(archive);
    return members;
}

// Builds an archive with libzip: stored members with any names, so that the
// component meets what other programs (or attackers) put in archives.
// The archive holds Unix mode bits whatever system the test runs on.
constexpr zip_uint32_t kUnixSymbolicLink = 0120777;
// The two flags have defaults, so tests can write a member as {name, data} and add the flags by
// position: {"link", target, true} is a symbolic link, {name, data, false, true} a stored file.
struct RawMember {
    std::string name;
    std::string data;
    bool symlink = false;
    bool stored = false;  // no compression, so that tests can find the data
};
// The fatal assertions in here leave this helper, not the test that called it, so after a failure
// the test goes on with whatever file is there.
void WriteArchive(const std::string& path, const std::vector<RawMember>& members, const std::string& comment = "") {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(archive, nullptr);
    for (const RawMember& m : members) {
        // With the last argument 0 libzip neither copies nor frees the bytes. They must stay alive
        // until zip_close, which they do because the caller owns the members.
        zip_source_t* source = zip_source_buffer(archive, m.data.data(), m.data.size(), 0);
        // ZIP_FL_ENC_RAW stores the name's bytes as given, without converting them, which the
        // tests with odd names depend on.
        const zip_int64_t index = zip_file_add(archive, m.name.c_str(), source, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0) << m.name;
        if (m.stored) zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        if (m.symlink) {
            // The Unix mode sits in the upper 16 bits of the external attributes, next to a mark
            // that the entry comes from Unix: 0120777 is 0xA1FF, so the value becomes 0xA1FF0000.
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             kUnixSymbolicLink << 16);
        }
    }
    if (!comment.empty()) {
        // The length field of an archive comment has 16 bits, so a comment of more than 65535
        // bytes would be cut by the cast.
        ASSERT_EQ(zip_set_archive_comment(archive, comment.data(), static_cast<zip_uint16_t>(comment.size())), 0);
    }
    // libzip writes the file at this point, so errors in reading the sources or writing the disk
    // appear here and not at the calls above.
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

// Names as the component shows them, with backslashes between folders; ReadMembers gives them as
// they are stored.
std::vector<std::string> ContentNames(const TZip& zip) {
    std::vector<std::string> names;
    for (const auto& info : zip.Contents()) names.push_back(info.FileName);
    return names;
}

// Overwrites two bytes in place, low byte first as zip records have them: 1001 (0x03E9) becomes E9
// 03. The string must already reach to at + 1.
void PutLe16(std::string& s, size_t at, uint16_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}
// The same for four bytes: 0x02014b50 becomes 50 4B 01 02, the "PK" signature of a central header.
void PutLe32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// One central file header naming "a.txt", followed by an end record that says
// this is disk `disk` of a spanned set holding the directory at offset 0.
std::string MultiDiskTail(uint16_t disk) {
    // A central header has 46 fixed bytes, followed by the name. Offset 28 holds the name's
    // length, 5 for "a.txt"; the fields left at zero describe an empty member.
    std::string header(46, '\0');
    PutLe32(header, 0, 0x02014b50);
    PutLe16(header, 28, 5);
    header += "a.txt";
    std::string end = kEmptyArchive;
    // Offsets 4 and 6 are the number of this disk and of the one where the directory starts, 8 and
    // 10 the entries on this disk and in total. Offset 12 is the directory's size, here 46 + 5 =
    // 51, and 16 its position.
    PutLe16(end, 4, disk);
    PutLe16(end, 6, disk);
    PutLe16(end, 8, 1);
    PutLe16(end, 10, 1);
    PutLe32(end, 12, static_cast<uint32_t>(header.size()));
    PutLe32(end, 16, 0);
    return header + end;
}


// --- opening ---------------------------------------------------------------

TEST_F(ZipTest, OpeningAMissingArchiveCreatesTheEmptyArchive) {
    auto zip = Open(Archive());
    // Naming a path that does not exist is enough to write the 22 bytes of an end record; no
    // member has to be added first.
    EXPECT_EQ(dir.Read("out.zip"), kEmptyArchive);
    EXPECT_THAT(zip->Contents(), IsEmpty());
    EXPECT_EQ(zip->EndRecord().Position, 0);
    EXPECT_EQ(zip->ZipFileName(), Archive());
}

TEST_F(ZipTest, OpeningAFileThatIsNoArchiveNamesIt) {
    // A text, an empty file, the bare signature of an end record without the rest, and 100000
    // bytes, more than the 65557 in which an end record with the longest comment must lie.
    const std::vector<std::string> notArchives = {"Questo non è un archivio.\r\n", "", "PK\x05\x06",
                                                  std::string(100000, 'x')};
    for (const std::string& bytes : notArchives) {
        const std::string path = dir.Write("testo.txt", bytes);
        try {
            Open(path);
            ADD_FAILURE() << "opened " << bytes.size() << " bytes";
        } catch (const ZipException& e) {
            EXPECT_EQ(std::string(e.what()), "\"" + path + "\"\nis not a valid Zip file.");
        }
        // An existing file is not turned into a new archive, even when it is empty; that is done
        // for a missing path.
        EXPECT_EQ(dir.Read("testo.txt"), bytes) << "the file must not change";
    }
}

TEST_F(ZipTest, AnEndRecordWithAnImpossibleDiskNumberIsNoArchive) {
    std::string bytes = kEmptyArchive;
    // Offset 4 is the number of this disk. A small number there, such as the 2 of a later test,
    // opens as a spanned archive.
    PutLe16(bytes, 4, 1001);
    const std::string path = dir.Write("strano.zip", bytes);
    EXPECT_THROW(Open(path), ZipException);
}

TEST_F(ZipTest, ABrokenCentralDirectoryIsReported) {
    // The end record promises one member, but the bytes before it are not a header.
    std::string bytes = std::string(46, 'x') + kEmptyArchive;
    // The end record starts behind the 46 filler bytes, so its offsets are counted from there. One
    // entry, 46 bytes of directory and the position 0 make it point exactly at the filler.
    PutLe16(bytes, 46 + 8, 1);
    PutLe16(bytes, 46 + 10, 1);
    PutLe32(bytes, 46 + 12, 46);
    const std::string path = dir.Write("rotto.zip", bytes);
    try {
        Open(path);
        ADD_FAILURE();
    } catch (const ZipException& e) {
        EXPECT_STREQ(e.what(), "Error reading CentralFileHeader.");
    }
    // A directory claimed larger than the file.
    PutLe32(bytes, 46 + 12, 4000);
    dir.Write("rotto.zip", bytes);
    EXPECT_THROW(Open(path), ZipException);
}

TEST_F(ZipTest, AMissingFolderIsAnInaccessibleDrive) {
    try {
        Open(dir.File("manca/out.zip"));
        ADD_FAILURE();
    } catch (const ZipException& e) {
        EXPECT_STREQ(e.what(), "Unable to access the selected drive!");
    }
    // The missing folder is not created along the way.
    EXPECT_FALSE(dir.Exists("manca"));
}

TEST_F(ZipTest, AnArchiveThatCannotBeCreatedIsReported) {
    const std::string path = dir.File(std::string(300, 'n') + ".zip");  // longer than a file name may be
    try {
        Open(path);
        ADD_FAILURE();
    } catch (const ZipException& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to create \n\"" + path + "\"");
    }
}

TEST_F(ZipTest, TheEndRecordIsFoundBehindALongComment) {
    // The end record has 22 bytes before its comment, so it must be searched for from the end of
    // the file. The longest case puts it 65513 + 22 = 65535 bytes before the end.
    for (size_t length : {size_t{1}, size_t{65000}, size_t{65513}}) {
        const std::string path = dir.File("commento" + std::to_string(length) + ".zip");
        WriteArchive(path, {{"a.txt", "uno"}, {"b.txt", "due"}}, std::string(length, 'c'));
        auto zip = Open(path);
        EXPECT_THAT(ContentNames(*zip), ElementsAre("a.txt", "b.txt")) << length;
        EXPECT_EQ(zip->Comment().size(), length);
    }
}

TEST_F(ZipTest, ContentsShowFoldersWithBackslashesAndKeepTheHeader) {
    WriteArchive(Archive(), {{"cartella/dentro.txt", "abc"}, {"fuori.txt", ""}});
    auto zip = Open(Archive());
    ASSERT_THAT(ContentNames(*zip), ElementsAre("cartella\\dentro.txt", "fuori.txt"));
    const shared::TFileInfo& first = zip->Contents()[0];
    EXPECT_EQ(first.UncompressedSize, 3u);
    EXPECT_EQ(first.Crc32, 0x352441C2u);  // CRC-32 of "abc"
    EXPECT_FALSE(first.Encrypted);
}

TEST_F(ZipTest, BytesInFrontOfTheArchiveDoNotMatter) {
    WriteArchive(Archive(), {{"a.txt", "uno"}});
    // The positions stored in the archive still count from its old start, so each is now 1000 too
    // low and has to be corrected when the directory is read.
    const std::string withPrefix = std::string(1000, '\0') + dir.Read("out.zip");
    const std::string path = dir.Write("prefisso.zip", withPrefix);
    EXPECT_THAT(ContentNames(*Open(path)), ElementsAre("a.txt"));
}

// --- adding ----------------------------------------------------------------

TEST_F(ZipTest, AddStoresEachFileUnderItsBareName) {
    const std::string first = dir.Write("dati/c_sdcont.txt", "riga 1|\r\n");
    const std::string second = dir.Write("dati/c_testata.txt", std::string(200000, 'z'));
    auto zip = Open(Archive());
    zip->SetFileList({first, second});
    EXPECT_EQ(zip->Add(), 2);
    // A successful run empties the list, so the next one needs its own.
    EXPECT_THAT(zip->FileList(), IsEmpty());
    EXPECT_THAT(ContentNames(*zip), ElementsAre("c_sdcont.txt", "c_testata.txt"));

    const auto members = ReadMembers(Archive());
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members.at("c_sdcont.txt"), "riga 1|\r\n");
    EXPECT_EQ(members.at("c_testata.txt"), std::string(200000, 'z'));
    EXPECT_LT(fs::file_size(Archive()), 10000u) << "members are compressed";
}

TEST_F(ZipTest, AddTakesRelativeNamesFromTheCurrentFolder) {
    dir.Write("mpaent.txt", "x|");
    // The archive is also given by a relative name, so both it and the file to add depend on this
    // folder.
    test_support::ScopedCurrentDir inWorkingFolder(dir.Path());
    auto zip = Open("flusso.zip");
    zip->SetFileList({"mpaent.txt"});
    EXPECT_EQ(zip->Add(), 1);
    EXPECT_EQ(ReadMembers(dir.File("flusso.zip")).at("mpaent.txt"), "x|");
}

TEST_F(ZipTest, MembersCarryTheFilesModificationTime) {
    const std::string file = dir.Write("vecchio.txt", "v");
    // 400 days back, so that a member stamped with the time of adding could not pass.
    const fs::file_time_type when = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    fs::last_write_time(file, when);
    auto zip = Open(Archive());
    zip->SetFileList({file});
    zip->Add();

    zip_t* archive = zip_open(Archive().c_str(), ZIP_RDONLY, nullptr);
    ASSERT_NE(archive, nullptr);
    zip_stat_t st;
    ASSERT_EQ(zip_stat(archive, "vecchio.txt", 0, &st), 0);
    zip_discard(archive);
    // stat gives seconds since 1970, as libzip does; the clock of std::filesystem may count from
    // another start.
    struct stat fileStat {};
    ::stat(file.c_str(), &fileStat);
    EXPECT_NEAR(static_cast<double>(st.mtime), static_cast<double>(fileStat.st_mtime), 2.0);  // DOS time: 2 s steps
}

TEST_F(ZipTest, ReAddingReplacesTheMemberOfThatName) {
    const std::string file = dir.Write("c_modm.txt", "vecchio");
    const std::string other = dir.Write("c_modk.txt", "k");
    auto zip = Open(Archive());
    zip->SetFileList({file, other});
    zip->Add();

    dir.Write("c_modm.txt", "nuovo contenuto");
    // Another folder but the same bare name: the member to replace is found by name, not by the
    // path it once came from.
    const std::string sameNameElsewhere = dir.Write("altro/c_modk.txt", "k2");
    // A new component knows the two old members only from the archive on disk.
    auto again = Open(Archive());
    again->SetFileList({file, sameNameElsewhere});
    EXPECT_EQ(again->Add(), 2);
    const auto members = ReadMembers(Archive());
    EXPECT_EQ(members.size(), 2u);
    EXPECT_EQ(members.at("c_modm.txt"), "nuovo contenuto");
    EXPECT_EQ(members.at("c_modk.txt"), "k2");
    EXPECT_EQ(again->Contents().size(), 2u);
}

TEST_F(ZipTest, ReAddingLeavesOneMemberEvenWhenTheArchiveHeldDuplicates) {
    // libzip refuses two members of one name: rename the second in the bytes.
    WriteArchive(Archive(), {{"doppio.txt", "1"}, {"doppiX.txt", "2"}, {"resta.txt", "r"}});
    std::string bytes = dir.Read("out.zip");
    // The name stands in the local header and again in the central directory, and both must be
    // changed. Searching again from the same place is enough, since the name there no longer
    // matches.
    for (size_t at = bytes.find("doppiX.txt"); at != std::string::npos; at = bytes.find("doppiX.txt", at)) {
        bytes[at + 5] = 'o';
    }
    dir.Write("out.zip", bytes);
    const std::string file = dir.Write("doppio.txt", "3");
    auto zip = Open(Archive());
    ASSERT_EQ(zip->Contents().size(), 3u);
    // The file is listed twice and the archive already holds the name twice, yet a single member
    // with the new content must remain.
    zip->SetFileList({file, file});
    zip->Add();
    const auto members = ReadMembers(Archive());
    EXPECT_EQ(members.size(), 2u);
    EXPECT_EQ(members.at("doppio.txt"), "3");
}

TEST_F(ZipTest, AMissingFileToAddLeavesTheArchiveAsItWas) {
    const std::string present = dir.Write("c.txt", "c");
    auto zip = Open(Archive());
    zip->SetFileList({present});
    zip->Add();
    const std::string before = dir.Read("out.zip");

    // The file that exists comes first, so the run has something to add before it meets the
    // missing one; even so, nothing of it may stay in the archive.
    zip->SetFileList({dir.Write("d.txt", "d"), dir.File("manca.txt")});
    try {
        zip->Add();
        ADD_FAILURE();
    } catch (const ZipException& e) {
        EXPECT_THAT(e.what(), HasSubstr(dir.File("manca.txt")));
    }
    EXPECT_EQ(dir.Read("out.zip"), before);
}

TEST_F(ZipTest, CancelledAddLeavesTheArchiveByteForByte) {
    const std::string kept = dir.Write("primo.txt", "primo");
    auto zip = Open(Archive());
    zip->SetFileList({kept});
    zip->Add();
    const std::string before = dir.Read("out.zip");

    // Cancel at the first chance, after a member was written, and part-way
    // through a large member.
    const std::string big = dir.Write("grande.txt", std::string(3'000'000, 'g') + "fine");
    for (int checks : {0, 1, 5}) {
        ScriptedUi cancelling;
        cancelling.CancelProgressAfter(checks);
        // Built directly and not with Open, which turns the progress window off: cancelling goes
        // through that window.
        TZip withWindow(cancelling);
        withWindow.SetZipFileName(Archive());
        withWindow.SetFileList({big, kept});
        // A cancelled run returns 0 and not the number of files it had got through.
        EXPECT_EQ(withWindow.Add(), 0) << checks;
        EXPECT_TRUE(withWindow.Cancelled());
        EXPECT_EQ(cancelling.ProgressWindowsOpened(), 1);
        EXPECT_EQ(dir.Read("out.zip"), before) << "cancel after " << checks << " checks";
        // The list in memory must also still match the untouched file, without opening it again.
        EXPECT_THAT(ContentNames(withWindow), ElementsAre("primo.txt"));
    }
    std::vector<std::string> leftovers;
    // Looks for working files left beside the archive by the three cancelled runs.
    for (const auto& entry : fs::directory_iterator(dir.Path())) leftovers.push_back(entry.path().filename().string());
    EXPECT_THAT(leftovers, ::testing::UnorderedElementsAre("out.zip", "primo.txt", "grande.txt"));
}

TEST_F(ZipTest, TheProgressWindowShowsWaitThenTheFiles) {
    const std::string file = dir.Write("vidgest.txt", std::string(100000, 'v'));
    TZip zip(ui);
    zip.SetZipFileName(Archive());
    zip.SetFileList({file});
    EXPECT_EQ(zip.Add(), 1);
    EXPECT_FALSE(zip.Cancelled());
    EXPECT_EQ(ui.ProgressWindowsOpened(), 1);
    ASSERT_FALSE(ui.ProgressTexts().empty());
    EXPECT_EQ(ui.ProgressTexts().front(), "wait ...");
    EXPECT_THAT(ui.ProgressTexts(), ::testing::Contains("vidgest.txt"));
}

// --- refusals --------------------------------------------------------------

TEST_F(ZipTest, RefusalsShowTheirMessageAndKeepTheFileList) {
    const std::string file = dir.Write("a.txt", "a");
    const std::string noArchive =
        "A Zip file must be openned or created before\nAdding, Deleting or Extracting files.";
    const std::string multiDisk =
        "Cannot Add, Delete or Extract from a multiple disk Zip file...\n"
        "Merge this Zip file onto the hard disk before retrying.";
    // The file holds a directory and an end record but no member data, which is enough to open it
    // and then be refused.
    const std::string spanned = dir.Write("disco2.zip", MultiDiskTail(1));

    struct Case {
        std::string archive;
        std::vector<std::string> files;
        bool add;
        std::string message;
    };
    // Each row leaves out one condition: an archive, a file list, or an archive on one disk. The
    // flag chooses between Add and Delete, which give the same message.
    const std::vector<Case> cases = {
        {"", {file}, true, noArchive},
        {"", {file}, false, noArchive},
        {Archive(), {}, true, "No files have been selected."},
        {Archive(), {}, false, "No files have been selected."},
        {spanned, {file}, true, multiDisk},
        {spanned, {"a.txt"}, false, multiDisk},
    };
    for (const Case& c : cases) {
        ScriptedUi caseUi;
        TZip zip(caseUi);
        // An empty name in the table stands for a component that was never given an archive.
        if (!c.archive.empty()) zip.SetZipFileName(c.archive);
        const std::string before = c.archive.empty() ? "" : dir.Read(c.archive);
        zip.SetFileList(c.files);
        EXPECT_EQ(c.add ? zip.Add() : zip.Delete(), 0);
        ASSERT_EQ(caseUi.Messages().size(), 1u) << c.message;
        EXPECT_EQ(caseUi.Messages()[0].text, c.message);
        EXPECT_EQ(caseUi.Messages()[0].kind, platform::MsgKind::Information);
        // After a refusal the list stays, so the caller can correct the cause and run again.
        EXPECT_EQ(zip.FileList(), c.files);
        EXPECT_EQ(caseUi.ProgressWindowsOpened(), 0);
        if (!c.archive.empty()) {
            EXPECT_EQ(dir.Read(c.archive), before);
        }
    }
}

TEST_F(ZipTest, AMultiDiskArchiveOpensButIsNotExtracted) {
    const std::string spanned = dir.Write("disco2.zip", MultiDiskTail(2));
    auto zip = Open(spanned);
    // The directory can be read because the record says it lies on this disk; the refusal comes
    // when a member is needed.
    EXPECT_THAT(ContentNames(*zip), ElementsAre("a.txt"));
    EXPECT_EQ(zip->EndRecord().ThisDisk, 2);
    zip->SetExtractDir(dir.MakeDir("dest"));
    EXPECT_EQ(zip->Extract(), 0);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_THAT(ui.Messages()[0].text, HasSubstr("multiple disk"));
    EXPECT_TRUE(fs::is_empty(dir.File("dest")));
}

// --- deleting --------------------------------------------------------------

TEST_F(ZipTest, DeleteByFullPathRemovesTheMemberOfThatBareName) {
    const std::string modm = dir.Write("arch/c_modm.txt", "m");
    const std::string sdcont = dir.Write("arch/c_sdcont.txt", "s");
    auto zip = Open(Archive());
    zip->SetFileList({modm, sdcont});
    zip->Add();

    // The folder on disk plays no part: arch/c_modm.txt selects the member c_modm.txt.
    zip->SetFileList({modm});
    EXPECT_EQ(zip->Delete(), 1);
    EXPECT_THAT(zip->FileList(), IsEmpty());
    EXPECT_THAT(ContentNames(*zip), ElementsAre("c_sdcont.txt"));
    EXPECT_EQ(ReadMembers(Archive()).size(), 1u);

    // The regeneration of a model: delete, then add the same list again.
    dir.Write("arch/c_modm.txt", "m2");
    zip->SetFileList({modm});
    zip->Delete();
    zip->SetFileList({modm});
    zip->Add();
    EXPECT_EQ(ReadMembers(Archive()).at("c_modm.txt"), "m2");
}

TEST_F(ZipTest, DeletingTheLastMemberLeavesTheEmptyArchive) {
    const std::string file = dir.Write("solo.txt", "s");
    auto zip = Open(Archive());
    zip->SetFileList({file});
    zip->Add();
    // A bare member name works as well as the full path used when adding.
    zip->SetFileList({"solo.txt"});
    EXPECT_EQ(zip->Delete(), 1);
    // The file is not removed: it goes back to the same 22 bytes that a newly created archive has.
    EXPECT_EQ(dir.Read("out.zip"), kEmptyArchive);
    EXPECT_THAT(zip->Contents(), IsEmpty());
}

TEST_F(ZipTest, DeletingANameNotInTheArchiveChangesNothing) {
    const std::string file = dir.Write("a.txt", "a");
    auto zip = Open(Archive());
    zip->SetFileList({file});
    zip->Add();
    const std::string before = dir.Read("out.zip");
    zip->SetFileList({"b.txt"});
    // A name without a member is no error. The bytes compared next would also differ if the
    // archive had been rewritten for nothing.
    EXPECT_EQ(zip->Delete(), 0);
    EXPECT_EQ(dir.Read("out.zip"), before);
}

// --- extracting ------------------------------------------------------------

TEST_F(ZipTest, ExtractWritesEveryMemberOrTheListedOnes) {
    WriteArchive(Archive(), {{"c_sdcont.txt", "s|"}, {"c_modk.txt", "k|"}, {"sotto/c_modle.txt", "l|"}});
    {
        auto zip = Open(Archive());
        zip->SetExtractDir(dir.MakeDir("tutto"));
        EXPECT_EQ(zip->Extract(), 3);
        EXPECT_EQ(dir.Read("tutto/c_sdcont.txt"), "s|");
        EXPECT_EQ(dir.Read("tutto/c_modk.txt"), "k|");
        EXPECT_EQ(dir.Read("tutto/sotto/c_modle.txt"), "l|");
        // Extract changes the current folder of the whole process, so relative names used
        // afterwards start from the destination.
        EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(dir.File("tutto")))
            << "the destination becomes the current folder";
    }
    {
        auto zip = Open(Archive());
        zip->SetExtractDir(dir.MakeDir("scelti"));
        // The listed path names a folder that does not matter; the bare name picks the member. The
        // member in sotto is not listed and must not appear.
        zip->SetFileList({"c_modk.txt", "/altrove/c_sdcont.txt"});
        EXPECT_EQ(zip->Extract(), 2);
        EXPECT_THAT(zip->FileList(), IsEmpty());
        EXPECT_TRUE(dir.Exists("scelti/c_modk.txt"));
        EXPECT_TRUE(dir.Exists("scelti/c_sdcont.txt"));
        EXPECT_FALSE(dir.Exists("scelti/sotto"));
    }
}

TEST_F(ZipTest, ExtractWithoutAFolderUsesTheArchivesFolderAndOverwrites) {
    WriteArchive(Archive(), {{"c_sdcont.txt", "dall'archivio"}});
    // Longer than the new content, so bytes left over from an overwrite without truncation would
    // show.
    dir.Write("c_sdcont.txt", "vecchio file più lungo");
    auto zip = Open(Archive());
    EXPECT_EQ(zip->Extract(), 1);
    EXPECT_EQ(dir.Read("c_sdcont.txt"), "dall'archivio");
}

TEST_F(ZipTest, ExtractIntoAMissingFolderIsRefused) {
    WriteArchive(Archive(), {{"a.txt", "a"}});
    auto zip = Open(Archive());
    const std::string missing = dir.File("manca");
    zip->SetExtractDir(missing);
    zip->SetFileList({"a.txt"});
    EXPECT_EQ(zip->Extract(), 0);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, "Unable to extract files to:\n\"" + missing + "\"\nThis folder does not exist.");
    EXPECT_FALSE(fs::exists(missing));
    // As with the other refusals, the list is kept for another try.
    EXPECT_THAT(zip->FileList(), ElementsAre("a.txt"));
}

TEST_F(ZipTest, ExtractFromAnEmptyArchiveDoesNothing) {
    auto zip = Open(Archive());
    zip->SetExtractDir(dir.File("manca"));  // not even looked at
    EXPECT_EQ(zip->Extract(), 0);
    EXPECT_THAT(ui.Messages(), IsEmpty());
}

TEST_F(ZipTest, MembersNamedOutsideTheDestinationLandInsideIt) {
    const std::string outside = dir.MakeDir("fuori");
    const std::string absolute = outside + "/assoluto.txt";
    // Names that climb with "..", start at a root or drive, or use backslashes keep nothing but
    // their last part. ".." has no such part and is skipped, which is why eight members give seven
    // files.
    WriteArchive(Archive(), {{"../evil.txt", "1"},
                             {"../../fuori/profondo.txt", "2"},
                             {absolute, "3"},
                             {"C:\\Windows\\win.ini", "4"},
                             {"D:drive.txt", "5"},
                             {"a\\..\\..\\back.txt", "6"},
                             {"..", "7"},
                             {"ok/../../../x/y.txt", "8"}});
    // Two levels deep, so that a name followed literally would still land in the test's folder,
    // where it can be seen: "../evil.txt" would be dest/evil.txt, "../../fuori/profondo.txt" would
    // reach fuori, and "ok/../../../x/y.txt" would create x.
    const std::string dest = dir.MakeDir("dest/interna");
    auto zip = Open(Archive());
    zip->SetExtractDir(dest);
    EXPECT_EQ(zip->Extract(), 7);
    EXPECT_EQ(dir.Read("dest/interna/evil.txt"), "1");
    EXPECT_EQ(dir.Read("dest/interna/profondo.txt"), "2");
    EXPECT_EQ(dir.Read("dest/interna/assoluto.txt"), "3");
    EXPECT_EQ(dir.Read("dest/interna/win.ini"), "4");
    EXPECT_EQ(dir.Read("dest/interna/drive.txt"), "5");
    EXPECT_EQ(dir.Read("dest/interna/back.txt"), "6");
    EXPECT_EQ(dir.Read("dest/interna/y.txt"), "8");
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_FALSE(dir.Exists("dest/evil.txt"));
    EXPECT_FALSE(dir.Exists("evil.txt"));
    EXPECT_FALSE(dir.Exists("x"));
}

TEST_F(ZipTest, SymbolicLinkMembersAreNeverCreated) {
    // For a link the member's data is its target. The link does not count as extracted, so the
    // result is 1 although the archive has two members.
    WriteArchive(Archive(), {{"link", "/etc/passwd", true}, {"vero.txt", "v"}});
    const std::string dest = dir.MakeDir("dest");
    auto zip = Open(Archive());
    zip->SetExtractDir(dest);
    EXPECT_EQ(zip->Extract(), 1);
    // symlink_status looks at the link itself. Following it would report a link with a missing
    // target as absent and hide it from this check.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dest + "/link")));
    EXPECT_EQ(dir.Read("dest/vero.txt"), "v");
}

TEST_F(ZipTest, AFailingExtractLeavesNoHalfWrittenFile) {
    // Stored without compression, so that the run of b's can be found and changed in the archive's
    // bytes.
    WriteArchive(Archive(), {{"buono.txt", std::string(50000, 'b'), false, true}});
    // Corrupt the stored data so that the CRC check fails at the end.
    std::string bytes = dir.Read("out.zip");
    // A run of 100 cannot match the single b in the member's name, so this is the start of the
    // data.
    const size_t data = bytes.find(std::string(100, 'b'));
    ASSERT_NE(data, std::string::npos);
    // Well inside the 50000 bytes: the length stays right and the content no longer fits its CRC,
    // which is known when the last byte has been read.
    bytes[data + 20000] = 'X';
    dir.Write("out.zip", bytes);

    const std::string dest = dir.MakeDir("dest");
    // The earlier file must survive, so the new content may not take its name before it has been
    // checked.
    dir.Write("dest/buono.txt", "precedente");
    auto zip = Open(Archive());
    zip->SetExtractDir(dest);
    EXPECT_THROW(zip->Extract(), ZipException);
    EXPECT_EQ(dir.Read("dest/buono.txt"), "precedente");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dest)) names.push_back(entry.path().filename().string());
    // A single entry also shows that no working file stays behind in the destination.
    EXPECT_THAT(names, ElementsAre("buono.txt"));
}

TEST_F(ZipTest, CancelledExtractStopsAndLeavesNoPartialFile) {
    WriteArchive(Archive(), {{"a.txt", std::string(1'000'000, 'a')}, {"b.txt", "b"}});
    const std::string dest = dir.MakeDir("dest");
    ScriptedUi cancelling;
    // Two checks pass before the cancel, which lets the extraction begin. The folder is empty
    // afterwards, so the large first member was given up and the second never written.
    cancelling.CancelProgressAfter(2);
    TZip zip(cancelling);
    zip.SetZipFileName(Archive());
    zip.SetExtractDir(dest);
    EXPECT_EQ(zip.Extract(), 0);
    EXPECT_TRUE(zip.Cancelled());
    EXPECT_TRUE(fs::is_empty(dest));
}

// --- hostile archives, faults, progress -------------------------------------

// Lays the little-endian 32-bit value at `at` of the central directory entry of
// the first member (its uncompressed size is at 24).
void PatchCentralUncompressedSize(std::string& bytes, uint32_t size) {
    // Takes the first signature in the file as the first entry, so it suits archives whose member
    // data does not happen to contain these four bytes.
    const size_t central = bytes.find(std::string("PK\x01\x02", 4));
    ASSERT_NE(central, std::string::npos);
    PutLe32(bytes, central + 24, size);
}

TEST_F(ZipTest, AMemberOverTheLimitIsNotExtracted) {
    // 3 MB of zeros deflate to a few kilobytes: a small bomb.
    const std::string inflated(3 * 1024 * 1024, '\0');
    struct Case {
        const char* name;
        bool declaredSmall;  // the header lies about the size
    };
    // With the honest header the 3145728 declared bytes already exceed the limit of 1048576. The
    // lying one declares 100, so there the limit has to hold against the bytes that really come
    // out.
    for (const Case& c : {Case{"honest header", false}, Case{"lying header", true}}) {
        SCOPED_TRACE(c.name);
        WriteArchive(Archive(), {{"c_sdcont.txt", inflated}});
        if (c.declaredSmall) {
            std::string bytes = dir.Read("out.zip");
            PatchCentralUncompressedSize(bytes, 100);
            dir.Write("out.zip", bytes);
        }
        // Each case gets its own folder, so that the check for an empty one cannot see files of
        // the other.
        const std::string dest = dir.MakeDir(std::string("dest-") + (c.declaredSmall ? "lie" : "honest"));
        auto zip = Open(Archive());
        zip->SetExtractDir(dest);
        zip->SetMemberSizeLimit(1024 * 1024);
        try {
            zip->Extract();
            ADD_FAILURE() << "extracted";
        } catch (const ZipException& e) {
            EXPECT_THAT(e.what(), HasSubstr("c_sdcont.txt"));
            EXPECT_THAT(e.what(), HasSubstr("supera la dimensione massima ammessa (1 MB)"));
        }
        EXPECT_TRUE(fs::is_empty(dest));
    }
}

TEST_F(ZipTest, LibraryErrorsAreItalianWithTheLibrarysTextAfter) {
    // When there is a system error, it chooses the Italian text: ENOSPC reads the same for a
    // failed seek and a failed write. With system code 0 the libzip code chooses it.
    const struct {
        int zipCode;
        int systemCode;
        const char* italian;
        const char* library;
    } cases[] = {
        {ZIP_ER_SEEK, ENOSPC, "spazio su disco esaurito", "(Seek error: No space left on device)"},
        {ZIP_ER_WRITE, ENOSPC, "spazio su disco esaurito", "(Write error: No space left on device)"},
        {ZIP_ER_OPEN, EACCES, "accesso negato", "(Can't open file: Permission denied)"},
        {ZIP_ER_OPEN, ENOENT, "file o cartella inesistente", "(Can't open file: No such file or directory)"},
        {ZIP_ER_NOENT, 0, "file non trovato", "(No such file)"},
        {ZIP_ER_READ, EFAULT, "indirizzo non valido", "(Read error: Bad address)"},
        {ZIP_ER_MEMORY, 0, "memoria insufficiente", "(Malloc failure)"},
    };
    for (const auto& c : cases) {
        const std::string text = shared::ZipErrorText(c.zipCode, c.systemCode);
        // rfind from position 0 can match at the start alone, so this asks whether the text begins
        // with the Italian words.
        EXPECT_EQ(text.rfind(c.italian, 0), 0u) << text;
        EXPECT_THAT(text, HasSubstr(c.library));
    }
}

// The distinct positions of the bar strictly between `from` and `to`; fails
// when the bar ever went back.
size_t StepsBetween(const std::vector<double>& fractions, double from, double to) {
    // A set, so that a position reported several times counts as one step.
    std::set<double> steps;
    for (size_t i = 0; i < fractions.size(); ++i) {
        if (i > 0) {
            EXPECT_GE(fractions[i], fractions[i - 1]) << "the bar went back at " << i;
        }
        // The bounds are left out, so a bar that jumps from the start straight to full has no
        // steps.
        if (fractions[i] > from && fractions[i] < to) steps.insert(fractions[i]);
    }
    return steps.size();
}

TEST_F(ZipTest, TheProgressBarFollowsTheBytesOfALargeMember) {
    std::string large;
    for (uint64_t i = 0; large.size() < 4'000'000; ++i) large += "riga " + std::to_string(i * 7919 % 100003) + "\r\n";
    const std::string small = dir.Write("piccolo.txt", "p");
    const std::string bigFile = dir.Write("grande.txt", large);

    // A new large file, then a small one: the large one fills most of the bar, step by step.
    {
        ScriptedUi watching;
        TZip zip(watching);
        zip.SetZipFileName(dir.File("nuovo.zip"));
        zip.SetFileList({bigFile, small});
        ASSERT_EQ(zip.Add(), 2);
        // At least ten different positions between 5 and 95 per cent, so the bar moves within the
        // large file and not just from one file to the next.
        EXPECT_GE(StepsBetween(watching.ProgressFractions(), 0.05, 0.95), 10u);
    }
    // A large member already in the archive is copied while a small file is
    // added: the bar moves while it is copied, instead of jumping to full.
    WriteArchive(Archive(), {{"grande.txt", large, false, true}});
    {
        ScriptedUi watching;
        TZip zip(watching);
        zip.SetZipFileName(Archive());
        zip.SetFileList({small});
        ASSERT_EQ(zip.Add(), 1);
        EXPECT_GE(StepsBetween(watching.ProgressFractions(), 0.05, 0.95), 10u);
    }
    // Extracting it.
    {
        ScriptedUi watching;
        TZip zip(watching);
        zip.SetZipFileName(Archive());
        zip.SetExtractDir(dir.MakeDir("estratti"));
        ASSERT_EQ(zip.Extract(), 2);
        EXPECT_GE(StepsBetween(watching.ProgressFractions(), 0.05, 0.95), 10u);
        // The last report must be exactly full, with no rounding left from the sum of the bytes.
        EXPECT_EQ(watching.ProgressFractions().back(), 1.0);
    }
}

// --- names and paths -------------------------------------------------------

TEST(ZipMemberNames, SafeTargets) {
    struct Case {
        const char* member;
        std::optional<std::string> target;
    };
    // An ordinary path keeps its folders and loses "." and empty parts. One that climbs, starts at
    // a root or drive, or holds a backslash is cut to its last part, so "sub/a.txt" keeps its
    // folder and "sub\a.txt" does not. When no name is left there is no target.
    const Case cases[] = {
        {"a.txt", "a.txt"},
        {"sub/a.txt", "sub/a.txt"},
        {"./sub//a.txt", "sub/a.txt"},
        {"../evil.txt", "evil.txt"},
        {"/etc/cron.d/x", "x"},
        {"C:\\boot.ini", "boot.ini"},
        {"C:boot.ini", "boot.ini"},
        {"sub\\a.txt", "a.txt"},
        {"..", std::nullopt},
        {"../", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto target = shared::SafeExtractTarget(c.member);
        if (!c.target) {
            EXPECT_FALSE(target) << c.member;
        } else {
            ASSERT_TRUE(target) << c.member;
            EXPECT_EQ(target->relativePath, *c.target) << c.member;
        }
    }
    // A final slash marks a folder entry, which has a target of its own; "../" above also ends in
    // a slash but leaves no name.
    const auto folder = shared::SafeExtractTarget("sotto/");
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->isFolder);
}

// File names on disk (not member names): joined with the system's separator.
TEST(ZipPaths, AbsoluteNameAndTrailingSeparator) {
    const std::string sep(1, platform::kPathSeparator);
    // The separator is added when the base lacks one; a slash or backslash that already ends it is
    // kept. An empty base leaves the name relative.
    EXPECT_EQ(shared::AbsoluteName("/base", "f.txt"), "/base" + sep + "f.txt");
    EXPECT_EQ(shared::AbsoluteName("/base/", "sub/f.txt"), "/base/sub/f.txt");
    EXPECT_EQ(shared::AbsoluteName("C:\\base\\", "f.txt"), "C:\\base\\f.txt");
    EXPECT_EQ(shared::AbsoluteName("", "f.txt"), "f.txt");
    // A name that starts with a slash, a backslash or a drive ignores the base, and this holds on
    // both systems.
    EXPECT_EQ(shared::AbsoluteName("/base", "/abs/f.txt"), "/abs/f.txt");
    EXPECT_EQ(shared::AbsoluteName("/base", "\\abs\\f.txt"), "\\abs\\f.txt");
    EXPECT_EQ(shared::AbsoluteName("/base", "C:\\f.txt"), "C:\\f.txt");
    // Two letters without a colon are a plain name and not a drive.
    EXPECT_EQ(shared::AbsoluteName("/base", "ab"), "/base" + sep + "ab");
    // Nothing is added to an empty folder, since a lone separator would mean the root.
    EXPECT_EQ(shared::AddTrailingBackslash(""), "");
    EXPECT_EQ(shared::AddTrailingBackslash("/a"), "/a" + sep);
    EXPECT_EQ(shared::AddTrailingBackslash("/a/"), "/a/");
    EXPECT_EQ(shared::AddTrailingBackslash("C:\\a\\"), "C:\\a\\");
}

TEST(ZipPaths, TemporaryFilesAreNewEmptyAndPrefixed) {
    TempDir tmp;
    // Sends the system's temporary folder to the test's own, so that the place of the new files
    // can be checked and they are not left among others.
    test_support::ScopedTempFolder temp(tmp.Path());
    const std::string first = shared::CreateTempFile();
    const std::string second = shared::CreateTempFile();
    // The first file still exists at the second call, so the second must find another name.
    EXPECT_NE(first, second);
    for (const std::string& path : {first, second}) {
        EXPECT_EQ(fs::path(path).filename().string().substr(0, 3), "zzz");
        // Both sides are made canonical because the same folder can be reached by different
        // spellings or through a link.
        EXPECT_EQ(fs::canonical(fs::path(path).parent_path()), fs::canonical(tmp.Path()));
        EXPECT_EQ(fs::file_size(path), 0u);
    }
}

}  // namespace
