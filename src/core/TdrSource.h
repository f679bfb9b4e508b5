#pragma once
// The last TDR computation of the program, as the TDR window makes it and the TDR charts
// draw it: replaced as a whole by every successful run, announced by `updated`.

#include "core/Tdr.h"

#include <QObject>

namespace wavelore {

class TdrSource : public QObject {
    Q_OBJECT
public:
    explicit TdrSource(QObject *parent = nullptr) : QObject(parent) {}

    // Empty before the first successful run.
    const TdrResult &result() const { return result_; }
    const std::vector<double> &td() const { return result_.td; }
    const std::vector<double> &step_response() const { return result_.step_response; }
    const std::vector<double> &step_response_Z() const { return result_.step_response_Z; }
    const std::vector<double> &distance_axis() const { return result_.distance_axis; }

    // Runs the transform; a stop leaves the result as it was. The caller announces a new
    // result once it has shown it (announce), so that readers of `updated` see it all.
    TdrStatus compute(const DataList &s11, double velocityFactor)
    {
        return transform_.compute(s11, velocityFactor, result_);
    }
    void announce() { emit updated(); }

signals:
    void updated();

private:
    TdrTransform transform_;
    TdrResult result_;
};

}  // namespace wavelore
