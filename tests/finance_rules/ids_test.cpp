/*
 * Checks that random ids and ids derived from a series and a date share the same lower-case
 * version 4 UUID shape.
 */
#include "core/ids.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

namespace vorlek {
namespace {

// Anchored, so the whole id must match; the third group starts with the version digit 4 and the
// fourth with the variant digit 8, 9, a or b.
const QRegularExpression uuidV4(QRegularExpression::anchoredPattern(
    QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));

TEST(NewId, IsAFreshLowerCaseVersion4Uuid)
{
    QSet<QString> seen;
    for (int i = 0; i < 1000; ++i) {
        const QString id = newId();
        EXPECT_TRUE(uuidV4.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 1000);
}

TEST(OccurrenceId, IsTheSha256OfSeriesAndDateLaidOutAsUuid)
{
    // The first 16 bytes of SHA-256("s1|2025-01-31"), version and variant bits set.
    const QString id = occurrenceId(u"s1", u"2025-01-31");
    EXPECT_EQ(id, QStringLiteral("f7fba23b-2e28-4063-b1a3-d6c9682f8096"));
    EXPECT_TRUE(uuidV4.match(id).hasMatch());
    // Changing either input alone must change the id.
    EXPECT_NE(id, occurrenceId(u"s1", u"2025-02-28"));
    EXPECT_NE(id, occurrenceId(u"s2", u"2025-01-31"));
}

}  // namespace
}  // namespace vorlek
