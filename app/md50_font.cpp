// "Schriftart": the font of the list, chosen in the font dialog, remembered
// and restored at the next start.

#include "layoutfont.h"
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

// The sizes the font dialog offers; a remembered size outside them counts as
// none (a huge one draws nothing or empty boxes).
constexpr int SmallestSize = 1, LargestSize = 512;

// Presets `dialog` with the face that shows `font`. The dialog looks a style
// up in its list by name, and a font without a style name is named by Qt's
// translated words ("Fett", "Kursiv"), which no family's list holds: the
// dialog would land on some other style, and OK would store it. The face
// actually used names its family and style as the list does ("Bold",
// "Oblique", "Book").
void Preset(QFontDialog& dialog, const QFont& font)
{
    const QFontInfo face(font);
    QFont preset(font);
    preset.setFamily(face.family());
    preset.setStyleName(face.styleName());
    dialog.setCurrentFont(preset);
}

// Qt's font dialog has no option to leave out its effects (underline,
// strike-out); they are the one group box of check boxes. Hidden, it keeps its
// room: the "Beispiel" sample beside it takes its height from that room. Should
// a Qt release lay the dialog out otherwise, the effects stay and a warning
// says so (the window's tests fail on it).
void HideEffects(QFontDialog& dialog)
{
    QList<QGroupBox*> effects;
    for (QGroupBox* box : dialog.findChildren<QGroupBox*>())
        if (!box->findChildren<QCheckBox*>().isEmpty())
            effects << box;
    const auto* sample = dialog.findChild<QWidget*>(QStringLiteral("qt_fontDialog_sampleEdit"));
    if (effects.size() != 1 || sample == nullptr || effects.front()->isAncestorOf(sample)) {
        qWarning("The font dialog's layout is not the known one: its effects stay visible.");
        return;
    }
    QSizePolicy policy = effects.front()->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    effects.front()->setSizePolicy(policy);
    effects.front()->hide();
}

} // namespace

void TMD5Form::SetUpFontDialog()
{
    FontDialog->setObjectName(QStringLiteral("FontDialog"));
    FontDialog->setOption(QFontDialog::DontUseNativeDialog);
    // The dialog lists installed faces only: it starts on the face that stands
    // in for the layout's "MS Sans Serif".
    QFont initial(QStringLiteral("MS Sans Serif"));
    initial.setPointSize(8);
    Preset(*FontDialog, LayoutFontAsShown(initial));
    // The dialog offers name, style and size only.
    HideEffects(*FontDialog);
}

void TMD5Form::ApplyListFont(const QFont& font)
{
    ui->Liste->setFont(LayoutFontAsShown(font));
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
    // No size, or one the dialog does not offer, leaves the size to the
    // system's default.
    const auto size = static_cast<std::int32_t>(TextToInt(Setting("MD5FontSize")));
    font.setPointSize(size >= SmallestSize && size <= LargestSize ? size : QApplication::font().pointSize());
    const auto style = static_cast<std::uint8_t>(TextToInt(Setting("MD5FontStyle")));
    font.setBold(style & Bold);
    font.setItalic(style & Italic);
    font.setUnderline(style & Underline);
    font.setStrikeOut(style & StrikeOut);
    ApplyListFont(font);
    Preset(*FontDialog, ui->Liste->font()); // the face the list shows
}
