#pragma once

#include "app/pages/app_context.h"
#include "features/cards/cards_view_model.h"

#include <QHash>
#include <QWidget>

class QVBoxLayout;

namespace vorlek::app {
class ProviderWatcher;
}

namespace vorlek::ui {
class Card;
class EntityAvatar;
class ListTile;
class PageScaffold;
class SectionHeader;
}  // namespace vorlek::ui

namespace vorlek::features {

class CardPlastic;
class LimitBar;

// Every active card as its face with the outstanding and current invoices and the limit in use,
// the archived ones listed apart, and the registration of a new card. Each card keeps its
// widgets from one change to the next, updated by id, so the scroll position stays.
class CardsPage : public QWidget {
    Q_OBJECT
public:
    explicit CardsPage(app::AppContext &context, QWidget *parent = nullptr);

    // The face of an active card, or the row of an archived one; null when not listed.
    CardPlastic *cardFace(const QString &id) const;
    ui::ListTile *archivedRow(const QString &id) const;

private:
    struct Face {
        CardPlastic *plastic = nullptr;
        QVBoxLayout *lines = nullptr;
        LimitBar *limit = nullptr;
        QList<CardFaceLine> shownLines;
    };
    struct ArchivedRow {
        ui::ListTile *tile = nullptr;
        ui::EntityAvatar *avatar = nullptr;
    };

    QWidget *buildBody();
    void render();
    void showActive(const QList<CreditCard> &cards, const QHash<QString, QList<InvoiceSummary>> &invoices, QDate today);
    void showArchived(const QList<CreditCard> &cards);
    Face &faceFor(const CreditCard &card);
    void openCard(const QString &id);
    void newCard();

    app::AppContext &_context;
    ui::PageScaffold *_page;
    app::ProviderWatcher *_watcher;
    QVBoxLayout *_active = nullptr;
    ui::SectionHeader *_archivedHeader = nullptr;
    ui::Card *_archivedCard = nullptr;
    QHash<QString, Face> _faces;
    QHash<QString, ArchivedRow> _archived;
};

}  // namespace vorlek::features
