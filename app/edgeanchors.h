#pragma once

// TEdgeAnchors: keeps the controls of a window laid out at fixed places in
// their places relative to the edges they belong to when the window grows.
// Each control is held at its laid-out distance from the left or the right
// edge, from the top or the bottom, or at both, when it grows with the window.
// At the laid-out size everything stands exactly where the layout put it.

#include <QFlags>
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

class TEdgeAnchors {
public:
    enum Edge {
        Left = 0x1,
        Top = 0x2,
        Right = 0x4,
        Bottom = 0x8,
    };
    Q_DECLARE_FLAGS(Edges, Edge)

    // `laidOut`: the size the controls' geometries were laid out for.
    explicit TEdgeAnchors(QSize laidOut) : laidOut_(laidOut) {}

    // Holds `control`, at its geometry now, to `edges`. A control inside a
    // frame that grows follows the frame's edges by the same amounts.
    void Hold(QWidget* control, Edges edges);

    // Places every control held for the window's size `size`.
    void Place(QSize size) const;

private:
    struct Held {
        QWidget* control;
        QRect laidOut;
        Edges edges;
    };
    QSize laidOut_;
    std::vector<Held> held_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TEdgeAnchors::Edges)
