#include "zelc002.h"

#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

// Space between the glyph and the caption.
constexpr int GlyphSpacing = 4;

void SetTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, colour);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    palette.setColor(QPalette::Active, QPalette::ButtonText, colour);
    palette.setColor(QPalette::Inactive, QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

// A font set on a widget keeps only the parts the setter named (a layout
// names face and size) and takes every other part from the parent, so a bold
// window would make the control bold. Once its font has changed, the control
// holds the font it now shows as a whole. Setting the whole font changes the
// font once more, which finds it whole and stops.
void KeepFontWhole(QWidget* widget, const QEvent* event)
{
    if (event->type() != QEvent::FontChange)
        return;
    QFont font = widget->font();
    if (font.resolveMask() == QFont::AllPropertiesResolved)
        return;
    font.setResolveMask(QFont::AllPropertiesResolved);
    widget->setFont(font);
}

} // namespace

QPixmap LoadGlyph(const QString& file, qreal ratio)
{
    if (ratio >= 2.0) {
        const QFileInfo info(file);
        QPixmap sharp;
        if (sharp.load(info.path() + QStringLiteral("/") + info.completeBaseName() + QStringLiteral("@2x.") + info.suffix())) {
            sharp.setDevicePixelRatio(2.0);
            return sharp;
        }
    }
    return QPixmap(file);
}

QFont ZelDefaultFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    font.setResolveMask(QFont::AllPropertiesResolved); // plain, whatever the parent's font
    return font;
}

TZelGruppe::TZelGruppe(QWidget* parent) : QGroupBox(parent)
{
    setFont(ZelDefaultFont());
    SetTextColour(this, QColor(0, 0, 128)); // navy
}

TZelLabel::TZelLabel(QWidget* parent) : QLabel(parent)
{
    setFont(ZelDefaultFont());
}

TZelRadio::TZelRadio(QWidget* parent) : QRadioButton(parent)
{
    setFont(ZelDefaultFont());
    SetTextColour(this, Qt::black);
}

TZelCheckBox::TZelCheckBox(QWidget* parent) : QCheckBox(parent)
{
    setFont(ZelDefaultFont());
    SetTextColour(this, Qt::black);
}

TZelButton::TZelButton(QWidget* parent) : QPushButton(parent)
{
    setFont(ZelDefaultFont());
    resize(85, 26);
    setMargin(3);
}

void TZelButton::setGlyph(const QPixmap& glyph)
{
    glyph_ = glyph;
    QIcon icon;
    if (!glyph.isNull()) {
        // Halves are cut in the picture's pixels; the glyph's size on screen
        // is that of the picture at its own resolution.
        const int side = glyph.height();
        icon.addPixmap(glyph.copy(0, 0, side, side), QIcon::Normal);
        icon.addPixmap(glyph.width() >= 2 * side ? glyph.copy(side, 0, side, side) : glyph.copy(0, 0, side, side),
                       QIcon::Disabled);
        const int shown = qRound(side / glyph.devicePixelRatio());
        setIconSize(QSize(shown, shown));
    }
    setIcon(icon);
}

void TZelButton::setGlyphFile(const QString& file)
{
    glyphFile_ = file;
    setGlyph(LoadGlyph(file, qGuiApp->devicePixelRatio()));
}

void TZelButton::setMargin(int margin)
{
    margin_ = margin;
    update();
}

QRect TZelButton::GlyphRect() const
{
    const QSize size = iconSize();
    return {margin_, (height() - size.height()) / 2, size.width(), size.height()};
}

QRect TZelButton::captionRect() const
{
    if (margin_ < 0 || icon().isNull())
        return {};
    QStyleOptionButton option;
    initStyleOption(&option);
    QRect room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    room.setLeft(GlyphRect().right() + 1 + GlyphSpacing);
    return room;
}

void TZelButton::paintEvent(QPaintEvent* event)
{
    if (margin_ < 0 || icon().isNull()) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    painter.drawPixmap(GlyphRect(), icon().pixmap(iconSize(), devicePixelRatio(), mode));

    // The caption follows the glyph after a fixed spacing, as on a classic
    // bitmap button with a margin.
    painter.drawItemText(captionRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(), isEnabled(),
                         text(), QPalette::ButtonText);

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

void TZelGruppe::changeEvent(QEvent* event)
{
    QGroupBox::changeEvent(event);
    KeepFontWhole(this, event);
}

void TZelLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    KeepFontWhole(this, event);
}

void TZelRadio::changeEvent(QEvent* event)
{
    QRadioButton::changeEvent(event);
    KeepFontWhole(this, event);
}

void TZelCheckBox::changeEvent(QEvent* event)
{
    QCheckBox::changeEvent(event);
    KeepFontWhole(this, event);
}

void TZelButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    KeepFontWhole(this, event);
}
