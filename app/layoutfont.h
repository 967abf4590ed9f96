#pragma once

// The window's layout names one face, "MS Sans Serif", for its captions and
// its list. No system draws that name as the fixed layout needs it, so it is
// drawn in a stand-in with the same widths: on Windows the outline twin
// "Microsoft Sans Serif", elsewhere Liberation Sans. The name itself stays,
// in the layout and in the remembered list font.

#include <QFont>

class QWidget;

// Tells Qt which faces stand in for the layout's face. Needs the application
// object; runs before the window is built.
void MapLayoutFonts();

// `font` as a control sets it: naming the layout's face, it refuses a bitmap
// face of that name and so gets an outline stand-in; any other font is drawn
// as it is.
QFont LayoutFontAsShown(QFont font);

// Applies LayoutFontAsShown to `window` and every control in it that sets the
// layout's face itself; the others inherit theirs.
void ShowLayoutFonts(QWidget* window);
