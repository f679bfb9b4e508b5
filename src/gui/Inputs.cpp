/*
 * Frequency line edits that reformat whatever is put into them into the program's notation and
 * keep raw text that does not parse. The marker variant moves to the neighbouring sweep
 * frequencies on Up and Down.
 */
#include "gui/Inputs.h"

#include "core/Errors.h"
#include "core/Formatting.h"

#include <QKeyEvent>

namespace wavelore {

FrequencyInputWidget::FrequencyInputWidget(QWidget *parent) : QLineEdit(parent) {}

FrequencyInputWidget::FrequencyInputWidget(const QString &text, QWidget *parent) : QLineEdit(parent)
{
    setText(text);
}

void FrequencyInputWidget::setText(const QString &text)
{
    QString shown;
    try {
        shown = format_frequency_inputs(QStringView(text));
    } catch (const ValueError &) {
        // Not a frequency in the strict notation: show it as given, so nothing typed is lost.
        shown = text;
    }
    QLineEdit::setText(shown);
}

void FrequencyInputWidget::setText(double hertz)
{
    QLineEdit::setText(format_frequency_inputs(hertz));
}

void MarkerFrequencyInputWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up && nextFrequency != -1) {
        event->accept();
        setText(static_cast<double>(nextFrequency));
        // A programmatic setText does not emit editingFinished, so the step is announced by hand
        // and listeners act on it at once.
        emit editingFinished();
        return;
    }
    if (event->key() == Qt::Key_Down && previousFrequency != -1) {
        event->accept();
        setText(static_cast<double>(previousFrequency));
        emit editingFinished();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace wavelore
