#pragma once
// Line edits for frequencies: they always show what is put into them in the program's
// frequency notation.

#include <QLineEdit>

#include <cstdint>

namespace wavelore {

class FrequencyInputWidget : public QLineEdit {
    Q_OBJECT
public:
    explicit FrequencyInputWidget(QWidget *parent = nullptr);
    explicit FrequencyInputWidget(const QString &text, QWidget *parent = nullptr);

    // Frequencies of the neighbouring data points, -1 for none (set by the marker).
    std::int64_t nextFrequency = -1;
    std::int64_t previousFrequency = -1;

    // A number of hertz, or a frequency text that is parsed and shown again.
    void setText(const QString &text);
    void setText(double hertz);
};

// Steps through the sweep's frequencies with the Up and Down keys.
class MarkerFrequencyInputWidget : public FrequencyInputWidget {
    Q_OBJECT
public:
    using FrequencyInputWidget::FrequencyInputWidget;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

}  // namespace wavelore
