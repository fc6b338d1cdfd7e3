/*
 * Builds the widgets at the top of the dashboard: the coloured header with balance, forecast and
 * month figures, the shortcut row, the due-soon banner and the backup reminder. Data comes in
 * through constructors and setters, while taps on the profile area, lock, shortcuts, banner and
 * backup button go out as signals. The header, banner and reminder each set their children's
 * colours in applyColors, once at the end of construction and again after an event that
 * ui::asksForTheme accepts. Child widgets are created without a parent and get one when their
 * layout is attached.
 */
#include "features/dashboard/dashboard_header.h"

#include "shared/icons/glyph.h"
#include "shared/display/money_text.h"
#include "shared/profile/profile_avatar.h"
#include "shared/ui/button.h"
#include "shared/ui/flow_layout.h"
#include "shared/ui/icon_button.h"
#include "shared/ui/label.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace vorlek::features {

namespace {

constexpr int headerContentWidth = 1100;
constexpr int headerCornerRadius = 28;
constexpr int shortcutCircle = 52;

// Replaces the alpha instead of multiplying it, so a colour that was already translucent ends up
// at exactly the given value.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// Serves DueSoonBanner, a plain QWidget, which gets no keyboard activation from Qt as a button
// does.
bool isActivationKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
}

// A plain clickable area (the profile switcher's opener) that reacts to the mouse and Enter.
class TapArea : public QAbstractButton {
public:
    explicit TapArea(QWidget *parent = nullptr) : QAbstractButton(parent)
    {
        // Labels inside take their text colour from the window role, as everywhere else, not
        // from the button role a button would hand them.
        setBackgroundRole(QPalette::Window);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    // The area is as large as the content laid out inside it. Without a layout the size is
    // invalid, which Qt takes as no recommendation.
    QSize sizeHint() const override { return layout() != nullptr ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() != nullptr ? layout()->minimumSize() : QSize(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // At rest nothing is painted and the header shows through. Focus and hover share one faint
        // veil in the header's text colour.
        if (!hasFocus() && !underMouse()) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(ui::themeOf(this).finance.onHeader, 0.08));
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
    }
    bool event(QEvent *event) override
    {
        // The painting depends on underMouse(), so entering and leaving must each ask for a
        // repaint.
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            update();
        }
        return QAbstractButton::event(event);
    }
};

// One shortcut: the icon on a tinted circle above its label.
class ShortcutButton : public QAbstractButton {
public:
    // The tooltip repeats the label so that it can be read in full when the painted one is elided.
    ShortcutButton(ui::Glyph glyph, const QString &label, QWidget *parent = nullptr)
        : QAbstractButton(parent), _glyph(glyph)
    {
        setText(label);
        setToolTip(label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // The height is 52 for the circle plus 30 for the label: a gap of 6 and 24 for the text.
    // paintEvent splits it the same way, so the two must change together.
    QSize sizeHint() const override { return {64, shortcutCircle + 30}; }
    QSize minimumSizeHint() const override { return {40, shortcutCircle + 30}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ui::Theme &theme = ui::themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle((width() - shortcutCircle) / 2.0, 0, shortcutCircle, shortcutCircle);
        painter.setPen(Qt::NoPen);
        // Pressed wins over hovered, and hovered over the resting tint.
        painter.setBrush(withAlpha(theme.colors.primary, isDown() ? 0.2 : (underMouse() ? 0.16 : 0.12)));
        painter.drawEllipse(circle);
        if (hasFocus()) {
            painter.setPen(QPen(theme.colors.primary, 2));
            painter.setBrush(Qt::NoBrush);
            // A 2 pixel pen reaches 1 pixel to each side of its path. Moving the path in by 1
            // keeps the ring inside the circle, which touches the widget's top edge.
            painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
        }
        ui::paintGlyph(painter, circle, _glyph, theme.colors.primary, 24);
        painter.setFont(theme.text.labelMedium);
        painter.setPen(theme.colors.onSurface);
        const QRect line(0, shortcutCircle + 6, width(), height() - shortcutCircle - 6);
        painter.drawText(line, Qt::AlignHCenter | Qt::AlignTop,
                         painter.fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            update();
        }
        return QAbstractButton::event(event);
    }

private:
    ui::Glyph _glyph;
};

ui::Glyph shortcutGlyph(ShortcutKind kind)
{
    // Without a default case a compiler can warn when a new kind has no glyph. The return after
    // the switch covers values outside the listed ones.
    switch (kind) {
    case ShortcutKind::newEntry:
        return ui::glyphs::add;
    case ShortcutKind::pix:
        return ui::glyphs::pix;
    case ShortcutKind::bills:
        return ui::glyphs::receiptLong;
    case ShortcutKind::cards:
        return ui::glyphs::creditCard;
    case ShortcutKind::planning:
        return ui::glyphs::savings;
    case ShortcutKind::reports:
        return ui::glyphs::pieChart;
    case ShortcutKind::accounts:
        return ui::glyphs::accountBalance;
    }
    return ui::glyphs::add;
}

// The icon comes back without a parent, so the caller has to put it into a layout. Its starting
// colour role is replaced by a custom colour in the applyColors methods.
ui::GlyphIcon *icon(ui::Glyph glyph, int size)
{
    return new ui::GlyphIcon(glyph, size, &ui::ColorScheme::onSurfaceVariant);
}

// Opens its own painter on the widget, so it may only be called from that widget's paintEvent and
// while no other painter is active on it.
void paintPanel(QWidget *widget, const QColor &color)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(widget->rect()), 16, 16);
}

}  // namespace

// The amount's font is read from the theme once, here, without a widget to ask for; applyColors
// later changes colours only.
MonthFigure::MonthFigure(const QString &label, ui::Glyph glyph, QWidget *parent)
    : QWidget(parent),
      _icon(icon(glyph, 20)),
      _label(new ui::Label(label, &ui::TextTheme::labelMedium)),
      _amount(new ui::MoneyText(0, {.font = ui::styled(ui::themeOf(nullptr).text.titleSmall, QFont::DemiBold)}))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);
    row->addWidget(_icon, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    _label->setElided(true);
    texts->addWidget(_label);
    texts->addWidget(_amount);
    row->addLayout(texts, 1);
}

void MonthFigure::setCents(qint64 cents)
{
    _amount->setCents(cents);
}

// The figure does not follow theme changes by itself: BankHeader calls this from its own
// applyColors. The panel behind the text is the same colour at 14 percent, kept for paintEvent.
void MonthFigure::applyColors(const QColor &onHeader)
{
    _icon->setCustomColor(onHeader);
    _label->setCustomColor(onHeader);
    _amount->setColor(onHeader);
    _veil = withAlpha(onHeader, 0.14);
    update();
}

void MonthFigure::paintEvent(QPaintEvent *)
{
    paintPanel(this, _veil);
}

BankHeader::BankHeader(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bankHeader"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(12, 8, 12, 20);
    outer->addStretch(0);
    auto *content = new QWidget;
    // With the 12 pixel margins on both sides the content stops growing at a header width of 1100.
    // The stretches around it take what is left: at 1400 the content is 1076 wide with 150 free on
    // each side.
    content->setMaximumWidth(headerContentWidth - 24);
    outer->addWidget(content, 1);
    outer->addStretch(0);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(buildTopRow());
    column->addSpacing(12);

    _totalCaption = new ui::Label(QStringLiteral("Saldo total"), &ui::TextTheme::bodyMedium);
    column->addWidget(_totalCaption);
    // Starts without an amount, and setView fills it in only once the total is known.
    _total = new ui::AnimatedMoney(std::nullopt, ui::styled(ui::themeOf(nullptr).text.headlineMedium, QFont::Bold));
    _total->setObjectName(QStringLiteral("totalBalance"));
    column->addWidget(_total);

    auto *forecastLine = new QWidget;
    auto *flow = new ui::FlowLayout(forecastLine, 4, 2);
    flow->setContentsMargins(0, 0, 0, 0);
    _trend = icon(ui::glyphs::trendingFlat, 18);
    flow->addWidget(_trend);
    _forecastCaption = new ui::Label(QStringLiteral("Previsão para o fim do mês: "), &ui::TextTheme::bodyMedium);
    flow->addWidget(_forecastCaption);
    _forecast = new ui::MoneyText(0, {.font = ui::styled(ui::themeOf(nullptr).text.bodyMedium, QFont::Bold)});
    _forecast->setObjectName(QStringLiteral("forecast"));
    flow->addWidget(_forecast);
    column->addWidget(forecastLine);
    column->addSpacing(12);

    auto *figures = new QHBoxLayout;
    figures->setSpacing(12);
    _income = new MonthFigure(QStringLiteral("Entradas do mês"), ui::glyphs::northEast);
    _income->setObjectName(QStringLiteral("monthIncome"));
    _expense = new MonthFigure(QStringLiteral("Saídas do mês"), ui::glyphs::southEast);
    _expense->setObjectName(QStringLiteral("monthExpense"));
    figures->addWidget(_income, 1);
    figures->addWidget(_expense, 1);
    column->addLayout(figures);
    // Has to come last, because it dereferences the children made above and in buildTopRow.
    applyColors();
}

// Returns the row without a parent for the constructor to adopt. The profile layout and the button
// layout are kept as members because setView and setSyncIndicator later insert widgets at their
// front.
QWidget *BankHeader::buildTopRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    auto *area = new TapArea;
    area->setObjectName(QStringLiteral("profileArea"));
    area->setToolTip(QStringLiteral("Perfis"));
    // The area has no text of its own, so the tooltip's wording also serves screen readers.
    area->setAccessibleName(area->toolTip());
    _profileArea = area;
    _profileRow = new QHBoxLayout(area);
    _profileRow->setContentsMargins(4, 4, 4, 4);
    _profileRow->setSpacing(12);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(0);
    auto *first = new QHBoxLayout;
    first->setSpacing(2);
    _title = new ui::Label({}, &ui::TextTheme::titleMedium);
    _title->setObjectName(QStringLiteral("headerTitle"));
    _title->setFontRole(&ui::TextTheme::titleMedium, QFont::DemiBold);
    _title->setElided(true);
    first->addWidget(_title, 0);
    _expand = icon(ui::glyphs::expandMore, 18);
    first->addWidget(_expand);
    // The stretch takes the spare width, which keeps the arrow beside the title instead of at the
    // far end.
    first->addStretch(1);
    lines->addLayout(first);
    _date = new ui::Label({}, &ui::TextTheme::bodySmall);
    _date->setObjectName(QStringLiteral("headerDate"));
    lines->addWidget(_date);
    _profileRow->addLayout(lines, 1);
    connect(area, &QAbstractButton::clicked, this, &BankHeader::profileRequested);
    layout->addWidget(area, 1);

    _buttons = new QHBoxLayout;
    _buttons->setSpacing(0);
    _hideValues = new ui::HideValuesButton;
    _buttons->addWidget(_hideValues);
    _lock = new ui::IconButton(ui::glyphs::lock, QStringLiteral("Bloquear"));
    _lock->setObjectName(QStringLiteral("lockButton"));
    connect(_lock, &QAbstractButton::clicked, this, &BankHeader::lockRequested);
    _buttons->addWidget(_lock);
    layout->addLayout(_buttons);
    return row;
}

void BankHeader::setView(const HeaderView &view)
{
    _title->setText(view.title);
    _date->setText(view.dateLine);
    // While the total is unknown the amount already shown stays, so totalCents is never displayed
    // without its flag.
    if (view.totalKnown) {
        _total->setCents(view.totalCents);
    }
    _forecast->setCents(view.forecastCents);
    _income->setCents(view.incomeCents);
    _expense->setCents(view.expenseCents);
    // The avatar is rebuilt only for a different profile; other refreshes leave the widget alone.
    // Deleting it also takes it out of the layout, and the pointer is reset so that a view without
    // a profile leaves nothing dangling for the next delete.
    if (view.profile != _profile) {
        _profile = view.profile;
        delete _avatar;
        _avatar = nullptr;
        if (_profile) {
            _avatar = new ui::ProfileAvatar(*_profile, 40);
            // Clicks on the picture pass through to the area beneath, which emits the profile
            // request.
            _avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
            _profileRow->insertWidget(0, _avatar, 0, Qt::AlignVCenter);
        }
    }
}

// The header owns the indicator: the previous one is deleted, and null just removes it. The new
// one goes in front of the hide-values and lock buttons.
void BankHeader::setSyncIndicator(QWidget *indicator)
{
    delete _sync;
    _sync = indicator;
    if (_sync != nullptr) {
        _buttons->insertWidget(0, _sync, 0, Qt::AlignVCenter);
    }
}

bool BankHeader::event(QEvent *event)
{
    // The base class handles the event first, and its answer is returned whether or not the
    // colours are applied again.
    const bool handled = QWidget::event(event);
    if (ui::asksForTheme(event)) {
        applyColors();
    }
    return handled;
}

// Everything on the header takes its colour from the one onHeader value, with captions and date at
// 82 percent. A child added to the header needs a line here, or it keeps its default colour on the
// coloured block.
void BankHeader::applyColors()
{
    const QColor onHeader = ui::themeOf(this).finance.onHeader;
    const QColor secondary = withAlpha(onHeader, 0.82);
    _title->setCustomColor(onHeader);
    _expand->setCustomColor(onHeader);
    _date->setCustomColor(secondary);
    _totalCaption->setCustomColor(secondary);
    _total->setColor(onHeader);
    _trend->setCustomColor(onHeader);
    _forecastCaption->setCustomColor(secondary);
    _forecast->setColor(onHeader);
    _income->applyColors(onHeader);
    _expense->applyColors(onHeader);
    _hideValues->setIconColor(onHeader);
    _lock->setIconColor(onHeader);
    update();
}

void BankHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ui::themeOf(this).finance.header);
    // Square at the top, curved at the bottom: the block runs on under the window's top edge.
    const QRectF box(rect());
    // In a box 300 high the rectangle covers the upper 272 pixels, squaring the top corners, and
    // leaves the last 28 to the curve.
    painter.drawRoundedRect(box, headerCornerRadius, headerCornerRadius);
    painter.drawRect(box.adjusted(0, 0, 0, -headerCornerRadius));
}

ShortcutRow::ShortcutRow(QWidget *parent) : QWidget(parent), _row(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("shortcuts"));
    setMaximumWidth(600);
    _row->setContentsMargins(0, 0, 0, 0);
    _row->setSpacing(4);
}

void ShortcutRow::setShortcuts(const QList<Shortcut> &shortcuts)
{
    // An unchanged list keeps its buttons, and with them keyboard focus and hover.
    if (shortcuts == _shortcuts && _row->count() > 0) {
        return;
    }
    _shortcuts = shortcuts;
    // takeAt hands over the layout item but does not delete its widget, so both are deleted here.
    // It returns null once the layout is empty, which ends the loop.
    while (auto *item = _row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const Shortcut &shortcut : shortcuts) {
        auto *button = new ShortcutButton(shortcutGlyph(shortcut.kind), shortcut.label);
        // The lambda holds its own copy of the shortcut, since the loop's reference does not
        // outlive this call.
        connect(button, &QAbstractButton::clicked, this, [this, shortcut] { emit activated(shortcut); });
        _row->addWidget(button, 1);
    }
}

// `view` is moved into _view, so the text is read from the member. That needs _view to be declared
// before _text, because members are initialised in declaration order.
DueSoonBanner::DueSoonBanner(DueSoonView view, QWidget *parent)
    : QWidget(parent),
      _view(std::move(view)),
      _bell(icon(ui::glyphs::notificationsActive, 22)),
      _text(new ui::Label(_view.text, &ui::TextTheme::bodyMedium)),
      _chevron(icon(ui::glyphs::chevronRight, 22))
{
    setObjectName(QStringLiteral("dueSoonBanner"));
    setCursor(Qt::PointingHandCursor);
    // A plain QWidget takes no keyboard focus by default, and without focus keyPressEvent would
    // not be reached.
    setFocusPolicy(Qt::StrongFocus);
    // The keyboard stops here, so it reads as what it says.
    setAccessibleName(_view.text);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(_bell);
    _text->setFontRole(&ui::TextTheme::bodyMedium, QFont::DemiBold);
    _text->setWordWrap(true);
    row->addWidget(_text, 1);
    row->addWidget(_chevron);
    applyColors();
}

bool DueSoonBanner::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (ui::asksForTheme(event)) {
        applyColors();
    }
    return handled;
}

void DueSoonBanner::applyColors()
{
    const ui::ColorScheme &colors = ui::themeOf(this).colors;
    // paintEvent picks the background by the same flag, so text and panel always come from a
    // matching pair.
    const QColor content = _view.overdue ? colors.onErrorContainer : colors.onSecondaryContainer;
    _bell->setCustomColor(content);
    _text->setCustomColor(content);
    _chevron->setCustomColor(content);
    update();
}

void DueSoonBanner::paintEvent(QPaintEvent *)
{
    const ui::ColorScheme &colors = ui::themeOf(this).colors;
    paintPanel(this, _view.overdue ? colors.errorContainer : colors.secondaryContainer);
}

void DueSoonBanner::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the banner counts as changing one's mind and emits nothing.
    if (rect().contains(event->position().toPoint())) {
        emit tapped(_view.path);
    }
}

void DueSoonBanner::keyPressEvent(QKeyEvent *event)
{
    // The activation keys send the same path as a tap. Other keys go to the base class, so a
    // parent widget can still handle them.
    if (isActivationKey(event)) {
        emit tapped(_view.path);
        return;
    }
    QWidget::keyPressEvent(event);
}

// `days` is used once, to word the title; it may be empty, and backupReminderTitle decides what
// that reads as.
BackupReminder::BackupReminder(std::optional<qint64> days, QWidget *parent)
    : QWidget(parent),
      _icon(icon(ui::glyphs::backup, 24)),
      _title(new ui::Label(backupReminderTitle(days), &ui::TextTheme::bodyLarge)),
      _message(new ui::Label(QStringLiteral("Os dados ficam só neste aparelho. Um backup evita perdê-los."),
                             &ui::TextTheme::bodyMedium)),
      _button(new ui::Button(QStringLiteral("Fazer backup"), ui::Button::Variant::text))
{
    setObjectName(QStringLiteral("backupReminder"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 12, 4);
    column->setSpacing(2);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(_icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    _title->setObjectName(QStringLiteral("backupTitle"));
    _title->setFontRole(&ui::TextTheme::bodyLarge, QFont::DemiBold);
    _title->setWordWrap(true);
    _message->setWordWrap(true);
    texts->addWidget(_title);
    texts->addWidget(_message);
    row->addLayout(texts, 1);
    column->addLayout(row);
    column->addWidget(_button, 0, Qt::AlignRight);
    connect(_button, &QAbstractButton::clicked, this, &BackupReminder::backupRequested);
    applyColors();
}

bool BackupReminder::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (ui::asksForTheme(event)) {
        applyColors();
    }
    return handled;
}

// The text button gets the content colour too, so that it matches the tertiary panel drawn in
// paintEvent.
void BackupReminder::applyColors()
{
    const QColor content = ui::themeOf(this).colors.onTertiaryContainer;
    _icon->setCustomColor(content);
    _title->setCustomColor(content);
    _message->setCustomColor(content);
    _button->setContentColor(content);
    update();
}

void BackupReminder::paintEvent(QPaintEvent *)
{
    paintPanel(this, ui::themeOf(this).colors.tertiaryContainer);
}

}  // namespace vorlek::features
