#include "gui/Windows/TDRWindow.h"

#include "core/Logging.h"
#include "core/NumberText.h"
#include "core/TextScan.h"
#include "gui/Charts/TDR.h"
#include "sweep/SweepSession.h"

#include <QFormLayout>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>

namespace wavelore {

namespace {

const log::Logger &logger()
{
    return log::getLogger("Windows.TDR");
}

struct CableType {
    const char *text;  // UTF-8; nullptr: a separator
    double velocityFactor;
};

const CableType CABLE_TYPES[] = {
    {"Jelly filled (0.64)", 0.64},
    {"Polyethylene (0.66)", 0.66},
    {"PTFE (Teflon) (0.70)", 0.70},
    {"Pulp Insulation (0.72)", 0.72},
    {"Foam or Cellular PE (0.78)", 0.78},
    {"Semi-solid PE (SSPE) (0.84)", 0.84},
    {"Air (Helical spacers) (0.94)", 0.94},
    {nullptr, 0.0},
    {"RG-6/U PE 75Ω (Belden 8215) (0.66)", 0.66},
    {"RG-6/U Foam 75Ω (Belden 9290) (0.81)", 0.81},
    {"RG-8/U PE 50Ω (Belden 8237) (0.66)", 0.66},
    {"RG-8/U Foam (Belden 8214) (0.78)", 0.78},
    {"RG-8/U (Belden 9913) (0.84)", 0.84},
    {"RG-8X (Belden 9258) (0.82)", 0.82},
    {"RG-11/U 75Ω Foam HDPE (Belden 9292) (0.84)", 0.84},
    {"RG-58/U 52Ω PE (Belden 9201) (0.66)", 0.66},
    {"RG-58A/U 54Ω Foam (Belden 8219) (0.73)", 0.73},
    {"RG-59A/U PE 75Ω (Belden 8241) (0.66)", 0.66},
    {"RG-59A/U Foam 75Ω (Belden 8241F) (0.78)", 0.78},
    {"RG-174 PE (Belden 8216)(0.66)", 0.66},
    {"RG-174 Foam (Belden 7805R) (0.735)", 0.735},
    {"RG-213/U PE (Belden 8267) (0.66)", 0.66},
    {"RG316 (0.695)", 0.695},
    {"RG402 (0.695)", 0.695},
    {"LMR-240 (0.84)", 0.84},
    {"LMR-240UF (0.80)", 0.80},
    {"LMR-400 (0.85)", 0.85},
    {"LMR400UF (0.83)", 0.83},
    {"Davis Bury-FLEX (0.82)", 0.82},
    {nullptr, 0.0},
    {"Custom", TDRWindow::CUSTOM},
};

}  // namespace

TDRWindow::TDRWindow(TdrSource &results, std::function<SharedData()> currentS11, TDRChart *chart,
                     const QIcon &icon, QWidget *parent)
    : QWidget(parent, Qt::Window), tdr_chart(chart), currentS11_(std::move(currentS11)), tdr_(results)
{
    setWindowTitle(QStringLiteral("TDR"));
    setWindowIcon(icon);
    connect(&tdr_, &TdrSource::updated, this, &TDRWindow::updated);

    auto *layout = new QFormLayout(this);
    tdr_velocity_dropdown = new QComboBox(this);
    fillVelocityList();
    layout->addRow(tdr_velocity_dropdown);

    tdr_velocity_input = new QLineEdit(this);
    tdr_velocity_input->setDisabled(true);
    tdr_velocity_input->setText(QStringLiteral("0.66"));
    layout->addRow(QStringLiteral("Velocity factor"), tdr_velocity_input);

    tdr_result_label = new QLabel(this);
    layout->addRow(QStringLiteral("Estimated cable length:"), tdr_result_label);
    if (tdr_chart) {
        tdr_chart->setTdrWindow(&tdr_);
        layout->addRow(tdr_chart);
        tdr_chart->show();  // the chart set makes its charts hidden
    }

    // Connected after the start entry is chosen: building the window computes nothing.
    connect(tdr_velocity_dropdown, &QComboBox::currentIndexChanged, this, &TDRWindow::updateTDR);
    // Only the TDR's own read-outs and charts depend on the velocity factor.
    connect(tdr_velocity_input, &QLineEdit::textChanged, this, &TDRWindow::velocityChanged);
    connect(this, &TDRWindow::velocityChanged, this, &TDRWindow::updateTDR);
    // Room for the response and its axes; the user can make it smaller.
    resize(DEFAULT_SIZE);
}

void TDRWindow::follow(SweepSession &session)
{
    currentS11_ = [&session] { return session.currentData().first; };
    // The transform of a whole list for every segment of a run would cost more than the
    // segment: unseen, the estimate waits for the run's end.
    connect(&session, &SweepSession::runStarted, this, [this] { runOpen_ = true; });
    connect(&session, &SweepSession::listsChanged, this, &TDRWindow::listsChanged);
    connect(&session, &SweepSession::runEnded, this, [this] {
        runOpen_ = false;
        computeIfStale();
    });
}

void TDRWindow::alsoShownBy(QWidget *view)
{
    views_.append(view);
    view->installEventFilter(this);
}

bool TDRWindow::isSeen() const
{
    return isVisible() || std::any_of(views_.begin(), views_.end(), [](const QWidget *view) { return view->isVisible(); });
}

void TDRWindow::listsChanged()
{
    if (runOpen_ && !isSeen()) {
        stale_ = true;
        return;
    }
    updateTDR();
}

void TDRWindow::computeIfStale()
{
    if (stale_)
        updateTDR();
}

void TDRWindow::showEvent(QShowEvent *event)
{
    computeIfStale();
    QWidget::showEvent(event);
}

bool TDRWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show)
        computeIfStale();
    return QWidget::eventFilter(watched, event);
}

void TDRWindow::fillVelocityList()
{
    for (const CableType &type : CABLE_TYPES) {
        if (type.text)
            tdr_velocity_dropdown->addItem(QString::fromUtf8(type.text), type.velocityFactor);
        else
            tdr_velocity_dropdown->insertSeparator(tdr_velocity_dropdown->count());
    }
    tdr_velocity_dropdown->setCurrentIndex(1);
}

void TDRWindow::updateTDR()
{
    stale_ = false;
    const SharedData s11 = currentS11_ ? currentS11_() : emptyData();
    if (!s11 || s11->size() < 2)
        return;

    const double selected = tdr_velocity_dropdown->currentData().toDouble();
    if (selected == CUSTOM) {
        tdr_velocity_input->setEnabled(true);
    } else {
        tdr_velocity_input->setEnabled(false);
        // A different text asks for a refresh, which runs this once more.
        tdr_velocity_input->setText(QString::fromStdString(decimalText(selected)));
    }

    // The number reader takes "nan" and "inf" too; neither they nor a factor of zero or
    // less describe a cable, so they are refused like any other text that is no number.
    double velocityFactor = 0.0;
    const QByteArray text = tdr_velocity_input->text().toUtf8();
    if (!scan::toDouble(
            scan::trimmed(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))),
            velocityFactor) ||
        !std::isfinite(velocityFactor) || velocityFactor <= 0.0)
        return;

    const TdrStatus status = tdr_.compute(*s11, velocityFactor);
    if (status == TdrStatus::zeroSpan) {
        tdr_result_label->clear();
        logger().info("Cannot compute cable length at 0 span");
        return;
    }
    if (status != TdrStatus::computed)
        return;
    tdr_result_label->setText(QString::fromStdString(cableLengthText(tdr_.result().length)));
    tdr_.announce();
}

void TDRWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace wavelore
