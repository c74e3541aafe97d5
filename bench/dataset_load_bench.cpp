// Loading and saving client datasets against the floor of parsing the same
// XML with pugixml alone; 200,000 rows x 30 fields (about 100 MB of XML).
//
//   dataset_load_bench                 the timings, then the peak memory of
//                                      each load measured in a fresh process
//   dataset_load_bench --peak KIND F   (internal) loads F once (KIND xml,
//                                      binary or pugixml) and prints its peak RSS
//
// Targets: our XML load within 3x the bare parse; peak memory of a load within
// 4x the file size.
#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "dataset_bench_fixture.h"
#include "platform/datasets/dataset.h"
#include "platform/files/textfile.h"
#include "platform/datasets/xml_packet.h"

extern char** environ;

namespace {

constexpr int kRows = 200000;

const bench_fixture::Files& Fixture() {
    static const bench_fixture::Files files = bench_fixture::EnsureGenerated(KV_BENCH_GENERATED_DIR, kRows);
    return files;
}

// The floor: read the file and build pugixml's document in place, with the
// options the dataset layer uses.
size_t PugixmlParse(const std::string& path) {
    std::string bytes = platform::ReadFileBytes(path);
    pugi::xml_document doc;
    auto result =
        doc.load_buffer_inplace(bytes.data(), bytes.size(), platform::XmlPacketParseOptions(), pugi::encoding_utf8);
    if (!result) throw std::runtime_error(result.description());
    return static_cast<size_t>(std::distance(doc.document_element().child("ROWDATA").begin(),
                                             doc.document_element().child("ROWDATA").end()));
}

void SetFileBytes(benchmark::State& state, const std::string& path) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
}

void BM_PugixmlParseXml(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(PugixmlParse(Fixture().xml));
    SetFileBytes(state, Fixture().xml);
}

void BM_DatasetLoadXml(benchmark::State& state) {
    for (auto _ : state) {
        platform::Dataset ds = platform::Dataset::LoadFromFile(Fixture().xml);
        if (ds.RecordCount() != kRows) state.SkipWithError("wrong record count");
    }
    SetFileBytes(state, Fixture().xml);
}

void BM_DatasetLoadBinary(benchmark::State& state) {
    for (auto _ : state) {
        platform::Dataset ds = platform::Dataset::LoadFromFile(Fixture().binary);
        if (ds.RecordCount() != kRows) state.SkipWithError("wrong record count");
    }
    SetFileBytes(state, Fixture().binary);
}

void BM_DatasetSaveBinary(benchmark::State& state) {
    platform::Dataset ds = platform::Dataset::LoadFromFile(Fixture().xml);
    const std::string out = std::string(KV_BENCH_GENERATED_DIR) + "/saved.cds";
    for (auto _ : state) ds.SaveToFile(out, platform::PacketFormat::Binary);
    SetFileBytes(state, out);
    std::filesystem::remove(out);
}

// A loop over every record reading fields by name, as the programs do.
void BM_DatasetScanByName(benchmark::State& state) {
    platform::Dataset ds = platform::Dataset::LoadFromFile(Fixture().binary);
    for (auto _ : state) {
        double total = 0;
        int64_t ids = 0;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            total += ds.FieldByName("IMPORTO_3").AsFloat();
            ids += ds.FieldByName("id_1").AsInteger();
        }
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(ids);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRows);
}

void BM_DatasetOrderFilterLocate(benchmark::State& state) {
    platform::Dataset ds = platform::Dataset::LoadFromFile(Fixture().binary);
    for (auto _ : state) {
        ds.SetIndexFieldNames("ID_2;IMPORTO_1");
        ds.SetFilter([](platform::Dataset& d) { return d.FieldByName("FLAG_1").AsBoolean(); });
        benchmark::DoNotOptimize(ds.Locate({{"ID_1", std::to_string(kRows / 2)}}));
        ds.ClearFilter();
        ds.SetIndexFieldNames("");
    }
}

BENCHMARK(BM_PugixmlParseXml)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DatasetLoadXml)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DatasetLoadBinary)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DatasetSaveBinary)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DatasetScanByName)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DatasetOrderFilterLocate)->Unit(benchmark::kMillisecond)->Iterations(3);

// --peak: one load in this fresh process; prints the peak resident size in KB.
int PeakRun(const std::string& kind, const std::string& path) {
    if (kind == "xml" || kind == "binary") {
        platform::Dataset ds = platform::Dataset::LoadFromFile(path);
        benchmark::DoNotOptimize(ds.RecordCount());
    } else {
        benchmark::DoNotOptimize(PugixmlParse(path));
    }
    // VmHWM belongs to this program's own address space; getrusage's maxrss
    // would carry over the peak of the process that spawned it.
    std::FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    long peakKb = -1;
    while (status != nullptr && std::fgets(line, sizeof line, status) != nullptr)
        if (std::strncmp(line, "VmHWM:", 6) == 0) peakKb = std::atol(line + 6);
    if (status != nullptr) std::fclose(status);
    std::printf("%ld\n", peakKb);
    return 0;
}

long MeasurePeakKb(const char* self, const std::string& kind, const std::string& path) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string peak = "--peak";
    std::vector<char*> argv{const_cast<char*>(self), peak.data(), const_cast<char*>(kind.c_str()),
                            const_cast<char*>(path.c_str()), nullptr};
    pid_t pid;
    const int rc = posix_spawn(&pid, self, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return -1;
    }
    char buffer[64] = {};
    const ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return n > 0 ? std::atol(buffer) : -1;
}

void ReportPeakMemory(const char* self) {
    const auto& files = Fixture();
    struct Run {
        const char* label;
        const char* kind;
        std::string path;
    };
    const Run runs[] = {{"pugixml parse of the XML", "pugixml", files.xml},
                        {"dataset load of the XML", "xml", files.xml},
                        {"dataset load of the binary", "binary", files.binary}};
    std::printf("\nPeak memory of one load in a fresh process:\n");
    for (const Run& run : runs) {
        const double fileMb = static_cast<double>(std::filesystem::file_size(run.path)) / (1024.0 * 1024.0);
        const double peakMb = static_cast<double>(MeasurePeakKb(self, run.kind, run.path)) / 1024.0;
        std::printf("  %-28s file %7.1f MB  peak RSS %7.1f MB  ratio %.2fx\n", run.label, fileMb, peakMb,
                    peakMb / fileMb);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--peak") == 0) return PeakRun(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Fixture();  // generate before timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReportPeakMemory("/proc/self/exe");
    return 0;
}
