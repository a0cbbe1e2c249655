#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// JSON read strictly, for maps written by hand: every value keeps the line
// it stands on, and a key given twice in one object is an error rather than
// the last one winning (Qt's reader keeps one silently, so a second
// "checksums": [] would quietly check nothing).
struct JsonMember;

struct JsonNode {
    enum class Kind { Null, Bool, Number, Text, List, Object };
    Kind What = Kind::Null;
    bool Bool = false;
    double Number = 0;
    QByteArray NumberText;           // a number as written: for readers that need it exact
    QString Text;
    std::vector<JsonNode> Items;     // a list's values
    std::vector<JsonMember> Members; // an object's keys and values, in the order written
    int Line = 1;                    // where the value begins

    // The value of `key` in an object, or null when it has none.
    const JsonNode* Member(const QString& key) const;
    bool Is(Kind k) const { return What == k; }
    // "text", "a number", "null"... as a message names a kind.
    static const char* KindName(Kind k);
};

struct JsonMember {
    QString Key;
    int Line = 1;
    JsonNode Value;
};

// Parses `text` (UTF-8, an optional byte-order mark) into `out`. False, with
// why, for text that is not JSON ("not JSON at line 3: ...") and for a key
// given twice ("the key "at" is given twice in checksums[2], at lines 6 and 9").
bool ParseJson(const QByteArray& text, JsonNode& out, QString& why);
