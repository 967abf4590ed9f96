#include "wholecolumn.h"

#include "listcell.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <utility>

namespace {

// The narrowest the first column gets to make room for the last.
constexpr int NarrowestFirstColumn = 120;

// Lists of up to this many rows are measured whole whenever they change
// (some 20 ms). A longer list is measured in the rows in view and in the
// widest texts its model says the column may show (the digest of the
// algorithm's length, in each hex digit), as measuring a million rows takes
// half a minute.
constexpr int RowsMeasuredAtOnce = 1000;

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
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this] { Schedule(); });
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this] { Schedule(); });
        connect(model, &QAbstractItemModel::rowsRemoved, this, &LastColumnFitter::MeasureWhole);
        connect(model, &QAbstractItemModel::modelReset, this, &LastColumnFitter::MeasureWhole);
        connect(model, &QAbstractItemModel::columnsInserted, this, &LastColumnFitter::MeasureWhole);
        connect(model, &QAbstractItemModel::columnsRemoved, this, &LastColumnFitter::MeasureWhole);
        connect(model, &QAbstractItemModel::headerDataChanged, this, [this] { Schedule(); });
        // Rows coming into view may be wider than the ones seen so far.
        connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { Schedule(); });
        connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int newSize) {
            // A first column resized by the user is the width it now prefers.
            if (logical == 0 && !fitting_ && LastColumn() > 0)
                preferredFirst_ = newSize;
            if (logical != LastColumn())
                Schedule();
        });
        list->installEventFilter(this);             // its font
        viewport_->installEventFilter(this);        // its room, which a scroll bar takes from
        MeasureWhole();
    }

    // Compares addresses only: the list's children, its viewport among them,
    // still send events while the list is being destroyed, when no member of
    // it may be called any more.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == list_ && event->type() == QEvent::FontChange)
            MeasureWhole();
        else if (watched == viewport_ && event->type() == QEvent::Resize)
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

    void MeasureWhole()
    {
        measureWhole_ = true;
        Schedule();
    }

    void Schedule()
    {
        if (pending_)
            return;
        pending_ = true;
        QMetaObject::invokeMethod(this, [this] { Fit(); }, Qt::QueuedConnection);
    }

    // The widest of the rows `first` to `last` in the last column, as
    // resizeColumnToContents measures a cell.
    int WidestOf(int first, int last, int column) const
    {
        const QAbstractItemModel* model = list_->model();
        int widest = 0;
        for (int row = std::max(first, 0); row <= last && row < model->rowCount(); ++row)
            widest = std::max(widest, list_->sizeHintForIndex(model->index(row, column)).width());
        return list_->showGrid() ? widest + 1 : widest;
    }

    // The widest of the texts the model says `column` may show, with the
    // margins a cell of the list's delegate gives its text.
    int WidestPossible(int column) const
    {
        const QStringList texts = list_->model()->headerData(column, Qt::Horizontal, WidestTextsRole).toStringList();
        const QFontMetrics metrics(list_->font());
        int widest = 0;
        for (const QString& text : texts)
            widest = std::max(widest, metrics.horizontalAdvance(text));
        if (widest == 0)
            return 0;
        const int margin = 2 * (list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 1);
        return widest + margin + (list_->showGrid() ? 1 : 0);
    }

    // The rows the list shows now.
    std::pair<int, int> RowsInView() const
    {
        const int first = std::max(list_->rowAt(0), 0);
        const int last = list_->rowAt(list_->viewport()->height() - 1);
        return {first, last < 0 ? list_->model()->rowCount() - 1 : last};
    }

    void Fit()
    {
        pending_ = false;
        const int last = LastColumn();
        if (last < 0)
            return;
        fitting_ = true;
        if (list_->model()->rowCount() <= RowsMeasuredAtOnce) {
            list_->resizeColumnToContents(last);
            content_ = list_->columnWidth(last);
        } else {
            // A long list: what any of its rows may show, and the rows in
            // view, whose notes the widest texts do not foresee. A row
            // measured once only widens the column until the next whole
            // measure, so the column does not jump while the list scrolls.
            const auto [first, upTo] = RowsInView();
            QHeaderView* header = list_->horizontalHeader();
            const int known = std::max({WidestOf(first, upTo, last), WidestPossible(last),
                                        header->isHidden() ? 0 : header->sectionSizeHint(last)});
            content_ = measureWhole_ || last != measuredColumn_ ? known : std::max(content_, known);
        }
        measureWhole_ = false;
        measuredColumn_ = last;
        int rest = list_->viewport()->width();
        if (last > 0) {
            int between = 0;
            for (int column = 1; column < last; ++column)
                between += list_->columnWidth(column);
            const int room = rest - between - content_;
            // The first column gives way only where that makes the last one fit.
            const bool givesWay = preferredFirst_ > room && room >= NarrowestFirstColumn;
            list_->setColumnWidth(0, givesWay ? room : preferredFirst_);
            rest -= list_->columnWidth(0) + between;
            // A caption centred over a column that runs past the list's edge
            // would stand where the list first shows nothing of it: it then
            // starts at the column's left.
            const Qt::Alignment caption = content_ > rest ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
            if (list_->model()->headerData(last, Qt::Horizontal, Qt::TextAlignmentRole).toInt() != int(caption))
                list_->model()->setHeaderData(last, Qt::Horizontal, int(caption), Qt::TextAlignmentRole);
        }
        list_->setColumnWidth(last, std::max(content_, rest));
        fitting_ = false;
    }

    QTableView* list_;
    QWidget* viewport_;
    int preferredFirst_;
    bool pending_ = false;
    bool fitting_ = false;
    bool measureWhole_ = false;
    int measuredColumn_ = -1; // the column content_ belongs to
    int content_ = 0;         // the widest cell and caption of that column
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
