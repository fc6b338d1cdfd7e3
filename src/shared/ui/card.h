#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace vorlek::ui {

// A flat rounded panel in the low surface container colour; children go in `layout()`.
class Card : public QWidget {
    Q_OBJECT

public:
    explicit Card(QWidget *parent = nullptr);

    QVBoxLayout *body() const { return _body; }
    // Another background (a coloured banner); none goes back to the role.
    void setColor(std::optional<QColor> color);
    // Whether the whole card reacts to clicks and Enter.
    void setClickable(bool clickable);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QVBoxLayout *_body;
    std::optional<QColor> _color;
    bool _clickable = false;
};

}  // namespace vorlek::ui
