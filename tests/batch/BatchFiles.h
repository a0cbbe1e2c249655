#pragma once
// What the batch tests share: a job file in a temporary folder, an SFP's
// image, and the gateway simulator as a user runs it.
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A job whose ledger is `ledger`, with one serial field.
inline QString WriteJob(const QTemporaryDir& dir, const QString& name, const QString& ledger, const QByteArray& image, const char* policy = "once",
                        int start = 1000, int last = 999999)
{
    QFile bin(dir.filePath(name + QStringLiteral(".bin")));
    bin.open(QIODevice::WriteOnly);
    bin.write(image);
    bin.close();
    const QString path = dir.filePath(name + QStringLiteral(".json"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QStringLiteral(R"({"chip": "AT24C02", "image": "%1.bin", "map": "sff8472-a0", "policy": "%2", "ledger": "%3",
                              "fields": [{"name": "serial", "at": "44", "kind": "ascii-decimal", "length": 16, "pad": " ", "align": "left",
                                          "start": %4, "last": %5}]})")
                .arg(name, QLatin1String(policy), ledger)
                .arg(start)
                .arg(last)
                .toUtf8());
    return path;
}

// The job's log, units.jsonl beside it.
inline void AddLog(const QString& job)
{
    QFile f(job);
    f.open(QIODevice::ReadOnly);
    QByteArray text = f.readAll();
    f.close();
    text.replace("\"policy\"", "\"log\": \"units.jsonl\", \"policy\"");
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
}

inline QByteArray SfpImage(char vendor = 'A')
{
    QByteArray b(256, '\0');
    b[0] = 3;
    b[0x14] = vendor;
    return b;
}

// The gateway simulator on its pseudo-terminal, its chip dumped when it ends.
struct Simulator {
    QProcess Process;
    QString Device;
    explicit Simulator(const QString& dump, const QStringList& extra = {})
    {
        Process.start(QStringLiteral(BURNWICK_SIM),
                      QStringList{QStringLiteral("--dump"), dump, QStringLiteral("--write-cycle-ms"), QStringLiteral("1")} + extra);
        Process.waitForStarted();
        while (!Process.canReadLine() && Process.waitForReadyRead(5000)) {
        }
        Device = QString::fromUtf8(Process.readLine()).trimmed();
    }
    ~Simulator()
    {
        Process.terminate();
        Process.waitForFinished(10000);
    }
};
