#pragma once
// The analysis window: pick one of the analyses, see its panel, run it on request or
// after every data refresh.

#include "gui/Analysis/Analysis.h"

#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QMetaObject>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace wavelore {

class AnalysisWindow : public QWidget {
    Q_OBJECT
public:
    explicit AnalysisWindow(const AnalysisContext &app, const QIcon &icon = {}, QWidget *parent = nullptr);
    ~AnalysisWindow() override;

    // The signal that announces new data (the sweep session's listsChanged); automatic runs
    // connect to it while "Run automatically" is checked.
    template <class Sender, class Signal>
    void setDataAvailableSignal(Sender *sender, Signal signal)
    {
        connectDataAvailable = [this, sender, signal] {
            return connect(sender, signal, this, &AnalysisWindow::runAnalysis);
        };
    }

    // The signal that tells of a moved marker (the marker set's markerMoved); while runs are
    // automatic it runs the selected analysis again if that one starts from a marker.
    template <class Sender, class Signal>
    void setMarkerMovedSignal(Sender *sender, Signal signal)
    {
        connectMarkerMoved = [this, sender, signal] {
            return connect(sender, signal, this, &AnalysisWindow::markerMoved);
        };
    }

    QComboBox *analysis_list = nullptr;
    Analysis *analysis = nullptr;  // the selected one
    QVBoxLayout *analysis_layout = nullptr;
    QCheckBox *checkbox_run_automatically = nullptr;

    void updateSelection();
    void runAnalysis();
    void toggleAutomaticRun(bool checked);
    void markerMoved();

    // Every analysis, in the order of the list.
    const std::vector<std::unique_ptr<Analysis>> &analyses() const { return analyses_; }

private:
    QPushButton *btn_run_analysis = nullptr;
    std::vector<std::unique_ptr<Analysis>> analyses_;
    std::function<QMetaObject::Connection()> connectDataAvailable;
    std::function<QMetaObject::Connection()> connectMarkerMoved;
    QMetaObject::Connection automaticRun;
    QMetaObject::Connection automaticMarkerRun;
};

}  // namespace wavelore
