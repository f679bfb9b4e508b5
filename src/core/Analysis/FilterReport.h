#pragma once
// The filter analyses as pure computations: from the S21 list (and marker 1's place) to
// the texts of every result label and the marker moves, in the order they are made. The
// panels only show these texts and move the markers.

#include "core/RFTools.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace wavelore::analysis {

// Marker `marker` (1-based) goes to `frequency` hertz.
struct MarkerMove {
    int marker = 0;
    std::int64_t frequency = 0;
    bool operator==(const MarkerMove &) const = default;
};

// One edge of a filter: its cutoff and the points further out.
struct EdgeTexts {
    QString cutoff;
    QString sixDb;
    QString sixtyDb;
    QString perOctave;
    QString perDecade;
};

// Where the points of one edge were found, for callers that want the numbers.
struct EdgePoints {
    std::optional<std::size_t> cutoff, sixDb, tenDb, twentyDb, sixtyDb;
    double cutoffGain = 0.0;  // dB relative to the reference
};

// Low-pass and high-pass.
struct OneSidedReport {
    QString result;
    EdgeTexts edge;
    EdgePoints points;
    std::optional<std::size_t> peak;
    std::vector<MarkerMove> moves;
};

// Band-pass and band-stop.
struct TwoSidedReport {
    QString result;
    QString center;
    QString span;
    QString quality;
    QString sixDbSpan;
    EdgeTexts lower;
    EdgeTexts upper;
    EdgePoints lowerPoints;
    EdgePoints upperPoints;
    std::optional<std::size_t> reference;
    // Hertz, once both cutoffs were found.
    std::optional<double> centerFrequency, bandwidth, q;
    std::vector<MarkerMove> moves;
};

// s11Count is the point count reported on completion; marker1Location is marker 1's index
// in the sweep (-1 when unplaced) and marker1Name its name for the request to place it.
OneSidedReport lowPassAnalysis(const DataList &s21, std::size_t s11Count, int marker1Location,
                               const QString &marker1Name);
OneSidedReport highPassAnalysis(const DataList &s21, std::size_t s11Count, int marker1Location,
                                const QString &marker1Name);
TwoSidedReport bandPassAnalysis(const DataList &s21, std::size_t s11Count, int marker1Location,
                                const QString &marker1Name);
TwoSidedReport bandStopAnalysis(const DataList &s21, std::size_t s11Count);

// Texts shared by the panels and the tests.
inline const QString NO_DATA = QStringLiteral("No data to analyse.");
inline const QString INSUFFICIENT_DATA =
    QStringLiteral("Insufficient data for analysis. Increase segment count.");
QString placeMarkerRequest(const QString &markerName);  // "Please place <name> in the passband."
QString completeText(std::size_t points);               // "Analysis complete (<n> points)"

}  // namespace wavelore::analysis
