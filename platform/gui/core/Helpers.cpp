#include "platform/gui/core/Helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gui {

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    std::int64_t q = product / c;
    const std::int64_t r = product % c;
    // Round half away from zero.
    if (2 * std::llabs(r) >= std::llabs(static_cast<std::int64_t>(c)))
        q += ((product < 0) != (c < 0)) ? -1 : 1;
    if (q > INT32_MAX || q < INT32_MIN)
        return -1;
    return static_cast<int>(q);
}

std::int64_t Round(double value)
{
    return static_cast<std::int64_t>(std::nearbyint(value));  // default rounding mode: to nearest even
}

int StrToIntDef(const QString& text, int defaultValue)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return defaultValue;
    bool ok = false;
    qint64 v = 0;
    bool negative = false;
    QString body = t;
    if (body.startsWith(u'-') || body.startsWith(u'+')) {
        negative = body.startsWith(u'-');
        body = body.mid(1);
    }
    if (body.startsWith(u'$'))
        v = body.mid(1).toLongLong(&ok, 16);
    else if (body.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = body.mid(2).toLongLong(&ok, 16);
    else if (!body.isEmpty() && body[0].isDigit())
        v = body.toLongLong(&ok, 10);
    if (!ok)
        return defaultValue;
    if (negative)
        v = -v;
    if (v > INT32_MAX || v < INT32_MIN) {
        // Hex literals fill 32 bits the way the original conversion did.
        if (!negative && v <= static_cast<qint64>(UINT32_MAX) && !body[0].isDigit())
            return static_cast<int>(static_cast<std::uint32_t>(v));
        return defaultValue;
    }
    return static_cast<int>(v);
}

int Pos(const QString& needle, const QString& haystack)
{
    if (needle.isEmpty())
        return 0;
    return static_cast<int>(haystack.indexOf(needle)) + 1;
}

QString Copy(const QString& text, int index, int count)
{
    if (index < 1)
        index = 1;
    if (count <= 0 || index > text.size())
        return QString();
    return text.mid(index - 1, count);
}

QString DurationText(double seconds)
{
    constexpr double kLongest = 1e12;  // what a clock in milliseconds still holds
    const std::int64_t whole =
        seconds > 0 && std::isfinite(seconds) ? std::int64_t(std::floor(std::min(seconds, kLongest))) : 0;
    auto two = [](std::int64_t v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return two(whole / 60) + QLatin1Char(':') + two(whole % 60);
}

} // namespace gui
