// Reading and writing a 1,000,000-line 2-port Touchstone file, next to a bare
// std::from_chars parse of the same text: the floor that any reader of it stands on.
// Both readers take the file into memory the same way (readWholeFile), and each is
// also measured on the text already in memory.
#include "core/Touchstone.h"
#include "core/FileIO.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstring>
#include <random>

using namespace wavelore;

namespace {

constexpr std::int64_t LINES = 1000000;

struct SampleFile {
    QTemporaryDir dir;
    QString path;
    Touchstone data;
    QByteArray text;

    SampleFile() : path(dir.filePath("sweep.s2p")), data(path)
    {
        std::mt19937_64 random(1);
        std::uniform_real_distribution<double> value(-1.0, 1.0);
        std::array<DataList, 4> lists;
        for (auto &list : lists) {
            list.reserve(LINES);
            for (std::int64_t i = 0; i < LINES; ++i)
                list.push_back({50000 + i * 2700, value(random), value(random)});
        }
        data.setS11data(lists[0]);
        data.setS21data(lists[1]);
        data.setS12data(lists[2]);
        data.setS22data(lists[3]);
        data.save(4);
        text = readWholeFile(path);
    }
};

SampleFile &sample()
{
    static SampleFile file;
    return file;
}

void setLineRate(benchmark::State &state)
{
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(LINES * state.iterations()), benchmark::Counter::kIsRate);
    state.counters["MB/s"] = benchmark::Counter(
        static_cast<double>(sample().text.size() * state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

// Every number of the data lines through std::from_chars and nothing else.
double bareParse(const QByteArray &bytes)
{
    const char *p = bytes.constData();
    const char *end = p + bytes.size();
    p = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))) +
        1;  // option line
    double sum = 0;
    while (p < end) {
        while (p < end && (*p == ' ' || *p == '\n'))
            ++p;
        if (p == end)
            break;
        double v = 0;
        p = std::from_chars(p, end, v).ptr;
        sum += v;
    }
    return sum;
}

void BM_BareFromChars_File(benchmark::State &state)
{
    sample();
    for (auto _ : state)
        benchmark::DoNotOptimize(bareParse(readWholeFile(sample().path)));
    setLineRate(state);
}

void BM_TouchstoneLoad_File(benchmark::State &state)
{
    sample();  // made once, outside the timed loop
    for (auto _ : state) {
        Touchstone t(sample().path);
        t.load();
        benchmark::DoNotOptimize(t.s22data().size());
    }
    setLineRate(state);
}

void BM_BareFromChars_Memory(benchmark::State &state)
{
    sample();
    for (auto _ : state)
        benchmark::DoNotOptimize(bareParse(sample().text));
    setLineRate(state);
}

void BM_TouchstoneLoads_Memory(benchmark::State &state)
{
    sample();  // made once, outside the timed loop
    const std::string_view text(sample().text.constData(), static_cast<std::size_t>(sample().text.size()));
    for (auto _ : state) {
        Touchstone t;
        t.loads(text);
        benchmark::DoNotOptimize(t.s22data().size());
    }
    setLineRate(state);
}

void BM_TouchstoneSaves_Memory(benchmark::State &state)
{
    sample();  // made once, outside the timed loop
    for (auto _ : state)
        benchmark::DoNotOptimize(sample().data.saves(4).size());
    setLineRate(state);
}

void BM_TouchstoneSave_File(benchmark::State &state)
{
    sample();  // made once, outside the timed loop
    for (auto _ : state)
        sample().data.save(4);
    setLineRate(state);
}

}  // namespace

BENCHMARK(BM_BareFromChars_File)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TouchstoneLoad_File)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareFromChars_Memory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TouchstoneLoads_Memory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TouchstoneSaves_Memory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TouchstoneSave_File)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
