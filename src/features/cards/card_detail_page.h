#pragma once

#include "app/pages/app_context.h"
#include "data/repositories/entry_keys.h"
#include "domain/card_invoices.h"
#include "domain/records.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace vorlek {
class AppDatabase;
}

namespace vorlek::app {
class ProviderWatcher;
}

namespace vorlek::ui {
class Button;
class Card;
class IconButton;
class Label;
class MoneyText;
class PageScaffold;
class SectionHeader;
}  // namespace vorlek::ui

namespace vorlek::features {

class CardPlastic;
class LimitBar;
class TransactionListView;
struct TransactionLookups;

// One card: its limit in use and its invoices month by month, with the totals, the entries and
// the payments of the invoice shown, and its payment; also the card's edit and archive. The page
// is built once and updated in place, so the scroll position and the open dialogs stay.
class CardDetailPage : public QWidget {
    Q_OBJECT
public:
    CardDetailPage(app::AppContext &context, QString id, QWidget *parent = nullptr);
    ~CardDetailPage() override;
    const QString &id() const { return _id; }
    // The invoice key chosen with the arrows (or by paying it), none before any.
    const std::optional<QString> &chosenKey() const { return _chosenKey; }
    void chooseInvoice(std::optional<QString> key);
    // The invoice on show, when the card is.
    std::optional<InvoiceSummary> shownInvoice() const;

private:
    // The entries of one invoice as read after a given commit.
    struct InvoiceEntries {
        QString monthKey;
        quint64 revision = 0;
        QList<TransactionRecord> entries;
    };

    QWidget *buildBody();
    QWidget *buildTotals();
    void render();
    static QCoro::Task<void> readInvoice(QPointer<CardDetailPage> page, std::shared_ptr<AppDatabase> database,
                                         EntryCriteria criteria, quint64 revision);
    // Reads the entries of the invoice `monthKey` unless that read is already asked for.
    void readEntries(const std::shared_ptr<AppDatabase> &database, const QString &monthKey, quint64 revision);
    void entriesRead(InvoiceEntries read, std::vector<qint64> unreadable);
    void readFailed(const QString &monthKey, quint64 revision, const std::exception_ptr &error);
    void noteUnreadable(std::vector<qint64> rowids);
    void showInvoice(const InvoiceSummary &invoice, const QList<TransactionRecord> &items, const TransactionLookups &lookups,
                     QDate today);
    void payShownInvoice();
    void archive();
    void edit();
    void startPurchase();

    app::AppContext &_context;
    QString _id;
    std::optional<QString> _chosenKey;
    std::optional<CreditCard> _card;
    QList<InvoiceSummary> _invoices;
    qsizetype _shown = -1;
    // The invoice entries last read, and the read asked for last (invoice key and revision).
    std::optional<InvoiceEntries> _entries;
    std::optional<std::pair<QString, quint64>> _asked;
    std::exception_ptr _readError;
    std::weak_ptr<AppDatabase> _database;
    std::vector<qint64> _notedUnreadable;
    ui::PageScaffold *_page;
    QAction *_archiveItem;
    QWidget *_newPurchase = nullptr;
    app::ProviderWatcher *_watcher;

    CardPlastic *_plastic = nullptr;
    LimitBar *_limit = nullptr;
    ui::IconButton *_previous = nullptr;
    ui::IconButton *_next = nullptr;
    ui::Label *_month = nullptr;
    ui::Label *_status = nullptr;
    ui::Label *_closingDate = nullptr;
    ui::Label *_dueDate = nullptr;
    ui::MoneyText *_charges = nullptr;
    QWidget *_creditsRow = nullptr;
    ui::MoneyText *_credits = nullptr;
    QWidget *_paidRow = nullptr;
    ui::MoneyText *_paid = nullptr;
    ui::Label *_closingLabel = nullptr;
    ui::MoneyText *_closingAmount = nullptr;
    ui::Button *_pay = nullptr;
    QWidget *_paySpace = nullptr;
    ui::Label *_noPurchases = nullptr;
    TransactionListView *_purchases = nullptr;
    ui::SectionHeader *_paymentsHeader = nullptr;
    ui::Card *_paymentsCard = nullptr;
    TransactionListView *_payments = nullptr;
};

}  // namespace vorlek::features
