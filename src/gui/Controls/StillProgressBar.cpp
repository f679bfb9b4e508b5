#include "gui/Controls/StillProgressBar.h"

#include <QStyleOptionProgressBar>
#include <QStylePainter>

namespace wavelore {

void StillProgressBar::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    // Without a style object the style has nothing to animate: the bar is drawn as it is.
    option.styleObject = nullptr;
    painter.drawControl(QStyle::CE_ProgressBar, option);
}

}  // namespace wavelore
