/*
 * Carries three row counts as one value that cannot be changed through its members, only combined:
 * single-row summaries are added up into a total with operator+.
 */
#pragma once

namespace vorlek {

// What a merge changed (or would change) among the rows that the screens count.
class ImportSummary {
public:
    // All counts start at zero, so a default summary is the neutral start of a sum.
    constexpr ImportSummary() = default;
    constexpr ImportSummary(int added, int updated, int removed) : _added(added), _updated(updated), _removed(removed) {}

    static constexpr ImportSummary oneAdded() { return {1, 0, 0}; }
    static constexpr ImportSummary oneUpdated() { return {0, 1, 0}; }
    static constexpr ImportSummary oneRemoved() { return {0, 0, 1}; }

    constexpr int added() const { return _added; }
    constexpr int updated() const { return _updated; }
    constexpr int removed() const { return _removed; }

    // Adds count by count: oneAdded() + oneUpdated() + oneAdded() gives 2 added, 1 updated and 0
    // removed.
    friend constexpr ImportSummary operator+(const ImportSummary &a, const ImportSummary &b)
    {
        return {a._added + b._added, a._updated + b._updated, a._removed + b._removed};
    }
    friend constexpr bool operator==(const ImportSummary &, const ImportSummary &) = default;

private:
    int _added = 0;
    int _updated = 0;
    int _removed = 0;
};

}  // namespace vorlek
