/*
 * Fills a database with a generated household and prints, as one JSON line, how many rows of each
 * kind were made. The presence of the profile option picks the route: a bare database file opened
 * with a given key, or a new profile created through the onboarding state and a session. Both
 * routes fix the clock at noon of the chosen day and hand the seed, that day and the target number
 * of transactions to the same generator. The profile route checks the name and PIN first, then
 * starts the session, completes onboarding, generates, and locks.
 */
#include "commands.h"

#include "app/session/session_controller.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/errors.h"
#include "data/database/profile_file.h"
#include "data/vault/native_vault.h"
#include "data/vault/profile_registry.h"
#include "features/onboarding/onboarding_state.h"
#include "household_generator.h"
#include "platform/sealed_file_store.h"
#include "platform/user_app_support_folder.h"

#include <QRegularExpression>
#include <QTextStream>

#include <nlohmann/json.hpp>

namespace vorlek::dev {

namespace {

// Without the option the day is the current one, so runs that must be repeatable have to pass it
// along with the seed.
QDate todayOf(const Options &options)
{
    const auto given = options.find(QStringLiteral("today"));
    return given == options.end() ? SystemClock().today() : parseIsoDate(given->second);
}

std::shared_ptr<const Clock> noonOf(QDate today)
{
    return std::make_shared<FixedClock>(DateTime::fromLocal(today, QTime(12, 0)));
}

// The line is taken by value and the counts are appended to it, so keys the caller has already set
// come first: the profile route prints id and path before the counts.
void printCounts(const HouseholdCounts &made, nlohmann::ordered_json line = nlohmann::ordered_json::object())
{
    line["transactions"] = made.transactions;
    line["accounts"] = made.accounts;
    line["cards"] = made.cards;
    line["categories"] = made.categories;
    line["series"] = made.series;
    QTextStream(stdout) << QString::fromStdString(line.dump()) << Qt::endl;
}

// A bare profile file and its key: nothing outside the file is written.
QCoro::Task<int> generateIntoFile(Options options)
{
    const QString path = requiredOption(options, QStringLiteral("db"));
    QByteArray key = requiredOption(options, QStringLiteral("hexkey")).toLatin1();
    const quint64 seed = requiredOption(options, QStringLiteral("seed")).toULongLong();
    const qint64 target = requiredOption(options, QStringLiteral("transactions")).toLongLong();
    const QDate today = todayOf(options);

    auto opening = openProfileDatabase(path, std::move(key), noonOf(today));
    auto db = co_await std::move(opening);
    auto generated = generateHousehold(*db, seed, today, target);
    const HouseholdCounts made = co_await std::move(generated);
    auto closing = db->close();
    co_await std::move(closing);
    printCounts(made);
    co_return 0;
}

// The wizard's own state takes the name and the PIN, so the profile is refused or made by the
// same rules as one a person creates.
app::OnboardingData wizardData(const QString &name, const QString &pin)
{
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
    // Checked before the wizard sees the PIN, so "12345" and "12345a" end here with a message
    // about the length.
    if (!sixDigits.match(pin).hasMatch()) {
        throw ArgumentError(QStringLiteral("O PIN deve ter 6 dígitos."));
    }
    features::OnboardingState wizard;
    wizard.setProfileName(name);
    if (!wizard.canLeaveName()) {
        throw ArgumentError(QStringLiteral("Dê um nome para o perfil."));
    }
    // The same PIN is submitted twice, standing in for a person who types it and repeats it. If
    // either round finds it too easy, the wizard's own error text becomes the message of the
    // exception.
    for (int typed = 0; typed < 2; ++typed) {
        if (wizard.submitPin(pin) == features::OnboardingState::PinOutcome::tooEasy) {
            throw ArgumentError(wizard.pinError().value_or(QString()));
        }
    }
    // An empty result means the wizard refused to finish, and its account error then says why.
    std::optional<app::OnboardingData> data = wizard.beginFinish();
    if (!data) {
        throw ArgumentError(wizard.accountError().value_or(QString()));
    }
    return std::move(*data);
}

// A profile the program lists and opens with the PIN: created by the session as the first-run
// wizard creates one, in the user's data folder (XDG_DATA_HOME), its key in the system's
// protected store; then filled and locked again.
QCoro::Task<int> generateProfile(Options options)
{
    const QString name = requiredOption(options, QStringLiteral("profile"));
    // Runs before the folder, store and session exist, so a refused name or PIN leaves no
    // half-made profile behind.
    app::OnboardingData data = wizardData(name, requiredOption(options, QStringLiteral("pin")));
    const auto seedOption = options.find(QStringLiteral("seed"));
    // The seed is optional here and falls back to 1, while the bare-file route requires it.
    const quint64 seed = seedOption == options.end() ? 1 : seedOption->second.toULongLong();
    const qint64 target = requiredOption(options, QStringLiteral("transactions")).toLongLong();
    const QDate today = todayOf(options);

    std::shared_ptr<const AppSupportFolder> folder = std::make_shared<UserAppSupportFolder>();
    const VaultContext context{createPlatformProtectedStore(folder), folder, noonOf(today)};
    app::SessionServices services;
    // The context is captured by copy, so the callback stays valid inside the session; vaults and
    // registry thus share one store, folder and clock.
    services.createVault = [context](const QString &id) { return std::shared_ptr<Vault>(createPlatformVault(id, context)); };
    services.registry = std::shared_ptr<ProfileRegistry>(createPlatformRegistry(context));
    services.clock = context.clock;
    app::SessionController session(std::move(services));
    // The session is initialised before onboarding creates the profile in it.
    co_await session.init();
    co_await session.completeOnboarding(std::move(data));

    // Read while the new profile is still the selected one, before the session is locked.
    const QString id = session.state().selectedId.value_or(QString());
    HouseholdCounts made;
    {
        const std::shared_ptr<AppDatabase> db = session.database();
        auto generated = generateHousehold(*db, seed, today, target);
        made = co_await std::move(generated);
    }
    co_await session.lock();

    nlohmann::ordered_json line;
    line["id"] = id.toStdString();
    // This vault object is built just to ask for the path of the profile's database file.
    line["path"] = NativeVault(id, context).dbFile().toStdString();
    printCounts(made, std::move(line));
    co_return 0;
}

QCoro::Task<int> generateCommand(Options options)
{
    // If both profile and db are given, the profile route wins and db is not read.
    if (options.contains(QStringLiteral("profile"))) {
        co_return co_await generateProfile(std::move(options));
    }
    co_return co_await generateIntoFile(std::move(options));
}

}  // namespace

void registerFinanceCommands(CommandTable &table)
{
    table[QStringLiteral("generate")] = {QStringLiteral("generate (--db FILE --hexkey HEX --seed S | --profile NAME --pin PIN "
                                                        "[--seed S]) --transactions N [--today YYYY-MM-DD]"),
        generateCommand};
}

}  // namespace vorlek::dev
