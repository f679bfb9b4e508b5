#pragma once
// The sweep task's notifications. The object lives on the user-interface thread; the
// task emits from its own thread, so receivers there get the signals queued.

#include <QObject>

namespace wavelore {

class WorkerSignals : public QObject {
    Q_OBJECT
public:
    explicit WorkerSignals(QObject *parent = nullptr);

signals:
    // After every single read of a segment and after every stored segment.
    void updated();
    // At the regular end of a run.
    void finished();
    // On every error that ends a run; the text is the task's error_message().
    void sweepError();
};

}  // namespace wavelore
