/*
 * Lays an icon and a wrapping label side by side in a card and ties the widget's own visibility to
 * its text. The card's colour is read from the current theme, so it is set once while building and
 * again whenever an event asks for the theme.
 */
#include "shared/display/notice_banner.h"

#include "shared/icons/glyph.h"
#include "shared/ui/card.h"
#include "shared/ui/glyph_icon.h"
#include "shared/ui/label.h"
#include "shared/ui/theme_access.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vorlek::ui {

NoticeBanner::NoticeBanner(QWidget *parent)
    : QWidget(parent),
      _card(new Card),
      _icon(new GlyphIcon(glyphs::warningAmber, 24, &ui::ColorScheme::onErrorContainer)),
      _text(new Label({}, &ui::TextTheme::bodyMedium, &ui::ColorScheme::onErrorContainer))
{
    setObjectName(QStringLiteral("noticeBanner"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_card);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    _card->body()->addLayout(row);
    row->addWidget(_icon, 0, Qt::AlignTop);
    _text->setObjectName(QStringLiteral("noticeText"));
    _text->setWordWrap(true);
    row->addWidget(_text, 1);
    applyTheme();
    // The label starts empty, so the banner starts hidden until setText brings a non-empty text.
    hide();
}

void NoticeBanner::setText(const QString &text)
{
    _text->setText(text);
    setVisible(!text.isEmpty());
}

QString NoticeBanner::text() const
{
    return _text->text();
}

void NoticeBanner::applyTheme()
{
    _card->setColor(themeOf(this).colors.errorContainer);
}

bool NoticeBanner::event(QEvent *event)
{
    // The event still goes on to QWidget, whose own handling must run too.
    if (asksForTheme(event)) {
        applyTheme();
    }
    return QWidget::event(event);
}

}  // namespace vorlek::ui
