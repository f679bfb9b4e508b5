/*
 * Shows a captured screen picture in a window of its own. setScreenshot stores the picture in
 * pix_, and showScaled draws it fitted to the window with its aspect ratio kept; resizeEvent and
 * setScale both redraw through it. The context menu holds five size actions, captioned with the
 * capture's dimensions, and a save action that encodes the displayed picture in the format named
 * by the chosen file name's extension.
 */
#include "gui/Windows/ScreenshotWindow.h"

#include "core/Errors.h"
#include "core/FileIO.h"
#include "core/Logging.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QKeyEvent>

namespace wavelore {

namespace {
const log::Logger &logger()
{
    return log::getLogger("Windows.Screenshot");
}

// Factor 1 on a 320x240 picture gives "Original size (320x240)"; factor 3 gives "3x size
// (960x720)".
QString sizeText(int factor, QSize size)
{
    const QString dimensions =
        QStringLiteral("(%1x%2)").arg(size.width() * factor).arg(size.height() * factor);
    if (factor == 1)
        return QStringLiteral("Original size ") + dimensions;
    return QStringLiteral("%1x size ").arg(factor) + dimensions;
}

// The picture encoded in the format its file name's extension names; IoError when the
// extension names no format this program writes or encoding fails.
QByteArray encoded(const QImage &image, const QString &path)
{
    // The extension is lowercased, so "shot.PNG" asks for "png"; a name with no extension gives an
    // empty format and throws.
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format))
        throw IoError("Cannot save " + path.toStdString() +
                      ": the file name does not end in an image format such as .png");
    // Encoding happens in memory, so a failed encoding throws before anything is written to the
    // file.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        throw IoError("Cannot save " + path.toStdString() + ": " + writer.errorString().toStdString());
    return bytes;
}
}  // namespace

ScreenshotWindow::ScreenshotWindow(Dialogs dialogs, QWidget *parent)
    : QLabel(parent, Qt::Window), dialogs_(std::move(dialogs))
{
    setWindowTitle(QStringLiteral("Screenshot"));
    setAlignment(Qt::AlignCenter);
    // The picture follows the window's size, not the other way round.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // Lets the window shrink below the picture, which is then scaled down.
    setMinimumSize(1, 1);
    // The actions added below form the right-click menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    const char *names[] = {"Original size", "2x size", "3x size", "4x size", "5x size"};
    for (int i = 0; i < MAX_SCALE; ++i) {
        sizeActions_[i] = new QAction(QString::fromLatin1(names[i]), this);
        connect(sizeActions_[i], &QAction::triggered, this, [this, i] { setScale(i + 1); });
        addAction(sizeActions_[i]);
    }
    saveAction_ = new QAction(QStringLiteral("Save image"), this);
    connect(saveAction_, &QAction::triggered, this, &ScreenshotWindow::saveScreenshot);
    addAction(saveAction_);
}

// A buffer shorter than width × height × bytesPerPixel gives a null image: at 2 bytes per pixel, a
// 320x240 capture needs at least 153600 bytes. rgb565 maps to RGB16 and any other format to
// ARGB32, with rows packed at width × bytesPerPixel bytes.
QImage ScreenshotWindow::toImage(const Screenshot &shot)
{
    if (shot.isNull() || shot.width <= 0 || shot.height <= 0 ||
        shot.pixels.size() < qsizetype(shot.width) * shot.height * shot.bytesPerPixel())
        return {};
    const QImage::Format format =
        shot.format == Screenshot::Format::rgb565 ? QImage::Format_RGB16 : QImage::Format_ARGB32;
    const QImage view(reinterpret_cast<const uchar *>(shot.pixels.constData()), shot.width, shot.height,
                      qsizetype(shot.width) * shot.bytesPerPixel(), format);
    return view.copy();  // owns its pixels once the capture is gone
}

void ScreenshotWindow::setScreenshot(const QPixmap &picture)
{
    // Only the first picture sizes the window; later ones keep whatever size the user chose.
    if (pix_.isNull())
        resize(picture.size());
    pix_ = picture;
    showScaled();
    // Captions are refreshed because a new capture may have other dimensions.
    for (int i = 0; i < MAX_SCALE; ++i)
        sizeActions_[i]->setText(sizeText(i + 1, pix_.size()));
}

void ScreenshotWindow::setScale(int factor)
{
    resize(pix_.size() * factor);
    // A hidden window gets no resize event until shown; what it shows changes now.
    showScaled();
}

void ScreenshotWindow::showScaled()
{
    if (pix_.isNull())
        return;
    // FastTransformation scales without smoothing, so pixels stay sharp when enlarged.
    setPixmap(pix_.scaled(size(), Qt::KeepAspectRatio, Qt::FastTransformation));
}

void ScreenshotWindow::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    showScaled();
}

// Saves pixmap(), the picture as scaled to the window, not pix_; an empty or dismissed file choice
// returns silently.
void ScreenshotWindow::saveScreenshot()
{
    if (pix_.isNull()) {
        logger().warning("The user got shown an empty screenshot window?");
        return;
    }
    logger().info("Saving screenshot to file...");
    const std::optional<QString> chosen =
        // A name typed without an extension still names a format.
        dialogs_.saveFile(this, QStringLiteral("Save image"), QString::fromLatin1(FILE_FILTER),
                          QStringLiteral("png"));
    const QString path = chosen.value_or(QString());
    logger().debug("Filename: %s", path);
    if (path.isEmpty())
        return;
    try {
        writeBytesSafely(path, encoded(pixmap().toImage(), path));
    } catch (const std::exception &error) {
        logger().error("%s", error.what());
        dialogs_.warning(this, QStringLiteral("Save image"), QString::fromUtf8(error.what()));
    }
}

void ScreenshotWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QLabel::keyPressEvent(event);
}

}  // namespace wavelore
