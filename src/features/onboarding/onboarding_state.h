#pragma once

#include "data/backup/backup_data.h"
#include "data/sync/sync_link.h"
#include "features/onboarding/onboarding_session.h"
#include "shared/icons/glyph.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace vorlek::features {

// How the user means to use the app; each choice stands for a fixed set of modules.
enum class UsageProfile { spending, savings, everything };

struct UsageProfileInfo {
    UsageProfile value;
    const char *title;
    const char *description;
    ui::Glyph glyph;
    QList<AppModule> modules;
};

const std::array<UsageProfileInfo, 3> &usageProfiles();
const UsageProfileInfo &usageProfileInfo(UsageProfile value);

// Six equal digits, "123456" and "654321" are too easy to guess.
bool isTooEasyPin(const QString &pin);
QString accountIconFor(AccountType type);

inline constexpr int lastStep = 4;
inline constexpr int profileNameMaxLength = 40;
inline constexpr int accountNameMaxLength = 60;
inline constexpr quint32 firstAccountColor = 0xFF00796B;

// Everything the wizard has gathered, and the rules that move it between steps. Knows nothing
// of widgets, so each rule is checked on its own.
class OnboardingState {
public:
    enum class PinOutcome { tooEasy, firstAccepted, confirmed, mismatch };

    OnboardingState() = default;
    OnboardingState(const OnboardingState &) = default;
    OnboardingState &operator=(const OnboardingState &) = default;
    // Wipes the PINs it still holds.
    ~OnboardingState();

    int step() const { return _step; }
    void next();
    void back();

    const QString &profileName() const { return _profileName; }
    void setProfileName(const QString &name) { _profileName = name; }
    bool canLeaveName() const { return !_profileName.trimmed().isEmpty(); }

    bool isConfirmingPin() const { return _firstPin.has_value(); }
    const std::optional<QString> &confirmedPin() const { return _confirmedPin; }
    const std::optional<QString> &pinError() const { return _pinError; }
    // Takes six typed digits in the phase the PIN step is in; a confirmation moves on to step 3.
    PinOutcome submitPin(const QString &digits);

    UsageProfile usageProfile() const { return _usage; }
    void chooseUsage(UsageProfile usage);
    bool hasModule(AppModule module) const { return _modules.contains(module); }
    void setModule(AppModule module, bool on);
    // In the order of the enumeration, whatever order they were turned on in.
    QList<AppModule> modules() const;

    const QString &accountName() const { return _accountName; }
    void setAccountName(const QString &name) { _accountName = name; }
    const QString &balanceText() const { return _balanceText; }
    void setBalanceText(const QString &text) { _balanceText = text; }
    AccountType accountType() const { return _accountType; }
    void setAccountType(AccountType type) { _accountType = type; }
    bool negativeBalance() const { return _negative; }
    void setNegativeBalance(bool negative) { _negative = negative; }
    qint64 balanceCents() const;

    bool isBusy() const { return _busy; }
    const std::optional<QString> &accountError() const { return _accountError; }
    // Checks the account name; none sets the account error. Otherwise turns busy and gives what
    // the session needs.
    std::optional<OnboardingData> beginFinish();
    void finishFailed(const QString &reason);

    // Restore mode: the wizard holds a decrypted backup and goes from the welcome step straight
    // to the PIN step; a confirmed PIN then finishes with the restore instead of step 3.
    bool isRestoring() const { return _restoreData.has_value(); }
    const std::optional<BackupData> &restoreData() const { return _restoreData; }
    // The link of the cloud copy the data came from, when they came from the cloud.
    const std::optional<SyncLink> &syncLink() const { return _syncLink; }
    void startRestore(BackupData data, std::optional<SyncLink> link = std::nullopt);
    // Turns busy for the restore with the confirmed PIN; none outside restore mode.
    bool beginRestore();
    // Back to the create phase with the data still held, so the user can try another PIN.
    void restoreFailed(const QString &reason);

private:
    static void forget(std::optional<QString> &pin);

    int _step = 0;
    QString _profileName;
    std::optional<QString> _firstPin;
    std::optional<QString> _confirmedPin;
    std::optional<QString> _pinError;
    UsageProfile _usage = UsageProfile::everything;
    QList<AppModule> _modules = usageProfileInfo(UsageProfile::everything).modules;
    QString _accountName = QStringLiteral("Conta principal");
    QString _balanceText = QStringLiteral("0,00");
    AccountType _accountType = AccountType::checking;
    bool _negative = false;
    bool _busy = false;
    std::optional<QString> _accountError;
    std::optional<BackupData> _restoreData;
    std::optional<SyncLink> _syncLink;
};

}  // namespace vorlek::features
