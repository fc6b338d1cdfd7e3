/*
 * Lays one message and one retry button in a centred column that scrolls when the height runs out.
 * The constructor builds the widgets once; setError then replaces the text, the stored callback
 * and the button's visibility together. A click runs whichever callback was stored last.
 */
#include "shared/display/error_state.h"

#include "shared/ui/button.h"
#include "shared/ui/label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vorlek::ui {

namespace {

constexpr int textMaximum = 560;

}  // namespace

ErrorState::ErrorState(QWidget *parent)
    : QScrollArea(parent),
      _text(new Label({}, &ui::TextTheme::bodyMedium, &ui::ColorScheme::onSurfaceVariant)),
      _retry(new Button(QStringLiteral("Tentar novamente"), Button::Variant::tonal))
{
    setObjectName(QStringLiteral("pageErrorScroll"));
    setFrameShape(QFrame::NoFrame);
    // The holder follows the viewport's size, which gives the text a width to wrap at and the
    // stretches spare height to share.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    _text->setObjectName(QStringLiteral("pageErrorText"));
    _text->setWordWrap(true);
    _text->setAlignment(Qt::AlignCenter);
    _text->setMaximumWidth(textMaximum);
    _text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _retry->setObjectName(QStringLiteral("pageRetryButton"));

    auto *holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addStretch(1);
    // The text over the whole width it may take: a label placed with an alignment would get the
    // height of one line for several.
    auto *line = new QHBoxLayout;
    // The label alone has a stretch factor, so it grows first, up to its maximum; the spacers
    // halve what is left. A holder 800 wide has 752 inside its margins: 560 for the text and 96 on
    // either side.
    line->addStretch(0);
    line->addWidget(_text, 1);
    line->addStretch(0);
    column->addLayout(line);
    column->addWidget(_retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    setWidget(holder);

    connect(_retry, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a click without a stored callback does
        // nothing.
        if (_retryAction) {
            _retryAction();
        }
    });
}

void ErrorState::setError(const QString &text, std::function<void()> retry)
{
    _text->setText(text);
    _retryAction = std::move(retry);
    _retry->setVisible(static_cast<bool>(_retryAction));
}

QString ErrorState::text() const
{
    return _text->text();
}

}  // namespace vorlek::ui
