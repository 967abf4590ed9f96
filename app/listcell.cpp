#include "listcell.h"

#include <QAbstractItemView>
#include <QStyledItemDelegate>

namespace {

class CellNoteDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The note joins the text the delegate draws and measures, so the column
    // fitter sees it too and no note is ever cut.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString note = index.data(CellNoteRole).toString();
        if (note.isEmpty())
            return;
        if (option->text.isEmpty()) {
            option->text = note;
            option->palette.setColor(QPalette::Text, option->palette.color(QPalette::Disabled, QPalette::Text));
        } else {
            option->text += QStringLiteral("  (%1)").arg(note);
        }
    }
};

} // namespace

void ShowCellNotes(QAbstractItemView* view)
{
    view->setItemDelegate(new CellNoteDelegate(view));
}
