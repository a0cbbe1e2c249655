#pragma once

// How burnwick-cli speaks: one line a message on standard error, and the
// checksums of an image as its messages give them.
#include "base/Checksums.h"
#include "base/Counted.h"
#include "base/VisibleText.h"

#include <QString>

#include <cstdio>
#include <string>

// Names in messages come from outside (files, maps, the system's ports):
// their control characters, a line break among them, are written out,
// never sent to the terminal. A message is one line.
inline void Err(const QString& s) { std::fprintf(stderr, "%s\n", Visible(s).toUtf8().constData()); }
// One line on standard output, the same way.
inline void Out(const QString& s) { std::printf("%s\n", Visible(s).toUtf8().constData()); }

// The checksums of a chip's bytes, as the messages give them.
inline QString Checksums(const QByteArray& bytes)
{
    return QStringLiteral("CRC-32 %1, sum %2")
        .arg(Crc32(bytes), 8, 16, QLatin1Char('0'))
        .arg(Sum16(bytes), 4, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QLatin1String("SUM"), QLatin1String("sum"));
}

// A word as a shell takes it back: in single quotes unless it needs none, so
// that a command the program suggests runs as printed.
inline QString ShellQuoted(const std::string& word)
{
    const QString w = QString::fromLocal8Bit(word.c_str());
    static const QString plain = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_./:=,+@%");
    bool quote = w.isEmpty();
    for (QChar ch : w)
        quote = quote || !plain.contains(ch);
    if (!quote)
        return w;
    QString q = w;
    return QLatin1Char('\'') + q.replace(QLatin1String("'"), QLatin1String("'\\''")) + QLatin1Char('\'');
}

