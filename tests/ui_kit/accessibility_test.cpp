/*
 * Checks what a screen reader is told about the UI kit's widgets, by reading role, name,
 * description, value and state through Qt's QAccessibleInterface and by triggering its actions.
 * Many tests fetch an interface once through accessible(), change the widget and read the same
 * interface again, so the answers must come from the widget's present state. Bars, rails and
 * segmented buttons offer several choices in one widget; there the tests walk the accessible
 * children and check that pressing one emits the widget's own signal.
 */
#include "shared/pin_pad/pin_pad.h"
#include "shared/ui/accessibility.h"
#include "shared/ui/button.h"
#include "shared/ui/drop_down.h"
#include "shared/ui/form_panel.h"
#include "shared/ui/icon_button.h"
#include "shared/ui/label.h"
#include "shared/ui/list_tile.h"
#include "shared/ui/navigation.h"
#include "shared/ui/progress.h"
#include "shared/ui/segmented_button.h"
#include "shared/ui/switch.h"
#include "shared/ui/text_field.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace vorlek::ui {
namespace {

// Installs the accessibility support before the query, because Qt keeps the interface it first
// creates for an object and would go on returning a stock one. It runs on each call, so a test
// works alone or in any order. The interface stays owned by Qt and must not be deleted. The null
// check is not a fatal one because ASSERT needs a function returning void.
QAccessibleInterface *accessible(QObject *object)
{
    installAccessibility();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(iface, nullptr);
    return iface;
}

// The tests rely on these positions: the raised action sits at index 2 and is the one entry with a
// tooltip, and Mais is at index 4.
std::vector<NavigationDestination> barDestinations()
{
    return {{.label = QStringLiteral("Início")},
            {.label = QStringLiteral("Lançamentos")},
            {.label = QStringLiteral("Novo"), .raised = true, .tooltip = QStringLiteral("Novo lançamento")},
            {.label = QStringLiteral("Contas")},
            {.label = QStringLiteral("Mais")}};
}

TEST(Accessibility, FieldsAreNamedByTheirLabelsAndDescribedByTheirLine)
{
    TextField named(QStringLiteral("Nome do perfil"));
    named.setHelperText(QStringLiteral("Como você quer ser chamado"));
    QAccessibleInterface *edit = accessible(named.lineEdit());
    EXPECT_EQ(edit->role(), QAccessible::EditableText);
    EXPECT_EQ(edit->text(QAccessible::Name), QStringLiteral("Nome do perfil"));
    EXPECT_EQ(edit->text(QAccessible::Description), QStringLiteral("Como você quer ser chamado"));
    named.setErrorText(QStringLiteral("Informe o nome."));
    EXPECT_EQ(edit->text(QAccessible::Description), QStringLiteral("Informe o nome."));
    named.setLabel(QStringLiteral("Apelido"));
    EXPECT_EQ(edit->text(QAccessible::Name), QStringLiteral("Apelido"));

    TextField search;
    // Without a label the placeholder has to serve as the name, or the field would be announced
    // without one.
    search.setPlaceholder(QStringLiteral("Buscar"));
    EXPECT_EQ(accessible(search.lineEdit())->text(QAccessible::Name), QStringLiteral("Buscar"));
}

TEST(Accessibility, AnErrorLineIsAnAlertWhileItShowsAnError)
{
    TextField field(QStringLiteral("Nome"));
    Label *line = nullptr;
    field.setErrorText(QStringLiteral("Informe o nome."));
    // The line is looked up by its text while the error shows. The pointer is kept, so the checks
    // below follow one and the same label as its role changes.
    for (Label *label : field.findChildren<Label *>()) {
        if (label->text() == QStringLiteral("Informe o nome.")) {
            line = label;
        }
    }
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(accessible(line)->role(), QAccessible::AlertMessage);
    EXPECT_EQ(accessible(line)->text(QAccessible::Name), QStringLiteral("Informe o nome."));
    field.setErrorText({});
    EXPECT_EQ(accessible(line)->role(), QAccessible::StaticText);
    // No helper text has been set yet, so clearing the error leaves the description empty.
    EXPECT_TRUE(accessible(field.lineEdit())->text(QAccessible::Description).isEmpty());
    // The same line with a help text is plain text.
    field.setHelperText(QStringLiteral("Como aparece nas listas"));
    EXPECT_EQ(line->text(), QStringLiteral("Como aparece nas listas"));
    EXPECT_EQ(accessible(line)->role(), QAccessible::StaticText);
    field.setErrorText(QStringLiteral("Informe o nome."));
    EXPECT_EQ(accessible(line)->role(), QAccessible::AlertMessage);

    // A form's own line above its button.
    FormPanel form(QStringLiteral("Nova conta"), QStringLiteral("Salvar"));
    form.show();
    auto *formLine = form.findChild<QLabel *>(QStringLiteral("formError"));
    // Found before an error is set: the line is there from the start and is merely filled later.
    ASSERT_NE(formLine, nullptr);
    form.setFormError(QStringLiteral("Não foi possível salvar."));
    EXPECT_EQ(accessible(formLine)->role(), QAccessible::AlertMessage);
    EXPECT_EQ(accessible(formLine)->text(QAccessible::Name), QStringLiteral("Não foi possível salvar."));

    // The PIN pad's line under its dots.
    PinPad pad([](QString) -> QCoro::Task<void> { co_return; });
    pad.setError(QStringLiteral("PIN incorreto."));
    auto *pinLine = pad.findChild<QLabel *>(QStringLiteral("pinMessage"));
    ASSERT_NE(pinLine, nullptr);
    EXPECT_EQ(accessible(pinLine)->role(), QAccessible::AlertMessage);

    DropDown type(QStringLiteral("Tipo"));
    type.setErrorText(QStringLiteral("Escolha o tipo."));
    EXPECT_EQ(accessible(&type)->text(QAccessible::Description), QStringLiteral("Escolha o tipo."));
}

TEST(Accessibility, ControlsCarryTheirRoleNameValueAndState)
{
    DropDown account(QStringLiteral("Conta"));
    account.setItems({{QStringLiteral("Carteira"), 1}, {QStringLiteral("Poupança"), 2}});
    // Selects by the item's value, not its position: 2 belongs to Poupança, and that text, not the
    // number, is what the interface reports as the value.
    account.setCurrentValue(2);
    QAccessibleInterface *combo = accessible(&account);
    EXPECT_EQ(combo->role(), QAccessible::ComboBox);
    EXPECT_EQ(combo->text(QAccessible::Name), QStringLiteral("Conta"));
    EXPECT_EQ(combo->text(QAccessible::Value), QStringLiteral("Poupança"));
    EXPECT_TRUE(combo->state().collapsed);

    ProgressIndicator progress(ProgressIndicator::Shape::linear);
    // The share is reported as a percentage, rounded: 0.456 becomes 46, where cutting off would
    // give 45. The text and the numeric interface have to agree.
    progress.setValue(0.456);
    QAccessibleInterface *bar = accessible(&progress);
    EXPECT_EQ(bar->role(), QAccessible::ProgressBar);
    EXPECT_EQ(bar->text(QAccessible::Value), QStringLiteral("46%"));
    ASSERT_NE(bar->valueInterface(), nullptr);
    EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 46);
    EXPECT_EQ(bar->valueInterface()->maximumValue().toInt(), 100);
    // Without a value the progress is indeterminate, which is reported as busy.
    progress.setValue(std::nullopt);
    EXPECT_TRUE(bar->state().busy);

    IconButton hide(glyphs::visibility, QStringLiteral("Esconder valores"));
    QAccessibleInterface *icon = accessible(&hide);
    EXPECT_EQ(icon->role(), QAccessible::Button);
    EXPECT_EQ(icon->text(QAccessible::Name), QStringLiteral("Esconder valores"));
    // The tooltip already is the name: no description repeating it.
    EXPECT_TRUE(icon->text(QAccessible::Description).isEmpty());

    Button save(QStringLiteral("Salvar"));
    // With a text of its own the button is named by that, and the tooltip becomes the description.
    save.setToolTip(QStringLiteral("Salvar o lançamento"));
    EXPECT_EQ(accessible(&save)->text(QAccessible::Name), QStringLiteral("Salvar"));
    EXPECT_EQ(accessible(&save)->text(QAccessible::Description), QStringLiteral("Salvar o lançamento"));
}

TEST(Accessibility, ASwitchRowIsACheckBoxNamedByItsTitle)
{
    SwitchTile paid(QStringLiteral("Já pago"), QStringLiteral("Efetivado: altera o saldo."));
    // The row and the switch inside it are two accessible objects for one setting, so both must
    // give the same name and the same checked state.
    QAccessibleInterface *row = accessible(paid.tile());
    EXPECT_EQ(row->role(), QAccessible::CheckBox);
    EXPECT_EQ(row->text(QAccessible::Name), QStringLiteral("Já pago"));
    EXPECT_EQ(row->text(QAccessible::Description), QStringLiteral("Efetivado: altera o saldo."));
    EXPECT_FALSE(row->state().checked);
    paid.setChecked(true);
    EXPECT_TRUE(row->state().checked);

    QAccessibleInterface *control = accessible(paid.control());
    EXPECT_EQ(control->role(), QAccessible::CheckBox);
    EXPECT_EQ(control->text(QAccessible::Name), QStringLiteral("Já pago"));
    EXPECT_TRUE(control->state().checked);

    // The spy starts after setChecked(true), so it counts the action alone. Toggling takes the
    // state from true to false and must signal once, not once for the row and once more for the
    // switch.
    QSignalSpy toggled(&paid, &SwitchTile::toggled);
    row->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(paid.isChecked());
    EXPECT_EQ(toggled.size(), 1);
}

TEST(Accessibility, EachNavigationDestinationIsASelectableChild)
{
    NavigationBar bar;
    bar.setDestinations(barDestinations());
    // The destinations get their rectangles from the bar's size, which the position checks further
    // down read; the bar is not shown here.
    bar.resize(400, 72);
    bar.setSelectedIndex(4);
    QAccessibleInterface *nav = accessible(&bar);
    EXPECT_EQ(nav->role(), QAccessible::PageTabList);
    EXPECT_EQ(nav->text(QAccessible::Name), QStringLiteral("Navegação"));
    ASSERT_EQ(nav->childCount(), 5);

    QStringList names;
    for (int i = 0; i < nav->childCount(); ++i) {
        names << nav->child(i)->text(QAccessible::Name);
        // Assistive tools walk the tree in both directions, so child, parent and index have to
        // agree.
        EXPECT_EQ(nav->child(i)->parent(), nav);
        EXPECT_EQ(nav->indexOfChild(nav->child(i)), i);
    }
    EXPECT_EQ(names, QStringList({QStringLiteral("Início"), QStringLiteral("Lançamentos"), QStringLiteral("Novo"),
                                  QStringLiteral("Contas"), QStringLiteral("Mais")}));
    EXPECT_EQ(nav->child(0)->role(), QAccessible::PageTab);
    EXPECT_TRUE(nav->child(0)->state().selectable);
    EXPECT_FALSE(nav->child(0)->state().selected);
    EXPECT_TRUE(nav->child(4)->state().selected);
    // "Novo" is an action, never the selected destination; its tooltip adds to its name.
    EXPECT_EQ(nav->child(2)->role(), QAccessible::Button);
    EXPECT_FALSE(nav->child(2)->state().selectable);
    EXPECT_EQ(nav->child(2)->text(QAccessible::Description), QStringLiteral("Novo lançamento"));
    EXPECT_TRUE(nav->child(1)->text(QAccessible::Description).isEmpty());

    const QRect second = bar.destinationRect(1);
    // destinationRect() is in the bar's own coordinates, while accessible rectangles and childAt()
    // use screen coordinates, hence the mapping.
    EXPECT_EQ(nav->child(1)->rect(), QRect(bar.mapToGlobal(second.topLeft()), second.size()));
    const QPoint inside = bar.mapToGlobal(bar.destinationRect(3).center());
    EXPECT_EQ(nav->childAt(inside.x(), inside.y()), nav->child(3));

    QSignalSpy activated(&bar, &NavigationBase::activated);
    nav->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 1);

    // Fewer destinations: the children that went are no longer valid.
    QAccessibleInterface *last = nav->child(4);
    bar.setDestinations({{.label = QStringLiteral("Início")}});
    EXPECT_EQ(nav->childCount(), 1);
    EXPECT_FALSE(last != nullptr && QAccessible::accessibleInterface(QAccessible::uniqueId(last)) != nullptr && last->isValid());
}

TEST(Accessibility, TheFocusMarkFollowsTheSelectedDestination)
{
    NavigationBar bar;
    bar.setDestinations(barDestinations());
    bar.resize(400, 72);
    bar.show();
    QApplication::setActiveWindow(&bar);
    // Keyboard focus needs an active window, so without this wait the focused states below could
    // be false for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&bar));
    bar.setSelectedIndex(0);
    bar.setFocus();
    QAccessibleInterface *nav = accessible(&bar);
    EXPECT_TRUE(nav->child(0)->state().focused);

    // Going to "Mais" from elsewhere must not leave the keyboard mark (a grey pill) on "Início".
    bar.setSelectedIndex(4);
    EXPECT_FALSE(nav->child(0)->state().focused);
    EXPECT_TRUE(nav->child(4)->state().focused);
    EXPECT_EQ(nav->focusChild(), nav->child(4));

    // Left moves the mark from the selected index 4 to index 3.
    QTest::keyClick(&bar, Qt::Key_Left);
    EXPECT_TRUE(nav->child(3)->state().focused);
}

TEST(Accessibility, TheRailListsItsHeaderBeforeItsDestinations)
{
    NavigationRail rail;
    auto *header = new QWidget;
    auto *layout = new QVBoxLayout(header);
    layout->addWidget(new Button(QStringLiteral("Novo lançamento")));
    rail.setHeader(header);
    rail.setDestinations({{.label = QStringLiteral("Início")}, {.label = QStringLiteral("Contas")}});
    rail.resize(NavigationRail::compactWidth, 600);
    QAccessibleInterface *nav = accessible(&rail);
    ASSERT_EQ(nav->childCount(), 3);
    EXPECT_EQ(nav->child(0)->object(), header);
    // The header takes child index 0 and shifts the destinations by one: Contas, destination 1, is
    // child 2.
    EXPECT_EQ(nav->child(2)->text(QAccessible::Name), QStringLiteral("Contas"));
    EXPECT_EQ(nav->indexOfChild(nav->child(2)), 2);
}

TEST(Accessibility, SegmentsAreRadioButtons)
{
    SegmentedButton theme({{QStringLiteral("Sistema")}, {QStringLiteral("Claro")}, {QStringLiteral("Escuro")}});
    theme.resize(300, 40);
    theme.setSelected(1);
    QAccessibleInterface *group = accessible(&theme);
    ASSERT_EQ(group->childCount(), 3);
    EXPECT_EQ(group->child(1)->role(), QAccessible::RadioButton);
    EXPECT_EQ(group->child(1)->text(QAccessible::Name), QStringLiteral("Claro"));
    // The chosen segment is reported as checked, where a navigation destination is reported as
    // selected.
    EXPECT_TRUE(group->child(1)->state().checked);
    EXPECT_FALSE(group->child(2)->state().checked);
    QSignalSpy changed(&theme, &SegmentedButton::selectionChanged);
    // Pressing through the interface must act like a user's choice: the selection goes from 1 to 2
    // and one signal goes out.
    group->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(theme.selected(), 2);
    EXPECT_EQ(changed.size(), 1);
}

}  // namespace
}  // namespace vorlek::ui
