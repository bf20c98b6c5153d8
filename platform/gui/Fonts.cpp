#include "platform/gui/Fonts.h"

#include "platform/gui/core/Helpers.h"

namespace gui {

QString substituteFace(const QString& face)
{
    struct Entry {
        const char* from;
        const char* to;
    };
    static constexpr Entry table[] = {
        {"MS Sans Serif", "DejaVu Sans"},
        {"Tahoma", "DejaVu Sans"},
        {"Arial", "DejaVu Sans"},
        {"Courier New", "DejaVu Sans Mono"},
    };
    const QString trimmed = face.trimmed();
    for (const Entry& e : table)
        if (trimmed.compare(QLatin1String(e.from), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(e.to);
    return trimmed;
}

QFont partFont(const QString& face, int points)
{
    QFont font(substituteFace(face));
    font.setPixelSize(std::max(1, MulDiv(points, 96, 72)));
    return font;
}

} // namespace gui
