#pragma once

#include <QByteArray>
#include <QString>

// Reading and writing whole files without harm: only what can be an image is
// read, and a file is replaced only when all of its new bytes are written.
// Names come as text (the window) or as the system's bytes (the command
// line): Qt carries names as text, and a name whose bytes are not UTF-8
// would come out as another name; such a file is reached through
// descriptors instead, with the same rules. The functions return the
// message for the error box (in the installed translation, with the
// system's reason), empty when all went well; a name is shown with U+FFFD
// for bytes that are not UTF-8.

// No image file is larger than this: a 65536-byte chip is 184 KB as Intel HEX.
inline constexpr qint64 MaxImageFileBytes = 16 * 1024 * 1024;

// Why a file (named by the system's bytes) is not read as an image: it is
// not there or cannot be looked at (the system's reason), it is a folder or
// something else that is not a regular file, or it is larger than
// MaxImageFileBytes. Empty when it may be read.
QString ImageFileRefused(const QByteArray& name);

// The whole of a regular file of at most MaxImageFileBytes.
QString ReadWholeFile(const QString& fileName, QByteArray& data);
QString ReadWholeFileNamed(const QByteArray& name, QByteArray& data);

// Writes `data` as the whole file. A regular file is replaced only when all
// of it has been written: a failed write leaves what was there (in a folder
// the user cannot write, over a file the user can, the file is written in
// place). Something that is not a regular file is never replaced: a device
// is written into, anything else refused.
QString WriteWholeFile(const QString& fileName, const QByteArray& data);
QString WriteWholeFileNamed(const QByteArray& name, const QByteArray& data);
