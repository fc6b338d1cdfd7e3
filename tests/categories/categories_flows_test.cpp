/*
 * Exercises the categories page and its form from the widgets down to the stored records. Tests
 * prepare data through the repositories, act by clicks, keys or direct calls on the page, and wait
 * with waitFor() because saves and list updates finish later. They then read the database again to
 * see what was really kept. Together they cover creating, editing, merging on delete, joining
 * repeated names, the row menu and the colour of the title bar button.
 */
#include "features/categories/categories_page.h"
#include "features/categories/category_form.h"
#include "shared/display/row_list_model.h"
#include "shared/display/row_list_view.h"
#include "shared/theme/theme_controller.h"
#include "shared/ui/app_bar.h"
#include "shared/ui/button.h"
#include "shared/ui/form_panel.h"
#include "shared/ui/overflow_menu.h"
#include "shared/ui/snack_bar.h"
#include "shared/ui/text_field.h"
#include "support/profile_screen_fixture.h"

#include <QImage>
#include <QLineEdit>

using namespace vorlek;
using namespace vorlek::features;
using vorlek::test::run;

namespace {

class CategoriesFlows : public test::ProfileScreenTest {
protected:
    CategoriesFlows() : test::ProfileScreenTest(QDate(2025, 6, 10)) {}
    std::shared_ptr<CategoriesRepository> repository() { return container.read(app::categoriesRepoProvider); }

    // Deleting only marks a category, and its row stays in the table. Rows with a deletion time
    // are dropped here, so that a removed category counts as gone.
    QList<Category> stored()
    {
        const auto all = run(db->select<Category>());
        QList<Category> live;
        for (const Category &c : all) {
            if (!c.deletedAt) {
                live.append(c);
            }
        }
        return live;
    }
    // Compares the exact spelling, accents and case included, so it can tell which of two similar
    // names survived. Returns nullopt when no live category has the name.
    std::optional<Category> named(const QString &name)
    {
        for (const Category &c : stored()) {
            if (c.name == name) {
                return c;
            }
        }
        return std::nullopt;
    }
    // Stores directly through the repository, without the form and its checks, which lets a test
    // create names with stray blanks. Returns the new id.
    QString add(const QString &name, CategoryKind kind = CategoryKind::expense)
    {
        return run(repository()->create({.color = 0xFF78909C, .icon = QStringLiteral("other"), .name = name}, kind));
    }
    // Gives null when no such child exists. Tests use this both to wait for a widget to appear and
    // to wait until it is gone.
    template<typename W>
    W *find(const QString &name)
    {
        return host.findChild<W *>(name);
    }
    QString message() { return ui::SnackBarHost::of(&host)->text(); }
};

TEST_F(CategoriesFlows, FormRefusesABlankNameAndStoresATrimmedOneOnceWithTheDefaults)
{
    // Later counts are compared with this one, so the test does not depend on how many categories
    // the profile begins with.
    const auto before = stored().size();
    auto shown = showCategoryForm(&host, context, CategoryKind::income);
    auto *form = find<ui::FormPanel>(QStringLiteral("categoryForm"));
    ASSERT_NE(form, nullptr);
    auto *name = find<ui::TextField>(QStringLiteral("categoryName"));
    // Three blanks are not empty as typed, only once trimmed, so this shows that the check looks
    // at the trimmed name.
    QTest::keyClicks(name->lineEdit(), QStringLiteral("   "));
    QTest::keyClick(name->lineEdit(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(name->errorText(), QStringLiteral("Dê um nome para a categoria."));
    EXPECT_EQ(stored().size(), before);

    name->lineEdit()->setText(QStringLiteral("  Freelas  "));
    // Enter and two quick clicks while the first save runs: one category.
    QTest::keyClick(name->lineEdit(), Qt::Key_Return);
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return shown.isReady(); }));
    // A second accepted save would give before + 2 here.
    EXPECT_EQ(stored().size(), before + 1);
    // Looking up the name without its blanks proves the trimming, since named() matches exactly.
    const auto created = named(QStringLiteral("Freelas"));
    ASSERT_TRUE(created.has_value());
    EXPECT_EQ(created->kind, CategoryKind::income);
    EXPECT_EQ(created->icon, QStringLiteral("other"));
    EXPECT_EQ(created->color, 0xFF1E88E5u);
}

TEST_F(CategoriesFlows, EditingKeepsTheKind)
{
    const QString id = add(QStringLiteral("Bônus"), CategoryKind::income);
    // Passing an existing category turns the form into an editor for it, which the button text
    // confirms.
    auto shown = showCategoryForm(&host, context, CategoryKind::income, named(QStringLiteral("Bônus")));
    auto *form = find<ui::FormPanel>(QStringLiteral("categoryForm"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->submitButton()->text(), QStringLiteral("Salvar"));
    find<ui::TextField>(QStringLiteral("categoryName"))->lineEdit()->setText(QStringLiteral("Prêmios"));
    form->submit();
    ASSERT_TRUE(waitFor([&] { return shown.isReady(); }));
    const auto edited = named(QStringLiteral("Prêmios"));
    ASSERT_TRUE(edited.has_value());
    // The same id under the new name means the record was changed in place, not replaced by a new
    // one.
    EXPECT_EQ(edited->id, id);
    EXPECT_EQ(edited->kind, CategoryKind::income);
}

TEST_F(CategoriesFlows, DeletingACategoryInUseMergesItsEntriesIntoTheChosenOne)
{
    const QString from = add(QStringLiteral("Feira"));
    const QString into = add(QStringLiteral("Hortifrúti"));
    const QString account = run(container.read(app::accountsRepoProvider)
                                    ->create({.color = 0xFF00796B, .icon = QStringLiteral("bank"), .name = QStringLiteral("Conta")}));
    TransactionDraft draft;
    draft.amountCents = 1200;
    draft.date = QStringLiteral("2025-06-09");
    draft.accountId = account;
    draft.categoryId = from;
    draft.description = QStringLiteral("Feira de domingo");
    // This entry makes the category used, so deleting it has to ask for a target first.
    const QString entry = addEntry(draft);

    auto *categories = show(new CategoriesPage(context));
    ASSERT_TRUE(waitFor([&] { return categories->list()->model()->rowCount() > 0; }));
    // Does not delete at once: the sheet with the possible targets opens, and the deletion waits
    // for a choice.
    categories->deleteCategory(from);
    ASSERT_TRUE(waitFor([&] { return find<ui::RowListView>(QStringLiteral("mergeTargets")) != nullptr; }));
    auto *targets = find<ui::RowListView>(QStringLiteral("mergeTargets"));
    // rowOf() is negative for an id that is not listed, so the assertion below proves that the
    // target is really offered before it is chosen.
    const int row = static_cast<ui::RowListModel *>(targets->model())->rowOf(into);
    ASSERT_GE(row, 0);
    // Sends the list's own signal in place of a click, so the choice does not depend on where the
    // row is drawn.
    emit targets->rowActivated(into);
    // The deletion and the message are awaited separately, because the record can be gone before
    // the snack bar shows its text.
    ASSERT_TRUE(waitFor([&] { return !named(QStringLiteral("Feira")).has_value(); }));
    ASSERT_TRUE(waitFor([&] { return !message().isEmpty(); }));
    EXPECT_EQ(message(), QStringLiteral("\"Feira\" excluída. Os registros foram para \"Hortifrúti\"."));
    const auto moved = run(db->select<TransactionRecord>());
    // One entry with its old id and the new category: it was moved, neither copied nor lost.
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved.front().id, entry);
    EXPECT_EQ(moved.front().categoryId, into);
}

TEST_F(CategoriesFlows, TheOnlyCategoryOfItsKindInUseCanOnlyBeCancelled)
{
    // Clears the income categories the profile already has, so that the one added next has no
    // other of its kind to merge into.
    for (const Category &c : stored()) {
        if (c.kind == CategoryKind::income) {
            run(repository()->remove(c.id));
        }
    }
    const QString only = add(QStringLiteral("Salário"), CategoryKind::income);
    const QString account = run(container.read(app::accountsRepoProvider)
                                    ->create({.color = 0xFF00796B, .icon = QStringLiteral("bank"), .name = QStringLiteral("Conta")}));
    TransactionDraft draft;
    draft.type = TransactionType::income;
    draft.amountCents = 500000;
    draft.date = QStringLiteral("2025-06-05");
    draft.accountId = account;
    draft.categoryId = only;
    draft.description = QStringLiteral("Salário");
    addEntry(draft);

    auto *categories = show(new CategoriesPage(context));
    ASSERT_TRUE(waitFor([&] { return categories->list()->model()->rowCount() > 0; }));
    categories->deleteCategory(only);
    ASSERT_TRUE(waitFor([&] { return find<QWidget>(QStringLiteral("mergeSheet")) != nullptr; }));
    // The sheet is open but holds no list of targets, which leaves cancelling as the way out.
    EXPECT_EQ(find<ui::RowListView>(QStringLiteral("mergeTargets")), nullptr);
    QTest::mouseClick(find<ui::Button>(QStringLiteral("mergeCancel")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return find<QWidget>(QStringLiteral("mergeSheet")) == nullptr; }));
    EXPECT_TRUE(named(QStringLiteral("Salário")).has_value());
}

TEST_F(CategoriesFlows, RepeatedNamesAreJoinedFromTheTitleBar)
{
    add(QStringLiteral("Quitanda Zé"));
    // Gives the second category a later creation time. Without it the two could tie, and which one
    // is the oldest would be undefined.
    clock->advanceMicroseconds(1000);
    add(QStringLiteral("  quitanda  ze "));
    auto *categories = show(new CategoriesPage(context));
    auto *button = find<ui::Button>(QStringLiteral("removeDuplicatesButton"));
    // The button exists before it is needed and is merely hidden, so the test waits for visibility
    // and not for the widget.
    ASSERT_TRUE(waitFor([&] { return button->isVisible(); }));
    // The number counts what will be removed, not the members of the group: two equal names leave
    // one, so it says 1.
    EXPECT_EQ(button->text(), QStringLiteral("Remover repetidas (1)"));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return find<ui::Button>(QStringLiteral("confirmButton")) != nullptr; }));
    EXPECT_EQ(find<ui::Button>(QStringLiteral("confirmButton"))->text(), QStringLiteral("Juntar repetidas"));
    QTest::mouseClick(find<ui::Button>(QStringLiteral("confirmButton")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return message() == QStringLiteral("Pronto: 1 repetida removida."); })) << message().toStdString();
    ASSERT_TRUE(waitFor([&] { return !button->isVisible(); }));
    const QList<Category> all = stored();
    // Counts by normalised name, because either spelling would count as the survivor. The check on
    // the exact name below then tells which one it was.
    const auto left = std::count_if(all.begin(), all.end(), [](const Category &c) {
        return CategoriesRepository::normalizeName(c.name) == QStringLiteral("quitanda ze");
    });
    EXPECT_EQ(left, 1);
    EXPECT_TRUE(named(QStringLiteral("Quitanda Zé")).has_value()) << "the oldest stays";
    EXPECT_EQ(categories->currentKind(), CategoryKind::expense);
}

// The menu open over the list, once it shows.
ui::OverflowMenu *openMenu(QWidget *list)
{
    // Menus that are closed may still be children of the list, so a match by type alone could
    // return a stale one. Null means that none is showing.
    for (auto *menu : list->findChildren<ui::OverflowMenu *>()) {
        if (menu->isVisible()) {
            return menu;
        }
    }
    return nullptr;
}

// Finds an action by its exact text and returns null when the menu lacks it, so a test can check
// the wording and the presence together.
QAction *item(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

TEST_F(CategoriesFlows, EachRowsMoreButtonOpensItsMenuWithoutOpeningTheRow)
{
    const QString id = add(QStringLiteral("Feira"));
    auto *categories = show(new CategoriesPage(context));
    CategoryList *list = categories->list();
    ASSERT_TRUE(waitFor([&] { return static_cast<ui::RowListModel *>(list->model())->rowOf(id) >= 0; }));
    const QModelIndex row = list->model()->index(static_cast<ui::RowListModel *>(list->model())->rowOf(id), 0);
    // The row must be scrolled into view first, as the button's rectangle is taken from where the
    // row is currently drawn.
    list->scrollTo(row);
    const QRect button = list->menuButtonRect(row);
    ASSERT_FALSE(button.isEmpty());
    EXPECT_TRUE(list->visualRect(row).contains(button)) << "on the row itself, at its end";

    // An item view receives its mouse events on the viewport, and the rectangle is in the
    // viewport's coordinates, so the click goes there and not to the list.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, button.center());
    ui::OverflowMenu *menu = nullptr;
    ASSERT_TRUE(waitFor([&] { return (menu = openMenu(list)) != nullptr; }));
    EXPECT_EQ(find<ui::FormPanel>(QStringLiteral("categoryForm")), nullptr) << "the row's form stays closed";
    ASSERT_NE(item(menu, QStringLiteral("Excluir")), nullptr);
    item(menu, QStringLiteral("Arquivar"))->trigger();
    // Triggering an action from code does not close the menu as a click would, so it is closed by
    // hand.
    menu->close();
    auto *model = static_cast<ui::RowListModel *>(list->model());
    // Looks the row up anew on each try, because archiving can move it and the list can be rebuilt
    // meanwhile.
    ASSERT_TRUE(waitFor([&] { return model->rowOf(id) >= 0 && model->rows().at(model->rowOf(id)).subtitle == QStringLiteral("Arquivada"); }));
    EXPECT_TRUE(named(QStringLiteral("Feira"))->archived);

    // From the keyboard, the current row's menu key opens the same menu.
    ASSERT_TRUE(waitFor([&] { return openMenu(list) == nullptr; }));
    // Built afresh from the id: the earlier index may point to another row now that the category
    // is archived.
    const QModelIndex moved = model->index(model->rowOf(id), 0);
    list->setCurrentIndex(moved);
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(waitFor([&] { return (menu = openMenu(list)) != nullptr; }));
    // The archived row offers the way back where the active one offered to archive.
    EXPECT_NE(item(menu, QStringLiteral("Reativar")), nullptr);
    menu->close();
}

// How many pixels of `area` of the widget's picture are within a small distance of `color`.
int pixelsNear(QWidget *widget, const QRect &area, const QColor &color)
{
    const QImage picture = widget->grab(area).toImage();
    int near = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            const int distance = std::abs(pixel.red() - color.red()) + std::abs(pixel.green() - color.green())
                                 + std::abs(pixel.blue() - color.blue());
            near += distance < 60 ? 1 : 0;
        }
    }
    return near;
}

TEST_F(CategoriesFlows, TheTitleBarButtonIsWrittenInTheHeadersTextColour)
{
    ui::ThemeController theme(ui::Brightness::light);
    theme.attach(&host);
    // Two names that differ only in case form a repeated pair, which is what makes the button
    // appear.
    add(QStringLiteral("Feira"));
    add(QStringLiteral("feira"));
    auto *categories = show(new CategoriesPage(context));
    auto *button = find<ui::Button>(QStringLiteral("removeDuplicatesButton"));
    ASSERT_TRUE(waitFor([&] { return button->isVisible(); }));
    ui::AppBar *bar = categories->appBar();
    // The button's place is converted to the bar's coordinates because the picture is taken of the
    // bar, so the header band behind the label is in it too.
    const QRect area(button->mapTo(bar, QPoint(0, 0)), button->size());
    for (const auto preference : {ui::ThemePreference::light, ui::ThemePreference::dark}) {
        theme.setPreference(preference);
        // Jumps to the final colours. A picture taken during the change of theme would hold
        // blended ones and miss the target.
        theme.finishAnimation();
        // The label's strokes, on the header band whose own colour the primary one can be.
        EXPECT_GT(pixelsNear(bar, area, theme.theme().finance.onHeader), 40);
    }
}

}  // namespace
