#include "features/more/more_view_model.h"

#include <algorithm>

namespace vorlek::features {

namespace {


MoreItem goTo(QString id, QString title, ui::Glyph glyph, QString path, QString subtitle = {})
{
    MoreItem item;
    item.id = std::move(id);
    item.title = std::move(title);
    item.subtitle = std::move(subtitle);
    item.glyph = glyph;
    item.path = std::move(path);
    return item;
}

}  // namespace

int overdueCount(const QList<TransactionRecord> &pending, const QString &todayIso)
{
    // ISO dates order as texts do.
    return static_cast<int>(std::count_if(pending.cbegin(), pending.cend(),
        [&todayIso](const TransactionRecord &entry) { return entry.date < todayIso; }));
}

std::vector<MoreItem> moreScreenItems(const std::optional<AppPreferences> &preferences, int overdue)
{
    const auto has = [&preferences](AppModule module) { return preferences && preferences->has(module); };
    std::vector<MoreItem> items;
    if (has(AppModule::bills)) {
        MoreItem bills = goTo(QStringLiteral("bills"), QStringLiteral("Contas a pagar"), ui::glyphs::eventNote,
                              QStringLiteral("/bills"));
        if (overdue > 0) {
            bills.badge = overdue;
            bills.subtitle = QString::number(overdue) + QStringLiteral(" vencida(s)");
        }
        items.push_back(std::move(bills));
    }
    items.push_back(goTo(QStringLiteral("reports"), QStringLiteral("Relatórios"), ui::glyphs::insights, QStringLiteral("/reports")));
    if (has(AppModule::cards)) {
        items.push_back(goTo(QStringLiteral("cards"), QStringLiteral("Cartões"), ui::glyphs::creditCard, QStringLiteral("/cards")));
    }
    items.push_back(goTo(QStringLiteral("accounts"), QStringLiteral("Contas"), ui::glyphs::accountBalance, QStringLiteral("/accounts")));
    items.push_back(goTo(QStringLiteral("categories"), QStringLiteral("Categorias"), ui::glyphs::category, QStringLiteral("/categories")));
    items.push_back(goTo(QStringLiteral("settings"), QStringLiteral("Configurações"), ui::glyphs::settings, QStringLiteral("/settings")));
    return items;
}

std::vector<MoreItem> moreDataItems()
{
    MoreItem lock;
    lock.id = QStringLiteral("lock");
    lock.title = QStringLiteral("Bloquear agora");
    lock.glyph = ui::glyphs::lock;
    lock.action = MoreAction::lock;
    lock.chevron = false;
    return {
        goTo(QStringLiteral("sync"), QStringLiteral("Sincronização"), ui::glyphs::cloudSync, QStringLiteral("/sync"),
             QStringLiteral("Mesmos dados em todos os aparelhos (Google Drive)")),
        goTo(QStringLiteral("backup"), QStringLiteral("Backup e dados"), ui::glyphs::backup, QStringLiteral("/backup"),
             QStringLiteral("Exportar, importar e lembrete")),
        lock,
    };
}

}  // namespace vorlek::features
