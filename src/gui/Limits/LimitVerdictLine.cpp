#include "gui/Limits/LimitVerdictLine.h"

#include "gui/Limits/LimitStore.h"

#include <QApplication>
#include <QEvent>

namespace wavelore {

LimitVerdictLine::LimitVerdictLine(SweepSession &session, LimitStore &store, QWidget *parent)
    : QLabel(parent), store_(store)
{
    setObjectName(QStringLiteral("LimitVerdict"));
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    connect(&session, &SweepSession::listsChanged, this, [this](const SweepSnapshot &lists) {
        s11_ = lists.s11 ? lists.s11 : emptyData();
        s21_ = lists.s21 ? lists.s21 : emptyData();
        // Lists a run is filling for the first time would fail where it has not been yet.
        if (!lists.planned)
            judge();
    });
    connect(&session, &SweepSession::runEnded, this, &LimitVerdictLine::judge);
    connect(&store, &LimitStore::limitsChanged, this, &LimitVerdictLine::judge);
    hide();
}

void LimitVerdictLine::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        showColour();
}

void LimitVerdictLine::showColour()
{
    // Bold, green or red, so it is seen at a glance; lighter shades on a dark scheme.
    // The program's scheme (the label's own palette follows its style sheet).
    const bool dark = QApplication::palette().color(QPalette::Window).lightness() < 128;
    const char *color = verdict_.passed() ? (dark ? "#60d060" : "#1a7f1a") : (dark ? "#ff7070" : "#c00000");
    const QString sheet = QStringLiteral("font-weight: bold; color: %1;").arg(QLatin1String(color));
    if (styleSheet() != sheet)  // a new sheet changes the palette again
        setStyleSheet(sheet);
}

void LimitVerdictLine::judge()
{
    if (s11_->empty() && s21_->empty()) {
        verdict_ = {};
    } else {
        verdict_ = limits::judge(store_.limits(), *s11_, *s21_);
    }
    const QString line = verdict_.line();
    setText(line);
    setToolTip(verdict_.lines().join(QLatin1Char('\n')));
    showColour();
    setVisible(!line.isEmpty());
}

}  // namespace wavelore
