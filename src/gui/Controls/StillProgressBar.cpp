/*
 * Paints a progress bar opaquely from cached pictures. takeBehind copies the parent's pixels under
 * the bar, and drawFrame puts the groove, a filled part drawn by hand and the label over that
 * copy. paintEvent keeps one finished picture for each value. The copy is taken again when the
 * bar's geometry, the parent's size or the pixel ratio changes. changeEvent drops the copy when
 * the looks change, and the next paint takes a new copy and empties the frame cache along with it.
 * setValueInNextFrame holds back the immediate repaint that setValue would otherwise cause.
 */
#include "gui/Controls/StillProgressBar.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QStyleOptionProgressBar>
#include <QStylePainter>

#include <algorithm>

namespace wavelore {

StillProgressBar::StillProgressBar(QWidget *parent) : QProgressBar(parent)
{
    // Tells Qt that the bar paints every pixel itself, so Qt does not paint the parent beneath it
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void StillProgressBar::setValueInNextFrame(int value)
{
    // An unchanged value needs no repaint. A bar whose updates are already off must keep them off,
    // because the bracket below would turn them back on.
    if (value == this->value() || !updatesEnabled()) {
        setValue(value);
        return;
    }
    // Enabling updates again asks for the paint, as update() does.
    setUpdatesEnabled(false);
    setValue(value);
    setUpdatesEnabled(true);
}

bool StillProgressBar::event(QEvent *event)
{
    const bool handled = QProgressBar::event(event);
    // Styles clear the flag when they polish a widget.
    if (event->type() == QEvent::Polish)
        setAttribute(Qt::WA_OpaquePaintEvent);
    return handled;
}

void StillProgressBar::changeEvent(QEvent *event)
{
    // Each of these changes alters the drawn looks, so the copied background has to go, and
    // through takeBehind every cached frame goes with it.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange ||
        event->type() == QEvent::LayoutDirectionChange)
        behind_ = {};
    QProgressBar::changeEvent(event);
}

void StillProgressBar::takeBehind()
{
    QWidget *parent = parentWidget();
    const qreal ratio = devicePixelRatioF();
    // For example, a 100x20 bar at ratio 2 gets a 200x40 pixmap that is drawn in 100x20 logical
    // units.
    behind_ = QPixmap(size() * ratio);
    behind_.setDevicePixelRatio(ratio);
    // Filling comes first, so the background is opaque in the window colour even when there is no
    // parent.
    behind_.fill(palette().color(QPalette::Window));
    if (parent) {
        // The parent alone (not its children, this bar among them), with the window's
        // background under it, as the screen shows it.
        parent->render(&behind_, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
        parentSize_ = parent->size();
    }
    behindOf_ = geometry();
    frames_.clear();
}

void StillProgressBar::paintEvent(QPaintEvent *)
{
    const QWidget *parent = parentWidget();
    if (behind_.isNull() || behindOf_ != geometry() || (parent && parentSize_ != parent->size()) ||
        !qFuzzyCompare(behind_.devicePixelRatio(), devicePixelRatioF()))
        takeBehind();
    const QString shown = text();
    // Frames are keyed by value but also checked against the text, because a changed format can
    // give the same value a different label.
    auto frame = frames_.find(value());
    if (frame == frames_.end() || frame->text != shown) {
        // When the limit is reached, the whole cache is emptied at once.
        if (frames_.size() >= MAX_FRAMES)
            frames_.clear();
        frame = frames_.insert(value(), Frame{shown, drawFrame()});
    }
    QPainter(this).drawPixmap(0, 0, frame->picture);
}

QPixmap StillProgressBar::drawFrame()
{
    QPixmap picture(behind_.size());
    picture.setDevicePixelRatio(behind_.devicePixelRatio());
    QStylePainter painter(&picture, this);
    painter.drawPixmap(0, 0, behind_);
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    // Without a style object the style has nothing to animate.
    option.styleObject = nullptr;
    painter.drawControl(QStyle::CE_ProgressBarGroove, option);
    // The filled part is drawn here: styles stripe it, line by line.
    const QRect contents = style()->subElementRect(QStyle::SE_ProgressBarContents, &option, this);
    // The range is computed in 64 bits because maximum minus minimum can overflow an int, as
    // INT_MAX minus INT_MIN does.
    const qint64 range = qint64(option.maximum) - option.minimum;
    if (range > 0 && option.progress > option.minimum && contents.width() > 1) {
        // Example: with contents 200 pixels wide, a range of 0..100 and progress 37, filled is
        // 200*37/100 = 74 pixels.
        const auto filled = static_cast<int>(qint64(contents.width()) * (qint64(option.progress) - option.minimum) / range);
        QRect bar(contents.left(), contents.top(), std::min(filled, contents.width()), contents.height());
        // The bar is anchored on the right when exactly one of inverted appearance and
        // right-to-left layout holds; when both hold, they cancel out.
        if (option.invertedAppearance != (layoutDirection() == Qt::RightToLeft))
            bar.moveRight(contents.right());
        const QColor highlight = option.palette.color(QPalette::Highlight);
        QLinearGradient shade(bar.topLeft(), bar.bottomLeft());
        shade.setColorAt(0, highlight.lighter(120));
        shade.setColorAt(1, highlight);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(highlight.darker(140));
        painter.setBrush(shade);
        // The half-pixel insets keep the antialiased one-pixel outline inside the bar's rectangle.
        painter.drawRoundedRect(QRectF(bar).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        painter.setRenderHint(QPainter::Antialiasing, false);
        // A faint inner edge, as the style gives it.
        painter.setPen(QColor(255, 255, 255, 50));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(bar.adjusted(1, 1, -2, -2));
    }
    // The label is drawn last so that it stays on top of the fill.
    painter.drawControl(QStyle::CE_ProgressBarLabel, option);
    return picture;
}

}  // namespace wavelore
