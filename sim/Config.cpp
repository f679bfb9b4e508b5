/*
 * Turns a Config into a simulated instrument and maps command-line options onto a Config.
 * makeInstrument chooses the register-protocol instrument when the model names it, and otherwise
 * looks up a text-shell member. Both paths check the firmware text, parse the fault, refuse fault
 * kinds the family does not list, and build a Bench from the configured or parsed device.
 * addOptions declares the options and configFromParser reads them back by the same names. Every
 * bad choice surfaces as ValueError.
 */
#include "sim/Config.h"

#include "core/Errors.h"
#include "sim/Bench.h"
#include "sim/Device.h"
#include "sim/Fault.h"
#include "sim/Member.h"
#include "sim/RegisterInstrument.h"
#include "sim/TextShell.h"

#include <QRegularExpression>

#include <algorithm>

namespace wavelore::sim {

namespace {

using FaultKind = Fault::Kind;

// Each family misbehaves in the ways its protocol allows.
void checkFault(const Fault &fault, const QString &model, std::initializer_list<FaultKind> kinds)
{
    // The kind none always passes; any other kind must appear in the family's list.
    if (fault.kind == FaultKind::none || std::find(kinds.begin(), kinds.end(), fault.kind) != kinds.end())
        return;
    throw ValueError("fault \"" + Fault::name(fault.kind).toStdString() + "\" does not apply to the " +
                     model.toStdString());
}

// The register-protocol firmware has a major and a minor number: "major.0.minor".
std::pair<int, int> registerFirmware(const QString &text)
{
    // Each number has one to three digits, so "1.0.2" matches while "1.2.3" and "1.0" do not.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,3})\\.0\\.(\\d{1,3})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    // A failed match leaves empty captures that toInt turns into 0, and hasMatch rejects that
    // case. Three digits can reach 999, so "300.0.1" matches but is refused by the 255 bound.
    const int major = match.captured(1).toInt(), minor = match.captured(2).toInt();
    if (!match.hasMatch() || major > 255 || minor > 255)
        throw ValueError("firmware version \"" + text.toStdString() + "\" of the " +
                         RegisterInstrument::MODEL +
                         " is not of the form major.0.minor (each 0 to 255, such as 1.0.2)");
    return {major, minor};
}

std::unique_ptr<Bench> makeBench(const Config &config)
{
    // An explicit dut takes precedence; the device text is parsed only when no dut is set, and its
    // errors propagate.
    std::shared_ptr<const Device> dut = config.dut;
    if (!dut)
        dut = parseDevice(config.device);
    // ideal swaps the typical systematic error box for the ideal one; a seed, when present, turns
    // on noise in the bench.
    return std::make_unique<Bench>(std::move(dut), config.ideal ? ErrorBox::ideal() : ErrorBox::typical(),
                                   config.noiseSeed);
}

std::unique_ptr<Instrument> makeRegisterInstrument(const Config &config, std::unique_ptr<Bench> bench)
{
    const QString model = QLatin1String(RegisterInstrument::MODEL);
    const Fault fault = Fault::parse(config.fault);
    // The register family accepts the FIFO faults but none of the text-shell ones such as garbage
    // or malformed.
    checkFault(fault, model,
               {FaultKind::silence, FaultKind::slow, FaultKind::disconnect, FaultKind::short_fifo,
                FaultKind::zero_forward, FaultKind::bad_index});
    // Any non-empty bandwidth style is refused here, while the text shells take one.
    if (!config.bandwidth.isEmpty())
        throw ValueError("the " + model.toStdString() + " has no bandwidth setting");
    // Empty firmware falls back to DEFAULT_FIRMWARE, which goes through the same check.
    const auto [major, minor] = registerFirmware(
        config.firmware.isEmpty() ? QLatin1String(RegisterInstrument::DEFAULT_FIRMWARE) : config.firmware);
    return std::make_unique<RegisterInstrument>(major, minor, std::move(bench), fault);
}

BandwidthMode bandwidthMode(const QString &text, const Member &member)
{
    // Empty text means the member's own style; other text must be exactly one of the three names,
    // in lower case.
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

QStringList modelNames()
{
    QStringList names;
    for (const Member &m : members())
        names << QLatin1String(m.name);
    // The register model is not a Member, so it is appended after the loop.
    names << QLatin1String(RegisterInstrument::MODEL);
    return names;
}

std::unique_ptr<Instrument> makeInstrument(const Config &config)
{
    // The register model is handled before any member lookup.
    if (config.model == QLatin1String(RegisterInstrument::MODEL))
        return makeRegisterInstrument(config, makeBench(config));
    const Member &member = findMember(config.model);
    const QString firmware =
        config.firmware.isEmpty() ? QLatin1String(member.defaultFirmware) : config.firmware;
    // The pattern requires three dotted numbers and allows a suffix without spaces: "0.7.1" and
    // "0.7.1-rc" pass, "0.7" does not.
    static const QRegularExpression versionPattern(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\S*$"));
    if (!versionPattern.match(firmware).hasMatch())
        throw ValueError("firmware version \"" + firmware.toStdString() + "\" is not of the form 0.7.1");
    const Fault fault = Fault::parse(config.fault);
    checkFault(fault, config.model,
               {FaultKind::silence, FaultKind::slow, FaultKind::garbage, FaultKind::non_ascii,
                FaultKind::malformed, FaultKind::out_of_range, FaultKind::disconnect,
                FaultKind::refused_bandwidth});
    // Without a noise seed the text shell still gets seed 1, while the bench built from the same
    // config stays noiseless.
    return std::make_unique<TextShell>(member, Version(firmware), bandwidthMode(config.bandwidth, member),
                                       makeBench(config), fault, config.noiseSeed.value_or(1));
}

void addOptions(QCommandLineParser &parser)
{
    // The fourth field is the default, so value("model") gives "Tavrin" when the option is absent.
    // firmware and bandwidth have no default and read as empty, which Config takes as "use the
    // member's own".
    parser.addOption({QStringLiteral("model"),
                      QStringLiteral("Instrument model: %1 (default Tavrin).")
                          .arg(modelNames().join(QStringLiteral(", "))),
                      QStringLiteral("name"), QStringLiteral("Tavrin")});
    parser.addOption(
        {QStringLiteral("firmware"),
         QStringLiteral("Firmware version. Before 0.2.0 only \"sweep\" (the Tavrin-K9 always has "
                        "\"scan\"); 0.2.0 adds \"scan\" and \"bandwidth\", 0.7.0 the serial number, "
                        "0.7.1 scan masks. Default 0.7.1 (Ombra 1.0.3). The Tavrin-R3 takes "
                        "major.0.minor: 1.0.1 and older measure the first point of a sweep wrongly, "
                        "255.0.0 is the firmware-update mode; default 1.0.3."),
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
                        "every reply, identification included; \"slow=SECONDS\" sets how late replies start "
                        "(default 0.5). short-fifo, zero-forward and bad-index "
                        "are for the Tavrin-R3, garbage, non-ascii, malformed, out-of-range and "
                        "refused-bandwidth for the text shells.")
             .arg(Fault::help()),
         QStringLiteral("kind"), QStringLiteral("none")});
    parser.addOption({QStringLiteral("bandwidth"),
                      QStringLiteral("How \"bandwidth\" takes its argument: listed, indexed or none "
                                     "(default: the model's own)."),
                      QStringLiteral("style")});
    // A flag without a value name; configFromParser reads it with isSet.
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
    // The seed is parsed only when given; a value such as "1.5" or "abc" fails toULongLong and its
    // raw text goes into the error.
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
