#include "edgeanchors.h"

#include <QWidget>

void TEdgeAnchors::Hold(QWidget* control, Edges edges)
{
    held_.push_back({control, control->geometry(), edges});
}

void TEdgeAnchors::Place(QSize size) const
{
    const int grownX = size.width() - laidOut_.width();
    const int grownY = size.height() - laidOut_.height();
    for (const Held& held : held_) {
        QRect place = held.laidOut;
        // Held at the far edge alone, a control moves; held at both, it grows.
        if (held.edges & Right) {
            if (held.edges & Left)
                place.setWidth(place.width() + grownX);
            else
                place.translate(grownX, 0);
        }
        if (held.edges & Bottom) {
            if (held.edges & Top)
                place.setHeight(place.height() + grownY);
            else
                place.translate(0, grownY);
        }
        held.control->setGeometry(place);
    }
}
