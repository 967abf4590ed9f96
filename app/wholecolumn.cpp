#include "wholecolumn.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace {

// The narrowest the first column gets to make room for the last.
constexpr int NarrowestFirstColumn = 120;

// Fits the column once per turn of the event loop, however many rows a fill
// adds: measuring every cell after each row would cost the square of the rows.
class LastColumnFitter : public QObject {
public:
    explicit LastColumnFitter(QTableView* list)
        : QObject(list), list_(list), viewport_(list->viewport()), preferredFirst_(list->columnWidth(0))
    {
        setObjectName(QStringLiteral("LastColumnFitter"));
        QHeaderView* header = list->horizontalHeader();
        header->setStretchLastSection(false); // a stretched column never grows past the list
        header->setResizeContentsPrecision(-1); // every row counts, not only the first thousand
        const QAbstractItemModel* model = list->model();
        connect(model, &QAbstractItemModel::rowsInserted, this, &LastColumnFitter::Schedule);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &LastColumnFitter::Schedule);
        connect(model, &QAbstractItemModel::dataChanged, this, &LastColumnFitter::Schedule);
        connect(model, &QAbstractItemModel::modelReset, this, &LastColumnFitter::Schedule);
        connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int newSize) {
            // A first column resized by the user is the width it now prefers.
            if (logical == 0 && !fitting_ && LastColumn() > 0)
                preferredFirst_ = newSize;
            if (logical != LastColumn())
                Schedule();
        });
        list->installEventFilter(this);             // its font
        viewport_->installEventFilter(this);        // its room, which a scroll bar takes from
        Schedule();
    }

    // Compares addresses only: the list's children, its viewport among them,
    // still send events while the list is being destroyed, when no member of
    // it may be called any more.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((watched == list_ && event->type() == QEvent::FontChange) ||
            (watched == viewport_ && event->type() == QEvent::Resize))
            Schedule();
        return false;
    }

    void GrowFirst(int change)
    {
        preferredFirst_ = std::max(preferredFirst_ + change, NarrowestFirstColumn);
        Schedule();
    }

private:
    int LastColumn() const { return list_->model()->columnCount() - 1; }

    void Schedule()
    {
        if (pending_)
            return;
        pending_ = true;
        QMetaObject::invokeMethod(this, [this] { Fit(); }, Qt::QueuedConnection);
    }

    void Fit()
    {
        pending_ = false;
        fitting_ = true;
        const int last = LastColumn();
        if (last > 0) {
            list_->resizeColumnToContents(last);
            const int needed = list_->columnWidth(last);
            int between = 0;
            for (int column = 1; column < last; ++column)
                between += list_->columnWidth(column);
            const int room = list_->viewport()->width() - between - needed;
            // The first column gives way only where that makes the last one fit.
            const bool givesWay = preferredFirst_ > room && room >= NarrowestFirstColumn;
            list_->setColumnWidth(0, givesWay ? room : preferredFirst_);
            const int rest = list_->viewport()->width() - list_->columnWidth(0) - between;
            if (needed < rest)
                list_->setColumnWidth(last, rest);
            // A caption centred over a column that runs past the list's edge
            // would stand where the list first shows nothing of it: it then
            // starts at the column's left.
            const Qt::Alignment caption = needed > rest ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
            if (list_->model()->headerData(last, Qt::Horizontal, Qt::TextAlignmentRole).toInt() != int(caption))
                list_->model()->setHeaderData(last, Qt::Horizontal, int(caption), Qt::TextAlignmentRole);
        }
        fitting_ = false;
    }

    QTableView* list_;
    QWidget* viewport_;
    int preferredFirst_;
    bool pending_ = false;
    bool fitting_ = false;
};

} // namespace

void KeepLastColumnWhole(QTableView* list)
{
    new LastColumnFitter(list); // owned by the list
}

void GrowFirstColumn(QTableView* list, int change)
{
    // Only the fitter has its name among the list's own children.
    if (auto* fitter = list->findChild<QObject*>(QStringLiteral("LastColumnFitter"), Qt::FindDirectChildrenOnly))
        static_cast<LastColumnFitter*>(fitter)->GrowFirst(change);
}
