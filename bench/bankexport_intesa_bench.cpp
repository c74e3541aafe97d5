// The Intesa export (mode "2") of a year a hundred times larger than a
// school's: 200,000 mandati and 100,000 reversali over 200 lists, all selected,
// run as the real program in batch mode, against the dataset layer's load of
// MANDATI.xml and REVERSALI.xml alone.
//
//   BM_LoadOrders             Dataset::LoadFromFile of both order files
//   BM_LoadOrdersFreshProcess the same in a new process, as the export runs
//   BM_ExportIntesa/full      200 lists x (1000 mandati + 500 reversali)
//   BM_ExportIntesa/half      the same 200 lists with half the orders each
//   BM_ExportIntesa/fewLists  the full orders over 20 lists
//
// Targets: full within 3x of the load (in a process of its own, like the export); full about twice half (linear in
// the orders); fewLists about full (not lists x orders). The working folders
// are generated under bench/generated/bankexport_intesa (made-up data).
// BANKEXPORT names the program (default: the build's src/bankexport/bankexport).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/datasets/dataset.h"
#include "platform/files/paths.h"

namespace {

namespace fs = std::filesystem;

// The shape of one generated workload. The order totals are lists times the per-list counts, so
// full and fewLists both come to 200,000 mandati and 100,000 reversali, and half to 100,000 and
// 50,000. The name is also the name of the working folder, so two variants must not share one.
struct Variant {
    const char* name;
    int lists;
    int mandatiPerList;
    int reversaliPerList;
};

constexpr Variant kFull{"full", 200, 1000, 500};
constexpr Variant kHalf{"half", 200, 500, 250};
constexpr Variant kFewLists{"fewLists", 20, 10000, 5000};

// After a change to a variant's counts or to the generated rows, delete the folders below this
// one: EnsureGenerated looks only for its marker file and would go on using the old data.
std::string Root() { return std::string(KV_BENCH_GENERATED_DIR) + "/bankexport_intesa"; }
std::string Folder(const Variant& v) { return Root() + "/" + v.name; }

// The columns shared by MANDATI.xml and REVERSALI.xml, placed after each file's own id column.
// They must agree with the attributes that WriteOrders prints: a column added here needs its value
// there, within the declared WIDTH.
const char* const kOrderFields =
    "<FIELD attrname=\"ESERCIZIO_FIN\" fieldtype=\"i4\"/><FIELD attrname=\"COD_MOV\" fieldtype=\"i4\"/>"
    "<FIELD attrname=\"ABI_IST\" fieldtype=\"string\" WIDTH=\"5\"/>"
    "<FIELD attrname=\"DATA_EMISSIONE\" fieldtype=\"date\"/><FIELD attrname=\"DATA_VALUTA\" fieldtype=\"date\"/>"
    "<FIELD attrname=\"IMPORTO\" fieldtype=\"r8\"/><FIELD attrname=\"IMPORTO_BOLLO\" fieldtype=\"r8\"/>"
    "<FIELD attrname=\"BOLLO\" fieldtype=\"i4\"/><FIELD attrname=\"MOD_PAGAM\" fieldtype=\"i4\"/>"
    "<FIELD attrname=\"CAUSALE\" fieldtype=\"string\" WIDTH=\"150\"/>"
    "<FIELD attrname=\"DETTAGLIO_CAUSALE\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>"
    "<FIELD attrname=\"ID_ANAGRAFICA\" fieldtype=\"string\" WIDTH=\"10\"/>"
    "<FIELD attrname=\"COD_FISC_BEN\" fieldtype=\"string\" WIDTH=\"16\"/>"
    "<FIELD attrname=\"PIVA_BEN\" fieldtype=\"string\" WIDTH=\"11\"/>"
    "<FIELD attrname=\"RAG_SOC_BEN\" fieldtype=\"string\" WIDTH=\"60\"/>"
    "<FIELD attrname=\"INDIRIZZO_BEN\" fieldtype=\"string\" WIDTH=\"50\"/>"
    "<FIELD attrname=\"COMUNE_BEN\" fieldtype=\"string\" WIDTH=\"30\"/>"
    "<FIELD attrname=\"CAP_BEN\" fieldtype=\"string\" WIDTH=\"5\"/>"
    "<FIELD attrname=\"PROV_BEN\" fieldtype=\"string\" WIDTH=\"2\"/>"
    "<FIELD attrname=\"ABI_BEN\" fieldtype=\"string\" WIDTH=\"5\"/>"
    "<FIELD attrname=\"CAB_BEN\" fieldtype=\"string\" WIDTH=\"5\"/>"
    "<FIELD attrname=\"NUM_CC_BEN\" fieldtype=\"string\" WIDTH=\"12\"/>"
    "<FIELD attrname=\"CIN_BEN\" fieldtype=\"string\" WIDTH=\"1\"/>";

// Leaves ROWDATA open, so whoever writes a header must follow the rows with kFooter, or the packet
// is not well-formed XML.
std::string Header(const std::string& fields) {
    return "<?xml version=\"1.0\" standalone=\"yes\"?>\n<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" + fields +
           "</FIELDS><PARAMS/></METADATA><ROWDATA>\n";
}
const char* const kFooter = "</ROWDATA></DATAPACKET>\n";

// Appends one ROW, with every value other than the id derived from n, so a regenerated folder
// holds the same orders. For n = 7 the dates are 20240808 (1 + 7 % 12 and 1 + 7 % 28), IMPORTO is
// 7.07, BOLLO is 2 and MOD_PAGAM is 3. Days stop at 28, so they are valid in every month. BOLLO
// runs from 1 to 3 while BOLLI.xml has rows for 1 and 2 only, so a third of the orders find no
// match there. Each seventh order has ID_ANAGRAFICA 0.
void WriteOrders(std::ofstream& out, const char* idField, int64_t id, int n) {
    // snprintf cuts off what does not fit, which would break the XML, so enlarge this buffer when
    // the row grows towards 1023 characters.
    char row[1024];
    std::snprintf(row, sizeof row,
                  "<ROW %s=\"%lld\" ESERCIZIO_FIN=\"2024\" COD_MOV=\"%d\" ABI_IST=\"99999\" DATA_EMISSIONE=\"2024%02d%02d\" "
                  "DATA_VALUTA=\"2024%02d%02d\" IMPORTO=\"%d.%02d\" IMPORTO_BOLLO=\"2\" BOLLO=\"%d\" MOD_PAGAM=\"%d\" "
                  "CAUSALE=\"Fornitura di materiale n. %d\" DETTAGLIO_CAUSALE=\"riga uno&#013;&#010;riga due\" "
                  "ID_ANAGRAFICA=\"%d\" COD_FISC_BEN=\"FNTPRS80A01Z%03dX\" PIVA_BEN=\"%011d\" "
                  "RAG_SOC_BEN=\"Fornitore Immaginario %d S.r.l.\" INDIRIZZO_BEN=\"Via della Fantasia %d\" "
                  "COMUNE_BEN=\"Citt&#224; Ipotetica\" CAP_BEN=\"00%03d\" PROV_BEN=\"ZZ\" ABI_BEN=\"0%04d\" "
                  "CAB_BEN=\"%05d\" NUM_CC_BEN=\"%012d\" CIN_BEN=\"X\"/>\n",
                  idField, static_cast<long long>(id), n, 1 + n % 12, 1 + n % 28, 1 + n % 12, 1 + n % 28, n % 50000,
                  n % 100, 1 + n % 3, 1 + n % 5, n, n % 7 == 0 ? 0 : n, n % 1000, n, n, n % 100, n % 1000, n % 10000,
                  n % 100000, n);
    out << row;
}

// Writes the working folder of a variant unless it is already there.
void EnsureGenerated(const Variant& v) {
    const std::string dir = Folder(v);
    // The marker is the last file written. A run that was interrupted leaves none, and the next
    // run then writes every file again from the start.
    if (fs::exists(dir + "/complete")) return;
    fs::create_directories(dir + "/work");
    fs::create_directories(dir + "/install");
    fs::create_directories(dir + "/dest");
    // RunExport hands this file to the program through KORMAVALE_REGISTRY, which points MainDir at
    // the generated install folder.
    std::ofstream(dir + "/registry.ini") << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KormaVale]\nMainDir=" << dir
                                         << "/install/\n";
    const std::string work = dir + "/work/";
    // Writes a table that has its columns but no rows.
    auto empty = [&](const char* name, const char* fields) {
        std::ofstream(work + name) << Header(fields) << kFooter;
    };
    {
        // The block ends the stream's life here, which flushes and closes the file.
        std::ofstream bolli(work + "BOLLI.xml");
        bolli << Header("<FIELD attrname=\"ID_BOLLO\" fieldtype=\"i4\"/><FIELD attrname=\"COD_BOLLO_ALTER\" "
                        "fieldtype=\"string\" WIDTH=\"3\"/>")
              << "<ROW ID_BOLLO=\"1\" COD_BOLLO_ALTER=\"001\"/><ROW ID_BOLLO=\"2\" COD_BOLLO_ALTER=\"003\"/>\n"
              << kFooter;
    }
    const char* yearFields = "<FIELD attrname=\"ID_MOVIMENTO\" fieldtype=\"i4\"/><FIELD attrname=\"ES_PROVENIENZA\" fieldtype=\"i4\"/>";
    empty("ES_PROVENIENZA.xml", yearFields);
    empty("ES_PROVENIENZA_ANN.xml", yearFields);
    empty("DETTAGLIO_MANDATO.xml", "<FIELD attrname=\"ID_MOVIMENTO\" fieldtype=\"i4\"/><FIELD attrname=\"COD_TIPO\" "
                                   "fieldtype=\"string\" WIDTH=\"3\"/><FIELD attrname=\"COD_CONTO\" fieldtype=\"string\" WIDTH=\"3\"/>");
    empty("DETTAGLIO_REVERSALE.xml", "<FIELD attrname=\"ID_MOVIMENTO\" fieldtype=\"i4\"/><FIELD attrname=\"COD_AGGREGATO\" "
                                     "fieldtype=\"string\" WIDTH=\"3\"/><FIELD attrname=\"COD_VOCE\" fieldtype=\"string\" WIDTH=\"3\"/>");
    std::ofstream(work + "DATI_ISTITUTO.xml")
        << Header("<FIELD attrname=\"COD_MECC\" fieldtype=\"string\" WIDTH=\"10\"/><FIELD attrname=\"NOME_SCUOLA\" "
                  "fieldtype=\"string\" WIDTH=\"100\"/><FIELD attrname=\"COD_FISC\" fieldtype=\"string\" WIDTH=\"16\"/>")
        << "<ROW COD_MECC=\"ZZIC000001\" NOME_SCUOLA=\"Istituto Immaginario\" COD_FISC=\"99999990001\"/>\n" << kFooter;

    std::ofstream mandati(work + "MANDATI.xml");
    std::ofstream reversali(work + "REVERSALI.xml");
    std::ofstream distinte(work + "DISTINTE.xml");
    mandati << Header(std::string("<FIELD attrname=\"ID_MANDATO\" fieldtype=\"i4\"/>") + kOrderFields);
    reversali << Header(std::string("<FIELD attrname=\"ID_REVERSALE\" fieldtype=\"i4\"/>") + kOrderFields);
    distinte << Header("<FIELD attrname=\"ID_DISTINTA\" fieldtype=\"i4\"/><FIELD attrname=\"PROGRESSIVO_DISTINTA\" "
                       "fieldtype=\"i4\"/><FIELD attrname=\"DATA_DISTINTA\" fieldtype=\"date\"/><FIELD "
                       "attrname=\"MOV_DISTINTA\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/><FIELD "
                       "attrname=\"IST_CASSIERE\" fieldtype=\"string\" WIDTH=\"100\"/>");
    // Orders are spread over the lists round-robin, so that every list takes
    // its orders from the whole length of the host's files.
    const int mandatiTotal = v.lists * v.mandatiPerList;
    // The totals are exact multiples of the list count, so the round-robin below gives each list
    // exactly its per-list number of orders.
    const int reversaliTotal = v.lists * v.reversaliPerList;
    // The ids are n plus a fixed offset: in the full variant mandati take 100001 to 300000 and
    // reversali 900001 to 1000000. The loops that build the lists repeat the same offsets, and a
    // change to one must be made in both, or the lists name orders that do not exist.
    for (int n = 1; n <= mandatiTotal; ++n) WriteOrders(mandati, "ID_MANDATO", 100000 + n, n);
    for (int n = 1; n <= reversaliTotal; ++n) WriteOrders(reversali, "ID_REVERSALE", 900000 + n, n);
    for (int list = 0; list < v.lists; ++list) {
        // The movements are an XML document stored inside an attribute, so their markup is
        // escaped. The packet's parser gives them back as plain text, which has to be parsed a
        // second time.
        std::string movements = "&lt;MOVIMENTI&gt;&lt;MANDATI&gt;";
        // Steps by the number of lists. In the full variant list 0 takes n = 1, 201, 401 up to
        // 199801, which is 1000 mandati; with fewLists it takes 1, 21, 41 and so on, 10,000 in a
        // single attribute.
        for (int n = 1 + list; n <= mandatiTotal; n += v.lists) {
            movements += "&lt;MANDATO idMandato=&quot;" + std::to_string(100000 + n) +
                         "&quot; Importo_Man_Comp=&quot;1&quot; Importo_Man_Res=&quot;0&quot;/&gt;";
        }
        movements += "&lt;/MANDATI&gt;&lt;REVERSALI&gt;";
        for (int n = 1 + list; n <= reversaliTotal; n += v.lists) {
            movements += "&lt;REVERSALE idReversale=&quot;" + std::to_string(900000 + n) +
                         "&quot; Importo_Rev_Comp=&quot;1&quot; Importo_Rev_Res=&quot;0&quot;/&gt;";
        }
        movements += "&lt;/REVERSALI&gt;&lt;/MOVIMENTI&gt;";
        distinte << "<ROW ID_DISTINTA=\"" << list + 1 << "\" PROGRESSIVO_DISTINTA=\"" << list + 1
                 << "\" DATA_DISTINTA=\"20240301\" MOV_DISTINTA=\"" << movements
                 << "\" IST_CASSIERE=\"Banca Immaginaria\"/>\n";
    }
    mandati << kFooter;
    reversali << kFooter;
    distinte << kFooter;
    // Closing flushes the buffers, so the marker below is not created while order data is still
    // waiting in memory.
    mandati.close();
    reversali.close();
    distinte.close();
    std::ofstream(dir + "/complete") << "ok\n";
}

std::string ProgramPath() {
    // A value that is set replaces the default without a check. RunExport changes folder before it
    // starts the program and does not search PATH, so give an absolute path.
    if (const char* given = std::getenv("BANKEXPORT")) return given;
    return platform::ProgramDir() + "../src/bankexport/bankexport";
}

// Runs the export of every list of the variant; throws when it does not succeed.
void RunExport(const Variant& v) {
    // The paths are put together before the fork. The child moves to the work folder, so a
    // relative generated folder would no longer lead to dest or registry.ini.
    const std::string dir = Folder(v);
    const std::string program = ProgramPath();
    const std::string dest = dir + "/dest";
    const std::string registry = dir + "/registry.ini";
    const pid_t child = fork();
    if (child == 0) {
        // The child leaves through _exit, so it neither runs the exit handlers inherited from the
        // benchmark nor flushes its copied output buffers a second time.
        if (chdir((dir + "/work").c_str()) != 0) _exit(126);
        setenv("KORMAVALE_REGISTRY", registry.c_str(), 1);
        // Silences the program's messages on stderr; its stdout still reaches the benchmark's own.
        std::freopen("/dev/null", "w", stderr);
        // The argument list is variadic, so the closing null needs the cast to be passed as a
        // pointer.
        execl(program.c_str(), program.c_str(), "2", "--batch", "--lists", "all", "--id", "12345", "--id2",
              "7654321", "--dest", dest.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails, since on success it does not return.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // The status in the message is the raw wait status, not the exit code: on Linux an exit
        // code of 127 is shown as 32512 (127 * 256).
        throw std::runtime_error("bankexport did not complete (" + program + ", status " + std::to_string(status) + ")");
    }
}

void BM_LoadOrders(benchmark::State& state) {
    // Generation happens before the loop and so stays out of the timings.
    EnsureGenerated(kFull);
    const std::string work = Folder(kFull) + "/work/";
    for (auto _ : state) {
        // Both datasets live for one iteration, so freeing them is part of the measured time.
        platform::Dataset mandati = platform::Dataset::LoadFromFile(work + "MANDATI.xml");
        platform::Dataset reversali = platform::Dataset::LoadFromFile(work + "REVERSALI.xml");
        benchmark::DoNotOptimize(mandati.RecordCount() + reversali.RecordCount());
    }
}

// The same load in a process of its own, as the exporter's process does it
// (fresh memory: its page faults count as they do in the export).
void BM_LoadOrdersFreshProcess(benchmark::State& state) {
    EnsureGenerated(kFull);
    const std::string work = Folder(kFull) + "/work/";
    for (auto _ : state) {
        // The clock covers the fork and the wait as well as the load, as it does around RunExport,
        // which keeps the two figures comparable.
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = fork();
        if (child == 0) {
            platform::Dataset mandati = platform::Dataset::LoadFromFile(work + "MANDATI.xml");
            platform::Dataset reversali = platform::Dataset::LoadFromFile(work + "REVERSALI.xml");
            // Zero records count as a failure, so an empty load cannot pass for a fast one. _exit
            // also skips the destructors, leaving the memory to the system.
            _exit(mandati.RecordCount() + reversali.RecordCount() > 0 ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("load failed");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void BM_ExportIntesa(benchmark::State& state, Variant v) {
    EnsureGenerated(v);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The dest folder is not emptied between iterations, so the second and third start with
        // whatever the earlier ones left in it.
        RunExport(v);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // Gives the orders behind each timing: 200 * (1000 + 500) = 300,000 for full, the same for
    // fewLists and 150,000 for half.
    state.counters["orders"] = static_cast<double>(v.lists) * (v.mandatiPerList + v.reversaliPerList);
}

BENCHMARK(BM_LoadOrders)->Unit(benchmark::kMillisecond)->Iterations(3);
// Manual time is needed because the work is done in a child process, which the benchmark's own CPU
// clock does not count. The same holds for the exports below.
BENCHMARK(BM_LoadOrdersFreshProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ExportIntesa, full, kFull)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ExportIntesa, half, kHalf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ExportIntesa, fewLists, kFewLists)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
