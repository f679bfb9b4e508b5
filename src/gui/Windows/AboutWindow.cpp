/*
 * Builds the About window and runs the update check. After laying out the widgets, the constructor
 * reads the stored start-up choice and either checks at once, asks after a delay or does nothing.
 * A check flows from findUpdates through the fetcher to checkDone, which turns the reply into a
 * status text and emits checkFinished on every path. The check box and the start-up answer both
 * write the CheckForUpdates setting. The firmware line is refreshed each time the window is shown,
 * from whatever the driver source returns.
 */
#include "gui/Windows/AboutWindow.h"

#include "core/About.h"
#include "core/Logging.h"
#include "core/UpdateCheck.h"
#include "hardware/VNA.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

// Resources compiled into a static library must be registered by hand.
static void initAboutResources()
{
    Q_INIT_RESOURCE(wavelore);
}

namespace wavelore {

namespace {
const log::Logger &logger()
{
    return log::getLogger("Windows.About");
}

const char *const LICENCE =
    "This program is free software: you can redistribute it and/or modify it under the terms of the "
    "GNU General Public License as published by the Free Software Foundation, either version 3 of "
    "the License, or (at your option) any later version.\n\n"
    "This program is distributed in the hope that it will be useful, but WITHOUT ANY WARRANTY; "
    "without even the implied warranty of MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE. "
    "See the GNU General Public License for more details.";

// The large picture: the drawn 128-pixel icon, else the window icon scaled up.
QPixmap largeIcon(const QIcon &icon)
{
    initAboutResources();
    // The built-in resource is tried first; if that fails, the icon is asked for a 128-pixel
    // pixmap. Either result is scaled to 128 wide when its width differs, keeping its aspect
    // ratio: a 256x256 image becomes 128x128.
    QPixmap pixmap(QStringLiteral(":/icon_128x128.png"));
    if (pixmap.isNull())
        pixmap = icon.pixmap(128, 128);
    if (!pixmap.isNull() && pixmap.width() != 128)
        pixmap = pixmap.scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return pixmap;
}
}  // namespace

AboutWindow::AboutWindow(QSettings &settings_, const QString &programVersion, DriverSource driver_,
                         const QIcon &icon, QWidget *mainWindow_, Dialogs boxes_)
    : QWidget(mainWindow_, Qt::Window), boxes(std::move(boxes_)), settings(settings_),
      version(programVersion), driver(std::move(driver_)), mainWindow(mainWindow_),
      fetcher(update::TIMEOUT_MS)
{
    build(icon);
    connect(&fetcher, &VersionFileFetcher::done, this, &AboutWindow::checkDone);

    // "Yes" checks now as an automatic check. "No" does nothing. Any other value, including the
    // default "Ask", asks the question after ASK_DELAY_MS.
    const QString choice = settings.value(KEY_CHECK_FOR_UPDATES, QStringLiteral("Ask")).toString();
    if (choice == QStringLiteral("Yes")) {
        updateCheckBox->setChecked(true);
        findUpdates(true);
    } else if (choice != QStringLiteral("No")) {
        logger().debug("Starting timer");
        QTimer::singleShot(ASK_DELAY_MS, this, &AboutWindow::askAboutUpdates);
    }
    // Connected after the stored choice is shown, so showing it writes nothing.
    connect(updateCheckBox, &QCheckBox::toggled, this, &AboutWindow::updateSettings);
}

void AboutWindow::build(const QIcon &icon)
{
    setWindowTitle(QStringLiteral("About Wavelore"));
    setWindowIcon(icon);

    auto *top = new QHBoxLayout(this);
    auto *picture = new QLabel(this);
    picture->setPixmap(largeIcon(icon));
    picture->setFixedSize(128, 128);
    picture->setAlignment(Qt::AlignCenter);
    auto *left = new QVBoxLayout;
    left->addWidget(picture);
    left->addStretch(1);
    top->addLayout(left);

    auto *right = new QVBoxLayout;
    top->addLayout(right, 1);
    versionLabel = new QLabel(QStringLiteral("%1 v%2").arg(QString::fromLatin1(about::NAME), version), this);
    QFont big = versionLabel->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    versionLabel->setFont(big);
    right->addWidget(versionLabel);

    auto *page = new QLabel(
        QStringLiteral("<a href=\"%1\">%1</a>").arg(QString::fromLatin1(about::PROJECT_PAGE)), this);
    page->setTextFormat(Qt::RichText);
    page->setOpenExternalLinks(true);
    right->addWidget(page);

    auto *licence = new QLabel(QString::fromLatin1(LICENCE), this);
    licence->setWordWrap(true);
    licence->setTextInteractionFlags(Qt::TextSelectableByMouse);
    right->addWidget(licence);

    firmwareLabel = new QLabel(QString::fromLatin1(FIRMWARE_PREFIX) + QStringLiteral("not connected"), this);
    right->addWidget(firmwareLabel);
    right->addSpacing(8);

    auto *updates = new QHBoxLayout;
    btnCheckForUpdates = new QPushButton(QStringLiteral("Check for updates"), this);
    updates->addWidget(btnCheckForUpdates, 0, Qt::AlignTop);
    auto *statusColumn = new QVBoxLayout;
    // The label starts as plain text; setStatus later switches it to rich text when the verdict
    // asks for it, which is when links can be opened.
    statusLabel = new QLabel(QStringLiteral("Last checked: "), this);
    statusLabel->setOpenExternalLinks(true);
    statusLabel->setTextFormat(Qt::PlainText);
    updateCheckBox = new QCheckBox(QStringLiteral("Check for updates on startup"), this);
    statusColumn->addWidget(statusLabel);
    statusColumn->addWidget(updateCheckBox);
    updates->addLayout(statusColumn, 1);
    right->addLayout(updates);
    right->addStretch(1);

    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    right->addWidget(btnOk, 0, Qt::AlignRight);

    connect(btnCheckForUpdates, &QPushButton::clicked, this, [this] { findUpdates(false); });
    connect(btnOk, &QPushButton::clicked, this, &QWidget::close);
    setMinimumWidth(560);
}

void AboutWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateLabels();
}

void AboutWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape hides the window without passing the key on to QWidget.
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AboutWindow::updateLabels()
{
    try {
        // With no driver source, or no driver yet, the label keeps its earlier text. An exception
        // from the driver is only logged, and the label also stays as it was.
        const std::shared_ptr<VNA> current = driver ? driver() : nullptr;
        if (!current)
            return;
        firmwareLabel->setText(QString::fromLatin1(FIRMWARE_PREFIX) + current->name + QStringLiteral(" v") +
                               current->version.toString());
    } catch (const std::exception &error) {
        logger().debug("Firmware version not available: %s", error.what());
    }
}

void AboutWindow::updateSettings()
{
    settings.setValue(KEY_CHECK_FOR_UPDATES,
                      updateCheckBox->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No"));
}

void AboutWindow::askAboutUpdates()
{
    logger().debug("Asking about automatic update checks");
    // The answer comes back only when the box closes. The guarded pointer lets the callback do
    // nothing if the window has been deleted by then.
    const QPointer<AboutWindow> self(this);
    boxes.question(mainWindow, QStringLiteral("Enable checking for updates?"),
                   QStringLiteral("Would you like Wavelore to check for updates automatically?"),
                   [self](QMessageBox::StandardButton answer) {
                       if (self)
                           self->answered(answer);
                   });
}

void AboutWindow::answered(QMessageBox::StandardButton answer)
{
    const QSignalBlocker quiet(updateCheckBox);  // the answer writes the setting itself
    if (answer == QMessageBox::Yes) {
        updateCheckBox->setChecked(true);
        settings.setValue(KEY_CHECK_FOR_UPDATES, QStringLiteral("Yes"));
        findUpdates();
    } else if (answer == QMessageBox::No) {
        updateCheckBox->setChecked(false);
        settings.setValue(KEY_CHECK_FOR_UPDATES, QStringLiteral("No"));
        boxes.information(mainWindow, QStringLiteral("Checking for updates disabled"),
                          QStringLiteral("You can check for updates using the \"About\" window."));
    } else {
        settings.setValue(KEY_CHECK_FOR_UPDATES, QStringLiteral("Ask"));
    }
}

void AboutWindow::findUpdates(bool automatic)
{
    // A second request while one is running is ignored, and automaticCheck keeps the value of the
    // running check.
    if (fetcher.busy())
        return;
    automaticCheck = automatic;
    const QUrl address(
        settings.value(KEY_VERSION_FILE_URL, QString::fromLatin1(about::VERSION_URL)).toString());
    // The button stays disabled until checkDone enables it again, whatever the outcome.
    btnCheckForUpdates->setEnabled(false);
    fetcher.fetch(address, update::userAgent(version));
}

void AboutWindow::checkDone(const VersionFileReply &reply)
{
    btnCheckForUpdates->setEnabled(true);
    using Outcome = VersionFileReply::Outcome;
    using update::Failure;
    const auto fail = [this](Failure failure, const QString &detail) {
        // HTTP failures are logged as exceptions, refusals as warnings, and the rest as errors.
        if (failure == Failure::Http)
            logger().exception(fmt::sprintf(update::failureLogFormat(failure), detail.toStdString()));
        else if (failure == Failure::Refused)
            logger().warning(update::failureLogFormat(failure), detail);
        else
            logger().error(update::failureLogFormat(failure), detail);
        // A refusal shows the reply's own detail as the status; every other failure shows the
        // standard text for its kind.
        setStatus(failure == Failure::Refused ? detail : update::failureStatus(failure));
        emit checkFinished();
    };

    switch (reply.outcome) {
    case Outcome::HttpError:
        return fail(Failure::Http, reply.detail);
    case Outcome::NoConnection:
        return fail(Failure::Connection, reply.detail);
    case Outcome::TooLarge:
        return fail(Failure::Data, reply.detail);
    case Outcome::Refused:
        return fail(Failure::Refused, reply.detail);
    case Outcome::Received:
        break;
    }
    QString problem;
    const auto file = update::parseVersionFile(reply.body, &problem);
    // A body that cannot be parsed counts as a data failure and reports the parser's problem text.
    if (!file)
        return fail(Failure::Data, problem);

    const Version current(version);
    logger().info("Latest version is %s", file->latest.toString());
    logger().info("This is %s", current.toString());
    // The verdict also uses whether the check was automatic and the current time.
    const update::Verdict verdict =
        update::judge(*file, current, automaticCheck, QDateTime::currentDateTime());
    if (verdict.newer) {
        logger().info("New update available: %s!", file->latest.toString());
        boxes.information(this, QStringLiteral("Updates available"), verdict.boxText);
    }
    setStatus(verdict.status, verdict.richText ? Qt::RichText : Qt::PlainText);
    emit checkFinished();
}

void AboutWindow::setStatus(const QString &text, Qt::TextFormat format)
{
    statusLabel->setTextFormat(format);
    statusLabel->setText(text);
}

}  // namespace wavelore
