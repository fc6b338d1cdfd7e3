/*
 * Checks how a due date is classed against a given today, both passed as ISO date text.
 */
#include "domain/due_status.h"

#include <gtest/gtest.h>

#include <QString>

namespace vorlek {
namespace {

TEST(DueStatus, SoonCoversTheSevenCalendarDaysAfterToday)
{
    // With today at 06-10, soon runs from 06-11 to 06-17, so both its edges and their neighbours
    // 06-10 and 06-18 are listed.
    const std::pair<QString, DueStatus> cases[] = {
        {"2025-06-09", DueStatus::overdue}, {"2024-12-31", DueStatus::overdue},
        {"2025-06-10", DueStatus::today},   {"2025-06-11", DueStatus::soon},
        {"2025-06-17", DueStatus::soon},    {"2025-06-18", DueStatus::later},
    };
    for (const auto &[due, status] : cases) {
        EXPECT_EQ(dueStatus(due, u"2025-06-10"), status) << due.toStdString();
    }
    // The week runs across the month and the year end.
    EXPECT_EQ(dueStatus(u"2026-01-04", u"2025-12-28"), DueStatus::soon);
    EXPECT_EQ(dueStatus(u"2026-01-05", u"2025-12-28"), DueStatus::later);
}

}  // namespace
}  // namespace vorlek
