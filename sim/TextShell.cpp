/*
 * Runs the text shell: receive collects bytes into lines ended by a carriage return and hands each
 * to execute, which looks the first word up in a command table built in the constructor from
 * firmware version and member. The handler returns a Reply of text lines plus raw payload, which
 * the configured fault may distort before the echo, lines, payload and prompt are queued. The
 * sweep range, point count and bandwidth are shared state: sweep, scan and bandwidth set them, and
 * the measuring commands read them.
 */
#include "sim/TextShell.h"

#include "sim/Screen.h"

#include <QRegularExpression>

#include <algorithm>

namespace wavelore::sim {

namespace {

// A host that never ends its line cannot make the shell grow without bound.
constexpr qsizetype MAX_LINE = 1024;
constexpr std::int64_t MIN_FREQUENCY = 10000;
constexpr std::int64_t MAX_FREQUENCY = 10000000000;

QByteArray valueText(double v)
{
    return QByteArray::number(v, 'f', 9);
}

QByteArray pairText(Complex z)
{
    return valueText(z.real()) + ' ' + valueText(z.imag());
}

bool parseWhole(const QString &text, std::int64_t &value)
{
    bool ok = false;
    value = text.toLongLong(&ok);
    return ok;
}

QStringList words(const QString &text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.split(space, Qt::SkipEmptyParts);
}

}  // namespace

// Each pair is a bandwidth in hertz and the index indexed firmware uses for it; bandwidth_ starts
// at 1000 and is only ever set from the first values here.
const std::vector<std::pair<int, int>> TextShell::BANDWIDTHS{{10, 181}, {33, 58},  {100, 19},
                                                             {333, 5},  {1000, 1}, {2000, 0}};

// Firmware older than 0.2.0 drops the requested bandwidth style, so it gets no bandwidth command;
// points start at 101 or the member's maximum if that is smaller.
TextShell::TextShell(const Member &member, const Version &firmware, BandwidthMode bandwidth,
                     std::unique_ptr<Bench> bench, Fault fault, std::uint64_t seed)
    : member_(member), firmware_(firmware),
      bandwidthMode_(firmware >= Version(QStringLiteral("0.2.0")) ? bandwidth : BandwidthMode::none),
      bench_(std::move(bench)), fault_(fault), rng_(seed), points_(std::min(101, member.maxPoints))
{
    commands_ = {
        {QStringLiteral("info"), &TextShell::info},
        {QStringLiteral("version"), &TextShell::version},
        {QStringLiteral("help"), &TextShell::help},
        {QStringLiteral("sweep"), &TextShell::sweep},
        {QStringLiteral("pause"), &TextShell::nothing},
        {QStringLiteral("resume"), &TextShell::nothing},
        {QStringLiteral("cal"), &TextShell::cal},
        {QStringLiteral("data"), &TextShell::data},
        {QStringLiteral("frequencies"), &TextShell::frequencies},
    };
    if (member.scanAlways || firmware >= Version(QStringLiteral("0.2.0")))
        commands_.insert(QStringLiteral("scan"), &TextShell::scan);
    if (member.screenWidth > 0)
        commands_.insert(QStringLiteral("capture"), &TextShell::capture);
    if (bandwidthMode_ != BandwidthMode::none)
        commands_.insert(QStringLiteral("bandwidth"), &TextShell::bandwidth);
    if (firmware >= Version(QStringLiteral("0.7.0")))
        commands_.insert(QStringLiteral("SN"), &TextShell::sn);
    // Unless the fault applies everywhere, it hits only these measuring commands.
    for (const char *name : {"frequencies", "data", "scan", "capture"})
        measurement_.insert(QLatin1String(name), true);
}

void TextShell::receive(QByteArrayView bytes, ReplyQueue &out)
{
    // Line feeds are dropped and characters past MAX_LINE are discarded, but the truncated line
    // still runs at the next carriage return.
    for (char c : bytes) {
        if (c == '\r') {
            execute(pending_, out);
            pending_.clear();
        } else if (c != '\n' && pending_.size() < MAX_LINE) {
            pending_ += c;
        }
    }
}

void TextShell::execute(const QByteArray &line, ReplyQueue &out)
{
    const QString text = QString::fromLatin1(line).trimmed();
    // refused_bandwidth is handled inside bandwidth itself, so it never marks a reply as faulty.
    const bool anyFault = fault_.kind != Fault::Kind::none && fault_.kind != Fault::Kind::refused_bandwidth;
    if (text.isEmpty()) {
        // An empty line gets the member's reply unless silence applies everywhere; silence limited
        // to measuring commands does not cover it.
        if (!(anyFault && fault_.everywhere && fault_.kind == Fault::Kind::silence))
            out.send(member_.emptyLineReply);
        return;
    }
    QStringList args = words(text);
    const QString verb = args.takeFirst();
    const bool faulty = anyFault && (fault_.everywhere || measurement_.contains(verb));
    if (faulty && fault_.kind == Fault::Kind::silence)
        return;

    Reply reply;
    // A verb missing from the table, including one this firmware lacks, is answered with the verb
    // and a question mark, such as "SN?" before 0.7.0.
    if (const auto handler = commands_.value(verb))
        reply = (this->*handler)(args);
    else
        reply.lines << verb.toLatin1() + '?';
    if (faulty)
        applyFault(reply);

    // The echo is the line as typed, untrimmed; a slow fault delays only it, but since each chunk
    // waits for the previous one, everything after it arrives late too.
    out.send(line + "\r\n", faulty && fault_.kind == Fault::Kind::slow ? fault_.delay : 0.0);
    // A disconnect sends the echo, the first half of the lines and of the payload (rounded down,
    // so one of three lines), then hangs up with no prompt.
    if (faulty && fault_.kind == Fault::Kind::disconnect) {
        for (qsizetype i = 0; i < reply.lines.size() / 2; ++i)
            out.send(reply.lines[i] + "\r\n");
        out.send(reply.payload.left(reply.payload.size() / 2));
        out.hangUp();
        return;
    }
    for (const QByteArray &l : reply.lines)
        out.send(l + "\r\n");
    out.send(reply.payload);
    out.send("ch> ");
}

QByteArray TextShell::junk()
{
    static const QByteArray symbols("#%&*+/=?@^~$!abdefgqzXYW0123456789");
    std::uniform_int_distribution<int> length(8, 24), pick(0, int(symbols.size()) - 1);
    QByteArray out;
    for (int i = length(rng_); i > 0; --i)
        out += symbols[pick(rng_)];
    return out;
}

// Kinds without a case here leave the reply unchanged.
void TextShell::applyFault(Reply &reply)
{
    switch (fault_.kind) {
    case Fault::Kind::garbage:
        for (QByteArray &l : reply.lines)
            l = junk();
        // Each line becomes 8 to 24 random symbols and every payload byte a random byte, keeping
        // the payload length.
        for (char &c : reply.payload)
            c = char(rng_());
        break;
    case Fault::Kind::non_ascii:
        for (QByteArray &l : reply.lines)
            l = "\xb0\xb1 " + l + " \xff";
        break;
    case Fault::Kind::malformed:
        for (QByteArray &l : reply.lines) {
            const qsizetype lastBlank = l.lastIndexOf(' ');
            // The last space-separated field is dropped, or "x" appended when there is no inner
            // space: "0.1 0.2" becomes "0.1", "1.0" becomes "1.0x".
            l = lastBlank > 0 ? l.left(lastBlank) : l + 'x';
        }
        reply.payload.truncate(reply.payload.size() / 2);
        break;
    case Fault::Kind::out_of_range:
        for (QByteArray &l : reply.lines) {
            const QList<QByteArray> fields = l.split(' ');
            // Only lines whose every field parses as a number containing a decimal point are
            // changed, so integer frequency lines and text lines stay as they are; each value
            // becomes 12.5 in magnitude with its sign kept.
            const bool values = std::all_of(fields.begin(), fields.end(), [](const QByteArray &f) {
                bool ok = false;
                f.toDouble(&ok);
                return ok && f.contains('.');
            });
            if (!values)
                continue;
            QList<QByteArray> wild;
            for (const QByteArray &f : fields)
                wild << (f.startsWith('-') ? "-12.500000000" : "12.500000000");
            l = wild.join(' ');
        }
        break;
    default:
        break;
    }
}

QString TextShell::serialNumber() const
{
    return QStringLiteral("SIM-%1-%2").arg(QString::fromLatin1(member_.name).toUpper(), firmware_.toString());
}

TextShell::Reply TextShell::info(const QStringList &)
{
    return {{QByteArray("Board: ") + member_.infoTag, "Firmware: " + firmware_.toString().toLatin1(),
             "Simulated instrument"},
            {}};
}

TextShell::Reply TextShell::version(const QStringList &)
{
    return {{firmware_.toString().toLatin1()}, {}};
}

TextShell::Reply TextShell::help(const QStringList &)
{
    QStringList names = commands_.keys();
    std::sort(names.begin(), names.end());
    Reply reply{{"Commands: " + names.join(QChar(' ')).toLatin1()}, {}};
    if (commands_.contains(QStringLiteral("SN")))
        reply.lines << "SN: prints the serial number";
    return reply;
}

TextShell::Reply TextShell::sn(const QStringList &)
{
    return {{serialNumber().toLatin1()}, {}};
}

TextShell::Reply TextShell::cal(const QStringList &)
{
    return {{"calibration: none"}, {}};
}

TextShell::Reply TextShell::bandwidth(const QStringList &args)
{
    const auto current = std::find_if(BANDWIDTHS.begin(), BANDWIDTHS.end(),
                                      [this](const auto &entry) { return entry.first == bandwidth_; });
    if (args.isEmpty()) {
        if (bandwidthMode_ == BandwidthMode::indexed)
            return {
                {QStringLiteral("bandwidth %1 (%2Hz)").arg(current->second).arg(current->first).toLatin1()},
                {}};
        QStringList choices;
        for (const auto &entry : BANDWIDTHS)
            choices << QString::number(entry.first);
        return {{"usage: bandwidth {" + choices.join(QChar('|')).toLatin1() + '}'}, {}};
    }
    if (fault_.kind == Fault::Kind::refused_bandwidth)
        return {{"bandwidth " + args[0].toLatin1() + ": refused"}, {}};
    std::int64_t value = 0;
    const bool whole = parseWhole(args[0], value);
    const bool indexed = bandwidthMode_ == BandwidthMode::indexed;
    // Indexed firmware matches the index, listed firmware the hertz value: "bandwidth 19" selects
    // 100 Hz on indexed firmware but is unsupported on listed firmware.
    const auto match = std::find_if(BANDWIDTHS.begin(), BANDWIDTHS.end(), [&](const auto &entry) {
        return whole && (indexed ? entry.second : entry.first) == value;
    });
    if (match == BANDWIDTHS.end())
        return {{"bandwidth: unsupported value " + args[0].toLatin1()}, {}};
    bandwidth_ = match->first;
    return {};
}

bool TextShell::setRange(const QStringList &args)
{
    // Points default to the current count, so a two-value range keeps it; nothing is stored unless
    // every check passes.
    std::int64_t start = 0, stop = 0, points = points_;
    if (args.size() < 2 || !parseWhole(args[0], start) || !parseWhole(args[1], stop))
        return false;
    if (args.size() >= 3 && !parseWhole(args[2], points))
        return false;
    // Accepted: start from 10 kHz, stop not below start and at most 10 GHz, and 1 up to the
    // member's maximum points.
    if (start < MIN_FREQUENCY || stop < start || stop > MAX_FREQUENCY || points < 1 ||
        points > member_.maxPoints)
        return false;
    start_ = start;
    stop_ = stop;
    points_ = int(points);
    return true;
}

TextShell::Reply TextShell::sweep(const QStringList &args)
{
    if (args.isEmpty())
        return {{QStringLiteral("%1 %2 %3").arg(start_).arg(stop_).arg(points_).toLatin1()}, {}};
    if (!setRange(args))
        return {{"usage: sweep {start(Hz)} [stop(Hz)] [points]"}, {}};
    return {};
}

TextShell::Reply TextShell::scan(const QStringList &args)
{
    const bool masks = firmware_ >= Version(QStringLiteral("0.7.1"));
    int mask = 0;
    // Before 0.7.1 at most three arguments are accepted; later a fourth output mask is read as
    // binary after "0b", otherwise by C rules (decimal, 0x hex, leading-0 octal).
    bool ok = args.size() <= (masks ? 4 : 3) && setRange(args.mid(0, 3));
    if (ok && args.size() == 4) {
        const QString m = args[3];
        mask = m.startsWith(QStringLiteral("0b")) ? m.mid(2).toInt(&ok, 2) : m.toInt(&ok, 0);
    }
    if (!ok)
        return {{masks ? "usage: scan {start(Hz)} {stop(Hz)} [points] [outmask]"
                       : "usage: scan {start(Hz)} {stop(Hz)} [points]"},
                {}};
    Reply reply;
    // With no mask scan only sets the range; bit 0 adds the frequency, bit 1 the S11 pair and bit
    // 2 the S21 pair, so mask 7 gives all three on each line.
    if (mask == 0)
        return reply;
    const std::vector<std::int64_t> freqs = frequencyList();
    const std::vector<RawReading> values = measureSweep();
    for (std::size_t i = 0; i < freqs.size(); ++i) {
        QList<QByteArray> fields;
        if (mask & 1)
            fields << QByteArray::number(qlonglong(freqs[i]));
        if (mask & 2)
            fields << pairText(values[i].s11);
        if (mask & 4)
            fields << pairText(values[i].s21);
        reply.lines << fields.join(' ');
    }
    return reply;
}

TextShell::Reply TextShell::nothing(const QStringList &)
{
    return {};
}

TextShell::Reply TextShell::frequencies(const QStringList &)
{
    Reply reply;
    for (std::int64_t f : frequencyList())
        reply.lines << QByteArray::number(qlonglong(f));
    return reply;
}

TextShell::Reply TextShell::data(const QStringList &args)
{
    const QString which = args.value(0, QStringLiteral("0"));
    if (which != QStringLiteral("0") && which != QStringLiteral("1"))
        return {{"usage: data {0|1}"}, {}};
    Reply reply;
    for (const RawReading &r : measureSweep())
        reply.lines << pairText(which == QStringLiteral("0") ? r.s11 : r.s21);
    return reply;
}

TextShell::Reply TextShell::capture(const QStringList &)
{
    // The screen is sent as payload alone, so raw pixels follow the echo with no text lines.
    Screen screen(member_.screenWidth, member_.screenHeight);
    screen.draw(measureSweep());
    return {{}, screen.bytes(member_.pixelOrder)};
}

std::vector<std::int64_t> TextShell::frequencyList() const
{
    std::vector<std::int64_t> out;
    for (int i = 0; i < points_; ++i)
        out.push_back(points_ == 1 ? start_ : start_ + (stop_ - start_) * i / (points_ - 1));
    return out;
}

std::vector<RawReading> TextShell::measureSweep()
{
    std::vector<RawReading> out;
    for (std::int64_t f : frequencyList())
        out.push_back(bench_->measure(double(f), bandwidth_));
    return out;
}

}  // namespace wavelore::sim
