#pragma once

#include <QUrl>
#include <QWidget>

#include <optional>

namespace vorlek::ui {

class Card;
class Label;

struct UpdateNotice {
    QString version = {};
    QUrl downloadUrl = {};
};

// The panel that announces a newer version; it takes no room while there is none. Only an
// https download page is offered, so a tampered manifest cannot send the user anywhere else:
// a notice with any other address shows nothing.
class UpdateBanner : public QWidget {
    Q_OBJECT

public:
    explicit UpdateBanner(QWidget *parent = nullptr);

    void setUpdate(std::optional<UpdateNotice> notice);
    const std::optional<UpdateNotice> &update() const { return _notice; }

signals:
    void downloadRequested(const QUrl &url);

private:
    void applyTheme();
    bool event(QEvent *event) override;

    std::optional<UpdateNotice> _notice;
    Card *_card;
    Label *_title;
    Label *_message;
};

}  // namespace vorlek::ui
