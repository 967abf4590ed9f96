#include "layoutfont.h"

#include <QStringList>
#include <QWidget>

namespace {

const QString LayoutFace = QStringLiteral("MS Sans Serif");

#ifdef _WIN32
// Windows has "MS Sans Serif" only as a bitmap face in a few pixel sizes, and
// Qt asks Windows for the one a size too large: 8 points come out in the 10
// point bitmaps, and the captions run past their controls. Its outline twin
// has the same widths; every Windows has it or Arial. Wine has neither and
// draws with the host's Liberation Sans.
const QStringList StandIns = {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                              QStringLiteral("Liberation Sans")};
#else
// Narrow enough that every caption and label of the window fits at 96 DPI.
const QStringList StandIns = {QStringLiteral("Liberation Sans")};
#endif

} // namespace

void MapLayoutFonts()
{
    QFont::insertSubstitutions(LayoutFace, StandIns);
}

QFont LayoutFontAsShown(QFont font)
{
    // A bitmap face of the name (Windows has one, and a system may have
    // Wine's) is passed over; without an outline face of the name, Qt takes
    // the stand-ins in turn.
    font.setStyleStrategy(font.family() == LayoutFace ? QFont::ForceOutline : QFont::PreferDefault);
    return font;
}

void ShowLayoutFonts(QWidget* window)
{
    QList<QWidget*> controls = window->findChildren<QWidget*>();
    controls.prepend(window);
    for (QWidget* control : controls)
        if (control->testAttribute(Qt::WA_SetFont) && control->font().family() == LayoutFace)
            control->setFont(LayoutFontAsShown(control->font()));
}
