#include "windowplace.h"

#include <QStringList>

std::string WindowPlaceText(const WindowPlace& place)
{
    const QRect& g = place.geometry;
    return QStringLiteral("%1,%2,%3,%4,%5")
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height())
        .arg(place.maximised ? 1 : 0)
        .toStdString();
}

std::optional<WindowPlace> ReadWindowPlace(std::string_view text, QSize smallest, const QList<QRect>& screens)
{
    const QStringList parts =
        QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).trimmed().split(QLatin1Char(','));
    if (parts.size() != 5)
        return std::nullopt;
    int numbers[5];
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        numbers[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (numbers[4] != 0 && numbers[4] != 1)
        return std::nullopt;
    const WindowPlace place{QRect(numbers[0], numbers[1], numbers[2], numbers[3]), numbers[4] == 1};
    if (place.geometry.width() < smallest.width() || place.geometry.height() < smallest.height())
        return std::nullopt;
    for (const QRect& screen : screens)
        if (screen.contains(place.geometry))
            return place;
    return std::nullopt;
}
