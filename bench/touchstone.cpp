// Reading and writing a 1,000,000-line 2-port Touchstone file, next to a bare
// std::from_chars parse of the same text: the floor that any reader of it stands on.
// Both readers take the file into memory the same way (readWholeFile), and each is
// also measured on the text already in memory. The writer is measured next to a bare
// std::to_chars loop that writes blocks to a temporary file, syncs it and renames it
// over the target (the durability the writer keeps); both report their peak memory: the
// process's resident peak during the run, and that peak above the resident size at its
// start.
#include "core/Touchstone.h"
#include "core/FileIO.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include <fcntl.h>
#include <unistd.h>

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

// Resident memory from /proc/self/status in MiB ("VmRSS:", "VmHWM:").
double statusMiB(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(std::strlen(field))) / 1024.0;
    return 0.0;
}

// The resident peak from now on: the kernel restarts it at the current resident size.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Runs one write with the peak measured around it, then the timed iterations.
template <class Write>
void measureWrite(benchmark::State &state, Write write)
{
    sample();  // made once, outside the timed loop
    resetPeak();
    const double before = statusMiB("VmRSS:");
    write();
    const double peak = statusMiB("VmHWM:");
    for (auto _ : state)
        write();
    setLineRate(state);
    state.counters["peak MiB"] = peak;
    state.counters["peak+ MiB"] = peak - before;
}

// The same lines as the writer (frequency, then real and imaginary part of every list)
// through std::to_chars's shortest form into one block, written out whenever full, then
// synced and renamed over the target.
void bareWrite(const Touchstone &data, const QString &target)
{
    const std::string path = target.toStdString();
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot open " + temporary);
    std::vector<char> block(1 << 16);
    char *const begin = block.data();
    char *const last = begin + block.size() - 512;
    char *end = begin;
    const auto flush = [&] {
        for (const char *p = begin; p < end;) {
            const ssize_t written = ::write(fd, p, static_cast<std::size_t>(end - p));
            if (written <= 0)
                throw std::runtime_error("cannot write " + temporary);
            p += written;
        }
        end = begin;
    };
    const std::string_view option = "# HZ S RI R 50\n";
    end = std::copy(option.begin(), option.end(), end);
    const std::array<const DataList *, 4> lists{&data.s11data(), &data.s21data(), &data.s12data(),
                                                &data.s22data()};
    for (std::size_t i = 0; i < lists[0]->size(); ++i) {
        if (end > last)
            flush();
        end = std::to_chars(end, last + 512, (*lists[0])[i].freq).ptr;
        for (const DataList *list : lists) {
            *end++ = ' ';
            end = std::to_chars(end, last + 512, (*list)[i].re).ptr;
            *end++ = ' ';
            end = std::to_chars(end, last + 512, (*list)[i].im).ptr;
        }
        *end++ = '\n';
    }
    flush();
    if (::fsync(fd) != 0 || ::close(fd) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot finish " + path);
}

void BM_BareToCharsWriteSync_File(benchmark::State &state)
{
    measureWrite(state, [] { bareWrite(sample().data, sample().path + QStringLiteral(".bare")); });
}

void BM_TouchstoneSave_File(benchmark::State &state)
{
    measureWrite(state, [] { sample().data.save(4); });
}

}  // namespace

BENCHMARK(BM_BareToCharsWriteSync_File)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TouchstoneSave_File)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareFromChars_File)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TouchstoneLoad_File)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareFromChars_Memory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TouchstoneLoads_Memory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TouchstoneSaves_Memory)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
