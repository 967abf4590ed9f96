#pragma once

// The window's size and place as one remembered value: "x,y,width,height,m",
// the geometry of the window's inside when not maximised, and m 1 when it was
// maximised. Stored in the settings like every other option, as text.

#include <QList>
#include <QRect>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

struct WindowPlace {
    QRect geometry;
    bool maximised = false;
};

std::string WindowPlaceText(const WindowPlace& place);

// The place `text` names, when it is one and still fits: no smaller than
// `smallest` and wholly on one of `screens` (their available areas). A place
// left from a screen that is gone, or a text of no such form, gives none.
std::optional<WindowPlace> ReadWindowPlace(std::string_view text, QSize smallest, const QList<QRect>& screens);
