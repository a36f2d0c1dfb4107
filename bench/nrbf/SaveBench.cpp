// Saving and loading a GameData with 200 stages, the largest save the game is expected to write.
// Besides time per operation it counts, through a replaced operator new, the heap allocations of
// one operation and the most heap it holds at once beyond what was live before it started.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/nrbf/Reader.h"
#include "engine/nrbf/Writer.h"
#include "game/data/GameDataSerializer.h"

namespace {
// The replaced global operators send ordinary new and delete through Allocate and Release, which
// keep three running totals for the whole process. Each save or load benchmark first times its
// loop, then hands one more call of the same operation to CountMemory, which reads the totals
// before and after it. The stream benchmarks are only timed. The totals are plain integers without
// locks, so the counts hold only while a single thread allocates.
std::size_t liveBytes = 0, peakBytes = 0, allocations = 0;

void* Allocate(std::size_t n) {
    // malloc(0) may return null without having failed, so a zero request asks for one byte and
    // null can only mean out of memory.
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    // Counts the block's usable size, which may exceed n. Release can ask for the same figure
    // again, so no size has to be stored beside the block.
    liveBytes += malloc_usable_size(p);
    if (liveBytes > peakBytes) peakBytes = liveBytes;
    ++allocations;
    return p;
}
void Release(void* p) noexcept {
    // Deleting null is legal and must leave the totals alone.
    if (!p) return;
    // The size has to be read before free, while the block is still valid.
    liveBytes -= malloc_usable_size(p);
    std::free(p);
}
}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
// The sized forms ignore the size they are given: Allocate added the usable size, and subtracting
// the requested one would make liveBytes drift.
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace {

// Every value follows from the loop index, so each benchmark works on identical data and the
// figures compare between runs.
game::GameData TwoHundredStages() {
    game::GameData data;
    game::UserData& u = *data.user;
    u.name = "Player One";
    u.id = "user-7f3a";
    u.email = "player@example.com";
    u.abTesting = "B";
    u.coin = 12345;
    u.level = 57;
    for (int i = 0; i < 200; ++i) {
        game::StageSaveData s;
        s.id = "Stage" + std::to_string(i + 1);
        s.name = "Stage " + std::to_string(i + 1);
        s.index = i;
        s.isUnlocked = true;
        // Matches u.level above: only index 57, whose id is Stage58, is selected.
        s.isSelected = i == 57;
        s.star = i % 4;
        // Spreads the values over 0 to 100: i = 3 gives 111 % 101 = 10.
        s.process = (i * 37) % 101;
        s.score = i * 1000;
        s.count = i % 9;
        s.totalPlay = i % 13;
        s.totalTimePlay = 60LL * i;
        s.time = 12.5f + static_cast<float>(i);
        s.unlockBy = game::UnlockType::Star;
        data.stages.push_back(std::move(s));
    }
    return data;
}

// Allocations and peak heap of one call of `op`, as benchmark counters.
template <class Op>
void CountMemory(benchmark::State& state, Op op) {
    const std::size_t before = liveBytes, count = allocations;
    // Lowering the peak to what is live now forgets earlier highs, such as the fixture's building,
    // so only the op can raise it. The allocation total is never reset, hence the difference taken
    // below.
    peakBytes = liveBytes;
    op();
    // Since C++17 the right side of an assignment is evaluated first, so the allocation that
    // adding this counter may make is not in the count.
    state.counters["allocs/op"] = static_cast<double>(allocations - count);
    state.counters["peak_KiB"] = static_cast<double>(peakBytes - before) / 1024.0;
}

void BM_SaveToBytes(benchmark::State& state) {
    const game::GameData data = TwoHundredStages();
    std::size_t size = 0;
    for (auto _ : state) {
        auto bytes = game::SaveToBytes(data);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    // Runs after the timed loop, so the bookkeeping covers exactly one save; the temporary result
    // is freed inside the lambda.
    CountMemory(state, [&] { benchmark::DoNotOptimize(game::SaveToBytes(data).size()); });
    state.counters["file_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_SaveToBytes)->Unit(benchmark::kMicrosecond);

void BM_LoadFromBytes(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = game::SaveToBytes(TwoHundredStages());
    for (auto _ : state) {
        // data is destroyed at the end of each iteration, so the time includes freeing the loaded
        // stages.
        game::GameData data = game::LoadFromBytes(bytes);
        benchmark::DoNotOptimize(data.stages.data());
    }
    CountMemory(state, [&] { benchmark::DoNotOptimize(game::LoadFromBytes(bytes).stages.size()); });
}
BENCHMARK(BM_LoadFromBytes)->Unit(benchmark::kMicrosecond);

// The same through the generic record graph, which the direct path replaced: the before figures.
void BM_SaveThroughGraph(benchmark::State& state) {
    const game::GameData data = TwoHundredStages();
    for (auto _ : state) benchmark::DoNotOptimize(game::SaveThroughGraph(data).data());
    CountMemory(state, [&] { benchmark::DoNotOptimize(game::SaveThroughGraph(data).size()); });
}
BENCHMARK(BM_SaveThroughGraph)->Unit(benchmark::kMicrosecond);

void BM_LoadThroughGraph(benchmark::State& state) {
    // Written by the direct path, so both loaders are measured on the same bytes.
    const std::vector<std::uint8_t> bytes = game::SaveToBytes(TwoHundredStages());
    for (auto _ : state) benchmark::DoNotOptimize(game::LoadThroughGraph(bytes).stages.data());
    CountMemory(state, [&] { benchmark::DoNotOptimize(game::LoadThroughGraph(bytes).stages.size()); });
}
BENCHMARK(BM_LoadThroughGraph)->Unit(benchmark::kMicrosecond);

// The two halves of the graph path: the generic stream alone.
void BM_StreamWrite(benchmark::State& state) {
    // The conversion from GameData happens once here, leaving only the stream writing in the loop.
    const engine::nrbf::Graph graph = game::GameDataSerializer::ToGraph(TwoHundredStages());
    for (auto _ : state) benchmark::DoNotOptimize(engine::nrbf::Write(graph).data());
}
BENCHMARK(BM_StreamWrite)->Unit(benchmark::kMicrosecond);

void BM_StreamRead(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = game::SaveToBytes(TwoHundredStages());
    for (auto _ : state) benchmark::DoNotOptimize(engine::nrbf::Read(bytes).objects().size());
}
BENCHMARK(BM_StreamRead)->Unit(benchmark::kMicrosecond);

}  // namespace

// Written out instead of BENCHMARK_MAIN so that a line can be printed after the benchmarks have
// finished.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB. It is the high mark of the process, so it covers every
    // benchmark that ran; filter to one to see its share.
    std::printf("peak resident set of the whole run: %ld KiB\n", usage.ru_maxrss);
    return 0;
}
