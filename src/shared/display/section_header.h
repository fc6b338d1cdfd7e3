#pragma once

#include <QWidget>

#include <functional>

namespace vorlek::ui {

class Button;
class Label;

// The title of a section in semi-bold, with an optional text button at the end.
class SectionHeader : public QWidget {
    Q_OBJECT

public:
    SectionHeader(const QString &title, const QString &actionLabel = {}, std::function<void()> action = {},
                  QWidget *parent = nullptr);

    Label *titleLabel() const { return _title; }

private:
    Label *_title;
    Button *_action = nullptr;
};

}  // namespace vorlek::ui
