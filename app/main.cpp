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

    QApplication application(argc, argv);
    MapLayoutFonts();
    LoadGermanDialogTexts();

    TMD5Form MD5Form;
    MD5Form.show();
    return application.exec();
}
