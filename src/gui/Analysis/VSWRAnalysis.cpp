/*
 * Builds the VSWR form, a limit spin box above a results header, runs analysis::vswrAnalysis on
 * the S11 list and rebuilds the rows below the header on each run. The public constructor passes
 * on the class defaults, three dips and a limit of 1.5; the protected one lets a subclass choose
 * both.
 */
#include "gui/Analysis/VSWRAnalysis.h"

namespace wavelore {

VSWRAnalysis::VSWRAnalysis(AnalysisContext app)
    : VSWRAnalysis(std::move(app), max_dips_shown, vswr_limit_value)
{
}

VSWRAnalysis::VSWRAnalysis(AnalysisContext context, std::size_t maxDipsShown, double limit)
    : Analysis(std::move(context)), maxDips(maxDipsShown)
{
    _widget = new QWidget;
    layout = new QFormLayout(_widget);
    layout->addRow(new QLabel(QStringLiteral("<b>Settings</b>")));
    input_vswr_limit = new QDoubleSpinBox;
    input_vswr_limit->setRange(1.0, 25.0);
    input_vswr_limit->setDecimals(2);
    input_vswr_limit->setSingleStep(0.1);
    input_vswr_limit->setValue(limit);
    layout->addRow(QStringLiteral("VSWR limit"), input_vswr_limit);
    layout->addRow(new QHLine);
    results_label = new QLabel(QStringLiteral("<b>Results</b>"));
    layout->addRow(results_label);
}

void VSWRAnalysis::showRows(const std::vector<analysis::ResultRow> &rows)
{
    // The header's row is looked up on each call. Every row after it is removed, so a run replaces
    // the results rather than appending to them. With the header at row 3, rows 4 and on go.
    int header = -1;
    layout->getWidgetPosition(results_label, &header, nullptr);
    while (layout->rowCount() > header + 1)
        layout->removeRow(header + 1);
    for (const analysis::ResultRow &row : rows) {
        switch (row.kind) {
        case analysis::ResultRow::Kind::pair:
            layout->addRow(row.label, new QLabel(row.text));
            break;
        case analysis::ResultRow::Kind::wide:
            layout->addRow(new QLabel(row.text));
            break;
        case analysis::ResultRow::Kind::line:
            layout->addRow(new QHLine);
            break;
        }
    }
}

void VSWRAnalysis::runAnalysis()
{
    const analysis::DipReport report =
        analysis::vswrAnalysis(*currentData().first, input_vswr_limit->value(), maxDips);
    showRows(report.rows);
    // The dips are stored from the same report whose rows were just shown.
    minimums = report.minimums;
}

}  // namespace wavelore
