// The window's size and place: it can be made larger and maximised, the list
// takes the room it gains, the controls keep to their edges, and the size and
// place are remembered from one run to the next.

#include "md50.h"

#include "ui_md50.h"
#include "wholecolumn.h"
#include "windowplace.h"

#include "support/qorfunk.h"

#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>

void TMD5Form::SetUpAnchors()
{
    using E = TEdgeAnchors::Edge;
    const TEdgeAnchors::Edges acrossTop = E::Left | E::Top | E::Right;
    // The option frames and their captions grow across; the options stay.
    for (QWidget* control : {static_cast<QWidget*>(ui->Gruppe1), static_cast<QWidget*>(ui->ZelLabel1),
                             static_cast<QWidget*>(ui->ZelLabel2), static_cast<QWidget*>(ui->ZelLabel3),
                             static_cast<QWidget*>(ui->Gruppe2)})
        Anchors.Hold(control, acrossTop);
    // The list takes all the room the window gains.
    for (QWidget* control : {static_cast<QWidget*>(ui->Gruppe3), static_cast<QWidget*>(ui->Liste)})
        Anchors.Hold(control, E::Left | E::Top | E::Right | E::Bottom);
    // The choice of algorithm stays at the bottom left, the buttons at the
    // bottom right; the progress bar and its text fill the room between.
    Anchors.Hold(ui->Verfahren, E::Left | E::Bottom);
    for (QWidget* control : {static_cast<QWidget*>(ui->Fortschritt), static_cast<QWidget*>(ui->FortschrittText)})
        Anchors.Hold(control, E::Left | E::Right | E::Bottom);
    for (QWidget* control : {static_cast<QWidget*>(ui->BAbbrechen), static_cast<QWidget*>(ui->BPruefen),
                             static_cast<QWidget*>(ui->BCalc), static_cast<QWidget*>(ui->BSave),
                             static_cast<QWidget*>(ui->BSchrift), static_cast<QWidget*>(ui->BEnde)})
        Anchors.Hold(control, E::Right | E::Bottom);
}

void TMD5Form::resizeEvent(QResizeEvent* event)
{
    Anchors.Place(event->size());
    // The names get the width the list gains; the digests keep theirs.
    if (event->oldSize().isValid()) {
        const int grown = event->size().width() - event->oldSize().width();
        GrowFirstColumn(ui->Liste, grown);
    }
    FitMessage();
    QWidget::resizeEvent(event);
}

void TMD5Form::RestorePlace()
{
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    const std::optional<WindowPlace> place = ReadWindowPlace(TrimText(Setting("MD5Fenster")), minimumSize(), screens);
    if (!place)
        return;
    setGeometry(place->geometry);
    if (place->maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TMD5Form::RememberPlace()
{
    Remember("MD5Fenster", WindowPlaceText({normalGeometry(), isMaximized()}));
}
