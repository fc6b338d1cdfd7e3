#include "commands.h"

#include "core/clock.h"
#include "core/dates.h"
#include "data/database/profile_file.h"
#include "household_generator.h"

#include <QTextStream>

#include <nlohmann/json.hpp>

namespace vorlek::dev {

namespace {

QCoro::Task<int> generateCommand(Options options)
{
    const QString path = requiredOption(options, QStringLiteral("db"));
    QByteArray key = requiredOption(options, QStringLiteral("hexkey")).toLatin1();
    const quint64 seed = requiredOption(options, QStringLiteral("seed")).toULongLong();
    const qint64 target = requiredOption(options, QStringLiteral("transactions")).toLongLong();
    const auto todayOption = options.find(QStringLiteral("today"));
    const QDate today = todayOption == options.end() ? SystemClock().today() : parseIsoDate(todayOption->second);
    auto clock = std::make_shared<FixedClock>(DateTime::fromLocal(today, QTime(12, 0)));

    auto opening = openProfileDatabase(path, std::move(key), clock);
    auto db = co_await std::move(opening);
    auto generated = generateHousehold(*db, seed, today, target);
    const HouseholdCounts made = co_await std::move(generated);

    nlohmann::ordered_json counts;
    counts["transactions"] = made.transactions;
    counts["accounts"] = made.accounts;
    counts["cards"] = made.cards;
    counts["categories"] = made.categories;
    counts["series"] = made.series;
    auto closing = db->close();
    co_await std::move(closing);
    QTextStream(stdout) << QString::fromStdString(counts.dump()) << Qt::endl;
    co_return 0;
}

}  // namespace

void registerFinanceCommands(CommandTable &table)
{
    table[QStringLiteral("generate")] = {
        QStringLiteral("generate --db FILE --hexkey HEX --seed S --transactions N [--today YYYY-MM-DD]"), generateCommand};
}

}  // namespace vorlek::dev
