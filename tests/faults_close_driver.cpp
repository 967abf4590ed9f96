// A copy of the program for the test of copies that close at the same time:
// it starts as the program does, sets the two options through their controls
// once the remembered ones are restored, and closes its window at a moment of
// the wall clock given on the command line, so that several copies close at
// once against one settings store.
//
//     faults_close_driver <lower case 0|1> <grouping 0|1> <close at, ms since the epoch>
//
// Exits 0 once the window has closed, 2 on a bad command line, 3 when the
// restore never happened.

#include "app/layoutfont.h"
#include "app/md50.h"
#include "hash/hashunits.h"
#include "platform/timeseparator.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <string>

int main(int argc, char* argv[])
{
    if (argc != 4)
        return 2;
    const bool lowerCase = std::string(argv[1]) == "1";
    const bool grouping = std::string(argv[2]) == "1";
    const qint64 closeAt = std::stoll(argv[3]);

    StartHashUnits();
    LoadTimeSeparator();
    MD50StartUp();
    QApplication application(argc, argv);
    MapLayoutFonts();

    TMD5Form window;
    window.show();
    window.activateWindow();

    // The options are set only after the one timer tick that restores the
    // remembered ones, which would otherwise overwrite them. The timer starts
    // when the window is first shown.
    auto* timer = window.findChild<QTimer*>(QStringLiteral("Timer"));
    if (timer == nullptr || !QTest::qWaitForWindowActive(&window) ||
        !QTest::qWaitFor([timer] { return !FirstShow && !timer->isActive(); }, 5000))
        return 3;
    window.findChild<QRadioButton*>(lowerCase ? QStringLiteral("RKlein") : QStringLiteral("RGross"))->click();
    auto* group = window.findChild<QCheckBox*>(QStringLiteral("CGruppe"));
    if (group->isChecked() != grouping)
        group->click();

    const qint64 wait = closeAt - QDateTime::currentMSecsSinceEpoch();
    QTimer::singleShot(wait > 0 ? static_cast<int>(wait) : 0, &window, [&window] { window.close(); });
    return application.exec();
}
