/*
 * Switches the whole application between the look it started with and a dark palette on the Fusion
 * style. Two function-local statics hold the state: whether dark is in force, and the palette and
 * style name captured at the first switch to dark. applyWindowScheme returns at once when asked
 * for the scheme already in force. Otherwise dark captures the starting look once, then sets
 * Fusion and darkPalette, while light brings back the captured style (when the factory still knows
 * its name) and palette.
 */
#include "gui/Settings/WindowScheme.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include <optional>

namespace wavelore {

namespace {
// The look to return to; the style is kept by name and made again through QStyleFactory on the way
// back.
struct LightScheme {
    QPalette palette;
    QString style;
};
// What the program started with, kept at the first switch to dark.
std::optional<LightScheme> &startScheme()
{
    static std::optional<LightScheme> scheme;
    return scheme;
}
bool &darkNow()
{
    // Starts false, so a first call asking for light returns at once and touches neither palette
    // nor style.
    static bool dark = false;
    return dark;
}
}  // namespace

QPalette darkPalette()
{
    const QColor window(45, 45, 48);
    const QColor base(30, 30, 30);
    const QColor text(230, 230, 230);
    const QColor disabledText(130, 130, 130);
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabledText);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(255, 90, 90));
    p.setColor(QPalette::Light, QColor(75, 75, 80));
    p.setColor(QPalette::Midlight, QColor(60, 60, 64));
    p.setColor(QPalette::Mid, QColor(40, 40, 42));
    p.setColor(QPalette::Dark, QColor(20, 20, 22));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Link, QColor(100, 160, 255));
    p.setColor(QPalette::LinkVisited, QColor(170, 130, 255));
    p.setColor(QPalette::Highlight, QColor(42, 110, 200));
    p.setColor(QPalette::HighlightedText, Qt::white);
    // Greyed-out text in every text role takes the placeholder grey (130), well apart from the
    // enabled 230, so disabled widgets read as disabled.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(80, 80, 80));
    return p;
}

void applyWindowScheme(bool dark)
{
    if (dark == darkNow())
        return;
    darkNow() = dark;
    if (dark) {
        // Only the first switch captures, so the kept look is the one from before any dark palette
        // was applied.
        if (!startScheme())
            startScheme() = LightScheme{QApplication::palette(), QApplication::style()->name()};
        // Native styles of some desktops draw their own colours over a palette.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(darkPalette());
        return;
    }
    // Without a captured start there is nothing to bring back.
    if (!startScheme())
        return;
    // create answers null for a name it no longer knows; then Fusion stays and only the palette
    // returns.
    if (QStyle *style = QStyleFactory::create(startScheme()->style))
        QApplication::setStyle(style);
    QApplication::setPalette(startScheme()->palette);
}

}  // namespace wavelore
