#include "commandline.h"
#include "layoutfont.h"
#include "md50.h"

#include "hash/hashunits.h"
#include "platform/timeseparator.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Unit start-up, in dependency order, before the application object.
    StartHashUnits();
    LoadTimeSeparator();
    MD50StartUp();

    // Read before the application object takes Qt's options out of argv; it
    // is given only those before a "--", so no name is taken for one.
    const CommandLine commandLine = ReadCommandLine(argc, argv);
    int qtArgumentCount = commandLine.qtArgumentCount;
    QApplication application(qtArgumentCount, argv);
    // Names the desktop uses: the menu entry the window belongs to (Wayland's
    // app id and the class in X11's WM_CLASS) and the program's version. The
    // settings store has a fixed place and does not depend on these names.
    QApplication::setApplicationName(QStringLiteral("md5hashwerte"));
    QApplication::setApplicationVersion(QStringLiteral(MD5HASHWERTE_VERSION));
    QApplication::setOrganizationName(QStringLiteral("Morvelan"));
    QApplication::setDesktopFileName(QStringLiteral(MD5HASHWERTE_DESKTOP_ID));
    MapLayoutFonts();
    LoadGermanDialogTexts();

    TMD5Form MD5Form;
    // Files given by the file manager ("Öffnen mit") or typed after the name.
    MD5Form.OpenOnStart(commandLine.items);
    MD5Form.show();
    return application.exec();
}
