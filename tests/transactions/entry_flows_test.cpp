#include "app/providers/bills_providers.h"
#include "app/providers/ledger_providers.h"
#include "app/providers/settings_providers.h"
#include "data/repositories/recurrences_repository.h"
#include "data/repositories/transactions_repository.h"
#include "features/transactions/transaction_form.h"
#include "shared/ui/button.h"
#include "shared/ui/cents_field.h"
#include "shared/ui/form_panel.h"
#include "shared/ui/modal_overlay.h"
#include "shared/ui/text_field.h"
#include "support/form_checks.h"
#include "support/profile_screen_fixture.h"

#include <QLineEdit>

#include <algorithm>

using namespace vorlek;
using namespace vorlek::features;
using vorlek::test::run;

namespace {

// The entry form over a real profile: one account, the default categories, a fixed clock.
class EntryFlows : public test::ProfileScreenTest {
protected:
    EntryFlows()
    {
        account = run(container.read(app::accountsRepoProvider)
                          ->create({.color = 0xFF00796B, .icon = QStringLiteral("bank"), .name = QStringLiteral("Carteira")}));
        // The form reads the latest lists when it opens; keep them alive and loaded as a screen would.
        subscriptions.push_back(container.listen(app::accountsProvider, [] {}));
        subscriptions.push_back(container.listen(app::categoriesProvider, [] {}));
        subscriptions.push_back(container.listen(app::cardsProvider, [] {}));
        subscriptions.push_back(container.listen(app::preferencesProvider, [] {}));
        subscriptions.push_back(container.listen(app::recurrencesByIdProvider, [] {}));
        waitFor([this] { return container.read(app::accountsProvider).hasValue() && container.read(app::categoriesProvider).hasValue(); });
        for (const Category &category : run(db->select<Category>())) {
            if (category.kind == CategoryKind::expense && category.id > expenseCategory) {
                expenseCategory = category.id;
            }
        }
    }

    // Dismisses a form a test left open and lets its flow end.
    void closeForm(QCoro::Task<void> &shown)
    {
        ui::dismissOverlays(&host);
        waitFor([&] { return shown.isReady(); });
    }

    std::vector<TransactionRecord> live()
    {
        std::vector<TransactionRecord> rows = run(db->select<TransactionRecord>());
        std::erase_if(rows, [](const TransactionRecord &row) { return row.deletedAt.has_value(); });
        std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.date < b.date; });
        return rows;
    }

    TransactionDraft draft(const QString &description, qint64 cents, const QString &date = QStringLiteral("2025-06-10"))
    {
        TransactionDraft made;
        made.amountCents = cents;
        made.date = date;
        made.accountId = account;
        made.description = description;
        made.categoryId = expenseCategory;
        return made;
    }

    template<typename W>
    W *visibleChild(const QString &name)
    {
        for (W *widget : host.findChildren<W *>(name)) {
            if (widget->isVisible()) {
                return widget;
            }
        }
        return nullptr;
    }

    // The entry form on show, once it is.
    ui::FormPanel *openForm()
    {
        waitFor([this] { return visibleChild<ui::FormPanel>(QStringLiteral("transactionForm")) != nullptr; });
        return visibleChild<ui::FormPanel>(QStringLiteral("transactionForm"));
    }

    // Presses the button of the question or confirmation that the flow asks next.
    void answer(const QString &button)
    {
        ASSERT_TRUE(waitFor([&] { return visibleChild<QAbstractButton>(button) != nullptr; })) << button.toStdString();
        QTest::mouseClick(visibleChild<QAbstractButton>(button), Qt::LeftButton);
    }

    QString account;
    QString expenseCategory;
    std::vector<app::ProviderSubscription> subscriptions;
};

TEST_F(EntryFlows, NewExpenseIsStoredOnceWhateverEnterAndClicksDo)
{
    auto shown = showTransactionForm(&host, context);
    ui::FormPanel *form = openForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->submitButton()->text(), QStringLiteral("Salvar"));
    auto *amount = form->findChild<ui::CentsField *>(QStringLiteral("amountField"));
    QTest::keyClicks(amount->lineEdit(), QStringLiteral("2550"));
    auto *description = form->findChild<ui::TextField *>(QStringLiteral("descriptionField"));
    QTest::keyClicks(description->lineEdit(), QStringLiteral("Feira"));
    QTest::keyClick(form->findChild<QWidget *>(QStringLiteral("categoryField")), Qt::Key_Down);
    QTest::keyClick(description->lineEdit(), Qt::Key_Return);
    QTest::keyClick(description->lineEdit(), Qt::Key_Return);
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return shown.isReady(); }));

    const auto rows = live();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().type, TransactionType::expense);
    EXPECT_EQ(rows.front().amountCents, 2550);
    EXPECT_EQ(rows.front().description, QStringLiteral("Feira"));
    EXPECT_EQ(rows.front().accountId, account);
    EXPECT_EQ(rows.front().date, QStringLiteral("2025-06-10")) << "today by default";
    EXPECT_EQ(rows.front().status, TransactionStatus::paid);
    ASSERT_TRUE(rows.front().categoryId.has_value());
    const auto categories = run(db->select<Category>());
    EXPECT_TRUE(std::any_of(categories.begin(), categories.end(), [&](const Category &category) {
        return category.id == *rows.front().categoryId && category.kind == CategoryKind::expense;
    })) << "only expense categories are offered for an expense";
}

TEST_F(EntryFlows, AZeroAmountKeepsTheFormOpenWithItsMessage)
{
    auto shown = showTransactionForm(&host, context);
    ui::FormPanel *form = openForm();
    ASSERT_NE(form, nullptr);
    form->submit();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->formError().isEmpty());
    EXPECT_FALSE(shown.isReady());
    EXPECT_TRUE(live().empty());
    closeForm(shown);
}

TEST_F(EntryFlows, ANewEntryTakesTheAmountAtOnceTabsInReadingOrderAndShowsItsMessage)
{
    for (const QSize size : {QSize(1000, 800), QSize(400, 800)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        host.resize(size);
        test::activate(host);
        auto typed = showTransactionForm(&host, context);
        ui::FormPanel *form = openForm();
        ASSERT_NE(form, nullptr);
        test::typeAtOnce(QStringLiteral("2550"));
        EXPECT_EQ(form->findChild<ui::CentsField *>(QStringLiteral("amountField"))->text(), QStringLiteral("25,50"));
        test::expectReadingOrder(test::tabCycle(), ui::openOverlays(&host).constFirst()->surface());
        closeForm(typed);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Enter at once, on an empty amount: the form says why it stays open, above a button in reach.
        auto empty = showTransactionForm(&host, context);
        form = openForm();
        ASSERT_NE(form, nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(waitFor([form] { return !form->formError().isEmpty(); }));
        QTest::qWait(0);
        ui::ModalOverlay *overlay = ui::openOverlays(&host).constFirst();
        test::expectShownWhole(form->findChild<QWidget *>(QStringLiteral("formError")), overlay);
        test::expectShownWhole(form->submitButton(), overlay);
        closeForm(empty);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(EntryFlows, EditingAnEntryChangesOnlyIt)
{
    const QString id = run(container.read(app::transactionsRepoProvider)->create(draft(QStringLiteral("Padaria"), 1200)));
    run(container.read(app::transactionsRepoProvider)->create(draft(QStringLiteral("Outra"), 800)));
    const auto rows = live();
    const auto edited = std::find_if(rows.begin(), rows.end(), [&](const auto &row) { return row.id == id; });
    auto shown = showTransactionForm(&host, context, {.existing = *edited});
    ui::FormPanel *form = openForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->submitButton()->text(), QStringLiteral("Salvar alterações"));
    auto *description = form->findChild<ui::TextField *>(QStringLiteral("descriptionField"));
    description->lineEdit()->selectAll();
    QTest::keyClicks(description->lineEdit(), QStringLiteral("Padaria do bairro"));
    form->submit();
    ASSERT_TRUE(waitFor([&] { return shown.isReady(); }));
    QStringList descriptions;
    for (const auto &row : live()) {
        descriptions << row.description;
    }
    descriptions.sort();
    EXPECT_EQ(descriptions, (QStringList{"Outra", "Padaria do bairro"}));
}

// A monthly series from June: editing or deleting its July occurrence asks for the scope.
class SeriesFlows : public EntryFlows, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        auto recurrences = container.read(app::recurrencesRepoProvider);
        run(recurrences->createWithFirst(draft(QStringLiteral("Aluguel"), 150000), RecurrenceRule{}));
        run(recurrences->generate());
        series = live();
        ASSERT_GE(series.size(), 3u) << "the series has occurrences after July";
        ASSERT_TRUE(waitFor([this] { return !container.read(app::recurrencesByIdProvider).isEmpty(); }));
    }

    std::vector<TransactionRecord> series;
};

TEST_P(SeriesFlows, EditAsksTheScope)
{
    const bool following = GetParam();
    auto shown = showTransactionForm(&host, context, {.existing = series[1]});
    ui::FormPanel *form = openForm();
    ASSERT_NE(form, nullptr);
    auto *description = form->findChild<ui::TextField *>(QStringLiteral("descriptionField"));
    description->lineEdit()->setText(QStringLiteral("Aluguel novo"));
    form->submit();
    answer(following ? QStringLiteral("answerSecond") : QStringLiteral("answerFirst"));
    ASSERT_TRUE(waitFor([&] { return shown.isReady(); }));

    const auto rows = live();
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0].description, QStringLiteral("Aluguel")) << "an earlier occurrence never changes";
    EXPECT_EQ(rows[1].description, QStringLiteral("Aluguel novo"));
    EXPECT_EQ(rows[2].description, following ? QStringLiteral("Aluguel novo") : QStringLiteral("Aluguel"));
}

TEST_P(SeriesFlows, DeleteAsksTheScope)
{
    const bool following = GetParam();
    auto shown = showTransactionForm(&host, context, {.existing = series[1]});
    ui::FormPanel *form = openForm();
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(form->findChild<QAbstractButton *>(QStringLiteral("deleteButton")), Qt::LeftButton);
    answer(following ? QStringLiteral("answerSecond") : QStringLiteral("answerFirst"));
    ASSERT_TRUE(waitFor([&] { return shown.isReady(); }));

    QStringList left;
    for (const auto &row : live()) {
        left << row.date;
    }
    EXPECT_TRUE(left.contains(series[0].date));
    EXPECT_FALSE(left.contains(series[1].date));
    EXPECT_EQ(left.contains(series[2].date), !following);
}

TEST_P(SeriesFlows, CancellingTheScopeChangesNothing)
{
    auto shown = showTransactionForm(&host, context, {.existing = series[1]});
    ui::FormPanel *form = openForm();
    ASSERT_NE(form, nullptr);
    if (GetParam()) {
        form->findChild<ui::TextField *>(QStringLiteral("descriptionField"))->lineEdit()->setText(QStringLiteral("Outro"));
        form->submit();
    } else {
        QTest::mouseClick(form->findChild<QAbstractButton *>(QStringLiteral("deleteButton")), Qt::LeftButton);
    }
    answer(QStringLiteral("answerCancel"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown.isReady()) << "the form stays open";
    EXPECT_EQ(live(), series);
    closeForm(shown);
}

INSTANTIATE_TEST_SUITE_P(Scope, SeriesFlows, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "ThisAndFollowing" : "OnlyThis"; });

TEST_F(EntryFlows, DeletingAPlainEntryAsksFirst)
{
    run(container.read(app::transactionsRepoProvider)->create(draft(QStringLiteral("Padaria"), 1200)));
    for (const bool confirmed : {false, true}) {
        auto shown = showTransactionForm(&host, context, {.existing = live().front()});
        ui::FormPanel *form = openForm();
        ASSERT_NE(form, nullptr);
        QTest::mouseClick(form->findChild<QAbstractButton *>(QStringLiteral("deleteButton")), Qt::LeftButton);
        answer(confirmed ? QStringLiteral("confirmButton") : QStringLiteral("cancelButton"));
        if (confirmed) {
            ASSERT_TRUE(waitFor([&] { return shown.isReady(); }));
            EXPECT_TRUE(live().empty());
        } else {
            QCoreApplication::processEvents();
            EXPECT_EQ(live().size(), 1u) << "a refused confirmation deletes nothing";
            closeForm(shown);
            ASSERT_TRUE(shown.isReady());
        }
    }
}

}  // namespace
