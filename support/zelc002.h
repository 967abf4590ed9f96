#pragma once

// ZelC002: the program's styled standard controls. Each is Qt's own control
// with one look applied when it is created (font "MS Sans Serif" 8 pt, colours,
// the button's size and glyph margin), so a window built of them shares that
// look without setting it on every control. Values stored in a window's layout
// are applied after construction and so win over these defaults. Setting the
// font here also detaches the control from its parent's font: changing the
// window's font later leaves a styled control's font alone. A font set on a
// styled control, at creation or later, is taken whole: no part of it (bold,
// italic, underline ...) follows the parent's font afterwards.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

// Group box: font "MS Sans Serif" 8 pt, caption in navy.
class TZelGruppe : public QGroupBox {
    Q_OBJECT
public:
    explicit TZelGruppe(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
};

// Label: font "MS Sans Serif" 8 pt.
class TZelLabel : public QLabel {
    Q_OBJECT
public:
    explicit TZelLabel(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
};

// Radio button: font "MS Sans Serif" 8 pt, black text.
class TZelRadio : public QRadioButton {
    Q_OBJECT
public:
    explicit TZelRadio(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
};

// Check box: font "MS Sans Serif" 8 pt, black text.
class TZelCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TZelCheckBox(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
};

// Push button with a glyph: font "MS Sans Serif" 8 pt, 85 x 26 pixels, the
// glyph drawn `margin` pixels from the left edge and the caption a fixed
// spacing to its right. A margin of -1 centres glyph and caption together, as a
// plain button does.
class TZelButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QPixmap glyph READ glyph WRITE setGlyph)
    Q_PROPERTY(QString glyphFile READ glyphFile WRITE setGlyphFile)
    Q_PROPERTY(int margin READ margin WRITE setMargin)
public:
    explicit TZelButton(QWidget* parent = nullptr);

    // A picture of two square images side by side, the normal one and the one
    // shown while the button is disabled; a square picture is used for both.
    QPixmap glyph() const { return glyph_; }
    void setGlyph(const QPixmap& glyph);

    // The glyph from a picture file, through LoadGlyph.
    QString glyphFile() const { return glyphFile_; }
    void setGlyphFile(const QString& file);

    int margin() const { return margin_; }
    void setMargin(int margin);

    // The room the caption is drawn in beside a glyph at the margin: from
    // the spacing after the glyph to the inner edge of the button's frame.
    // Text beyond it is cut. Empty when there is no glyph or no margin.
    QRect captionRect() const;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect GlyphRect() const;

    QPixmap glyph_;
    QString glyphFile_;
    int margin_ = -1;
};

// A glyph picture from `file`. For a screen scaled by `ratio` 2 or more, the
// file's twin NAME@2x.EXT, drawn at double resolution, is taken when there is
// one, as QIcon does for icons, so the glyph stays sharp; otherwise the file.
QPixmap LoadGlyph(const QString& file, qreal ratio);

// The font every styled control starts with.
QFont ZelDefaultFont();
