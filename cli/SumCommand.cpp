// burnwick-cli sum: the checksums of image files.
#include "cli/CommandFiles.h"
#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/Messages.h"

#include <QFile>

#include <cstdio>

int Sum(const Options& o)
{
    // Each file is summed or refused on its own: one that cannot be read
    // does not hide the others.
    bool failed = false;
    for (const QByteArray& name : o.Files) {
        QByteArray image;
        if (!ImageOfFile(o, name, image)) {
            failed = true;
            continue;
        }
        Out(QStringLiteral("%1: %2 bytes, %3").arg(Visible(QFile::decodeName(name)), QString::number(image.size()), Checksums(image)));
        std::fflush(stdout);
    }
    return failed ? kUsage : kDone;
}
