#pragma once
// The base of the charts with axis limits of their own (the frequency charts and the TDR
// chart): the context menu (Reset, the axes' entries, saving and popping out), zoom to a
// box dragged with Control held, wheel zoom, panning with the middle button, the dragged
// box drawn while zooming, and the asking for a typed axis limit. The geometry of the
// gestures is in core/Charts/PlotArea.h; subclasses supply the plot, the zoom itself and
// what plain mouse moves do.

#include "core/Charts/PlotArea.h"
#include "gui/Charts/Chart.h"

#include <functional>
#include <optional>
#include <utility>

class QAction;
class QMenu;

namespace wavelore {

class ZoomableChart : public Chart {
    Q_OBJECT
public:
    QMenu *menu = nullptr;
    QAction *action_reset = nullptr;

    // The rectangle wheel zoom and panning work in.
    virtual charts::PlotArea plotArea() const = 0;
    virtual void resetDisplayLimits() = 0;
    // Relabels the limit entries and ticks the entries of the current modes.
    virtual void syncMenu() = 0;

protected:
    // The menu with its Reset entry; the subclass adds its axes, then calls finishMenu.
    explicit ZoomableChart(const QString &name = {}, QWidget *parent = nullptr);
    // The save and pop-out entries at the end of the menu, then the menu synced.
    void finishMenu();

    // Two checkable, mutually exclusive entries, the first ticked, each change calling back
    // with the check state of the second.
    static std::pair<QAction *, QAction *> addChoice(QMenu *menu, const QString &first, const QString &second,
                                                     const std::function<void(bool)> &changed);
    // A typed limit: nothing when cancelled or not finite, nor, while the axis is fixed,
    // when accepted refuses it; else it is stored, the menu relabelled and a fixed axis
    // repainted.
    void takeTypedLimit(const std::optional<double> &value, bool fixed,
                        const std::function<bool(double)> &accepted,
                        const std::function<void(double)> &store);

    // Nothing drawn to zoom into: the wheel is left to the parent.
    virtual bool hasNothingToZoom() const = 0;
    // A mouse move with no button gesture going on; whether the chart took it.
    virtual bool hoverAt(QPoint pos) = 0;

    // How the box being dragged is drawn: its corners as dragged (a box dragged up or left
    // then ends one pixel short of its start), or normalised first.
    enum class BoxCorners { AsDragged, Normalized };
    void drawDraggedBox(QPainter &painter, BoxCorners corners) const;

    void contextMenuEvent(QContextMenuEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
};

}  // namespace wavelore
