#pragma once

#include "core/clock.h"
#include "data/database/sql_session.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace vorlek::schema {

inline constexpr int currentVersion = 5;

// The statements that create a new file, in entity order: nine tables, then three indexes.
QStringList creationStatements();

// Called on the connection's thread before an older file is upgraded, with the version it
// holds; every commit is then in the main file (the journal checkpointed), so a copy of that
// file is the whole profile as it was. Throwing stops the open before anything is written.
using BeforeUpgrade = std::function<void(int storedVersion)>;

// Brings the file of this session to the current schema; runs once per connection, right after
// its set-up:
//   1. reads `user_version` (0: a new file); below 5, checkpoints the journal and calls
//      beforeUpgrade, when given;
//   2. creates a new file, seeded with the default categories, in one transaction;
//   3. upgrades an older file step by step, each step with its `user_version` write in one
//      transaction, so an interrupted upgrade resumes cleanly at the next open;
//   4. switches foreign keys on (they stay off while the schema is built);
//   5. writes `user_version` 5 when it was not 5.
void openProfileSchema(SqlSession &session, const Clock &clock, const BeforeUpgrade &beforeUpgrade = {});

// Runs the upgrade step from `fromVersion` and returns the version reached. Throws
// ArgumentError "Unknown migration from <v>" for a version without a step.
int runMigrationStep(SqlSession &session, int fromVersion);

// The frozen statements of an older schema version (1 to 5), in its creation order, as that
// version's files hold them; used to build upgrade fixtures.
QStringList frozenSchemaStatements(int version);

}  // namespace vorlek::schema
