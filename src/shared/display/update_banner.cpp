/*
 * Shows a card with a picture, two lines of text and a download button while an acceptable notice
 * is held, and hides itself otherwise. `setUpdate` filters the notice, stores it and sets the
 * visibility from it; a click reads the stored notice and emits its address, leaving the opening
 * to whoever is connected. Colours are set at construction and again when an event asks for the
 * theme.
 */
#include "shared/display/update_banner.h"

#include "shared/ui/button.h"
#include "shared/ui/card.h"
#include "shared/ui/label.h"
#include "shared/ui/theme_access.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vorlek::ui {

namespace {

// Reads its colour from the theme while painting, so `applyTheme` has nothing to set on it.
class GlyphBox : public QWidget {
public:
    explicit GlyphBox(Glyph glyph) : _glyph(glyph) { setFixedSize(28, 28); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintGlyph(painter, QRectF(rect()), _glyph, themeOf(this).colors.onPrimaryContainer, 24);
    }

private:
    Glyph _glyph;
};

// The host test turns away addresses such as `https:page`, which have the right scheme but name no
// server.
bool isHttps(const QUrl &url)
{
    return url.isValid() && url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0
           && !url.host().isEmpty();
}

}  // namespace

UpdateBanner::UpdateBanner(QWidget *parent)
    : QWidget(parent),
      _card(new Card),
      _title(new Label({}, &ui::TextTheme::bodyLarge)),
      _message(new Label(QStringLiteral("Baixe e abra o instalador: ele atualiza por cima, sem perder dados."),
                         &ui::TextTheme::bodyMedium))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 12);
    outer->addWidget(_card);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    _card->body()->addLayout(row);
    row->addWidget(new GlyphBox(glyphs::systemUpdate), 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(_title);
    texts->addWidget(_message);
    _message->setWordWrap(true);
    row->addLayout(texts, 1);
    auto *download = new Button(QStringLiteral("Baixar"), Button::Variant::text);
    // `applyTheme` finds the button by this name, so the two strings must stay equal or the button
    // no longer gets its content colour.
    download->setObjectName(QStringLiteral("downloadButton"));
    row->addWidget(download, 0, Qt::AlignVCenter);
    connect(download, &QAbstractButton::clicked, this, [this] {
        if (_notice && isHttps(_notice->downloadUrl)) {
            emit downloadRequested(_notice->downloadUrl);
        }
    });
    applyTheme();
    hide();
}

void UpdateBanner::setUpdate(std::optional<UpdateNotice> notice)
{
    // A "Baixar" that could open nothing is no offer: such a notice shows no banner.
    if (notice && !isHttps(notice->downloadUrl)) {
        notice.reset();
    }
    _notice = std::move(notice);
    if (_notice) {
        // Without a notice the title keeps its old text, which does not matter because the banner
        // is then hidden.
        _title->setText(QStringLiteral("Nova versão ") + _notice->version + QStringLiteral(" disponível"));
    }
    setVisible(_notice.has_value());
}

void UpdateBanner::applyTheme()
{
    const ui::Theme &theme = themeOf(this);
    const QColor content = theme.colors.onPrimaryContainer;
    _card->setColor(theme.colors.primaryContainer);
    _title->setFontRole(&ui::TextTheme::bodyLarge, 600);
    _title->setCustomColor(content);
    _message->setCustomColor(content);
    if (auto *download = findChild<Button *>(QStringLiteral("downloadButton"))) {
        download->setContentColor(content);
    }
}

bool UpdateBanner::event(QEvent *event)
{
    if (asksForTheme(event)) {
        applyTheme();
    }
    return QWidget::event(event);
}

}  // namespace vorlek::ui
