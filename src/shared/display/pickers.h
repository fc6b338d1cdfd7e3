#pragma once

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>

#include <array>
#include <optional>

namespace vorlek::ui {

// The colours offered by the colour picker and given to new profiles in turn.
inline constexpr std::array<quint32, 14> colorPalette{
    0xFF00796B, 0xFF1E88E5, 0xFF3949AB, 0xFF8E24AA, 0xFFD81B60, 0xFFE53935, 0xFFF4511E,
    0xFFFB8C00, 0xFFFDD835, 0xFF7CB342, 0xFF43A047, 0xFF00ACC1, 0xFF6D4C41, 0xFF546E7A,
};

// The name of a palette colour in words, for assistive tools ("Azul", "Verde-azulado"); "Cor"
// for a colour outside the palette.
QString paletteColorName(quint32 argb);

// One colour circle, named by its colour; checked shows the ring and the check mark.
class ColorSwatch : public QAbstractButton {
    Q_OBJECT

public:
    ColorSwatch(quint32 argb, int diameter, QWidget *parent = nullptr);

    quint32 argb() const { return _argb; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    quint32 _argb;
    int _diameter;
};

// The 14 palette colours in a wrapping row; a value outside the palette selects none.
class ColorPicker : public QWidget {
    Q_OBJECT

public:
    explicit ColorPicker(quint32 selected, QWidget *parent = nullptr);

    void setSelected(quint32 argb);
    std::optional<quint32> selected() const;
    ColorSwatch *swatch(int index) const;

signals:
    void colorChosen(quint32 argb);

private:
    QList<ColorSwatch *> _swatches;
};

// One avatar per key of the given list, in order; a key outside the list selects none.
class IconPicker : public QWidget {
    Q_OBJECT

public:
    IconPicker(QStringList keys, const QString &selected, const QColor &color, QWidget *parent = nullptr);

    void setSelected(const QString &key);
    std::optional<QString> selected() const;
    void setColor(const QColor &color);
    QAbstractButton *option(int index) const;

signals:
    void iconChosen(const QString &key);

private:
    QStringList _keys;
    QList<QAbstractButton *> _options;
};

}  // namespace vorlek::ui
