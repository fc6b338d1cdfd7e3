// Renders the widget kit to PNG files, light and dark, without a display:
//   QT_QPA_PLATFORM=offscreen kit-gallery [output folder]
#include "shared/theme/theme_controller.h"
#include "shared/brand/vorlek_mark.h"
#include "shared/charts/charts.h"
#include "shared/display/content_width.h"
#include "shared/display/empty_state.h"
#include "shared/display/entity_avatar.h"
#include "shared/display/hide_values_state.h"
#include "shared/display/level_bar.h"
#include "shared/display/money_text.h"
#include "shared/display/pickers.h"
#include "shared/display/section_header.h"
#include "shared/display/update_banner.h"
#include "shared/icons/app_icons.h"
#include "shared/ui/app_bar.h"
#include "shared/ui/button.h"
#include "shared/ui/card.h"
#include "shared/ui/chips.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/drop_down.h"
#include "shared/ui/flow_layout.h"
#include "shared/ui/floating_action_button.h"
#include "shared/ui/icon_button.h"
#include "shared/ui/label.h"
#include "shared/ui/list_tile.h"
#include "shared/ui/navigation.h"
#include "shared/ui/progress.h"
#include "shared/ui/segmented_button.h"
#include "shared/ui/snack_bar.h"
#include "shared/ui/switch.h"
#include "shared/ui/tab_bar.h"
#include "shared/ui/text_area.h"
#include "shared/ui/text_field.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QThread>
#include <QVBoxLayout>

using namespace vorlek;
using namespace vorlek::ui;

namespace {

// Lays the widgets out left to right in a new box and returns it without a parent; the caller has
// to put it into a layout or a card. Adding a widget to an installed layout makes the box its
// parent, so each widget belongs to one box only and is deleted with it.
QWidget *row(std::initializer_list<QWidget *> widgets, int spacing = 8)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget *widget : widgets) {
        layout->addWidget(widget);
    }
    // The stretch takes the spare width at the right end. Without it the box layout would hand
    // that width to the widgets and spread or widen them across the card.
    layout->addStretch(1);
    return box;
}

// Same ownership as row(), for groups with too many controls for one line: the button sample
// passes ten. There is no closing stretch here, as the placement is left to FlowLayout.
QWidget *flow(std::initializer_list<QWidget *> widgets)
{
    auto *box = new QWidget;
    auto *layout = new FlowLayout(box, 8, 8);
    for (QWidget *widget : widgets) {
        layout->addWidget(widget);
    }
    return box;
}

// Stacks the widgets in a Card's body, in list order. Pass flush for list tiles: the side margins
// and the spacing drop to 0, so rows touch each other and reach both card edges, while 8 pixels
// stay above the first and below the last. Without it the Card keeps its own margins and spacing,
// which suits forms and charts.
Card *card(std::initializer_list<QWidget *> widgets, bool flush = false)
{
    auto *c = new Card;
    if (flush) {
        c->body()->setContentsMargins(0, 8, 0, 8);
        c->body()->setSpacing(0);
    }
    for (QWidget *widget : widgets) {
        c->body()->addWidget(widget);
    }
    return c;
}

// Builds one clickable account row: avatar, two lines of text and the balance. The amount is
// signed and in cents, so 254300 stands for 2.543,00 and -189990 for -1.899,90. The color argument
// is for the avatar only; the colour of the amount comes from its sign.
ListTile *accountTile(const QString &name, const QString &subtitle, const QString &key, quint32 color, qint64 cents,
                      const ui::Theme &theme)
{
    auto *tile = new ListTile(name, subtitle);
    tile->setLeading(EntityAvatar::fromKey(color, key));
    // The sign is tested once, while the tile is built: below zero gives the expense colour, and
    // zero counts as income. With the account samples, -189990 takes the expense colour and 8750
    // the income one.
    tile->setTrailing(new MoneyText(cents, {.font = ui::styled(theme.text.titleMedium, 600),
                                            .color = cents < 0 ? theme.finance.expense : theme.finance.income}));
    tile->setClickable(true);
    return tile;
}

// Builds the balance card, the account list, the buttons and the choice controls. Both pages use
// it, each with its own call, because a widget can have only one parent. Fonts and amount colours
// are read from the theme passed in, so it must be the theme of the window that will show the
// column.
QWidget *leftColumn(const ui::Theme &theme)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto *balance = new Card;
    balance->body()->addWidget(new Label(QStringLiteral("Saldo total"), &ui::TextTheme::labelLarge,
                                         &ui::ColorScheme::onSurfaceVariant));
    balance->body()->addWidget(new AnimatedMoney(1234567, ui::styled(theme.text.headlineLarge, 700)));
    auto *levels = new QWidget;
    auto *levelLayout = new QVBoxLayout(levels);
    levelLayout->setContentsMargins(0, 4, 0, 0);
    levelLayout->addWidget(new Label(QStringLiteral("Mercado · 72% do limite"), &ui::TextTheme::bodySmall,
                                     &ui::ColorScheme::onSurfaceVariant));
    // The level is a fraction, so 0.72 has to be kept in step with the 72% written in the label
    // above it. QColor built from a plain number ignores the alpha bits and is opaque, so six
    // digits are enough here; the quint32 colours given to the avatars and to ColorPicker spell
    // out the 0xFF.
    levelLayout->addWidget(new LevelBar(0.72, QColor(0xFB8C00)));
    balance->body()->addWidget(levels);
    layout->addWidget(balance);

    layout->addWidget(new SectionHeader(QStringLiteral("Contas"), QStringLiteral("Ver todas")));
    // The trailing true asks card() for the flush form, so the three tiles touch. The samples
    // cover both amount colours: two balances above zero and one below.
    layout->addWidget(card({accountTile(QStringLiteral("Nubank"), QStringLiteral("Conta corrente"), QStringLiteral("bank"),
                                        0xFF8E24AA, 254300, theme),
                            accountTile(QStringLiteral("Carteira"), QStringLiteral("Dinheiro"), QStringLiteral("wallet"),
                                        0xFF43A047, 8750, theme),
                            accountTile(QStringLiteral("Cartão Visa"), QStringLiteral("Fatura aberta"), QStringLiteral("card"),
                                        0xFFE53935, -189990, theme)},
                           true));

    layout->addWidget(new SectionHeader(QStringLiteral("Botões")));
    auto *destructive = new Button(QStringLiteral("Excluir"), Button::Variant::filled);
    destructive->setDestructive(true);
    auto *withIcon = new Button(QStringLiteral("Novo"), Button::Variant::filled);
    withIcon->setGlyph(glyphs::add);
    auto *badged = new IconButton(glyphs::notifications, QStringLiteral("Avisos"));
    badged->setBadge(3);
    // A disabled twin of the plain Salvar button, so that both states can be compared within one
    // image.
    auto *disabled = new Button(QStringLiteral("Salvar"), Button::Variant::filled);
    disabled->setEnabled(false);
    layout->addWidget(card({flow({new Button(QStringLiteral("Salvar")), withIcon,
                                  new Button(QStringLiteral("Tonal"), Button::Variant::tonal),
                                  new Button(QStringLiteral("Cancelar"), Button::Variant::outlined),
                                  new Button(QStringLiteral("Ver mais"), Button::Variant::text), destructive, disabled,
                                  badged, new IconButton(glyphs::search, QStringLiteral("Buscar")),
                                  new HideValuesButton()})}));

    layout->addWidget(new SectionHeader(QStringLiteral("Escolhas")));
    auto *hoje = new ChoiceChip(QStringLiteral("Hoje"));
    hoje->setChecked(true);
    auto *pix = new ChoiceChip(QStringLiteral("Pix"));
    pix->setGlyph(glyphs::payments);
    // The selection is fixed at 1 for both brightness passes: it is sample state and does not
    // follow the theme being drawn.
    auto *segments = new SegmentedButton({{QStringLiteral("Sistema"), glyphs::settings},
                                          {QStringLiteral("Claro"), glyphs::visibility},
                                          {QStringLiteral("Escuro"), glyphs::visibilityOff}});
    segments->setSelected(1);
    // The same control without icons: each entry has an empty glyph and the icon display is
    // switched off. No selection is set, so this one shows the control's initial state.
    auto *types = new SegmentedButton({{QStringLiteral("Despesa"), {}}, {QStringLiteral("Receita"), {}},
                                       {QStringLiteral("Transf."), {}}});
    types->setShowIcons(false);
    auto *paid = new SwitchTile(QStringLiteral("Já pago"), QStringLiteral("Efetivado: altera o saldo."));
    paid->setChecked(true);
    auto *repeat = new SwitchTile(QStringLiteral("Repetir"), QStringLiteral("Conta fixa, salário, assinatura…"));
    repeat->setLeadingGlyph(glyphs::repeat);
    layout->addWidget(card({types, segments,
                            flow({hoje, new ChoiceChip(QStringLiteral("Ontem")),
                                  new ActionChip(QStringLiteral("Outra data"), glyphs::calendarToday), pix,
                                  new ChoiceChip(QStringLiteral("Dinheiro"))}),
                            paid, repeat}));
    // Takes the height left under the last card. The two columns of the wide page share one
    // height, and without this the shorter column would stretch its cards or spread them apart.
    layout->addStretch(1);
    return column;
}

// Builds the banner, form, chart, picker and empty-state samples; only the wide page uses it. The
// data is fixed, so differences between two runs come from the widgets or the theme, not from the
// samples.
QWidget *rightColumn(const ui::Theme &theme)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto *banner = new UpdateBanner;
    banner->setUpdate(UpdateNotice{QStringLiteral("1.3.0"), QUrl(QStringLiteral("https://vorlek.com.br/comprar.html"))});
    layout->addWidget(banner);

    layout->addWidget(new SectionHeader(QStringLiteral("Formulário")));
    auto *description = new TextField(QStringLiteral("Descrição"));
    description->setText(QStringLiteral("Mercado do mês"));
    auto *name = new TextField(QStringLiteral("Nome"));
    name->setErrorText(QStringLiteral("Informe o nome."));
    auto *amount = new TextField(QStringLiteral("Limite"));
    // The currency sign is set apart from the text, so the text holds the number alone, already
    // written in the Brazilian style; nothing here formats it.
    amount->setPrefix(QStringLiteral("R$"));
    amount->setText(QStringLiteral("1.500,00"));
    auto *interval = new TextField(QStringLiteral("A cada"));
    interval->setText(QStringLiteral("1"));
    interval->setSuffix(QStringLiteral("mês(es)"));
    auto *category = new DropDown(QStringLiteral("Categoria"));
    // Each entry is a label, a value and an icon. The avatar icons are made here for one
    // brightness, taken from the theme, which is why the column has to be built anew for the dark
    // pass.
    category->setItems({{QStringLiteral("Mercado"), QStringLiteral("a"),
                         entityAvatarIcon(iconFor(u"grocery"), QColor(0xFB8C00), theme.isDark())},
                        {QStringLiteral("Casa"), QStringLiteral("b"),
                         entityAvatarIcon(iconFor(u"home"), QColor(0x1E88E5), theme.isDark())}});
    category->setCurrentIndex(0);
    auto *notes = new TextArea(QStringLiteral("Observação"));
    notes->setMaxLength(500, true);
    notes->setText(QStringLiteral("Compra dividida com a família."));
    layout->addWidget(card({description, name, row({amount, interval}), category, notes}));

    layout->addWidget(new SectionHeader(QStringLiteral("Relatórios")));
    auto *centre = new QWidget;
    auto *centreLayout = new QVBoxLayout(centre);
    centreLayout->setSpacing(0);
    auto *centreLabel = new Label(QStringLiteral("Gastos"), &ui::TextTheme::labelMedium, &ui::ColorScheme::onSurfaceVariant);
    centreLabel->setAlignment(Qt::AlignHCenter);
    centreLayout->addWidget(centreLabel);
    auto *centreAmount = new MoneyText(482350, {.font = ui::styled(theme.text.titleSmall, 700)});
    centreAmount->setAlignment(Qt::AlignHCenter);
    centreLayout->addWidget(centreAmount);
    // Values and colours pair up by position, so both lists need the same length, here five. The
    // last value is 500 out of a sum of 103500, under half a percent, which shows how a very thin
    // slice is drawn. The amount in the centre is a sample of its own and is not computed from the
    // slices.
    auto *donut = new DonutChart({52000, 31000, 12000, 8000, 500},
                                 {QColor(0xE53935), QColor(0x1E88E5), QColor(0xFB8C00), QColor(0x43A047),
                                  QColor(0x8E24AA)},
                                 centre);
    // Labels and both series are matched by position, six of each. The fourth month, "out", is 0
    // in both series, so the image also shows a month with no bars to draw.
    auto *bars = new IncomeExpenseBars({QStringLiteral("jul"), QStringLiteral("ago"), QStringLiteral("set"),
                                        QStringLiteral("out"), QStringLiteral("nov"), QStringLiteral("dez")},
                                       {520000, 480000, 510000, 0, 530000, 600000},
                                       {410000, 530000, 390000, 0, 450000, 220000}, 5);
    // The third value is below zero, so the chart has to place its zero line inside the plot and
    // not at the bottom edge.
    auto *line = new SimpleLineChart({120000, 80000, -30000, 40000, 150000, 210000},
                                     {QStringLiteral("jul"), QStringLiteral("ago"), QStringLiteral("set"),
                                      QStringLiteral("out"), QStringLiteral("nov"), QStringLiteral("dez")});
    // row() is used for its closing stretch: it keeps the donut near its preferred width, where
    // the card alone would offer it the full width.
    layout->addWidget(card({row({donut}), bars}));
    layout->addWidget(card({line}));

    layout->addWidget(new SectionHeader(QStringLiteral("Cores e ícones")));
    auto *icons = new IconPicker({QStringLiteral("food"), QStringLiteral("grocery"), QStringLiteral("home"),
                                  QStringLiteral("car"), QStringLiteral("health"), QStringLiteral("pets"),
                                  QStringLiteral("travel"), QStringLiteral("zzz")},
                                 QStringLiteral("home"), QColor(0x00796B));
    auto *progress = new ProgressIndicator(ProgressIndicator::Shape::circular);
    progress->setValue(0.66);
    auto *linear = new ProgressIndicator(ProgressIndicator::Shape::linear);
    linear->setValue(0.4);
    layout->addWidget(card({new ColorPicker(0xFF1E88E5), icons, row({progress, linear}, 16)}));
    layout->addWidget(card({new EmptyState(glyphs::receiptLong, QStringLiteral("Nenhum lançamento"),
                                           QStringLiteral("Toque em Novo para registrar a primeira despesa."),
                                           new Button(QStringLiteral("Novo lançamento"), Button::Variant::tonal))}));
    layout->addStretch(1);
    return column;
}

// Builds the mark and the new-entry button for the top of the rail. The extended form adds the
// word beside the mark, side margins and left alignment; the other form centres the mark and the
// button. The choice is made once, while building, so it must agree with the rail's own
// setExtended().
QWidget *brandHeader(const ui::Theme &theme, bool extended)
{
    auto *header = new QWidget;
    auto *layout = new QVBoxLayout(header);
    layout->setContentsMargins(extended ? 16 : 0, 0, extended ? 16 : 0, 0);
    layout->setSpacing(20);
    auto *brand = new QWidget;
    auto *brandRow = new QHBoxLayout(brand);
    brandRow->setContentsMargins(4, 0, 0, 0);
    brandRow->setSpacing(10);
    brandRow->addWidget(new VorlekMark(36, theme.finance.header));
    if (extended) {
        auto *word = new Label(QStringLiteral("Vorlek"), &ui::TextTheme::titleLarge);
        word->setFontRole(&ui::TextTheme::titleLarge, 800);
        brandRow->addWidget(word);
    }
    brandRow->addStretch(extended ? 1 : 0);
    layout->addWidget(brand, 0, extended ? Qt::AlignLeft : Qt::AlignHCenter);
    auto *fab = new FloatingActionButton(glyphs::add, QStringLiteral("Novo lançamento"));
    fab->setExtended(extended);
    fab->setElevation(0);
    layout->addWidget(fab, 0, extended ? Qt::AlignLeft : Qt::AlignHCenter);
    return header;
}

// The order matters, because the rail's selection is an index into this list: inserting an entry
// before "Relatórios" moves the one that widePage() selects. Each entry gives the same glyph
// twice, so the pair does not differ between its two uses.
std::vector<NavigationDestination> railDestinations()
{
    return {{QStringLiteral("Início"), glyphs::home, glyphs::home},
            {QStringLiteral("Lançamentos"), glyphs::receiptLong, glyphs::receiptLong},
            {QStringLiteral("Contas a pagar"), glyphs::eventNote, glyphs::eventNote},
            {QStringLiteral("Contas"), glyphs::accountBalance, glyphs::accountBalance},
            {QStringLiteral("Cartões"), glyphs::creditCard, glyphs::creditCard},
            {QStringLiteral("Planejamento"), glyphs::flag, glyphs::flag},
            {QStringLiteral("Relatórios"), glyphs::insights, glyphs::insights},
            {QStringLiteral("Categorias"), glyphs::category, glyphs::category},
            {QStringLiteral("Backup"), glyphs::backup, glyphs::backup},
            {QStringLiteral("Configurações"), glyphs::settings, glyphs::settings}};
}

// The wide page: rail, divider, header with tabs and two columns of controls.
QWidget *widePage(const ui::Theme &theme)
{
    auto *page = new QWidget;
    auto *outer = new QHBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *rail = new NavigationRail;
    rail->setExtended(true);
    rail->setHeader(brandHeader(theme, true));
    rail->setDestinations(railDestinations());
    // Counted from 0, entry 6 of railDestinations() is "Relatórios", which matches the title of
    // the app bar.
    rail->setSelectedIndex(6);
    outer->addWidget(rail);
    auto *divider = new QFrame;
    divider->setFixedWidth(1);
    // A child widget does not paint its own background by default. Without this the palette colour
    // set below would not show and the divider would be invisible.
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, theme.colors.outlineVariant);
    divider->setPalette(dividerPalette);
    outer->addWidget(divider);

    auto *main = new QWidget;
    auto *mainLayout = new QVBoxLayout(main);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(16);
    auto *bar = new AppBar(QStringLiteral("Relatórios"));
    bar->addAction(glyphs::search, QStringLiteral("Buscar"));
    bar->addActionWidget(new HideValuesButton(theme.finance.onHeader));
    bar->setBottom(new TabBar({QStringLiteral("Visão geral"), QStringLiteral("Categorias"), QStringLiteral("Evolução")}));
    mainLayout->addWidget(bar);
    auto *columns = new QWidget;
    auto *columnsLayout = new QHBoxLayout(columns);
    columnsLayout->setContentsMargins(16, 0, 16, 16);
    columnsLayout->setSpacing(16);
    // Equal stretch factors share the width between the columns, whatever their contents would
    // prefer.
    columnsLayout->addWidget(leftColumn(theme), 1);
    columnsLayout->addWidget(rightColumn(theme), 1);
    auto *content = new ContentWidth(columns, 1100);
    mainLayout->addWidget(content, 1);
    auto *padded = new QWidget;
    auto *paddedLayout = new QVBoxLayout(padded);
    paddedLayout->setContentsMargins(0, 0, 0, 0);
    paddedLayout->addWidget(main);
    outer->addWidget(padded, 1);
    return page;
}

// The narrow page: header, a list and the bottom bar with its raised new-entry button.
QWidget *narrowPage(const ui::Theme &theme)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *bar = new AppBar(QStringLiteral("Início"));
    bar->addActionWidget(new HideValuesButton(theme.finance.onHeader));
    layout->addWidget(bar);
    auto *body = new QWidget;
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(16, 0, 16, 0);
    bodyLayout->addWidget(leftColumn(theme));
    // Only the column scrolls; the app bar and the navigation bar stay in view. Without the scroll
    // area the column's minimum height would become part of the window's minimum, and the narrow
    // shots could come out taller than the size asked for.
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Makes the body follow the width of the viewport. Otherwise it would keep its own preferred
    // width and, with the horizontal bar off, could be cut at the right edge.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);
    auto *nav = new NavigationBar;
    nav->setDestinations({{QStringLiteral("Início"), glyphs::home, glyphs::home},
                          {QStringLiteral("Lançamentos"), glyphs::receiptLong, glyphs::receiptLong},
                          {QStringLiteral("Novo"), glyphs::add, {}, true, QStringLiteral("Novo lançamento")},
                          {QStringLiteral("Contas"), glyphs::accountBalance, glyphs::accountBalance},
                          {QStringLiteral("Mais"), glyphs::menu, glyphs::menuOpen}});
    nav->setSelectedIndex(0);
    layout->addWidget(nav);
    return page;
}

// Builds the content of the form overlay, with one field in its error state. The button is
// connected to nothing, so the form stays open until its window is destroyed, which is what the
// picture needs.
QWidget *dialogForm()
{
    auto *form = new QWidget;
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    layout->addWidget(new Label(QStringLiteral("Nova conta"), &ui::TextTheme::headlineSmall));
    auto *name = new TextField(QStringLiteral("Nome da conta"));
    name->setErrorText(QStringLiteral("Informe o nome."));
    layout->addWidget(name);
    auto *balance = new TextField(QStringLiteral("Saldo inicial"));
    balance->setPrefix(QStringLiteral("R$"));
    balance->setText(QStringLiteral("0,00"));
    layout->addWidget(balance);
    layout->addWidget(new ColorPicker(0xFF00796B));
    layout->addWidget(new Button(QStringLiteral("Salvar")));
    return form;
}

// One picture to take, in both brightnesses. The name starts the file name, so it must be unique
// or a later shot overwrites an earlier one. The wide flag picks the page and is not derived from
// the size, so the two have to be chosen together.
struct Shot {
    QString name;
    QSize size;
    bool wide;
    int overlay;  // 0 none, 1 form, 2 confirm, 3 message
};

// Builds a fresh window for one shot, opens its overlay, lets events run and saves the picture.
// The theme and the hidden-values state are attached before the page is built. Locals go in
// reverse order: the tasks first, then the two states, and last the window, which deletes the page
// and all its other children.
void render(const QString &folder, ui::Brightness brightness, const Shot &shot)
{
    QWidget window;
    window.resize(shot.size);
    ui::ThemeController controller(brightness);
    controller.attach(&window);
    HideValuesState hidden;
    hidden.attach(&window);
    // A reference into the controller, not a copy, so the controller has to outlive every use of
    // it.
    const ui::Theme &theme = controller.theme();
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shot.wide ? widePage(theme) : narrowPage(theme));
    // Showing the window and running its events first gives the page its final geometry, so an
    // overlay opens over a window that is already laid out.
    window.show();
    QApplication::processEvents();
    // The tasks are held and not awaited. A QCoro task starts running when it is called, so the
    // overlay opens by itself; waiting for its result would block, as nobody is there to answer
    // it.
    std::optional<QCoro::Task<std::optional<bool>>> form;
    std::optional<QCoro::Task<bool>> question;
    switch (shot.overlay) {
    case 1:
        // The closer is ignored because nothing in dialogForm() ends the form.
        form = showAdaptiveForm<bool>(&window, [](FormCloser<bool>) { return dialogForm(); });
        break;
    case 2:
        question = confirm(&window, {.title = QStringLiteral("Excluir a conta \"Nubank\"?"),
                          .message = QStringLiteral("Os lançamentos da conta também serão excluídos. Esta ação não pode ser desfeita."),
                          .confirmLabel = QStringLiteral("Excluir"),
                          .destructive = true});
        break;
    case 3:
        showMessage(&window, QStringLiteral("Lançamento salvo."));
        break;
    default:
        break;
    }
    // Timers, animations and repaints advance only inside processEvents(), and the sleep lets time
    // pass between the rounds. The fifth round starts about 80 ms after the first, so anything
    // that needs longer is pictured on its way.
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    const QString suffix = brightness == ui::Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light");
    // grab() draws the window and its child widgets, so an overlay appears only as a child of this
    // window. The file type follows from the ending: the "form-wide" shot in the dark pass becomes
    // form-wide-dark.png.
    window.grab().save(QDir(folder).filePath(shot.name + QLatin1Char('-') + suffix + QStringLiteral(".png")));
}

}  // namespace

int main(int argc, char **argv)
{
    // Has to exist before the first widget is made; Qt aborts when a widget is built without it.
    QApplication application(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("kit-gallery");
    // Creates missing parent folders too and accepts a folder that already exists, so a repeated
    // run overwrites its earlier pictures. The default folder is relative to the working
    // directory.
    QDir().mkpath(folder);
    // Five shots in two brightnesses give ten files. The overlays are spread over both pages: the
    // message on the narrow one, the confirmation on the wide one and the form on each.
    const Shot shots[] = {
        {QStringLiteral("wide"), QSize(1280, 1900), true, 0},
        {QStringLiteral("narrow"), QSize(400, 1100), false, 3},
        {QStringLiteral("dialog"), QSize(1280, 800), true, 2},
        {QStringLiteral("form-wide"), QSize(1000, 800), true, 1},
        {QStringLiteral("form-narrow"), QSize(400, 800), false, 1},
    };
    for (const ui::Brightness brightness : {ui::Brightness::light, ui::Brightness::dark}) {
        for (const Shot &shot : shots) {
            render(folder, brightness, shot);
        }
    }
    return 0;
}
