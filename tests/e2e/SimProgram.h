#pragma once
// The wavelore-sim program started by a test: a simulated instrument on a real
// pseudo-terminal in a process of its own, ended when the test is done with it.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace wavelore::test {

class SimProgram {
public:
    // Starts wavelore-sim with the arguments and waits for the device path it prints.
    explicit SimProgram(const QStringList &arguments)
    {
        process_.start(QStringLiteral(WAVELORE_SIM_BINARY), arguments);
        QByteArray out;
        for (int i = 0; i < 100 && !out.contains('\n'); ++i) {
            process_.waitForReadyRead(100);
            out += process_.readAllStandardOutput();
        }
        path_ = QString::fromLocal8Bit(out).trimmed();
        EXPECT_TRUE(path_.startsWith(QStringLiteral("/dev/")))
            << "wavelore-sim " << arguments.join(' ').toStdString() << ": " << out.toStdString()
            << process_.readAllStandardError().toStdString();
    }
    ~SimProgram()
    {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(5000);
    }
    SimProgram(const SimProgram &) = delete;
    SimProgram &operator=(const SimProgram &) = delete;

    // The device path to open, such as "/dev/pts/7".
    const QString &path() const { return path_; }
    QProcess &process() { return process_; }

private:
    QProcess process_;
    QString path_;
};

}  // namespace wavelore::test
