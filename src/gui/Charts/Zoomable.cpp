/*
 * Handles the menu and mouse gestures shared by the charts that zoom. The constructor takes the
 * save, copy, export and pop-out actions off the widget and builds a menu holding Reset; the
 * subclass adds its axis entries and then calls finishMenu, which puts those actions back at the
 * end. Wheel turns, middle-button drags and Control drags become boxes through the charts helpers
 * and go to zoomTo, and other moves go to hoverAt. moveStartX and moveStartY hold the last pan
 * position, and draggedBoxStart and draggedBoxCurrent hold the Control-dragged box.
 */
#include "gui/Charts/Zoomable.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace wavelore {

ZoomableChart::ZoomableChart(const QString &name, QWidget *parent) : Chart(name, parent)
{
    // This chart shows its own menu instead of the widget's actions.
    for (QAction *action : {saveImageAction, copyImageAction, exportDataAction, popoutAction})
        removeAction(action);
    // With the default policy a right click reaches contextMenuEvent rather than listing the
    // widget's own actions.
    setContextMenuPolicy(Qt::DefaultContextMenu);

    menu = new QMenu(this);
    action_reset = menu->addAction(QStringLiteral("Reset"));
    // The lambda calls through the virtual, so the subclass's reset runs.
    connect(action_reset, &QAction::triggered, this, [this] { resetDisplayLimits(); });
}

void ZoomableChart::finishMenu()
{
    menu->addSeparator();
    menu->addAction(saveImageAction);
    menu->addAction(copyImageAction);
    // Called at the end of the chart's own constructor, so its columns are known.
    if (!exportColumns().empty())
        menu->addAction(exportDataAction);
    menu->addAction(popoutAction);
    // The subclass's syncMenu is reached because finishMenu runs from the subclass constructor,
    // once the subclass part exists.
    syncMenu();
}

std::pair<QAction *, QAction *> ZoomableChart::addChoice(QMenu *menu, const QString &first,
                                                         const QString &second,
                                                         const std::function<void(bool)> &changed)
{
    // A QActionGroup is exclusive by default and, parented to the menu, goes with it.
    auto *group = new QActionGroup(menu);
    QAction *a = menu->addAction(first);
    QAction *b = menu->addAction(second);
    for (QAction *action : {a, b}) {
        action->setCheckable(true);
        group->addAction(action);
    }
    a->setChecked(true);
    for (QAction *action : {a, b})
        QObject::connect(action, &QAction::triggered, menu, [b, changed] { changed(b->isChecked()); });
    return {a, b};
}

void ZoomableChart::takeTypedLimit(const std::optional<double> &value, bool fixed,
                                   const std::function<bool(double)> &accepted,
                                   const std::function<void(double)> &store)
{
    // Acceptance is asked only of a fixed axis; on a free axis any finite value is stored.
    // Example: a typed infinity is dropped either way.
    if (!value || !std::isfinite(*value) || (fixed && !accepted(*value)))
        return;
    store(*value);
    syncMenu();
    if (fixed)
        update();
}

void ZoomableChart::drawDraggedBox(QPainter &painter, BoxCorners corners) const
{
    // An x of -1 marks a box with no current position yet.
    if (!draggedBox || draggedBoxCurrent.x() == -1)
        return;
    painter.setPen(QPen(foregroundColor, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    // A box built from two points counts both as inside, so dragging from (50, 50) up to (40, 40)
    // gives a width of -9.
    const QRect box(draggedBoxStart, draggedBoxCurrent);
    painter.drawRect(corners == BoxCorners::Normalized ? box.normalized() : box);
}

void ZoomableChart::contextMenuEvent(QContextMenuEvent *event)
{
    // Synced first, so the labels show the current limits.
    syncMenu();
    menu->exec(event->globalPos());
}

void ZoomableChart::wheelEvent(QWheelEvent *event)
{
    if (hasNothingToZoom()) {
        // An ignored wheel event goes on to the parent widget.
        event->ignore();
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Shift and Control count only when held alone; both together select neither.
    const auto box = charts::wheelZoomBox(plotArea(), event->position().toPoint(), event->angleDelta().y(),
                                          modifiers == Qt::ShiftModifier, modifiers == Qt::ControlModifier);
    if (!box) {
        event->ignore();
        return;
    }
    zoomTo(box->first.x(), box->first.y(), box->second.x(), box->second.y());
    event->accept();
}

void ZoomableChart::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Moves with the right button held are left alone: they neither zoom nor hover.
    if (event->buttons() == Qt::RightButton) {
        event->ignore();
        return;
    }
    if (event->buttons() == Qt::MiddleButton) {
        event->accept();
        // The first middle-button move only records where the drag is; each later one pans by the
        // change since the previous event, e.g. from y 100 to y 90 shifts the box by 10.
        if (moveStartX != -1 && moveStartY != -1) {
            const charts::ZoomBox box =
                charts::panBox(plotArea(), moveStartX - pos.x(), moveStartY - pos.y());
            zoomTo(box.first.x(), box.first.y(), box.second.x(), box.second.y());
        }
        moveStartX = pos.x();
        moveStartY = pos.y();
        return;
    }
    if (event->modifiers() == Qt::ControlModifier) {
        // Until draggedBox is set, the box's start follows the pointer.
        if (!draggedBox)
            draggedBoxStart = pos;
        draggedBoxCurrent = pos;
        update();
        event->accept();
        return;
    }
    // Whether the event is accepted depends on whether the subclass used the hover.
    if (hoverAt(pos))
        event->accept();
    else
        event->ignore();
}

}  // namespace wavelore
