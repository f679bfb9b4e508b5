#include "gui/Limits/LimitVerdictLine.h"

#include "gui/Limits/LimitStore.h"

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

void LimitVerdictLine::showColour()
{
    // Bold, green or red, so it is seen at a glance; shades that read on the light and on
    // the dark scheme alike.
    const QString sheet = verdict_.passed() ? QStringLiteral("font-weight: bold; color: #20a020;")
                                            : QStringLiteral("font-weight: bold; color: #e83030;");
    // A new style sheet polishes the line again: not for every segment of a run.
    if (sheet != styleSheet())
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
    const QString details = verdict_.lines().join(QLatin1Char('\n'));
    if (details != toolTip())
        setToolTip(details);
    showColour();
    setVisible(!line.isEmpty());
}

}  // namespace wavelore
