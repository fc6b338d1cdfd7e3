/*
 * Walks the onboarding wizard as a user would, through clicks and typed keys, and checks what
 * reaches the session at the end. WizardTest builds the page around a FakeSession that records
 * calls and can be told to fail, then finds widgets by object name or by visible text. Each step
 * replaces the widgets of the one before, so helpers look them up afresh and let the event loop
 * settle after an action. The PIN has to be typed twice, and the profile is created when the
 * account step is confirmed.
 */
#include "features/onboarding/onboarding_page.h"
#include "core/errors.h"
#include "features/onboarding/onboarding_widgets.h"
#include "shared/pin_pad/pin_pad.h"
#include "shared/ui/button.h"
#include "shared/ui/chips.h"
#include "shared/ui/drop_down.h"
#include "shared/ui/guarded_flow.h"
#include "shared/ui/icon_button.h"
#include "shared/ui/label.h"
#include "shared/ui/switch.h"
#include "shared/ui/text_field.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include <stdexcept>

namespace vorlek::features {
namespace {

// Stands in for the real session. It notes every call before it may throw, so a failed attempt is
// counted too and its data can be read.
class FakeSession : public OnboardingSession {
public:
    bool canCancelSetup() const override { return further; }
    QCoro::Task<void> createProfile(OnboardingData data) override
    {
        ++calls;
        created = data;
        fail();
        co_return;
    }
    void cancelNewProfile() override { ++cancels; }
    QCoro::Task<void> restoreProfile(BackupData backup, QString pin) override
    {
        restored.emplace_back(backup.profileName(), pin);
        fail();
        co_return;
    }

    // Raises the failure asked for: one of our errors with its text, or a library's.
    void fail() const
    {
        // The flag alone does nothing: without a text in failWith neither branch throws.
        if (failWith && fromLibrary) {
            throw std::runtime_error(failWith->toStdString());
        }
        if (failWith) {
            throw StateError(*failWith);
        }
    }

    // Makes canCancelSetup answer true, as for a profile added to existing ones.
    bool further = false;
    std::optional<QString> failWith;
    bool fromLibrary = false;
    int calls = 0;
    int cancels = 0;
    // Holds the data of the latest attempt, whether it succeeded or failed.
    std::optional<OnboardingData> created;
    std::vector<std::pair<QString, QString>> restored;
};

// processEvents by itself does not handle deferred deletes when no event loop is running, so they
// are sent by hand. Several rounds are made because handling one event can post others.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class WizardTest : public ::testing::Test {
protected:
    // Tests that need a different session set it up before calling this.
    void open()
    {
        page = std::make_unique<OnboardingPage>(OnboardingServices{session});
        page->resize(400, 800);
        page->show();
        settle();
    }

    // The widget of the step shown now: the old body lingers hidden until deleted.
    template<typename W>
    W *find(const QString &name) const
    {
        for (W *widget : page->findChildren<W *>(name)) {
            if (widget->isVisibleTo(page.get())) {
                return widget;
            }
        }
        return nullptr;
    }

    // Buttons are found by their caption, so one whose text changes, as while the profile is being
    // created, must be looked up by the new text.
    ui::Button *button(const QString &text) const
    {
        for (ui::Button *candidate : page->findChildren<ui::Button *>()) {
            if (candidate->text() == text && candidate->isVisibleTo(page.get())) {
                return candidate;
            }
        }
        return nullptr;
    }

    bool showsText(const QString &text) const
    {
        for (ui::Label *label : page->findChildren<ui::Label *>()) {
            if (label->text() == text && label->isVisibleTo(page.get())) {
                return true;
            }
        }
        return false;
    }

    // Requires the button to be enabled, since a click on a disabled one would do nothing and the
    // test would fail later for a less clear reason. An ASSERT here leaves this helper and not the
    // calling test.
    void click(const QString &text)
    {
        ui::Button *target = button(text);
        ASSERT_NE(target, nullptr) << text.toStdString();
        ASSERT_TRUE(target->isEnabled()) << text.toStdString();
        QTest::mouseClick(target, Qt::LeftButton);
        settle();
    }

    void typePin(const QString &digits)
    {
        QWidget *pad = find<QWidget>(QStringLiteral("pinPad"));
        ASSERT_NE(pad, nullptr);
        // Keys go to the focus proxy if the pad has one, because events sent straight to a widget
        // do not follow the proxy.
        QWidget *target = pad->focusProxy() != nullptr ? pad->focusProxy() : pad;
        QTest::keyClicks(target, digits);
        settle();
    }

    // Typing adds to what the field already holds, so a test that wants a fresh name clears the
    // field first. It does not settle, as no step changes.
    void typeName(const QString &name)
    {
        auto *field = find<ui::TextField>(QStringLiteral("profileNameField"));
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field->lineEdit(), name);
    }

    // Goes through the welcome, name, PIN and module steps, leaving the default modules as they
    // are, and stops at step 4 with the account form showing.
    void walkToAccount()
    {
        click(QStringLiteral("Começar"));
        typeName(QStringLiteral("Ana"));
        click(QStringLiteral("Continuar"));
        typePin(QStringLiteral("246810"));
        typePin(QStringLiteral("246810"));
        click(QStringLiteral("Continuar"));
        ASSERT_EQ(page->state().step(), 4);
    }

    // Shared with the page and declared before it, so a test can still read the session while the
    // page exists and the page is destroyed first.
    std::shared_ptr<FakeSession> session = std::make_shared<FakeSession>();
    std::unique_ptr<OnboardingPage> page;
};

TEST_F(WizardTest, WalksFromWelcomeToTheSessionWithEverythingTyped)
{
    open();
    EXPECT_TRUE(showsText(QStringLiteral("Bem-vindo ao Vorlek")));
    EXPECT_EQ(button(QStringLiteral("Cancelar")), nullptr);
    EXPECT_FALSE(find<ui::IconButton>(QStringLiteral("backButton")));
    click(QStringLiteral("Começar"));

    EXPECT_TRUE(showsText(QStringLiteral("Nome do perfil")));
    // The button stays disabled until a name is typed.
    EXPECT_FALSE(button(QStringLiteral("Continuar"))->isEnabled());
    typeName(QStringLiteral("Minha Empresa"));
    // Return in the name field moves on just as the button would.
    QTest::keyClick(find<ui::TextField>(QStringLiteral("profileNameField"))->lineEdit(), Qt::Key_Return);
    settle();

    EXPECT_TRUE(showsText(QStringLiteral("Crie seu PIN")));
    typePin(QStringLiteral("246810"));
    EXPECT_TRUE(showsText(QStringLiteral("Confirme seu PIN")));
    typePin(QStringLiteral("246810"));

    EXPECT_TRUE(showsText(QStringLiteral("O que você quer controlar?")));
    QTest::mouseClick(page->findChildren<ChoiceCard *>().at(1), Qt::LeftButton);  // savings
    click(QStringLiteral("Continuar"));

    EXPECT_TRUE(showsText(QStringLiteral("Sua primeira conta")));
    auto *balance = find<ui::TextField>(QStringLiteral("balanceField"));
    // Selecting the text first makes the typed digits replace the balance already shown.
    balance->lineEdit()->selectAll();
    // The digits fill the amount from the cents up, so 12345 reads 123,45. With the negative
    // switch turned on below, the session receives -12345 cents.
    QTest::keyClicks(balance->lineEdit(), QStringLiteral("12345"));
    EXPECT_EQ(balance->text(), QStringLiteral("123,45"));
    auto *type = find<ui::DropDown>(QStringLiteral("accountTypeField"));
    type->setFocus();
    QTest::keyClick(type, Qt::Key_Down);
    QTest::keyClick(type, Qt::Key_Down);
    QTest::keyClick(type, Qt::Key_Down);  // Carteira digital
    QTest::mouseClick(find<ui::SwitchTile>(QStringLiteral("negativeSwitch"))->control(), Qt::LeftButton);
    click(QStringLiteral("Concluir"));

    ASSERT_EQ(session->calls, 1);
    const OnboardingData &data = *session->created;
    EXPECT_EQ(data.userName, QStringLiteral("Minha Empresa"));
    EXPECT_EQ(data.pin, QStringLiteral("246810"));
    EXPECT_EQ(data.modules, QList{AppModule::goals});
    // The account name was never typed, so this is the form's default; the icon likewise follows
    // from the account type.
    EXPECT_EQ(data.accountName, QStringLiteral("Conta principal"));
    EXPECT_EQ(data.accountType, AccountType::digitalWallet);
    EXPECT_EQ(data.accountIcon, QStringLiteral("phone"));
    EXPECT_EQ(data.accountBalanceCents, -12345);
    // Success leaves the page to the route change: still busy, nothing to press twice.
    EXPECT_FALSE(button(QStringLiteral("Criando seu cofre criptografado…"))->isEnabled());
    EXPECT_FALSE(find<ui::IconButton>(QStringLiteral("backButton"))->isEnabled());
}

TEST_F(WizardTest, BlankOrLongNamesAndGoingBackKeepWhatWasTyped)
{
    open();
    click(QStringLiteral("Começar"));
    typeName(QStringLiteral("   "));
    EXPECT_FALSE(button(QStringLiteral("Continuar"))->isEnabled());
    // Return must respect the same rule as the disabled button, so three spaces leave the wizard
    // on step 1.
    QTest::keyClick(find<ui::TextField>(QStringLiteral("profileNameField"))->lineEdit(), Qt::Key_Return);
    settle();
    EXPECT_EQ(page->state().step(), 1);

    auto *field = find<ui::TextField>(QStringLiteral("profileNameField"));
    field->lineEdit()->clear();
    // Of 45 typed letters the field keeps 40, and the same 40 are there again after going back
    // from the PIN step.
    typeName(QString(45, QLatin1Char('a')));
    EXPECT_EQ(field->text().size(), 40);
    click(QStringLiteral("Continuar"));
    QTest::mouseClick(find<ui::IconButton>(QStringLiteral("backButton")), Qt::LeftButton);
    settle();
    EXPECT_EQ(find<ui::TextField>(QStringLiteral("profileNameField"))->text(), QString(40, QLatin1Char('a')));
}

TEST_F(WizardTest, MismatchRestartsThePinStepWithAnEmptyPad)
{
    open();
    click(QStringLiteral("Começar"));
    typeName(QStringLiteral("Ana"));
    click(QStringLiteral("Continuar"));
    // A PIN that is too easy is refused at once, before any confirmation is asked for.
    typePin(QStringLiteral("111111"));
    EXPECT_TRUE(showsText(QStringLiteral("Crie seu PIN")));
    EXPECT_TRUE(page->state().pinError() == QStringLiteral("PIN muito fácil. Escolha outro."));
    typePin(QStringLiteral("246810"));
    typePin(QStringLiteral("246811"));
    EXPECT_TRUE(showsText(QStringLiteral("Crie seu PIN")));
    EXPECT_TRUE(find<QWidget>(QStringLiteral("pinWarning")));
    EXPECT_TRUE(find<ui::PinPad>(QStringLiteral("pinPad"))->digits().isEmpty());
    EXPECT_TRUE(page->state().pinError() == QStringLiteral("Os PINs não conferem. Vamos começar de novo."));
    EXPECT_EQ(page->state().step(), 2);
    // The next PIN counts as a new first entry and not as another try at confirming 246810, so the
    // confirm title appears.
    typePin(QStringLiteral("135790"));
    EXPECT_TRUE(showsText(QStringLiteral("Confirme seu PIN")));
}

TEST_F(WizardTest, ThePadStaysInPlaceAndTheConfirmedPinHandsTheFocusToTheNextStep)
{
    open();
    // Qt reports a focus widget for the active window, so the focus check further down needs the
    // page to be active.
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    click(QStringLiteral("Começar"));
    typeName(QStringLiteral("Ana"));
    click(QStringLiteral("Continuar"));
    // Measures the pad's top edge in page coordinates, which lets positions be compared even if
    // the pad's parent has moved.
    const auto padTop = [this] {
        QWidget *pad = find<QWidget>(QStringLiteral("pinPad"));
        return pad == nullptr ? -1 : pad->mapTo(page.get(), QPoint(0, 0)).y();
    };
    const int createTop = padTop();
    typePin(QStringLiteral("246810"));
    ASSERT_TRUE(showsText(QStringLiteral("Confirme seu PIN")));
    EXPECT_EQ(find<QWidget>(QStringLiteral("pinWarning")), nullptr) << "the confirm phase shows no card";
    EXPECT_EQ(padTop(), createTop);
    typePin(QStringLiteral("246811"));
    EXPECT_EQ(padTop(), createTop) << "nor does the mismatch message move it";

    typePin(QStringLiteral("246810"));
    typePin(QStringLiteral("246810"));
    ASSERT_EQ(page->state().step(), 3);
    settle();
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_NE(qobject_cast<ChoiceCard *>(focused), nullptr) << focused->metaObject()->className();
    // Space presses a focused button. If the focus had gone to the back button, this would return
    // to the PIN step instead of acting on the card.
    QTest::keyClick(focused, Qt::Key_Space);
    settle();
    EXPECT_EQ(page->state().step(), 3) << "a Space must not go back";
}

TEST_F(WizardTest, ModuleChipsFollowTheCardsAndAnEmptySetIsAccepted)
{
    open();
    click(QStringLiteral("Começar"));
    typeName(QStringLiteral("Ana"));
    click(QStringLiteral("Continuar"));
    typePin(QStringLiteral("246810"));
    typePin(QStringLiteral("246810"));
    // Lists the captions of the visible, checked chips in the order they are found.
    const auto chipsOn = [this] {
        QStringList on;
        for (auto *chip : page->findChildren<ui::ChoiceChip *>()) {
            if (chip->isVisibleTo(page.get()) && chip->isChecked()) {
                on.append(chip->text());
            }
        }
        return on;
    };
    EXPECT_EQ(chipsOn(), (QStringList{"Contas a pagar", "Cartões de crédito", "Metas", "Orçamento"}));
    // The first card starts out with all four modules on, so clicking it switches all of them off.
    QTest::mouseClick(page->findChildren<ChoiceCard *>().at(0), Qt::LeftButton);
    EXPECT_TRUE(chipsOn().isEmpty());
    QTest::mouseClick(page->findChildren<ChoiceCard *>().at(1), Qt::LeftButton);
    EXPECT_EQ(chipsOn(), QStringList{"Metas"});
    // The third chip is Metas, the one the second card turned on. Switching it off empties the set
    // but leaves the card itself checked.
    QTest::mouseClick(page->findChildren<ui::ChoiceChip *>().at(2), Qt::LeftButton);
    EXPECT_TRUE(chipsOn().isEmpty());
    EXPECT_TRUE(page->findChildren<ChoiceCard *>().at(1)->isChecked());
    click(QStringLiteral("Continuar"));
    click(QStringLiteral("Concluir"));
    ASSERT_EQ(session->calls, 1);
    EXPECT_TRUE(session->created->modules.isEmpty());
}

TEST_F(WizardTest, BlankAccountNameCreatesNothingAndAFailureCanBeRetried)
{
    open();
    walkToAccount();
    auto *name = find<ui::TextField>(QStringLiteral("accountNameField"));
    // Two spaces count as blank: the error appears in the form and the session is not called.
    name->setText(QStringLiteral("  "));
    click(QStringLiteral("Concluir"));
    EXPECT_EQ(session->calls, 0);
    EXPECT_EQ(find<ui::Label>(QStringLiteral("accountError"))->text(), QStringLiteral("Dê um nome para a conta."));

    name->setText(QStringLiteral("Carteira"));
    session->failWith = QStringLiteral("disco cheio");
    click(QStringLiteral("Concluir"));
    EXPECT_EQ(session->calls, 1);
    EXPECT_EQ(find<ui::Label>(QStringLiteral("accountError"))->text(),
              QStringLiteral("Não foi possível criar seus dados: disco cheio"));
    EXPECT_TRUE(find<ui::IconButton>(QStringLiteral("backButton"))->isEnabled());
    // This time the text comes from a plain runtime_error, so the page shows the generic message
    // in its place, whereas the StateError text above was shown as it was.
    session->failWith = QStringLiteral("database or disk is full");
    session->fromLibrary = true;
    click(QStringLiteral("Concluir"));
    EXPECT_EQ(find<ui::Label>(QStringLiteral("accountError"))->text(),
              QStringLiteral("Não foi possível criar seus dados: ") + ui::genericFailureMessage())
        << "a library's English stays in the debug output";
    // fromLibrary stays set, but without a text the session no longer fails.
    session->failWith.reset();
    click(QStringLiteral("Concluir"));
    // Two failures and one success make three; the blank name never got as far as the session.
    EXPECT_EQ(session->calls, 3);
    EXPECT_EQ(session->created->accountName, QStringLiteral("Carteira"));
}

TEST_F(WizardTest, FurtherProfileOffersCancelWhichCreatesNothing)
{
    // Set before the page opens, so that the welcome step is built for a further profile, with its
    // own title and a cancel button.
    session->further = true;
    open();
    EXPECT_TRUE(showsText(QStringLiteral("Novo perfil")));
    EXPECT_NE(button(QStringLiteral("Criar perfil")), nullptr);
    click(QStringLiteral("Cancelar"));
    EXPECT_EQ(session->cancels, 1);
    EXPECT_EQ(session->calls, 0);
}

// Looks for the photo button, its caption and the remove button separately, so bringing back any
// one of them fails the test.
TEST_F(WizardTest, TheNameStepAsksOnlyForTheName)
{
    open();
    click(QStringLiteral("Começar"));
    EXPECT_NE(find<ui::TextField>(QStringLiteral("profileNameField")), nullptr);
    EXPECT_EQ(find<QWidget>(QStringLiteral("photoButton")), nullptr);
    EXPECT_FALSE(showsText(QStringLiteral("Foto do perfil")));
    EXPECT_EQ(button(QStringLiteral("Remover foto")), nullptr);
}

}  // namespace
}  // namespace vorlek::features
