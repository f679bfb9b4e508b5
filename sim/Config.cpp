#include "sim/Config.h"

#include "core/Errors.h"
#include "sim/Bench.h"
#include "sim/Device.h"
#include "sim/Fault.h"
#include "sim/Member.h"
#include "sim/TextShell.h"

#include <QRegularExpression>

namespace wavelore::sim {

namespace {

QString modelNames()
{
    QStringList names;
    for (const Member &m : members())
        names << QLatin1String(m.name);
    return names.join(QStringLiteral(", "));
}

BandwidthMode bandwidthMode(const QString &text, const Member &member)
{
    if (text.isEmpty())
        return member.bandwidth;
    if (text == QStringLiteral("listed"))
        return BandwidthMode::listed;
    if (text == QStringLiteral("indexed"))
        return BandwidthMode::indexed;
    if (text == QStringLiteral("none"))
        return BandwidthMode::none;
    throw ValueError("unknown bandwidth style \"" + text.toStdString() + "\" (listed, indexed, none)");
}

}  // namespace

std::unique_ptr<Instrument> makeInstrument(const Config &config)
{
    const Member &member = findMember(config.model);
    const QString firmware =
        config.firmware.isEmpty() ? QLatin1String(member.defaultFirmware) : config.firmware;
    static const QRegularExpression versionPattern(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\S*$"));
    if (!versionPattern.match(firmware).hasMatch())
        throw ValueError("firmware version \"" + firmware.toStdString() + "\" is not of the form 0.7.1");
    const Fault fault = Fault::parse(config.fault);
    auto bench = std::make_unique<Bench>(
        parseDevice(config.device), config.ideal ? ErrorBox::ideal() : ErrorBox::typical(), config.noiseSeed);
    return std::make_unique<TextShell>(member, Version(firmware), bandwidthMode(config.bandwidth, member),
                                       std::move(bench), fault, config.noiseSeed.value_or(1));
}

void addOptions(QCommandLineParser &parser)
{
    parser.addOption({QStringLiteral("model"),
                      QStringLiteral("Instrument model: %1 (default Tavrin).").arg(modelNames()),
                      QStringLiteral("name"), QStringLiteral("Tavrin")});
    parser.addOption(
        {QStringLiteral("firmware"),
         QStringLiteral("Firmware version. Before 0.2.0 only \"sweep\" (the Tavrin-K9 always has "
                        "\"scan\"); 0.2.0 adds \"scan\" and \"bandwidth\", 0.7.0 the serial number, "
                        "0.7.1 scan masks. Default 0.7.1 (Ombra 1.0.3)."),
         QStringLiteral("version")});
    parser.addOption(
        {QStringLiteral("device"),
         QStringLiteral("Device under test, name[:key=value,...] (default bandpass):\n%1").arg(deviceHelp()),
         QStringLiteral("description"), QStringLiteral("bandpass")});
    parser.addOption({QStringLiteral("noise-seed"),
                      QStringLiteral("Add measurement noise drawn from this seed (default: no noise)."),
                      QStringLiteral("number")});
    parser.addOption(
        {QStringLiteral("fault"),
         QStringLiteral("Misbehave: %1. Hits the measurement replies only; append \":all\" to hit "
                        "every reply, identification included.")
             .arg(Fault::help()),
         QStringLiteral("kind"), QStringLiteral("none")});
    parser.addOption({QStringLiteral("bandwidth"),
                      QStringLiteral("How \"bandwidth\" takes its argument: listed, indexed or none "
                                     "(default: the model's own)."),
                      QStringLiteral("style")});
    parser.addOption({QStringLiteral("ideal"), QStringLiteral("Measure without the systematic error box.")});
}

Config configFromParser(const QCommandLineParser &parser)
{
    Config config;
    config.model = parser.value(QStringLiteral("model"));
    config.firmware = parser.value(QStringLiteral("firmware"));
    config.device = parser.value(QStringLiteral("device"));
    config.fault = parser.value(QStringLiteral("fault"));
    config.bandwidth = parser.value(QStringLiteral("bandwidth"));
    config.ideal = parser.isSet(QStringLiteral("ideal"));
    if (parser.isSet(QStringLiteral("noise-seed"))) {
        bool ok = false;
        config.noiseSeed = parser.value(QStringLiteral("noise-seed")).toULongLong(&ok);
        if (!ok)
            throw ValueError("noise seed \"" + parser.value(QStringLiteral("noise-seed")).toStdString() +
                             "\" is not a whole number");
    }
    return config;
}

}  // namespace wavelore::sim
