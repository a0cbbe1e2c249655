#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// The maps shipped with the program for formats of public standards (an
// EDID, an SFP module's pages, a memory module's SPD): installed under
// share/burnwick/maps beside the program, found in data/maps in a checkout.
struct KnownMap {
    QString Name;  // "edid-cea": what --map takes
    QString Title; // the map's own
    QString Path;
    int Size = 0; // the image size it is for
};

namespace KnownMaps {

// The folder they are in; empty when none is found.
QString Folder();
std::vector<KnownMap> All();
// The one of this name, or none.
bool Find(const QString& name, KnownMap& out);
// Whether an argument names a shipped map rather than a file: no folder
// and no .json in it.
bool IsName(const QString& argument);

}  // namespace KnownMaps

// A format the bytes of an image are found to hold, and how well.
struct Recognised {
    QString Format;  // "EDID 1.3, base block + 1 extension"
    QString Map;     // the shipped map that reads it: "edid-cea"
    QString Checks;  // "checksums: base wrong, extension right"
    bool Agrees = false; // every checksum right
    QString KnownBy; // the fields it was known by: "identifier 03 (SFP), ..."
};

// The formats an image is of. Each is known by several fields beyond a
// checksum, never by one byte, so that all-00 images (whose sums are all 0),
// random ones and text are never taken for one: an EDID by its header; an
// SFP's ID page by its identifier, extended identifier, connector code and
// a printable or blank vendor name; an SPD by its memory type with its CRC
// agreeing, or, where the CRC is wrong, with a sound first two bytes and a
// part number in letters. An EDID's extensions are counted from byte 126
// and each block's checksum judged, whatever its tag. The SFP's
// diagnostics page has no fingerprint of its own and is never named here.
std::vector<Recognised> IdentifyImage(const QByteArray& image);
