#include "toolbar/core/SortAndCaptions.h"

namespace toolbar {

int DivRoundUp(int a, int b)
{
    const int q = a / b;
    if (a % b == 0)
        return q;
    return ((a < 0) != (b < 0)) ? q - 1 : q + 1;
}

QString StripAccelChars(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                out += u'&';
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

QString EscapeAmpersands(const QString& text)
{
    QString out = text;
    out.replace(QStringLiteral("&"), QStringLiteral("&&"));
    return out;
}

QString StripTrailingPunctuation(const QString& text)
{
    if (text.endsWith(u':'))
        return text.left(text.size() - 1);
    if (text.endsWith(QStringLiteral("...")))
        return text.left(text.size() - 3);
    return text;
}

int AccelCharIndex(const QString& caption)
{
    int found = -1;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (i + 1 >= caption.size())
            break;
        if (caption[i + 1] == u'&') {
            ++i; // a literal "&"
            continue;
        }
        found = int(i + 1);
    }
    return found;
}

QString GetAccelChar(const QString& caption)
{
    const int i = AccelCharIndex(caption);
    if (i < 0)
        return {};
    const bool pair = caption[i].isHighSurrogate() && i + 1 < caption.size() && caption[i + 1].isLowSurrogate();
    return caption.mid(i, pair ? 2 : 1);
}

int ParseMenuShowDelay(const std::optional<QString>& stored)
{
    if (!stored)
        return 400;
    bool ok = false;
    const int value = stored->trimmed().toInt(&ok);
    if (!ok)
        return 0;
    return value < 0 ? 0 : value;
}

} // namespace toolbar
