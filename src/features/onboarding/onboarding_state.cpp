/*
 * Holds the wizard's answers and the rules for moving through steps 0 to 4, without touching
 * widgets. In the normal course the PIN step is left by a confirmed PIN, and beginFinish then
 * turns the answers into the record for the session. A restore jumps from step 0 to step 2 and
 * ends with beginRestore. Both endings set the busy flag, which the matching failure method clears
 * while keeping what a retry needs.
 */
#include "features/onboarding/onboarding_state.h"

#include "core/crypto/secret_bytes.h"
#include "core/money.h"
#include "shared/icons/glyph.h"

#include <QRegularExpression>

#include <algorithm>

namespace vorlek::features {

const std::array<UsageProfileInfo, 3> &usageProfiles()
{
    static const std::array<UsageProfileInfo, 3> profiles{{
        {UsageProfile::spending, "Só meus gastos e receitas", "Lançamentos, categorias e relatórios.",
         ui::glyphs::receiptLong, {}},
        {UsageProfile::savings, "Meus saldos e reservas", "Contas, reservas e metas de economia.",
         ui::glyphs::savings, {AppModule::goals}},
        {UsageProfile::everything, "Tudo", "Contas a pagar, cartões, metas e orçamento.",
         ui::glyphs::dashboard, {AppModule::bills, AppModule::cards, AppModule::goals, AppModule::budget}},
    }};
    return profiles;
}

// Uses the enumerator's value as an index, so the table must list its entries in the order
// UsageProfile declares them: savings is 1 and finds the second entry.
const UsageProfileInfo &usageProfileInfo(UsageProfile value)
{
    return usageProfiles().at(static_cast<std::size_t>(value));
}

bool isTooEasyPin(const QString &pin)
{
    // One captured digit followed by five repeats of it, so 777777 matches and 777778 does not.
    static const QRegularExpression repeated(QStringLiteral("^(\\d)\\1{5}$"));
    return repeated.match(pin).hasMatch() || pin == QLatin1String("123456") || pin == QLatin1String("654321");
}

QString accountIconFor(AccountType type)
{
    switch (type) {
    case AccountType::checking: return QStringLiteral("bank");
    case AccountType::savings: return QStringLiteral("savings");
    case AccountType::cash: return QStringLiteral("cash");
    case AccountType::digitalWallet: return QStringLiteral("phone");
    case AccountType::investment: return QStringLiteral("invest");
    }
    // Reached only by a value outside the cases above.
    return QStringLiteral("bank");
}

void OnboardingState::next()
{
    _step = std::min(_step + 1, lastStep);
}

OnboardingState::~OnboardingState()
{
    forget(_firstPin);
    forget(_confirmedPin);
}

// The wipe has to come first: reset() alone would release the string without clearing its
// characters.
void OnboardingState::forget(std::optional<QString> &pin)
{
    if (pin) {
        crypto::wipe(*pin);
    }
    pin.reset();
}

void OnboardingState::back()
{
    // Leaving the PIN step backwards drops both PINs, so a return to it starts with a new first
    // PIN. In restore mode the name step was never shown, so the way back leads straight to step
    // 0, and the backup goes together with its link.
    if (_step == 2) {
        forget(_firstPin);
        forget(_confirmedPin);
        _pinError.reset();
        if (_restoreData) {
            _restoreData.reset();
            _syncLink.reset();
            _step = 0;
            return;
        }
    }
    _step = std::max(_step - 1, 0);
}

void OnboardingState::startRestore(BackupData data, std::optional<SyncLink> link)
{
    _restoreData = std::move(data);
    _syncLink = std::move(link);
    _step = 2;
}

bool OnboardingState::beginRestore()
{
    // A backup alone is not enough; the PIN must have been confirmed as well.
    if (!_restoreData || !_confirmedPin) {
        return false;
    }
    _busy = true;
    _pinError.reset();
    return true;
}

void OnboardingState::restoreFailed(const QString &reason)
{
    _busy = false;
    // Without a first PIN, submitPin treats the next entry as a new choice.
    forget(_firstPin);
    forget(_confirmedPin);
    _pinError = QStringLiteral("Não foi possível restaurar: ") + reason;
}

// Whether a first PIN is held decides the phase. Only that first entry is tested for being too
// easy, because a confirmation has to equal it anyway.
OnboardingState::PinOutcome OnboardingState::submitPin(const QString &digits)
{
    if (!_firstPin) {
        if (isTooEasyPin(digits)) {
            _pinError = QStringLiteral("PIN muito fácil. Escolha outro.");
            return PinOutcome::tooEasy;
        }
        _firstPin = digits;
        _pinError.reset();
        return PinOutcome::firstAccepted;
    }
    if (digits != *_firstPin) {
        forget(_firstPin);
        _pinError = QStringLiteral("Os PINs não conferem. Vamos começar de novo.");
        return PinOutcome::mismatch;
    }
    _confirmedPin = digits;
    _pinError.reset();
    // In restore mode the step stays at 2, as the modules and account come from the backup.
    if (!_restoreData) {
        _step = 3;
    }
    return PinOutcome::confirmed;
}

void OnboardingState::chooseUsage(UsageProfile usage)
{
    _usage = usage;
    // Replaces the whole list, so modules switched one by one before this are lost.
    _modules = usageProfileInfo(usage).modules;
}

void OnboardingState::setModule(AppModule module, bool on)
{
    // Removing first keeps each module in the list at most once, even when it is turned on twice.
    _modules.removeAll(module);
    if (on) {
        _modules.append(module);
    }
}

QList<AppModule> OnboardingState::modules() const
{
    QList<AppModule> ordered;
    for (const auto &entry : EnumInfo<AppModule>::entries) {
        if (_modules.contains(entry.value)) {
            ordered.append(entry.value);
        }
    }
    return ordered;
}

qint64 OnboardingState::balanceCents() const
{
    // The sign is kept apart from the text: a parsed 1050 with the negative flag set gives -1050.
    const qint64 cents = parseCents(_balanceText);
    return _negative ? -cents : cents;
}

std::optional<OnboardingData> OnboardingState::beginFinish()
{
    // Trimmed before the check, so a name made only of spaces is refused and the busy flag stays
    // off.
    const QString accountName = _accountName.trimmed();
    if (accountName.isEmpty()) {
        _accountError = QStringLiteral("Dê um nome para a conta.");
        return std::nullopt;
    }
    _busy = true;
    _accountError.reset();
    return OnboardingData{
        .userName = _profileName.trimmed(),
        .pin = _confirmedPin.value_or(QString()),
        .modules = modules(),
        .accountName = accountName,
        .accountType = _accountType,
        .accountColor = firstAccountColor,
        .accountIcon = accountIconFor(_accountType),
        .accountBalanceCents = balanceCents(),
    };
}

void OnboardingState::finishFailed(const QString &reason)
{
    _busy = false;
    _accountError = QStringLiteral("Não foi possível criar seus dados: ") + reason;
}

}  // namespace vorlek::features
