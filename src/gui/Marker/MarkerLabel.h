#pragma once
// A read-out value that also carries the caption of its field.

#include <QLabel>

namespace wavelore {

class MarkerLabel : public QLabel {
public:
    explicit MarkerLabel(QString name, QWidget *parent = nullptr) : QLabel(parent), name(std::move(name)) {}

    const QString name;
};

}  // namespace wavelore
