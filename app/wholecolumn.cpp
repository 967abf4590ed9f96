#include "wholecolumn.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

namespace {

// Fits the column once per turn of the event loop, however many rows a fill
// adds: measuring every cell after each row would cost the square of the rows.
class LastColumnFitter : public QObject {
public:
    explicit LastColumnFitter(QTableView* list) : QObject(list), list_(list), viewport_(list->viewport())
    {
        QHeaderView* header = list->horizontalHeader();
        header->setStretchLastSection(false); // a stretched column never grows past the list
        header->setResizeContentsPrecision(-1); // every row counts, not only the first thousand
        const QAbstractItemModel* model = list->model();
        connect(model, &QAbstractItemModel::rowsInserted, this, &LastColumnFitter::Schedule);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &LastColumnFitter::Schedule);
        connect(model, &QAbstractItemModel::dataChanged, this, &LastColumnFitter::Schedule);
        connect(model, &QAbstractItemModel::modelReset, this, &LastColumnFitter::Schedule);
        connect(header, &QHeaderView::sectionResized, this, [this](int logical) {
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
        const int last = LastColumn();
        if (last < 0)
            return;
        int others = 0;
        for (int column = 0; column < last; ++column)
            others += list_->columnWidth(column);
        list_->resizeColumnToContents(last);
        const int rest = list_->viewport()->width() - others;
        if (list_->columnWidth(last) < rest)
            list_->setColumnWidth(last, rest);
    }

    QTableView* list_;
    QWidget* viewport_;
    bool pending_ = false;
};

} // namespace

void KeepLastColumnWhole(QTableView* list)
{
    new LastColumnFitter(list); // owned by the list
}
