// "Schriftart": the font of the list, chosen in the font dialog, remembered
// and restored at the next start.

#include "md50.h"

#include "ui_md50.h"

#include "support/qorfunk.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>

namespace {

// Style bits as they are remembered.
constexpr int Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8;

int StyleBits(const QFont& font)
{
    return (font.bold() ? Bold : 0) | (font.italic() ? Italic : 0) | (font.underline() ? Underline : 0) |
           (font.strikeOut() ? StrikeOut : 0);
}

ShortText NumberSetting(int value)
{
    return TrimText(NumberText(10, 0, 0, value).view());
}

} // namespace

void TMD5Form::SetUpFontDialog()
{
    FontDialog->setObjectName(QStringLiteral("FontDialog"));
    FontDialog->setOption(QFontDialog::DontUseNativeDialog);
    // The dialog lists installed faces only: it starts on the face that stands
    // in for the layout's "MS Sans Serif".
    QFont initial(QFontInfo(QFont(QStringLiteral("MS Sans Serif"))).family());
    initial.setPointSize(8);
    FontDialog->setCurrentFont(initial);
    // The dialog offers name, style and size only: its effects (underline,
    // strike-out) are hidden.
    for (QGroupBox* box : FontDialog->findChildren<QGroupBox*>())
        if (!box->findChildren<QCheckBox*>().isEmpty())
            box->hide();
}

void TMD5Form::ApplyListFont(const QFont& font)
{
    ui->Liste->setFont(font);
    ui->Liste->verticalHeader()->setDefaultSectionSize(ui->Liste->fontMetrics().height() + 4);
    ui->Liste->update();
}

void TMD5Form::BSchriftClick()
{
    if (FontDialog->exec() != QDialog::Accepted)
        return;
    const QFont font = FontDialog->selectedFont();
    ApplyListFont(font);
    Remember("MD5FontName", font.family().toUtf8().toStdString());
    Remember("MD5FontSize", NumberSetting(font.pointSize()));
    Remember("MD5FontStyle", NumberSetting(StyleBits(font)));
}

void TMD5Form::RestoreListFont()
{
    const ShortText name = Setting("MD5FontName");
    if (name.empty())
        return;
    QFont font = ui->Liste->font();
    font.setFamily(QString::fromUtf8(name.view().data(), static_cast<qsizetype>(name.size())));
    // A size of 0 or below leaves the size to the system's default.
    const auto size = static_cast<std::int32_t>(TextToInt(Setting("MD5FontSize")));
    font.setPointSize(size > 0 ? size : QApplication::font().pointSize());
    const auto style = static_cast<std::uint8_t>(TextToInt(Setting("MD5FontStyle")));
    font.setBold(style & Bold);
    font.setItalic(style & Italic);
    font.setUnderline(style & Underline);
    font.setStrikeOut(style & StrikeOut);
    ApplyListFont(font);
    FontDialog->setCurrentFont(font);
}
