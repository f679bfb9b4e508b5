// The visible main window: left column of panels, marker column and chart grid.
#include "gui/Wavelore.h"

#include "core/Logging.h"
#include "gui/Controls/SweepControl.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QScrollArea>

namespace wavelore {

void Wavelore::buildLayout()
{
    auto *outer = new QVBoxLayout(this);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    outer->addWidget(scroll);
    auto *content = new QWidget(scroll);
    scroll->setWidget(content);
    auto *leftToRight = new QHBoxLayout(content);
    resize(storedWindowSize());

    left_column = new QVBoxLayout;

    marker_frame = new QFrame(content);
    marker_column = new QVBoxLayout(marker_frame);
    marker_column->setContentsMargins(0, 0, 0, 0);
    marker_data_layout = new QVBoxLayout;
    marker_data_layout->setContentsMargins(0, 0, 0, 0);

    auto *chartWidget = new QWidget(content);
    auto *rightColumn = new QVBoxLayout(chartWidget);
    charts_layout = new QGridLayout;
    rightColumn->addLayout(charts_layout);

    splitter = new QSplitter(content);
    splitter->addWidget(marker_frame);
    splitter->addWidget(chartWidget);
    const QVariant sizes = settings.value(KEY_SPLITTER_SIZES);
    if (sizes.isValid() && !splitter->restoreState(sizes.toByteArray()))
        log::getLogger("Wavelore").debug("Ignoring stored splitter state that cannot be applied");
    leftToRight->addLayout(left_column);
    leftToRight->addWidget(splitter, 2);

    sweep_control = new SweepControl(this);
    left_column->addWidget(sweep_control);
    buildMarkers();

    left_column->addStretch(1);

    auto *referenceBox = new QGroupBox(QStringLiteral("Reference sweep"), content);
    referenceBox->setMaximumWidth(250);
    auto *referenceLayout = new QVBoxLayout(referenceBox);
    btnSetReference = new QPushButton(QStringLiteral("Set current as reference"), referenceBox);
    btnResetReference = new QPushButton(QStringLiteral("Reset reference"), referenceBox);
    btnResetReference->setEnabled(false);
    referenceLayout->addWidget(btnSetReference);
    referenceLayout->addWidget(btnResetReference);
    left_column->addWidget(referenceBox);
    buildSerialControl(left_column);
    buildFileCommands(left_column);
    connect(btnSetReference, &QPushButton::clicked, this, [this] { setReference(); });
    connect(btnResetReference, &QPushButton::clicked, this, &Wavelore::resetReference);
}

}  // namespace wavelore
