#include "maps/MapJson.h"

#include "base/VisibleText.h"

#include <QHash>
#include <QStringDecoder>

namespace {

// Nesting deeper than any map needs is refused, so a hostile file cannot
// run the reader's stack out.
constexpr int kMaxDepth = 64;

class Parser {
public:
    Parser(const QByteArray& text, QString& why) : p_(text.constData()), end_(p_ + text.size()), why_(why)
    {
        if (end_ - p_ >= 3 && uint8_t(p_[0]) == 0xEF && uint8_t(p_[1]) == 0xBB && uint8_t(p_[2]) == 0xBF)
            p_ += 3;
    }

    bool Document(JsonNode& out)
    {
        if (!Value(out, 0))
            return false;
        Space();
        if (p_ != end_)
            return Syntax("text after the end of the value");
        return true;
    }

private:
    const char* p_;
    const char* end_;
    int line_ = 1;
    QString& why_;
    QStringList path_; // where the reader is, for a key given twice: checksums[2]

    bool Syntax(const QString& what)
    {
        why_ = QStringLiteral("not JSON at line %1: %2").arg(line_).arg(what);
        return false;
    }
    void Space()
    {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) {
            line_ += *p_ == '\n';
            ++p_;
        }
    }
    bool Literal(const char* word)
    {
        for (const char* w = word; *w; ++w, ++p_)
            if (p_ == end_ || *p_ != *w)
                return Syntax(QStringLiteral("not a value"));
        return true;
    }

    bool Value(JsonNode& out, int depth)
    {
        Space();
        out.Line = line_;
        if (p_ == end_)
            return Syntax(QStringLiteral("the text ends where a value was expected"));
        switch (*p_) {
        case '{': return depth < kMaxDepth ? Object(out, depth) : Syntax(QStringLiteral("nested too deep"));
        case '[': return depth < kMaxDepth ? List(out, depth) : Syntax(QStringLiteral("nested too deep"));
        case '"': out.What = JsonNode::Kind::Text; return String(out.Text);
        case 't': out.What = JsonNode::Kind::Bool; out.Bool = true; return Literal("true");
        case 'f': out.What = JsonNode::Kind::Bool; return Literal("false");
        case 'n': out.What = JsonNode::Kind::Null; return Literal("null");
        default: out.What = JsonNode::Kind::Number; return Number(out.Number, out.NumberText);
        }
    }

    bool Object(JsonNode& out, int depth)
    {
        out.What = JsonNode::Kind::Object;
        ++p_;
        QHash<QString, int> seen; // key -> the line it was first given on
        Space();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            return true;
        }
        for (;;) {
            Space();
            if (p_ == end_ || *p_ != '"')
                return Syntax(QStringLiteral("a key in quotes was expected"));
            JsonMember m;
            m.Line = line_;
            if (!String(m.Key))
                return false;
            const auto first = seen.constFind(m.Key);
            if (first != seen.constEnd()) {
                why_ = QStringLiteral("the key \"%1\" is given twice%2, at lines %3 and %4")
                           .arg(Visible(m.Key), path_.isEmpty() ? QString() : QStringLiteral(" in ") + Visible(path_.join(QString())),
                                QString::number(*first), QString::number(m.Line));
                return false;
            }
            seen.insert(m.Key, m.Line);
            Space();
            if (p_ == end_ || *p_ != ':')
                return Syntax(QStringLiteral("a colon after the key was expected"));
            ++p_;
            path_.push_back(path_.isEmpty() ? m.Key : QLatin1Char('.') + m.Key);
            const bool ok = Value(m.Value, depth + 1);
            path_.pop_back();
            if (!ok)
                return false;
            out.Members.push_back(std::move(m));
            Space();
            if (p_ != end_ && *p_ == ',') {
                ++p_;
                continue;
            }
            if (p_ != end_ && *p_ == '}') {
                ++p_;
                return true;
            }
            return Syntax(QStringLiteral("a comma or a closing brace was expected"));
        }
    }

    bool List(JsonNode& out, int depth)
    {
        out.What = JsonNode::Kind::List;
        ++p_;
        Space();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            return true;
        }
        for (;;) {
            path_.push_back(QStringLiteral("[%1]").arg(out.Items.size()));
            JsonNode item;
            const bool ok = Value(item, depth + 1);
            path_.pop_back();
            if (!ok)
                return false;
            out.Items.push_back(std::move(item));
            Space();
            if (p_ != end_ && *p_ == ',') {
                ++p_;
                continue;
            }
            if (p_ != end_ && *p_ == ']') {
                ++p_;
                return true;
            }
            return Syntax(QStringLiteral("a comma or a closing bracket was expected"));
        }
    }

    static int HexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }
    bool Hex4(uint32_t& v)
    {
        v = 0;
        for (int k = 0; k < 4; ++k, ++p_) {
            const int d = p_ == end_ ? -1 : HexValue(*p_);
            if (d < 0)
                return Syntax(QStringLiteral("\\u needs four hex digits"));
            v = v * 16 + uint32_t(d);
        }
        return true;
    }
    static void AppendUtf8(QByteArray& out, uint32_t cp)
    {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }

    bool String(QString& out)
    {
        ++p_; // the opening quote
        QByteArray bytes;
        for (;;) {
            if (p_ == end_)
                return Syntax(QStringLiteral("a text is not closed"));
            const char c = *p_++;
            if (c == '"')
                break;
            if (uint8_t(c) < 0x20)
                return Syntax(QStringLiteral("a control character inside a text (write it as \\u%1)")
                                  .arg(uint8_t(c), 4, 16, QLatin1Char('0')));
            if (c != '\\') {
                bytes += c;
                continue;
            }
            if (p_ == end_)
                return Syntax(QStringLiteral("a text is not closed"));
            const char e = *p_++;
            switch (e) {
            case '"': bytes += '"'; break;
            case '\\': bytes += '\\'; break;
            case '/': bytes += '/'; break;
            case 'b': bytes += '\b'; break;
            case 'f': bytes += '\f'; break;
            case 'n': bytes += '\n'; break;
            case 'r': bytes += '\r'; break;
            case 't': bytes += '\t'; break;
            case 'u': {
                uint32_t cp = 0;
                if (!Hex4(cp))
                    return false;
                if (cp >= 0xDC00 && cp <= 0xDFFF)
                    return Syntax(QStringLiteral("a lone surrogate \\u%1").arg(cp, 4, 16, QLatin1Char('0')));
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    uint32_t low = 0;
                    if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
                        return Syntax(QStringLiteral("a lone surrogate \\u%1").arg(cp, 4, 16, QLatin1Char('0')));
                    p_ += 2;
                    if (!Hex4(low))
                        return false;
                    if (low < 0xDC00 || low > 0xDFFF)
                        return Syntax(QStringLiteral("a lone surrogate \\u%1").arg(cp, 4, 16, QLatin1Char('0')));
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                AppendUtf8(bytes, cp);
                break;
            }
            default: return Syntax(QStringLiteral("an unknown escape \\%1").arg(QLatin1Char(uint8_t(e) < 0x80 ? e : '?')));
            }
        }
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        out = utf8.decode(bytes);
        if (utf8.hasError())
            return Syntax(QStringLiteral("a text that is not UTF-8"));
        return true;
    }

    bool Number(double& out, QByteArray& text)
    {
        const char* start = p_;
        auto digits = [&] {
            const char* from = p_;
            while (p_ != end_ && *p_ >= '0' && *p_ <= '9')
                ++p_;
            return p_ != from;
        };
        if (p_ != end_ && *p_ == '-')
            ++p_;
        if (p_ != end_ && *p_ == '0')
            ++p_;
        else if (!digits())
            return Syntax(QStringLiteral("not a value"));
        if (p_ != end_ && *p_ == '.') {
            ++p_;
            if (!digits())
                return Syntax(QStringLiteral("a number without digits after its point"));
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-'))
                ++p_;
            if (!digits())
                return Syntax(QStringLiteral("a number without digits in its exponent"));
        }
        // QByteArray's conversion ignores the locale: a German desktop's
        // decimal comma must not change what a map means.
        bool ok = false;
        text = QByteArray(start, int(p_ - start));
        out = text.toDouble(&ok);
        return ok ? true : Syntax(QStringLiteral("a number out of range"));
    }
};

}  // namespace

const JsonNode* JsonNode::Member(const QString& key) const
{
    for (const JsonMember& m : Members)
        if (m.Key == key)
            return &m.Value;
    return nullptr;
}

const char* JsonNode::KindName(Kind k)
{
    switch (k) {
    case Kind::Null: return "null";
    case Kind::Bool: return "true or false";
    case Kind::Number: return "a number";
    case Kind::Text: return "text";
    case Kind::List: return "a list";
    case Kind::Object: return "an object";
    }
    return "";
}

bool ParseJson(const QByteArray& text, JsonNode& out, QString& why)
{
    Parser p(text, why);
    JsonNode doc;
    if (!p.Document(doc))
        return false;
    out = std::move(doc);
    return true;
}
