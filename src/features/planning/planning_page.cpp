#include "features/planning/planning_page.h"

#include "app/providers/ledger_providers.h"
#include "app/providers/planning_providers.h"
#include "app/providers/provider_watcher.h"
#include "app/providers/run_providers.h"
#include "app/providers/settings_providers.h"
#include "core/dates.h"
#include "features/planning/goal_card.h"
#include "features/planning/planning_forms.h"
#include "features/planning/planning_glyphs.h"
#include "features/planning/planning_view_model.h"
#include "shared/display/empty_state.h"
#include "shared/display/entity_avatar.h"
#include "shared/display/level_bar.h"
#include "shared/display/money_text.h"
#include "shared/display/section_header.h"
#include "shared/ui/app_bar.h"
#include "shared/ui/button.h"
#include "shared/ui/card.h"
#include "shared/ui/floating_action_button.h"
#include "shared/ui/label.h"
#include "shared/ui/page_scaffold.h"
#include "shared/ui/tab_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace vorlek::features {

namespace {

QDate todayOf(app::ProviderContainer &container)
{
    try {
        return QDate::fromString(todayIso(*container.read(app::clockProvider)), Qt::ISODate);
    } catch (...) {
        return QDate::currentDate();
    }
}

ui::Label *note(const QString &text)
{
    auto *label = new ui::Label(text, &app::TextTheme::bodySmall, &app::ColorScheme::onSurfaceVariant);
    label->setWordWrap(true);
    return label;
}

QWidget *spentOfLimit(qint64 spent, qint64 limit, const QString &between, bool boldSpent)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *spentText = new ui::MoneyText(spent);
    if (boldSpent) {
        spentText->setFont(app::styled(spentText->font(), 700));
    }
    layout->addWidget(spentText);
    layout->addWidget(new ui::Label(between, &app::TextTheme::bodyMedium, &app::ColorScheme::onSurfaceVariant));
    layout->addWidget(new ui::MoneyText(limit));
    return row;
}

// One budget: its category, the share of its limit used, the bar and what is left or passed.
class BudgetTile : public QWidget {
public:
    BudgetTile(const BudgetProgress &progress, const std::optional<Category> &category, const app::Theme &theme)
        : _budget(progress.budget)
    {
        setObjectName(QStringLiteral("budgetTile"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        const qint64 spent = progress.spentCents;
        const qint64 limit = progress.budget.amountCents;
        const QColor color = budgetColor(theme, progress.level());
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(16, 10, 16, 10);
        layout->setSpacing(12);
        if (category) {
            layout->addWidget(ui::EntityAvatar::fromKey(category->color, category->icon, 40), 0, Qt::AlignTop);
        } else {
            auto *icon = new QLabel;
            icon->setPixmap(ui::glyphPixmap(ui::glyphs::labelOutline, theme.colors.onSurfaceVariant, 24,
                                            devicePixelRatioF()));
            icon->setFixedSize(40, 40);
            icon->setAlignment(Qt::AlignCenter);
            layout->addWidget(icon, 0, Qt::AlignTop);
        }
        auto *texts = new QVBoxLayout;
        texts->setSpacing(6);
        auto *title = new QHBoxLayout;
        auto *name = new ui::Label(category ? category->name : QStringLiteral("Categoria"), &app::TextTheme::titleSmall);
        name->setObjectName(QStringLiteral("budgetName"));
        name->setElided(true);
        title->addWidget(name, 1);
        auto *percent = new ui::Label(budgetPercentText(spent, limit), &app::TextTheme::titleSmall);
        percent->setObjectName(QStringLiteral("budgetPercent"));
        percent->setFontRole(&app::TextTheme::titleSmall, 700);
        percent->setCustomColor(color);
        title->addWidget(percent);
        texts->addLayout(title);
        texts->addWidget(new ui::LevelBar(progress.ratio(), color));
        auto *line = new QHBoxLayout;
        line->addWidget(spentOfLimit(spent, limit, QStringLiteral(" de "), false));
        line->addStretch();
        const BudgetRemainder remainder = budgetRemainder(spent, limit);
        auto *word = new ui::Label(remainder.word, &app::TextTheme::bodyMedium, &app::ColorScheme::onSurfaceVariant);
        auto *rest = new ui::MoneyText(remainder.cents);
        if (remainder.passed) {
            word->setCustomColor(color);
            rest->setColor(color);
        }
        line->addWidget(word);
        line->addWidget(rest);
        texts->addLayout(line);
        layout->addLayout(texts, 1);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *) override { openBudgetForm(this, _budget); }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
            openBudgetForm(this, _budget);
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    Budget _budget;
};

ui::FloatingActionButton *addButton(const QString &label)
{
    auto *button = new ui::FloatingActionButton(ui::glyphs::add, label);
    button->setExtended(true);
    return button;
}

ui::Button *filledAdd(const QString &label)
{
    auto *button = new ui::Button(label);
    button->setGlyph(ui::glyphs::add);
    return button;
}

}  // namespace

PlanningPage::PlanningPage(app::AppContext &context, QWidget *parent)
    : QWidget(parent),
      _watcher(new app::ProviderWatcher(context.container, [this] { _page->scheduleRender(); }, this)),
      _page(new ui::PageScaffold(QStringLiteral("Planejamento"), 760, this))
{
    setObjectName(QStringLiteral("PlanningPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_page);
    _hideValues = new ui::HideValuesButton;
    _page->appBar()->addActionWidget(_hideValues);
    _page->setEmptyState(new ui::EmptyState(ui::glyphs::flag, QStringLiteral("Módulos desligados"),
                                            QStringLiteral("Ligue \"Orçamento\" ou \"Metas\" em Configurações → "
                                                           "Módulos.")));
    _page->setRender([this] { render(); });
    render();
}

void PlanningPage::selectTab(int index)
{
    _current = index;
    _page->scheduleRender();
}

void PlanningPage::render()
{
    _watcher->clear();
    PlanningTabs tabs;
    try {
        tabs = planningTabs(_watcher->watch(app::preferencesProvider).latest());
    } catch (...) {
        // No open profile: the page is on its way out.
    }
    QStringList labels;
    if (tabs.budget) {
        labels.append(QStringLiteral("Orçamento"));
    }
    if (tabs.goals) {
        labels.append(QStringLiteral("Metas"));
    }
    if (labels != _tabLabels) {
        _tabLabels = labels;
        _current = 0;
        delete _tabs;
        _tabs = nullptr;
        if (labels.size() > 1) {
            _tabs = new ui::TabBar(labels);
            connect(_tabs, &ui::TabBar::currentChanged, this, &PlanningPage::selectTab);
            _page->appBar()->setBottom(_tabs);
        }
    }
    _hideValues->setVisible(!labels.isEmpty());
    if (labels.isEmpty()) {
        _page->setFloatingButton(nullptr);
        _page->showEmpty();
        return;
    }
    if (_tabs != nullptr) {
        _tabs->setCurrentIndex(_current);
    }
    const bool budget = labels.value(_current) == QStringLiteral("Orçamento");
    try {
        _page->setBody(budget ? budgetTab() : goalsTab());
    } catch (...) {
        _page->setBody(new QWidget);
    }
    auto *add = addButton(budget ? QStringLiteral("Limite") : QStringLiteral("Meta"));
    add->setObjectName(QStringLiteral("addButton"));
    if (budget) {
        connect(add, &QAbstractButton::clicked, this, [this] { openBudgetForm(this, std::nullopt); });
    } else {
        connect(add, &QAbstractButton::clicked, this, [this] { openGoalForm(this, std::nullopt); });
    }
    _page->setFloatingButton(add);
    _page->showContent();
}

QWidget *PlanningPage::budgetTab()
{
    const QList<BudgetProgress> budgets = _watcher->watch(app::budgetProgressProvider).valueOr();
    const auto categories = _watcher->watch(app::categoriesByIdProvider);
    if (budgets.isEmpty()) {
        auto *define = filledAdd(QStringLiteral("Definir limite"));
        connect(define, &QAbstractButton::clicked, this, [this] { openBudgetForm(this, std::nullopt); });
        return new ui::EmptyState(planning_glyphs::pieChart, QStringLiteral("Sem orçamento ainda"),
                                  QStringLiteral("Defina quanto quer gastar por mês em cada categoria. O app avisa "
                                                 "quando chegar em 80% e quando passar do limite."),
                                  define);
    }
    const app::Theme &theme = ui::themeOf(this);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("budgetTab"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 8, 16, 16);
    layout->setSpacing(12);

    qint64 totalSpent = 0;
    qint64 totalLimit = 0;
    for (const BudgetProgress &progress : budgets) {
        totalSpent += progress.spentCents;
        totalLimit += progress.budget.amountCents;
    }
    auto *month = new ui::Card;
    auto *monthLayout = month->body();
    monthLayout->setContentsMargins(16, 16, 16, 16);
    monthLayout->setSpacing(8);
    monthLayout->addWidget(new ui::Label(monthTitle(todayOf(_watcher->container())), &app::TextTheme::titleMedium));
    auto *spentRow = new QHBoxLayout;
    spentRow->addWidget(new ui::Label(QStringLiteral("Gasto"), &app::TextTheme::bodyMedium,
                                      &app::ColorScheme::onSurfaceVariant));
    spentRow->addStretch();
    spentRow->addWidget(spentOfLimit(totalSpent, totalLimit, QStringLiteral("  de "), true));
    monthLayout->addLayout(spentRow);
    monthLayout->addWidget(new ui::LevelBar(monthRatio(totalSpent, totalLimit),
                                            budgetColor(theme, monthLevel(totalSpent, totalLimit))));
    layout->addWidget(month);

    auto *tiles = new ui::Card;
    auto *tilesLayout = tiles->body();
    tilesLayout->setContentsMargins(0, 6, 0, 6);
    tilesLayout->setSpacing(0);
    for (const BudgetProgress &progress : budgets) {
        const auto found = categories.constFind(progress.budget.categoryId);
        tilesLayout->addWidget(new BudgetTile(progress, found != categories.cend() ? std::optional(*found) : std::nullopt,
                                              theme));
    }
    layout->addWidget(tiles);
    layout->addWidget(note(QStringLiteral("Contam os gastos efetivados no mês, inclusive compras no cartão (estornos "
                                          "descontam).")));
    layout->addStretch();
    return content;
}

QWidget *PlanningPage::goalsTab()
{
    const QList<GoalProgress> goals = _watcher->watch(app::goalProgressProvider).valueOr();
    _watcher->watch(app::hideValuesProvider);
    if (goals.isEmpty()) {
        auto *create = filledAdd(QStringLiteral("Criar meta"));
        connect(create, &QAbstractButton::clicked, this, [this] { openGoalForm(this, std::nullopt); });
        return new ui::EmptyState(ui::glyphs::savings, QStringLiteral("Nenhuma meta ainda"),
                                  QStringLiteral("Crie caixinhas para juntar dinheiro: viagem, reserva de emergência, "
                                                 "carro…"),
                                  create);
    }
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("goalsTab"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 8, 16, 16);
    layout->setSpacing(12);

    qint64 saved = 0;
    for (const GoalProgress &progress : goals) {
        if (!progress.goal.archived) {
            saved += progress.savedCents;
        }
    }
    auto *total = new ui::Card;
    auto *totalLayout = new QHBoxLayout;
    total->body()->addLayout(totalLayout);
    totalLayout->setContentsMargins(16, 14, 16, 14);
    totalLayout->setSpacing(12);
    auto *icon = new QLabel;
    icon->setPixmap(ui::glyphPixmap(ui::glyphs::savings, ui::themeOf(this).colors.primary, 24, devicePixelRatioF()));
    totalLayout->addWidget(icon);
    totalLayout->addWidget(new ui::Label(QStringLiteral("Guardado nas metas")), 1);
    auto *sum = new ui::MoneyText(saved);
    sum->setObjectName(QStringLiteral("savedTotal"));
    sum->setFont(app::styled(sum->font(), 700));
    totalLayout->addWidget(sum);
    layout->addWidget(total);

    bool anyArchived = false;
    for (const GoalProgress &progress : goals) {
        if (progress.goal.archived) {
            anyArchived = true;
        } else {
            layout->addWidget(new GoalCard(progress, false));
        }
    }
    if (anyArchived) {
        layout->addWidget(new ui::SectionHeader(QStringLiteral("Arquivadas")));
        for (const GoalProgress &progress : goals) {
            if (progress.goal.archived) {
                layout->addWidget(new GoalCard(progress, false));
            }
        }
    }
    layout->addWidget(note(QStringLiteral("As metas não mexem no saldo das contas: elas mostram quanto do seu dinheiro "
                                          "está separado para cada objetivo.")));
    layout->addStretch();
    return content;
}

}  // namespace vorlek::features
