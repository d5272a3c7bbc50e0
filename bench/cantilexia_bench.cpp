// The command "Zv Cantilexia" over generated documents of many notes, run as
// the host runs it (through FinaleExtensionInvoke of the linked plug-in)
// against the simulated host, and the floor: the same host calls made by
// hand. Prints notes per second, host calls per note by function, the ratio
// of the command's time to the floor's, the plug-in's own heap high-water
// mark and the process's peak memory.
//
//   cantilexia_bench [--notes N] [--reference N] [--rounds K] [--markdown]
//                    [--only plugin|floor]
//
// Fails (exit 1) when the floor and the command make different host calls or
// leave different documents, when a frame is left live or the host recorded
// misuse, when a per-note cost is not the command's fixed cost, or when the
// plug-in's heap high-water mark is above that of the small reference run.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "document_builder.h"
#include "floor_run.h"
#include "generated_score.h"
#include "handshake.h"
#include "heap_watch.h"
#include "linked_plugin.h"
#include "presentation.h"
#include "sim_tags.h"
#include "simhost.h"
#include "tessellane_core.h"

namespace bench {
namespace {

struct Options {
    std::int64_t notes = 10000;
    std::int64_t reference = 2000;
    int rounds = 2;  // each side timed this often, alternately; the fastest counts
    bool markdown = false;
    std::string only;  // "plugin" or "floor": run that side alone (for callgrind)
    // --empty-cells STAVES MEASURES: the command over that many empty cells
    // with one note, for its time and memory alone.
    int emptyStaves = 0;
    int emptyMeasures = 0;
    bool valid = true;
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--notes" && hasValue) {
            options.notes = std::stoll(argv[++i]);
        } else if (option == "--rounds" && hasValue) {
            options.rounds = std::max(1, std::stoi(argv[++i]));
        } else if (option == "--reference" && hasValue) {
            options.reference = std::stoll(argv[++i]);
        } else if (option == "--empty-cells" && i + 2 < argc) {
            options.emptyStaves = std::stoi(argv[++i]);
            options.emptyMeasures = std::stoi(argv[++i]);
            if (options.emptyStaves < 1 || options.emptyStaves > 0x7FFF ||
                options.emptyMeasures < 1 || options.emptyMeasures > 0x7FFF) {
                options.valid = false;
            }
        } else if (option == "--markdown") {
            options.markdown = true;
        } else if (option == "--only" && hasValue) {
            options.only = argv[++i];
            if (options.only != "plugin" && options.only != "floor") options.valid = false;
        } else {
            options.valid = false;
        }
    }
    return options;
}

// Everything the document holds, folded into 64 bits (FNV-1a).
class Digest {
  public:
    void Add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value_ = (value_ ^ bytes[i]) * 0x100000001B3ull;
        }
    }
    template <typename T>
    void Add(const T& value) {
        Add(&value, sizeof value);
    }
    std::uint64_t Value() const { return value_; }

  private:
    std::uint64_t value_ = 0xCBF29CE484222325ull;
};

std::uint64_t DocumentDigest(const simhost::SimDocument& document) {
    Digest digest;
    for (const auto& [key, bytes] : document.Records().All()) {
        digest.Add(key.tag);
        digest.Add(key.fields);
        digest.Add(bytes.size());
        digest.Add(bytes.data(), bytes.size());
    }
    for (const auto& [where, entries] : document.AllEntries()) {
        digest.Add(where);
        digest.Add(entries.size());
        digest.Add(entries.data(), entries.size() * sizeof(EXENTRY));
    }
    for (std::int16_t font = 0; font < 256; ++font) {
        if (const std::string* name = document.FontName(font)) {
            digest.Add(font);
            digest.Add(name->data(), name->size());
        }
    }
    return digest.Value();
}

// What one side of the benchmark did.
struct Side {
    double seconds = 0;
    std::array<int, simhost::kFunctionCount> calls{};
    std::vector<simhost::SimHost::RecordCalls> recordCalls;
    std::vector<std::string> callSequence;  // only for small documents
    std::uint64_t digest = 0;
    int liveFrames = 0;
    std::vector<std::string> misuse;
    HeapCount heap;
};

// Sequences are compared call by call for documents up to this size.
constexpr std::int64_t kSequenceCheckNotes = 5000;

GeneratedScore FreshDocument(std::int64_t notes) {
    simhost::SimHost& host = simhost::Host();
    host.Reset();
    return GenerateScore(host.Document(), notes);
}

void Observe(Side& side, bool logged) {
    simhost::SimHost& host = simhost::Host();
    for (int f = 0; f < simhost::kFunctionCount; ++f) {
        side.calls[static_cast<std::size_t>(f)] =
            host.CallCount(static_cast<simhost::FunctionIndex>(f));
    }
    side.recordCalls = host.RecordCallCounts();
    if (logged) {
        for (const simhost::CallRecord& call : host.CallLog()) {
            std::string text = call.function;
            // Pointers differ between the two sides; the numbers must not.
            if (call.function.find("EData") != std::string::npos) {
                text += " " + std::to_string(call.arguments[0]);
            } else if (call.function != "FX_SaveTGF" && call.function != "FX_FreeTGF" &&
                       call.function != "FX_FontNameToNum") {
                for (const std::uint64_t argument : call.arguments) {
                    text += " " + std::to_string(argument);
                }
            }
            side.callSequence.push_back(std::move(text));
        }
        host.SetCallLogging(false);
    }
    side.digest = DocumentDigest(host.Document());
    side.liveFrames = host.LiveFrameCount();
    side.misuse = host.Misuse();
}

Side RunPlugin(std::int64_t notes, GeneratedScore& score, bool logged) {
    const harness::PluginEntryPoints plugin = harness::LinkedPlugin();
    score = FreshDocument(notes);
    simhost::SimHost& host = simhost::Host();
    harness::RunHandshake(plugin, harness::kHostVersion);
    EREGION region = host.Document().WholeDocument();
    host.ResetCallCounts();
    host.SetCallLogging(logged);
    Side side;
    StartHeapWatch();
    BENCH_CALLGRIND_START();
    const Stopwatch clock;
    plugin.invoke(0, 0, &region, 0);
    side.seconds = clock.Seconds();
    BENCH_CALLGRIND_DUMP("plugin");
    side.heap = StopHeapWatch();
    plugin.terminate(0);
    Observe(side, logged);
    return side;
}

Side RunFloorSide(std::int64_t notes, bool logged) {
    FreshDocument(notes);
    simhost::SimHost& host = simhost::Host();
    const EREGION region = host.Document().WholeDocument();
    host.ResetCallCounts();
    host.SetCallLogging(logged);
    Side side;
    BENCH_CALLGRIND_START();
    const Stopwatch clock;
    RunFloor(region, false);
    side.seconds = clock.Seconds();
    BENCH_CALLGRIND_DUMP("floor");
    Observe(side, logged);
    return side;
}

// The benchmark's own checks: each failure printed and counted.
class BenchChecks {
  public:
    void Expect(bool holds, const std::string& what) {
        if (holds) return;
        std::printf("FAILED: %s\n", what.c_str());
        ++failures_;
    }
    int Failures() const { return failures_; }

  private:
    int failures_ = 0;
};

void CheckSide(BenchChecks& checks, const char* name, const Side& side) {
    checks.Expect(side.liveFrames == 0, std::string(name) + " left " +
                                            std::to_string(side.liveFrames) + " frame(s) live");
    for (const std::string& misuse : side.misuse) {
        checks.Expect(false, std::string(name) + " misused the host: " + misuse);
    }
}

int RecordCalls(const Side& side, simhost::RecordCall call, std::uint32_t tag) {
    for (const auto& row : side.recordCalls) {
        if (row.tag == tag) return row.counts[static_cast<std::size_t>(call)];
    }
    return 0;
}

const char* RecordCallName(int call) {
    static const char* const kNames[] = {"load", "save", "create", "delete", "next", "previous"};
    return kNames[call];
}

// One word for a tag: its meaning where the benchmark knows it.
std::string TagName(std::uint32_t tag) {
    if (tag == simhost::tags::kMeasure) return "measure(SOMS)";
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08X", tag);
    if (tag == simhost::tags::kNoteheadMod) return std::string("notehead(") + hex + ")";
    return std::string("tag(") + hex + ")";
}

// The command over a document of empty cells but one, which holds one note:
// time and memory must follow what the cells hold, not how many there are.
// Every cell still costs its host calls (layer count, shown layers, staff
// slot, frame load, save and free per layer).
int RunEmptyCells(const Options& options) {
    // A first run on one measure, so that what the plug-in sets up once per
    // process is not counted.
    GeneratedScore warmUp;
    RunPlugin(1, warmUp, false);
    simhost::SimHost& host = simhost::Host();
    host.Reset();
    const std::int64_t residentBefore = PeakResidentBytes();
    std::vector<std::int16_t> staves(static_cast<std::size_t>(options.emptyStaves));
    for (std::size_t k = 0; k < staves.size(); ++k) staves[k] = static_cast<std::int16_t>(k + 1);
    simhost::DocumentBuilder builder(host.Document());
    builder.Staves(staves).Measures(options.emptyMeasures);
    builder.At(1, 1).Note(1024, {{0}});
    const harness::PluginEntryPoints plugin = harness::LinkedPlugin();
    harness::RunHandshake(plugin, harness::kHostVersion);
    EREGION region = host.Document().WholeDocument();
    host.ResetCallCounts();
    StartHeapWatch();
    const Stopwatch clock;
    plugin.invoke(0, 0, &region, 0);
    const double seconds = clock.Seconds();
    const HeapCount heap = StopHeapWatch();
    plugin.terminate(0);
    BenchChecks checks;
    Side side;
    Observe(side, false);
    CheckSide(checks, "the command (empty cells)", side);
    const std::int64_t cells = std::int64_t{options.emptyStaves} * options.emptyMeasures;
    checks.Expect(RecordCalls(side, simhost::RecordCall::kCreate, simhost::tags::kNoteheadMod) == 1,
                  "the one note did not get its notehead");
    checks.Expect(side.calls[simhost::kIndex_FX_FreeTGF] == side.calls[simhost::kIndex_FX_LoadTGF],
                  "not every frame loaded was freed");
    checks.Expect(heap.stillHeld == 0, "the plug-in still holds heap after the command");
    const std::int64_t peak = PeakResidentBytes();
    std::printf("Empty cells: %d staves x %d measures = %" PRId64
                " cells, one note; %d frames handed out and freed\n",
                options.emptyStaves, options.emptyMeasures, cells,
                side.calls[simhost::kIndex_FX_LoadTGF]);
    std::printf("command: %.2f s (%.0f ns per cell), peak memory %s (%s before the document)\n",
                seconds, seconds * 1e9 / static_cast<double>(cells), Mebibytes(peak).c_str(),
                Mebibytes(residentBefore).c_str());
    std::printf("plug-in heap allocations: %" PRId64 ", high-water mark %zu bytes\n",
                heap.allocations, heap.highWater);
    if (options.markdown) {
        std::printf("| %d x %d | %" PRId64 " | %.2f s | %s |\n", options.emptyStaves,
                    options.emptyMeasures, cells, seconds, Mebibytes(peak).c_str());
    }
    std::printf("%d passed, %d failed\n", checks.Failures() == 0 ? 1 : 0,
                checks.Failures() == 0 ? 0 : 1);
    return checks.Failures() == 0 ? 0 : 1;
}

int Run(const Options& options) {
    simhost::PresentAs("FINALE.EXE");
    if (options.emptyStaves > 0) return RunEmptyCells(options);
    BenchChecks checks;
    if (options.only == "plugin" || options.only == "floor") {
        // One side alone, for an instruction count under callgrind.
        GeneratedScore score;
        const Side side = options.only == "plugin" ? RunPlugin(options.notes, score, false)
                                                   : RunFloorSide(options.notes, false);
        CheckSide(checks, options.only.c_str(), side);
        const std::int64_t notes =
            options.only == "plugin" ? score.notes : FreshDocument(options.notes).notes;
        std::printf("%s: %" PRId64 " notes, %.3f s\n", options.only.c_str(), notes, side.seconds);
        return checks.Failures() == 0 ? 0 : 1;
    }

    // A first run on one measure, unmeasured, so that what the plug-in sets up
    // once per process does not count against the reference.
    GeneratedScore warmUp;
    CheckSide(checks, "the command (warm-up)", RunPlugin(1, warmUp, false));
    // The reference: the same kind of document, small.
    GeneratedScore referenceScore;
    const Side reference = RunPlugin(options.reference, referenceScore, false);
    CheckSide(checks, "the command (reference)", reference);

    GeneratedScore score;
    const bool logged = options.notes <= kSequenceCheckNotes;
    Side plugin = RunPlugin(options.notes, score, logged);
    const std::int64_t peakAfterPlugin = PeakResidentBytes();
    CheckSide(checks, "the command", plugin);
    Side floor = RunFloorSide(options.notes, logged);
    CheckSide(checks, "the floor", floor);
    // Later rounds only for the clock: the first round of either side pays
    // for memory the process takes from the system.
    for (int round = 1; round < options.rounds; ++round) {
        GeneratedScore again;
        const Side pluginAgain = RunPlugin(options.notes, again, false);
        CheckSide(checks, "the command", pluginAgain);
        checks.Expect(pluginAgain.digest == plugin.digest, "the command's rounds differ");
        plugin.seconds = std::min(plugin.seconds, pluginAgain.seconds);
        const Side floorAgain = RunFloorSide(options.notes, false);
        CheckSide(checks, "the floor", floorAgain);
        checks.Expect(floorAgain.digest == floor.digest, "the floor's rounds differ");
        floor.seconds = std::min(floor.seconds, floorAgain.seconds);
    }

    const double notes = static_cast<double>(score.notes);
    checks.Expect(plugin.calls == floor.calls,
                  "the command and the floor make different numbers of host calls");
    checks.Expect(plugin.callSequence == floor.callSequence,
                  "the command and the floor make their host calls in different orders");
    checks.Expect(plugin.digest == floor.digest,
                  "the command and the floor leave different documents");
    const int measureLoads =
        RecordCalls(plugin, simhost::RecordCall::kLoad, simhost::tags::kMeasure);
    const int fontLookups = plugin.calls[simhost::kIndex_FX_FontNameToNum];
    const int stores =
        RecordCalls(plugin, simhost::RecordCall::kCreate, simhost::tags::kNoteheadMod) +
        RecordCalls(plugin, simhost::RecordCall::kSave, simhost::tags::kNoteheadMod);
    checks.Expect(measureLoads == 3 * score.notes, "not three measure loads per note");
    checks.Expect(fontLookups == score.notes, "not one font lookup per note");
    checks.Expect(stores == score.notes, "not one save or create per note");
    checks.Expect(plugin.heap.highWater <= reference.heap.highWater,
                  "the plug-in's heap high-water mark grew with the document (" +
                      std::to_string(plugin.heap.highWater) + " bytes against " +
                      std::to_string(reference.heap.highWater) + " for " +
                      std::to_string(referenceScore.notes) + " notes)");
    // After the first cell the plug-in reuses what it allocated: a larger
    // document allocates no more than the small reference did. Under the
    // address sanitizer the framework recycles nothing (so that the sanitizer
    // sees every use after free), and the check does not apply.
    checks.Expect(!tessellane_blocks::kRecycles || plugin.heap.allocationsAfterFirstCell <=
                                                       reference.heap.allocationsAfterFirstCell,
                  "the plug-in's heap allocations after the first cell grew with the document (" +
                      std::to_string(plugin.heap.allocationsAfterFirstCell) + " against " +
                      std::to_string(reference.heap.allocationsAfterFirstCell) + ")");
    checks.Expect(plugin.heap.stillHeld == 0, "the plug-in still holds " +
                                                  std::to_string(plugin.heap.stillHeld) +
                                                  " bytes after the command");

    const double ratio = plugin.seconds / floor.seconds;
    std::printf("Document: %" PRId64 " notes (%" PRId64
                " with a notehead of another font), %" PRId64
                " entries, %d staves x %d measures = %" PRId64 " cells, up to %d layers\n",
                score.notes, score.modifiedNotes, score.entries, score.staves, score.measures,
                score.cells, kLayers);
    std::printf("fastest of %d round(s), each side alternately:\n", options.rounds);
    std::printf("command: %.3f s, %.0f notes/s\n", plugin.seconds, notes / plugin.seconds);
    std::printf("floor:   %.3f s, %.0f notes/s\n", floor.seconds, notes / floor.seconds);
    std::printf("command / floor: %.2f\n", ratio);
    std::printf("host calls per note (command = floor):\n");
    int total = 0;
    for (int f = 0; f < simhost::kFunctionCount; ++f) {
        const int count = plugin.calls[static_cast<std::size_t>(f)];
        total += count;
        if (count == 0) continue;
        std::printf("  %-28s %10d  %8.4f per note\n",
                    simhost::kFunctionNames[static_cast<std::size_t>(f)], count, count / notes);
    }
    std::printf("  %-28s %10d  %8.4f per note\n", "all", total, total / notes);
    std::printf("record calls by tag:\n");
    for (const auto& row : plugin.recordCalls) {
        for (int call = 0; call < simhost::kRecordCallKinds; ++call) {
            const int count = row.counts[static_cast<std::size_t>(call)];
            if (count == 0) continue;
            std::printf("  %-8s %-20s %10d  %8.4f per note\n", RecordCallName(call),
                        TagName(row.tag).c_str(), count, count / notes);
        }
    }
    std::printf("plug-in heap high-water mark: %zu bytes (%zu for %" PRId64 " notes), %" PRId64
                " allocations (%.2f per note)\n",
                plugin.heap.highWater, reference.heap.highWater, referenceScore.notes,
                plugin.heap.allocations, static_cast<double>(plugin.heap.allocations) / notes);
    std::printf("plug-in heap allocations after the first cell: %" PRId64 " (%.4f per note)\n",
                plugin.heap.allocationsAfterFirstCell,
                static_cast<double>(plugin.heap.allocationsAfterFirstCell) / notes);
    std::printf("peak memory (max RSS) after the command: %s\n",
                Mebibytes(peakAfterPlugin).c_str());
    if (options.markdown) {
        const int scanLoads =
            RecordCalls(plugin, simhost::RecordCall::kLoad, simhost::tags::kNoteheadMod);
        std::printf("| %" PRId64 " | %.0f | %.0f | %.2f | %.2f | %.2f | %zu B | %" PRId64
                    " (%.4f) | %s |\n",
                    score.notes, notes / plugin.seconds, notes / floor.seconds, ratio,
                    total / notes, scanLoads / notes, plugin.heap.highWater,
                    plugin.heap.allocationsAfterFirstCell,
                    static_cast<double>(plugin.heap.allocationsAfterFirstCell) / notes,
                    Mebibytes(peakAfterPlugin).c_str());
    }
    std::printf("%d passed, %d failed\n", checks.Failures() == 0 ? 1 : 0,
                checks.Failures() == 0 ? 0 : 1);
    return checks.Failures() == 0 ? 0 : 1;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    const bench::Options options = bench::ParseOptions(argc, argv);
    if (!options.valid) {
        std::fprintf(
            stderr,
            "usage: cantilexia_bench [--notes N] [--reference N] [--rounds K] [--markdown] "
            "[--only plugin|floor] [--empty-cells STAVES MEASURES]\n");
        return 2;
    }
    return bench::Run(options);
}
