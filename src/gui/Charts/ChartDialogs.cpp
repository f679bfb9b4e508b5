/*
 * Builds the ChartDialogs value whose callbacks open Qt's modal dialogs. The text and number
 * prompts turn Qt's ok flag into an optional, so a cancel comes back as an empty optional, and the
 * file prompt opens with no starting directory.
 */
#include "gui/Charts/ChartDialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>

namespace wavelore {

ChartDialogs ChartDialogs::standard()
{
    ChartDialogs dialogs;
    // QFileDialog::getSaveFileName returns an empty string when the user cancels, so callers test
    // for emptiness.
    dialogs.saveFile = [](QWidget *parent, const QString &caption, const QString &filter) {
        return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
    };
    dialogs.getText = [](QWidget *parent, const QString &title, const QString &label,
                         const QString &text) -> std::optional<QString> {
        // ok stays false when the user cancels, which tells a cancelled prompt apart from an empty
        // string that was entered.
        bool ok = false;
        const QString value = QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
        if (!ok)
            return std::nullopt;
        return value;
    };
    dialogs.getDouble = [](QWidget *parent, const QString &title, const QString &label, double value,
                           int decimals) -> std::optional<double> {
        bool ok = false;
        // Qt's default range of the input dialog.
        const double result =
            QInputDialog::getDouble(parent, title, label, value, -2147483647, 2147483647, decimals, &ok);
        if (!ok)
            return std::nullopt;
        return result;
    };
    dialogs.getDoubleAtLeast = [](QWidget *parent, const QString &title, const QString &label, double value,
                                  double minimum, int decimals) -> std::optional<double> {
        bool ok = false;
        // The lowest value is the caller's minimum and the highest is the same bound getDouble
        // uses, so with a minimum of 0 the dialog rejects -1.
        const double result =
            QInputDialog::getDouble(parent, title, label, value, minimum, 2147483647, decimals, &ok);
        if (!ok)
            return std::nullopt;
        return result;
    };
    return dialogs;
}

}  // namespace wavelore
