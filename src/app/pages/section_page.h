#pragma once

#include <QWidget>

namespace vorlek::ui {
class AppBar;
}

namespace vorlek::app {

// A page of the shell with the header bar and a body below it. Pages whose content is still
// to come show the header over an empty body.
class SectionPage : public QWidget {
    Q_OBJECT
public:
    SectionPage(const QString &title, QWidget *parent = nullptr);

    ui::AppBar *appBar() const { return _appBar; }
    QWidget *body() const { return _body; }

private:
    ui::AppBar *_appBar;
    QWidget *_body;
};

}  // namespace vorlek::app
