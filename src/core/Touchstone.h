#pragma once
// Touchstone 1.1 files with S-parameters of one or two ports: the option line, a
// tolerant reader that keeps what it read before an error, and a writer with one fixed
// layout (hertz, real and imaginary parts, 50 ohms) that the reader reads back unchanged.

#include "core/LinearInterpolator.h"
#include "core/RFTools.h"
#include "core/TextLines.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace wavelore {

// The option line ("# GHZ S MA R 50"); every field in lower case.
class Options {
public:
    // Values outside the sets below, or a resistance that is not positive, are
    // programming errors (std::invalid_argument).
    explicit Options(std::string unit = "ghz", std::string parameter = "s", std::string format = "ma",
                     int resistance = 50);

    std::string unit;       // "ghz", "mhz", "khz", "hz"
    std::string parameter;  // "s", "y", "z", "g", "h"; read and kept, numbers are always S
    std::string format;     // "ma", "db", "ri"
    int resistance;         // ohms; only reported back

    // Hertz per unit.
    std::int64_t factor() const;

    // Applies one option line; fields it does not mention keep their values. On a
    // malformed line nothing changes and ValueError names the problem.
    void parse(std::string_view line);

    // "# GHZ S MA R 50"
    std::string text() const;
};

class Touchstone {
public:
    // Column order of the lists in a 2-port data line.
    static constexpr std::array<std::string_view, 4> FIELD_ORDER{"11", "21", "12", "22"};

    explicit Touchstone(QString filename = {});

    QString filename;
    TextLines comments;  // stripped, still starting with "!", in file order
    Options opts;

    const DataList &s11data() const { return sdata_[0]; }
    const DataList &s21data() const { return sdata_[1]; }
    const DataList &s12data() const { return sdata_[2]; }
    const DataList &s22data() const { return sdata_[3]; }
    void setS11data(DataList data) { setList(0, std::move(data)); }
    void setS21data(DataList data) { setList(1, std::move(data)); }
    void setS12data(DataList data) { setList(2, std::move(data)); }
    void setS22data(DataList data) { setList(3, std::move(data)); }
    // "11", "21", "12" or "22"; any other name is a programming error.
    const DataList &s(std::string_view name) const;

    // S12 and S22 become one zero sample per S11 frequency, written as the whole
    // number 0: the stand-ins of a 2-port export from an instrument that measures only
    // S11 and S21.
    void fillPlaceholders();

    int r() const { return opts.resistance; }
    // First and last S11 frequency; IndexError when there is no S11 data.
    std::int64_t min_freq() const;
    std::int64_t max_freq() const;

    // Builds the interpolation of every list with two or more samples.
    void gen_interpolation();
    // The interpolated sample of a list at freq; ValueError without gen_interpolation
    // or for a list that had fewer than two samples.
    Datapoint s_freq(std::string_view name, std::int64_t freq) const;

    // Reads the file; never fails to the caller: problems are logged, whatever was
    // read before them stays.
    void load();
    void loads(std::string_view text);
    // Why the last load stopped before the end of the file; std::nullopt when it read it all.
    struct Problem {
        std::size_t line = 0;  // 1-based; 0 when the file could not be read at all
        std::string reason;
    };
    const std::optional<Problem> &problem() const { return problem_; }

    // nr_params 1 (S11 only) or 4 (all four lists). saves throws ValueError when the
    // lists' frequencies do not match S11's; save also throws IoError when the file
    // cannot be written, and leaves any previous file as it was.
    void save(int nr_params = 1) const;
    std::string saves(int nr_params = 1) const;

private:
    static std::size_t indexOf(std::string_view name);
    // The number of lists a file of nr_params holds, after the checks that refuse it.
    std::size_t checkedLists(int nr_params) const;
    // The file's text for that many lists, in pieces.
    void write(std::size_t lists, const std::function<void(std::string_view)> &sink) const;
    void setList(std::size_t index, DataList data);
    void parse(std::string_view text, bool &unordered, std::size_t &lineNumber);
    void keepComment(std::string_view line);

    std::array<DataList, 4> sdata_;
    std::optional<Problem> problem_;
    std::array<bool, 4> placeholder_{};
    bool commentsFull_ = false;
    std::array<std::optional<LinearInterpolator<Complex>>, 4> interp_;
};

}  // namespace wavelore
