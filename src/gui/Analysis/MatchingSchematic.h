#pragma once
// A small drawing of one matching network: the source with the reference impedance on the
// left, the elements with their values, the load on the right.

#include "core/Analysis/Matching.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

namespace wavelore {

class MatchingSchematic : public QWidget {
    Q_OBJECT
public:
    // elements from the source to the load; reference as text ("50 Ω").
    MatchingSchematic(std::vector<analysis::Element> elements, const QString &reference, QWidget *parent = nullptr);

    // Where everything goes, from the texts' sizes: the drawing grows with its labels so
    // that none is cut or overlaps a symbol.
    struct Layout {
        int width = 0, height = 0;
        int top = 0, bottom = 0;  // rows of the two wires
        int sourceX = 0, loadX = 0;
        std::vector<QRect> symbols;  // one per element
        std::vector<QRect> labels;   // one per element
        QRect referenceLabel, loadLabel;
    };
    static Layout layoutFor(const std::vector<analysis::Placement> &placements, const std::vector<int> &labelWidths,
                            int referenceWidth, int loadWidth, int textHeight);

    // The element values as drawn, from the source to the load ("1.234µH").
    const QStringList &labels() const { return labels_; }
    const Layout &layout() const { return layout_; }

    QSize sizeHint() const override { return {layout_.width, layout_.height}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void relayout();

    std::vector<analysis::Element> elements_;
    QString reference_;
    QStringList labels_;
    Layout layout_;
};

}  // namespace wavelore
