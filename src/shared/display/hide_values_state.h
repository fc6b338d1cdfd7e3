#pragma once

#include <QObject>

class QWidget;

namespace vorlek::ui {

// Whether amounts are hidden, for every amount under an attached host. The owner feeds it the
// profile's setting and stores what `toggleRequested` asks for; amounts follow `hiddenChanged`.
class HideValuesState : public QObject {
    Q_OBJECT

public:
    explicit HideValuesState(QObject *parent = nullptr);

    bool isHidden() const { return _hidden; }
    void setHidden(bool hidden);
    // Asks the owner to store the opposite of the current state.
    void requestToggle();

    void attach(QWidget *host);
    static HideValuesState *of(const QWidget *widget);

signals:
    void hiddenChanged(bool hidden);
    void toggleRequested(bool hidden);

private:
    bool _hidden = false;
};

}  // namespace vorlek::ui
