#pragma once
// The base of every chart: the traces, the appearance (ChartStyle), the application's markers
// and bands, SWR values, the sweep title, the mouse gestures shared by all charts, marker and
// title drawing, copies (for pop-outs) and saving as an image. Subclasses paint.

#include "core/Charts/HeaderLine.h"
#include "core/QuantityCsv.h"
#include "core/RFTools.h"
#include "gui/Charts/ChartInput.h"
#include "gui/Charts/ChartStyle.h"
#include "gui/Charts/TraceBatch.h"
#include "gui/Dialogs.h"

#include <QColor>
#include <QFontMetrics>
#include <QLine>
#include <QList>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QVector>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <set>
#include <vector>
#include <utility>

class QAction;
class QPainter;

namespace wavelore {

class BandsModel;
class Marker;

// The appearance is inherited (not public) so that the painting code reads its fields by
// name; from outside it is one value: chartStyle() and setChartStyle().
class Chart : public QWidget, protected ChartStyle {
    Q_OBJECT
public:
    explicit Chart(const QString &name = {}, QWidget *parent = nullptr);

    QString name;

    // SWR values marked by guide lines or circles (on the charts that draw them).
    std::set<double> swrMarkers;
    // The application's band table, not owned; none until setBands.
    BandsModel *bands = nullptr;
    QString sweepTitle;

    int chartWidth = 200;
    int chartHeight = 200;

    // Gesture state.
    Marker *draggedMarker = nullptr;
    bool draggedBox = false;
    QPoint draggedBoxStart{0, 0};
    QPoint draggedBoxCurrent{-1, -1};  // x = -1: no box to draw
    int moveStartX = -1;
    int moveStartY = -1;

    bool isPopout = false;

    // Traces leave out the points and lines that fall where others are already drawn (the
    // picture stays the same); off, every sample is drawn, as a reference for comparing.
    bool reduceTraces = true;

    // How the chart asks for file names and values.
    Dialogs dialogs = Dialogs::standard();

    const DataList &data() const { return *data_; }
    const DataList &reference() const { return *reference_; }
    // The shared lists themselves: their identity tells a chart that values it derived
    // from them are still current (the lists never change once shared).
    const SharedData &sharedData() const { return data_; }
    const SharedData &sharedReference() const { return reference_; }
    // The markers of the application's list, in list order; empty before setMarkers.
    QList<Marker *> markerList() const;

    const ChartStyle &chartStyle() const { return *this; }
    // Takes over every colour, size and flag at once; repaints.
    void setChartStyle(const ChartStyle &style);

    // Which list of a pair the chart draws (see setSweepLists).
    ChartInput input() const { return input_; }
    void setInput(ChartInput input) { input_ = input; }
    // The sweep and the reference as pairs: the chart takes the list of its input. Charts of
    // both lists or of another source replace these. The sweep's change and planned span
    // are kept for the charts that redo only what changed (see dataArrived).
    virtual void setSweepLists(const SweepLists &sweep);
    virtual void setReferenceLists(const SweepLists &reference);

    // The lists are kept as given (shared, never changed in place).
    virtual void setData(SharedData data);
    virtual void setReference(SharedData reference);
    void setData(DataList data);
    void setReference(DataList reference);
    virtual void resetReference();
    // A second sweep drawn beside the measured one in the secondary sweep colour, labelled
    // with `label` (the matching analysis's matched sweep); empty: none. Only the charts
    // whose drawsOverlay() says so draw it.
    void setOverlay(SharedData overlay, const QString &label = {});
    const DataList &overlay() const { return *overlay_; }
    virtual bool drawsOverlay() const { return false; }

    // Stored sweeps drawn behind the live one, each in its colour (the shown memory
    // traces), by the charts that draw them; none removes them. Repaints.
    struct MemoryDrawing {
        SweepLists lists;
        QColor color;
    };
    void setMemoryTraces(std::vector<MemoryDrawing> traces);
    const std::vector<MemoryDrawing> &memoryTraces() const { return memory_; }
    // The list of a memory trace this chart draws (by its input).
    const DataList &memoryList(const MemoryDrawing &memory) const { return *listOf(memory.lists); }
    // Whether the chart can show the sweep against a memory trace (data − memory, data /
    // memory) instead of the sweep itself: the dB charts.
    virtual bool showsTraceMath() const { return false; }
    // Written after the chart's name while it shows such a view ("data − memory: before");
    // empty: the sweep itself is shown. Repaints.
    void setViewLabel(const QString &label);
    const QString &viewLabel() const { return viewLabel_; }
    // The application's marker list, referred to (not copied): markers added to or removed
    // from it show on the next repaint. No repaint.
    void setMarkers(const QList<Marker *> *markers);
    void setBands(BandsModel *bands);

    void setSweepColor(const QColor &color);
    void setSecondarySweepColor(const QColor &color);
    void setReferenceColor(const QColor &color);
    void setSecondaryReferenceColor(const QColor &color);
    void setBackgroundColor(const QColor &color);
    void setForegroundColor(const QColor &color);
    void setTextColor(const QColor &color);
    void setSWRColor(const QColor &color);
    void setLineThickness(int thickness);
    void setPointSize(int size);
    void setMarkerHalfWidth(int halfWidth);
    void setDrawLines(bool draw);
    void setDrawMarkerNumbers(bool draw);
    void setMarkerAtTip(bool atTip);
    void setFilledMarkers(bool filled);
    void setSweepTitle(const QString &title);

    void addSWRMarker(double swr);
    void removeSWRMarker(double swr);
    void clearSWRMarkers();

    // The marker that mouse and keys move: the grabbed one, else the first whose
    // mouse-control button is checked.
    Marker *getActiveMarker() const;
    // The placed marker drawn closest to (x, y); the first of equally near ones.
    virtual Marker *getNearestMarker(int x, int y) const;

    // Pixel position of a sample; no row for a value that cannot be drawn.
    virtual int getXPosition(const Datapoint &d) const;
    virtual std::optional<int> getYPosition(const Datapoint &d) const;
    std::optional<QPoint> getPosition(const Datapoint &d) const;

    virtual void zoomTo(int x1, int y1, int x2, int y2);
    // A new chart of the same class showing the same thing, without the sweep title.
    virtual Chart *copy() const = 0;

    // Asks for a file name and saves the chart's picture; a name without a suffix gets ".png".
    void saveScreenshot();
    // Saves the picture to a file through the safe save, the format following the suffix:
    // ".svg" as vector graphics, else an image Qt writes; false when writing failed.
    bool saveImage(const QString &fileName);
    // The chart's picture as SVG (ChartExport.cpp).
    QByteArray svgImage();
    // "Copy image": the picture on the clipboard.
    void copyImage();

    // "Export data (CSV)": the chart's values of the sweep and of the reference as it draws
    // them, one row per sample labelled with its trace. exportDataTo throws IoError.
    void exportData();
    void exportDataTo(const QString &path) const;
    // The names of the chart's values (after the trace and the frequency); none: the chart
    // has nothing to export.
    virtual std::vector<std::string> exportColumns() const;
    // The values of one sample of data() or reference(), as drawn.
    virtual std::vector<double> exportValues(const DataList &list, std::size_t index) const;
    // Every row; the default takes the samples of data() and reference().
    virtual std::vector<LabelledRow> exportRows() const;
    // Whether the chart shows the transmission (by its name) rather than the reflection.
    bool showsTransmission() const;
    // The column of a quantity: of S21 on the transmission's charts, else of S11.
    std::vector<std::string> columnOf(quantities::Quantity s11, quantities::Quantity s21) const;

    void drawMarker(int x, int y, QPainter &painter, const QColor &color, int number = 0) const;
    // The line above the chart: its name, the sweep title and, at the right in its colour,
    // the overlay's label, fitted into the span left free by the chart's own marks.
    // Charts whose header holds other labels leave the sweep title out.
    enum class SweepTitle { shown, left_out };
    void drawHeader(QPainter &painter, const charts::HeaderSpan &span, const QString &nameText,
                    SweepTitle title = SweepTitle::shown) const;

    static QString shortenFrequency(std::int64_t frequency);

signals:
    void popoutRequested(wavelore::Chart *chart);

protected:
    // Where the header texts stand.
    static constexpr int HEADER_BASELINE = 15;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

    // What a copy takes over: the appearance, the lists, markers, bands, SWR values and the
    // input; subclasses extend it with their own (non-appearance) state.
    virtual void copyInto(Chart &target) const;
    // A new chart of class T with this chart's name and everything copyInto takes over.
    template <class T>
    T *copyAs() const
    {
        auto *chart = new T(name);
        copyInto(*chart);
        return chart;
    }
    void requestPopout() { emit popoutRequested(this); }

    // Entries of data() that changed since takeDataStretch was last called: [from, to);
    // whole when the chart cannot tell (lists set directly, or an announcement missed).
    struct Stretch {
        std::size_t from = 0, to = 0;
        bool whole = true;
        bool empty() const { return !whole && from >= to; }
    };
    const Stretch &dataStretch() const { return pending_; }
    // The stretch, after which nothing is pending.
    Stretch takeDataStretch() { return std::exchange(pending_, Stretch{0, 0, false}); }
    // The span a run's lists will reach, while the run fills them for the first time.
    const std::optional<PlannedSpan> &plannedSpan() const { return planned_; }
    // New data was set; the default repaints everything.
    virtual void dataArrived() { update(); }
    // The sample of every marker of the list, in order (-1: none).
    std::vector<int> markerLocations() const;
    // The part of the chart a painter repaints (in the chart's coordinates); empty: all.
    static QRect paintedArea(const QPainter &painter);
    // Whether a text on `baseline` between the columns `left` and `right` lies wholly outside
    // the part repainted (as paintedArea gives it): shaping a text costs more than the few
    // new columns of a sweep's repaint, and a text they miss stays as it was.
    static bool textMisses(const QRect &repainted, const QFontMetrics &metrics, int left, int right, int baseline);
    // The most room a short text of digits and units can take, without measuring it.
    static int widestOf(const QFontMetrics &metrics, const QString &text) { return metrics.maxWidth() * int(text.size()); }
    QAction *saveImageAction = nullptr;
    QAction *copyImageAction = nullptr;
    QAction *exportDataAction = nullptr;
    QAction *popoutAction = nullptr;

    void drawBatch(QPainter &painter, const TraceBatch &batch, const QColor &color) const
    {
        batch.draw(painter, color, lineThickness, pointSize);
    }
    // How a trace of a colour will be drawn by the painter on this chart: what its batch may
    // leave out (nothing when reduceTraces is off).
    TraceBatch::Drawing drawingOf(const QPainter &painter, const QColor &color) const
    {
        return reduceTraces ? TraceBatch::drawingFor(painter, size(), color, pointSize)
                            : TraceBatch::Drawing{};
    }
    // A batch whose memory is kept from one trace and repaint to the next: a list of
    // 100,000 points would otherwise be allocated (and its pages touched) for every trace.
    TraceBatch &reusedBatch() { return batch_; }
    // Moves the active marker to a sample: its frequency as text, in the marker and its box.
    void moveActiveMarkerTo(std::int64_t frequency);

private:
    const SharedData &listOf(const SweepLists &lists) const;

    SharedData data_;
    // Of the data: the session's revision (while it came from announcements), what changed
    // since takeDataStretch, and what the announcement being taken says.
    std::uint64_t dataRevision_ = 0;
    bool dataRevisionKnown_ = false;
    Stretch pending_;
    struct Arrival {
        std::uint64_t revision;
        Stretch stretch;
    };
    std::optional<Arrival> arrival_;
    std::optional<PlannedSpan> planned_;
    SharedData reference_;
    SharedData overlay_;
    QString overlayLabel_;
    std::vector<MemoryDrawing> memory_;
    QString viewLabel_;
    const QList<Marker *> *markers_ = nullptr;
    ChartInput input_ = ChartInput::S11;
    TraceBatch batch_;
    // The header as last fitted: measuring its texts is the dearest part of a repaint of a
    // few new columns, and they seldom change.
    struct FittedHeader {
        QString name, title, label;  // as given
        charts::HeaderSpan span;
        int width = -1;
        QString font;
        charts::HeaderLine line;
        QString nameShown, titleShown, labelShown;  // shortened where the room is less
    };
    mutable FittedHeader header_;
    const FittedHeader &fittedHeader(const charts::HeaderSpan &span, const QString &name, const QString &title,
                                     const QString &label) const;
};

}  // namespace wavelore
