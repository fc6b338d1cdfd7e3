/*
 * Runs the entry form through whole user flows, from opening it to the rows left in the database.
 * Each flow starts with showTransactionForm, whose task becomes ready when the form's flow ends;
 * the tests keep that task, drive the visible widgets, and use its readiness to tell a saved or
 * dismissed form from one still open. The shared fixture prepares the profile and the helpers that
 * find, answer and close things. Derived fixtures add a recurring series, end-date cases, or a
 * card and a window width. A form left open has to be closed before the test returns or opens
 * another.
 */
#include "app/providers/bills_providers.h"
#include "app/providers/ledger_providers.h"
#include "app/providers/settings_providers.h"
#include "data/repositories/cards_repository.h"
#include "data/repositories/recurrences_repository.h"
#include "data/repositories/transactions_repository.h"
#include "features/transactions/entry_date_chips.h"
#include "features/transactions/transaction_form.h"
#include "shared/ui/button.h"
#include "shared/ui/cents_field.h"
#include "shared/ui/chips.h"
#include "shared/ui/date_picker.h"
#include "shared/ui/form_panel.h"
#include "shared/ui/label.h"
#include "shared/ui/modal_overlay.h"
#include "shared/ui/switch.h"
#include "shared/ui/text_field.h"
#include "support/form_checks.h"
#include "support/profile_screen_fixture.h"

#include <QLineEdit>

#include <algorithm>
#include <functional>

using namespace vorlek;
using namespace vorlek::features;
using vorlek::test::run;

namespace {

// The entry form over a real profile: one account, the default categories, a fixed clock.
class EntryFlows : public test::ProfileScreenTest {
protected:
    // The preparation sits in the constructor, so SeriesFlows and EntryFormWidth, whose SetUp
    // calls no base version, still find the account, the lists and the category ready.
    EntryFlows() : test::ProfileScreenTest(QDate(2025, 6, 10))
    {
        account = run(container.read(app::accountsRepoProvider)
                          ->create({.color = 0xFF00796B, .icon = QStringLiteral("bank"), .name = QStringLiteral("Carteira")}));
        // The screens behind the form keep these lists loaded; nothing here watches the series.
        subscriptions.push_back(container.listen(app::accountsProvider, [] {}));
        subscriptions.push_back(container.listen(app::categoriesProvider, [] {}));
        subscriptions.push_back(container.listen(app::cardsProvider, [] {}));
        subscriptions.push_back(container.listen(app::preferencesProvider, [] {}));
        // The wait covers accounts and categories; cards and preferences may still be loading when
        // a test starts.
        waitFor([this] { return container.read(app::accountsProvider).hasValue() && container.read(app::categoriesProvider).hasValue(); });
        for (const Category &category : run(db->select<Category>())) {
            // Keeping the greatest id makes the choice independent of the order in which the rows
            // come back.
            if (category.kind == CategoryKind::expense && category.id > expenseCategory) {
                expenseCategory = category.id;
            }
        }
    }

    // Dismisses a form a test left open and lets its flow end.
    void closeForm(QCoro::Task<void> &shown)
    {
        ui::dismissOverlays(&host);
        // The outcome is dropped here, so a test that needs the flow to have ended checks the task
        // itself afterwards.
        waitFor([&] { return shown.isReady(); });
    }

    // The entries not marked as deleted, oldest first. Dates are stored as year-month-day text, so
    // comparing strings gives calendar order. Entries of the same date come in no promised order,
    // so tests index into the result only where the dates differ.
    std::vector<TransactionRecord> live()
    {
        std::vector<TransactionRecord> rows = run(db->select<TransactionRecord>());
        std::erase_if(rows, [](const TransactionRecord &row) { return row.deletedAt.has_value(); });
        std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.date < b.date; });
        return rows;
    }

    // An expense draft on the fixture's account, dated on the fixed today unless told otherwise.
    // The amount is in cents: 1200 is 12,00.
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

    // Several widgets can share an object name while some are hidden, so a plain findChild could
    // return the wrong one. This returns the first visible match, or null when there is none.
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
        // After a timeout the second lookup gives null, which the tests assert against.
        waitFor([this] { return visibleChild<ui::FormPanel>(QStringLiteral("transactionForm")) != nullptr; });
        return visibleChild<ui::FormPanel>(QStringLiteral("transactionForm"));
    }

    // Presses the button of the question or confirmation that the flow asks next.
    void answer(const QString &button)
    {
        // A failed assertion leaves this helper but not the calling test, which carries on to its
        // next check. The wait is needed because the question appears some time after the click
        // that asks it.
        ASSERT_TRUE(waitFor([&] { return visibleChild<QAbstractButton>(button) != nullptr; })) << button.toStdString();
        QTest::mouseClick(visibleChild<QAbstractButton>(button), Qt::LeftButton);
    }

    // A new expense of 1.500,00 with a category, repeating monthly.
    ui::FormPanel *openRepeatingExpense()
    {
        ui::FormPanel *form = openForm();
        // Typed digits count as cents, so 150000 becomes 1.500,00.
        QTest::keyClicks(form->findChild<ui::CentsField *>(QStringLiteral("amountField"))->lineEdit(), QStringLiteral("150000"));
        QTest::keyClick(form->findChild<QWidget *>(QStringLiteral("categoryField")), Qt::Key_Down);
        // The click is aimed at the switch inside the tile, not at the tile around it.
        QTest::mouseClick(form->findChild<ui::SwitchTile *>(QStringLiteral("repeatSwitch"))->control(), Qt::LeftButton);
        return form;
    }

    // The two chips show one state between them: without an end, noEndChip is checked and endChip
    // reads "Termina em…"; with one, noEndChip is unchecked and endChip shows the date.
    ui::ActionChip *endChip(ui::FormPanel *form) { return form->findChild<ui::ActionChip *>(QStringLiteral("endDateChip")); }
    ui::ChoiceChip *noEndChip(ui::FormPanel *form) { return form->findChild<ui::ChoiceChip *>(QStringLiteral("noEndChip")); }

    // Opens the end-date picker from the form; its calendar, once shown.
    ui::MonthCalendar *openEndPicker(ui::FormPanel *form)
    {
        QTest::mouseClick(endChip(form), Qt::LeftButton);
        waitFor([this] { return visibleChild<ui::MonthCalendar>(QStringLiteral("datePickerCalendar")) != nullptr; });
        return visibleChild<ui::MonthCalendar>(QStringLiteral("datePickerCalendar"));
    }

    // Meant for a form that has no end date yet: the last wait is for the chip to lose its
    // placeholder text, which would pass at once if a date were already there.
    void pickEndDate(ui::FormPanel *form, QDate day)
    {
        ui::MonthCalendar *calendar = openEndPicker(form);
        ASSERT_NE(calendar, nullptr);
        calendar->setSelectedDate(day);
        answer(QStringLiteral("confirmButton"));
        ASSERT_TRUE(waitFor([&] { return endChip(form)->text() != QStringLiteral("Termina em…"); }));
    }

    // The ids that draft() puts into entries, both set in the constructor.
    QString account;
    QString expenseCategory;
    std::vector<app::ProviderSubscription> subscriptions;
};

// Submits three times in a row, with two Returns and a click, and expects a single stored row.
TEST_F(EntryFlows, NewExpenseIsStoredOnceWhateverEnterAndClicksDo)
{
    auto shown = showTransactionForm(&host, context);
    ui::FormPanel *form = openForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->submitButton()->text(), QStringLiteral("Salvar"));
    auto *amount = form->findChild<ui::CentsField *>(QStringLiteral("amountField"));
    // 2550 is typed as cents and stands for 25,50.
    QTest::keyClicks(amount->lineEdit(), QStringLiteral("2550"));
    auto *description = form->findChild<ui::TextField *>(QStringLiteral("descriptionField"));
    QTest::keyClicks(description->lineEdit(), QStringLiteral("Feira"));
    QTest::keyClick(form->findChild<QWidget *>(QStringLiteral("categoryField")), Qt::Key_Down);
    // Nothing waits between these three events, so the later ones can arrive while the first save
    // is still under way.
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
    // The category was picked with the Down key and not by id, so its kind has to be looked up.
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
    // Nothing was typed, so the amount is zero.
    form->submit();
    // Pending events run first, so a save or a close that had been set off would show in the
    // checks below.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->formError().isEmpty());
    EXPECT_FALSE(shown.isReady());
    EXPECT_TRUE(live().empty());
    closeForm(shown);
}

TEST_F(EntryFlows, ANewEntryTakesTheAmountAtOnceTabsInReadingOrderAndShowsItsMessage)
{
    // The first size shows the form as a dialog, the second as a sheet; focus, tab order and
    // visibility have to hold in both.
    for (const QSize size : {QSize(1000, 800), QSize(400, 800)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        host.resize(size);
        // Keyboard focus depends on an active window, and the typing below goes wherever the focus
        // is.
        test::activate(host);
        auto typed = showTransactionForm(&host, context);
        ui::FormPanel *form = openForm();
        ASSERT_NE(form, nullptr);
        // No field is clicked first, so the digits reach the amount only if the form opens with
        // its focus there.
        test::typeAtOnce(QStringLiteral("2550"));
        EXPECT_EQ(form->findChild<ui::CentsField *>(QStringLiteral("amountField"))->text(), QStringLiteral("25,50"));
        test::expectReadingOrder(test::tabCycle(), ui::openOverlays(&host).constFirst()->surface());
        closeForm(typed);
        // Widgets closed with deleteLater linger until their deferred deletion is delivered.
        // Forcing it here keeps the old form out of the lookups made for the next one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Enter at once, on an empty amount: the form says why it stays open, above a button in reach.
        auto empty = showTransactionForm(&host, context);
        form = openForm();
        ASSERT_NE(form, nullptr);
        // The key goes to whichever widget holds the focus on opening, with no field looked up by
        // name.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(waitFor([form] { return !form->formError().isEmpty(); }));
        // The new message changes the layout, so pending events get a turn before positions are
        // measured.
        QTest::qWait(0);
        ui::ModalOverlay *overlay = ui::openOverlays(&host).constFirst();
        test::expectShownWhole(form->findChild<QWidget *>(QStringLiteral("formError")), overlay);
        test::expectShownWhole(form->submitButton(), overlay);
        closeForm(empty);
        // Clears the second form too, before the loop resizes the window and opens another.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(EntryFlows, EditingAnEntryChangesOnlyIt)
{
    const QString id = addEntry(draft(QStringLiteral("Padaria"), 1200));
    addEntry(draft(QStringLiteral("Outra"), 800));
    const auto rows = live();
    // Both entries carry the same date, so their order is open and the edited one is found by its
    // id.
    const auto edited = std::find_if(rows.begin(), rows.end(), [&](const auto &row) { return row.id == id; });
    auto shown = showTransactionForm(&host, context, {.existing = *edited});
    ui::FormPanel *form = openForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->submitButton()->text(), QStringLiteral("Salvar alterações"));
    auto *description = form->findChild<ui::TextField *>(QStringLiteral("descriptionField"));
    // With the old text selected, typing replaces it; otherwise the new words would be added to
    // it.
    description->lineEdit()->selectAll();
    QTest::keyClicks(description->lineEdit(), QStringLiteral("Padaria do bairro"));
    form->submit();
    ASSERT_TRUE(waitFor([&] { return shown.isReady(); }));
    QStringList descriptions;
    for (const auto &row : live()) {
        descriptions << row.description;
    }
    // Sorted by text because the equal dates leave the row order open.
    descriptions.sort();
    EXPECT_EQ(descriptions, (QStringList{"Outra", "Padaria do bairro"}));
}

// A monthly series from June: editing or deleting its July occurrence asks for the scope.
class SeriesFlows : public EntryFlows, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        auto recurrences = container.read(app::recurrencesRepoProvider);
        // This stores the rule with its first entry, on 10 June; generate() then adds the later
        // ones. With occurrences made 62 days ahead, the series holds 10 June, 10 July and 10
        // August.
        run(recurrences->createWithFirst(draft(QStringLiteral("Aluguel"), 150000), RecurrenceRule{}));
        run(recurrences->generate());
        series = live();
        ASSERT_GE(series.size(), 3u) << "the series has occurrences after July";
    }

    // The series as stored before the form opens: index 0 is June, 1 is July and 2 is August.
    // Tests open index 1 so that there is a neighbour on both sides.
    std::vector<TransactionRecord> series;
};

// Both answers rename July. August tells them apart: it takes the new name for "this and
// following" and keeps the old one for "only this".
TEST_P(SeriesFlows, EditAsksTheScope)
{
    const bool following = GetParam();
    auto shown = showTransactionForm(&host, context, {.existing = series[1]});
    ui::FormPanel *form = openForm();
    ASSERT_NE(form, nullptr);
    auto *description = form->findChild<ui::TextField *>(QStringLiteral("descriptionField"));
    description->lineEdit()->setText(QStringLiteral("Aluguel novo"));
    form->submit();
    // The first answer limits the change to this occurrence, the second extends it to those that
    // follow.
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
    // August survives exactly when the scope was this occurrence alone, hence the negation.
    EXPECT_EQ(left.contains(series[2].date), !following);
}

// Here the parameter picks the action and not the scope: true submits an edit, false presses
// delete. Both lead to the scope question, which is then cancelled.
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
    // Whole rows are compared, so a change to a field other than the description would show too.
    // The dates differ, which keeps both lists in the same order.
    EXPECT_EQ(live(), series);
    closeForm(shown);
}

INSTANTIATE_TEST_SUITE_P(Scope, SeriesFlows, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "ThisAndFollowing" : "OnlyThis"; });

TEST_F(EntryFlows, DeletingAPlainEntryAsksFirst)
{
    addEntry(draft(QStringLiteral("Padaria"), 1200));
    // The refusal has to come first: the entry it leaves behind is the one the second round opens
    // and deletes.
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
            // The refused round's flow must have ended before its task goes out of scope and the
            // next form opens.
            ASSERT_TRUE(shown.isReady());
        }
    }
}

// The series may load after the form opens, or change under it (a sync merging another
// device's edit): the line follows it.
TEST_F(EntryFlows, TheOccurrenceLineFollowsItsSeries)
{
    auto recurrences = container.read(app::recurrencesRepoProvider);
    run(recurrences->createWithFirst(draft(QStringLiteral("Aluguel"), 150000), RecurrenceRule{}));
    auto shown = showTransactionForm(&host, context, {.existing = live().back()});
    ui::FormPanel *form = openForm();
    ASSERT_NE(form, nullptr);
    auto *line = form->findChild<ui::Label *>(QStringLiteral("occurrenceLine"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(waitFor([line] { return line->text() == QStringLiteral("Repete: todo mês, dia 10"); })) << line->text().toStdString();

    // The changed rule goes straight into the database, past the form and the repository, so the
    // label can follow it only by watching the stored series.
    Recurrence series = run(db->select<Recurrence>()).front();
    series.interval = 2;
    run(db->upsert(series));
    EXPECT_TRUE(waitFor([line] { return line->text() == QStringLiteral("Repete: a cada 2 meses, dia 10"); })) << line->text().toStdString();
    closeForm(shown);
}

// A repeating expense from 10 June 2025 (today), saved after the end-date control was used so;
// occurrences are generated 62 days ahead, to 11 August.
struct SeriesEndCase {
    // Names the case in the test's title.
    const char *name;
    // The day chosen in the picker; without a value the picker is not opened.
    std::optional<QDate> picked;
    // Whether the no-end chip is clicked after the picking, which should undo it.
    bool clearedAfter;
    // The end date expected in the stored series, empty for a series without end.
    std::optional<QString> storedEnd;
    // The dates of the stored entries expected after saving, oldest first, as live() returns them.
    QStringList dates;
};

class SeriesEnd : public EntryFlows, public ::testing::WithParamInterface<SeriesEndCase> {};

// Checks the chips after each step, then the saved rule and the entries made from it. With an end
// on 20 July, 10 July is inside and 10 August is not, so two entries remain.
TEST_P(SeriesEnd, TheEndDateBoundsTheSeries)
{
    const SeriesEndCase &row = GetParam();
    auto shown = showTransactionForm(&host, context);
    ui::FormPanel *form = openRepeatingExpense();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(noEndChip(form)->isVisible());
    EXPECT_TRUE(noEndChip(form)->isChecked());
    EXPECT_EQ(endChip(form)->text().toStdString(), "Termina em…");
    if (row.picked) {
        pickEndDate(form, *row.picked);
        EXPECT_EQ(endChip(form)->text().toStdString(), "Até " + row.picked->toString(QStringLiteral("dd/MM/yyyy")).toStdString());
        EXPECT_FALSE(noEndChip(form)->isChecked());
    }
    if (row.clearedAfter) {
        QTest::mouseClick(noEndChip(form), Qt::LeftButton);
        EXPECT_TRUE(noEndChip(form)->isChecked());
        EXPECT_EQ(endChip(form)->text().toStdString(), "Termina em…");
    }
    form->submit();
    ASSERT_TRUE(waitFor([&] { return shown.isReady(); })) << form->formError().toStdString();

    const auto series = run(db->select<Recurrence>());
    ASSERT_EQ(series.size(), 1u);
    // A missing end is turned into "none" on both sides, so that two missing ends compare equal
    // and a mismatch prints readably.
    EXPECT_EQ(series.front().endDate.value_or(QStringLiteral("none")).toStdString(), row.storedEnd.value_or(QStringLiteral("none")).toStdString());
    QStringList dates;
    for (const TransactionRecord &entry : live()) {
        dates << entry.date;
    }
    EXPECT_EQ(dates.join(u' ').toStdString(), row.dates.join(u' ').toStdString());
}

// The end date is inclusive: an end on 10 June, the first date itself, is accepted and leaves that
// one entry. Picking an end and clearing it must give the same result as not picking one.
INSTANTIATE_TEST_SUITE_P(
    Cases, SeriesEnd,
    ::testing::Values(
        SeriesEndCase{"NoEnd", std::nullopt, false, std::nullopt, {"2025-06-10", "2025-07-10", "2025-08-10"}},
        SeriesEndCase{"EndsMidJuly", QDate(2025, 7, 20), false, QStringLiteral("2025-07-20"), {"2025-06-10", "2025-07-10"}},
        SeriesEndCase{"EndsOnTheFirstDate", QDate(2025, 6, 10), false, QStringLiteral("2025-06-10"), {"2025-06-10"}},
        SeriesEndCase{"EndPickedThenCleared", QDate(2025, 7, 20), true, std::nullopt, {"2025-06-10", "2025-07-10", "2025-08-10"}}),
    [](const auto &info) { return std::string(info.param.name); });

// Gets past the picker's lower limit by moving the entry afterwards: dated yesterday, it accepts
// an end on 9 June, and moving it back to 10 June leaves that end one day too early. The refusal
// then has to come from saving.
TEST_F(EntryFlows, AnEndBeforeTheEntryDateIsRefusedWithEverythingKept)
{
    auto shown = showTransactionForm(&host, context);
    ui::FormPanel *form = openRepeatingExpense();
    ASSERT_NE(form, nullptr);
    // Finds a date chip by its visible text, looking only inside the date chips because the form
    // has other choice chips, such as the no-end one. Returns null when no text matches.
    const auto dateChip = [form](const QString &text) -> ui::ChoiceChip * {
        for (auto *chip : form->findChild<EntryDateChips *>(QStringLiteral("dateChips"))->findChildren<ui::ChoiceChip *>()) {
            if (chip->text() == text) {
                return chip;
            }
        }
        return nullptr;
    };
    ASSERT_NE(dateChip(QStringLiteral("Ontem")), nullptr);
    QTest::mouseClick(dateChip(QStringLiteral("Ontem")), Qt::LeftButton);
    ui::MonthCalendar *calendar = openEndPicker(form);
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 6, 9)) << "a year after the entry's date";
    EXPECT_EQ(calendar->minimumDate(), QDate(2025, 6, 9)) << "nothing before the entry's date";
    EXPECT_EQ(calendar->maximumDate(), QDate(2100, 1, 1));
    // This is the earliest day the picker allows while the entry is dated yesterday.
    calendar->setSelectedDate(QDate(2025, 6, 9));
    answer(QStringLiteral("confirmButton"));
    ASSERT_TRUE(waitFor([&] { return endChip(form)->text() == QStringLiteral("Até 09/06/2025"); }));

    // The entry moves to today, after the chosen end: the picker opens on its first selectable day.
    QTest::mouseClick(dateChip(QStringLiteral("Hoje")), Qt::LeftButton);
    // The kept end, 9 June, is now below the minimum of 10 June, so the calendar cannot open on
    // it.
    calendar = openEndPicker(form);
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate(2025, 6, 10));
    answer(QStringLiteral("cancelButton"));
    // The picker must be gone before the chip is read, or the check could run ahead of the
    // dismissal.
    ASSERT_TRUE(waitFor([this] { return visibleChild<ui::MonthCalendar>(QStringLiteral("datePickerCalendar")) == nullptr; }));
    EXPECT_EQ(endChip(form)->text().toStdString(), "Até 09/06/2025") << "dismissing changes nothing";

    form->submit();
    ASSERT_TRUE(waitFor([&] { return !form->formError().isEmpty(); }));
    EXPECT_EQ(form->formError().toStdString(), "Não foi possível salvar: A data de término precisa ser depois da primeira ocorrência.");
    EXPECT_FALSE(shown.isReady());
    EXPECT_TRUE(live().empty());
    // A refused save leaves neither an entry nor a series without entries behind.
    EXPECT_TRUE(run(db->select<Recurrence>()).empty());
    EXPECT_EQ(form->findChild<ui::CentsField *>(QStringLiteral("amountField"))->cents(), 150000) << "what was typed stays";
    closeForm(shown);
}

// Every text of the entry form wraps inside its dialog (wide window) or sheet (narrow window).
class EntryFormWidth : public EntryFlows, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        // The window gets its width before a form opens, since the width decides between dialog
        // and sheet.
        host.resize(GetParam(), 800);
        CardFields fields;
        fields.name = QStringLiteral("Roxinho");
        fields.closingDay = 3;
        fields.dueDay = 10;
        fields.paymentAccountId = account;
        cards = container.read(app::cardsRepoProvider);
        card = run(cards->create(fields));
    }

    // The form lies inside its scroll area's viewport, and so does every text it shows.
    static bool fitsItsSurface(const ui::FormPanel *form)
    {
        // The parent is the scroll area's viewport, so its width is the room the form has without
        // scrolling sideways.
        const int room = form->parentWidget()->width();
        if (form->width() > room) {
            return false;
        }
        const auto labels = form->findChildren<QLabel *>();
        return std::all_of(labels.begin(), labels.end(), [form, room](const QLabel *label) {
            // Takes the label's right edge in the form's coordinates: a label at x 20 that is 300
            // wide ends at 320, which must not exceed the room. Hidden labels are passed over
            // because their geometry may be out of date.
            return !label->isVisible() || label->mapTo(form, QPoint(label->width(), 0)).x() <= room;
        });
    }

    std::shared_ptr<CardsRepository> cards;
    QString card;
};

// Stores an installment plan and a series first, so that the form can be tried in its editing
// modes as well as for new entries.
TEST_P(EntryFormWidth, NoModeWidensTheForm)
{
    TransactionDraft purchase = draft(QStringLiteral("Geladeira"), 300000);
    // The purchase is charged to the card, so the account that draft() filled in is removed.
    purchase.accountId.reset();
    run(cards->createPurchase(purchase, card, 3));
    const auto recurrences = container.read(app::recurrencesRepoProvider);
    run(recurrences->createWithFirst(draft(QStringLiteral("Aluguel"), 150000), RecurrenceRule{}));
    std::optional<TransactionRecord> installment;
    std::optional<TransactionRecord> occurrence;
    for (const TransactionRecord &entry : live()) {
        // The middle one of the three installments, so the edited entry has others before and
        // after it.
        if (entry.installmentNumber == 2) {
            installment = entry;
        }
        if (entry.recurrenceId) {
            occurrence = entry;
        }
    }
    ASSERT_TRUE(installment && occurrence);

    // A mode is a label for failure messages, the arguments the form opens with, and the steps
    // that bring it to the state to be measured.
    const struct {
        const char *mode;
        TransactionFormArgs args;
        std::function<void(ui::FormPanel *)> prepare;
    } modes[] = {
        {"purchase in 3 installments", {.cardId = card},
         [](ui::FormPanel *form) {
             // 10000 is 100,00. Two Down presses then take the installments from one to three, and
             // the hint's opening words confirm that the form now treats the purchase as split.
             QTest::keyClicks(form->findChild<ui::CentsField *>(QStringLiteral("amountField"))->lineEdit(), QStringLiteral("10000"));
             auto *installments = form->findChild<QWidget *>(QStringLiteral("installmentsField"));
             QTest::keyClick(installments, Qt::Key_Down);
             QTest::keyClick(installments, Qt::Key_Down);
             EXPECT_TRUE(form->findChild<ui::Label *>(QStringLiteral("invoiceHint"))->text().startsWith(QStringLiteral("1ª parcela")));
         }},
        {"repeating with an end date", {},
         [this](ui::FormPanel *form) {
             QTest::mouseClick(form->findChild<ui::SwitchTile *>(QStringLiteral("repeatSwitch"))->control(), Qt::LeftButton);
             // Choosing a date replaces the chip's placeholder with "Até 10/06/2026", so the width
             // is measured with a date on show.
             pickEndDate(form, QDate(2026, 6, 10));
         }},
        {"an installment edited", {.existing = installment}, [](ui::FormPanel *) {}},
        {"an occurrence edited", {.existing = occurrence}, [](ui::FormPanel *) {}},
    };
    for (const auto &[mode, args, prepare] : modes) {
        SCOPED_TRACE(mode);
        auto shown = showTransactionForm(&host, context, args);
        ui::FormPanel *form = openForm();
        ASSERT_NE(form, nullptr);
        prepare(form);
        // Polled because the layout may settle only after the steps in prepare; if it does not,
        // the message gives both widths.
        EXPECT_TRUE(waitFor([form] { return fitsItsSurface(form); }))
            << "form " << form->width() << " px in " << form->parentWidget()->width() << " px";
        // Closed within the loop, so the next openForm() cannot pick up this mode's form.
        closeForm(shown);
    }
}

// Names the cases by layout: 1000 is at least 840 and reads Dialog, 400 reads Sheet.
INSTANTIATE_TEST_SUITE_P(Widths, EntryFormWidth, ::testing::Values(1000, 400),
                         [](const auto &info) { return info.param >= 840 ? "Dialog" : "Sheet"; });

}  // namespace
