// Renders every chart type with a simulated sweep, a reference, three markers, bands and
// SWR values into PNG files (and each chart's copy, which has no sweep title), for looking
// at the charts without the main window: chart_gallery <folder> [points] [--every-sample]
// (201 points by default; --every-sample: the charts draw every sample rather than each
// pixel once, for comparing the two).
#include "gui/Charts/Chart.h"
#include "gui/Marker/Marker.h"
#include "gui/Settings/BandsModel.h"
#include "support/ChartSamples.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QRadioButton>

#include <cstdio>
#include <memory>

using namespace wavelore;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const bool everySample = arguments.contains(QStringLiteral("--every-sample"));
    const int points =
        arguments.size() > 2 && arguments[2] != QStringLiteral("--every-sample") ? arguments[2].toInt() : 201;
    if (argc < 2 || points < 2) {
        std::fprintf(stderr, "usage: chart_gallery <folder> [points] [--every-sample]\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(folder.path());
    test::isolateSettings();  // never the user's band table

    const auto [s11, s21] = test::simulatedSweep("series-rlc:r=10,l=1u,c=100p", 1000000, 30000000, points);
    const auto [ref11, unused] =
        test::simulatedSweep("series-rlc:r=25,l=1.2u,c=120p", 1000000, 30000000, points);
    const auto [unused2, s21Pass] =
        test::simulatedSweep("bandpass:f0=15M,bw=4M,order=3,q=100", 1000000, 30000000, points);
    const auto [unused3, ref21] =
        test::simulatedSweep("lowpass:fc=12M,order=5,q=100", 1000000, 30000000, points);
    (void)s21;
    (void)unused;
    (void)unused2;
    (void)unused3;

    BandsModel bands;
    bands.enabled = true;
    QList<Marker *> markers;
    std::vector<std::unique_ptr<Marker>> owned;
    const int locations[] = {20, 100, 160};
    for (int i = 0; i < 3; ++i) {
        owned.push_back(std::make_unique<Marker>(QStringLiteral("Marker %1").arg(i + 1)));
        owned.back()->setColor(Marker::COLORS[static_cast<std::size_t>(i + 1)]);
        owned.back()->location = locations[i] * (points - 1) / 200;
        markers.append(owned.back().get());
    }
    markers[0]->setActive(true);

    for (const test::ChartKind &kind : test::chartKinds()) {
        std::unique_ptr<Chart> chart(kind.make());
        test::feed(*chart, s11, s21Pass, ref11, ref21);
        chart->reduceTraces = !everySample;
        chart->setMarkers(&markers);
        chart->setBands(&bands);
        chart->setDrawMarkerNumbers(true);
        if (!kind.s21 && !kind.combined) {
            chart->addSWRMarker(2);
            chart->addSWRMarker(3);
        }
        chart->setSweepTitle(QStringLiteral("Simulated series RLC"));
        chart->resize(600, 400);
        chart->show();
        // A file name of the chart name: no bars, blanks, slashes or ampersands.
        QString file = QString::fromUtf8(kind.name).replace('|', 'I').replace(' ', '_').replace('/', '-');
        file.replace(QStringLiteral("&"), QStringLiteral("and"));
        chart->grab().save(folder.filePath(file + ".png"));
        std::unique_ptr<Chart> copy(chart->copy());
        copy->show();
        copy->grab().save(folder.filePath(file + "-copy.png"));
        std::printf("%s\n", qPrintable(folder.filePath(file + ".png")));
    }
    return 0;
}
