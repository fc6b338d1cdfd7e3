#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace vorlek::app {

struct AppContext;

// The stable name of a route, chosen by whoever registers it. The shell finds its destinations
// by these names, so a path can move without touching the shell.
struct RouteId {
    std::string_view name;

    bool operator==(const RouteId &) const = default;
};

// One location matched against the route table.
struct RouteMatch {
    RouteId id;
    QString path;                       // the location without its query
    QHash<QString, QString> parameters;  // the ":name" segments, percent-decoded
    bool inShell = false;               // shown inside the navigation shell
    bool animated = false;              // the platform's default transition; shell pages appear at once

    // The decoded value of a ":name" segment; empty when the pattern has none of that name.
    QString parameter(const QString &name) const { return parameters.value(name); }

    bool operator==(const RouteMatch &) const = default;
};

using PageFactory = std::function<std::unique_ptr<QWidget>(AppContext &, const RouteMatch &)>;

// The factory of a page built from the context alone.
template<typename Page>
PageFactory pageWithContext()
{
    return [](AppContext &context, const RouteMatch &) { return std::make_unique<Page>(context); };
}

// One page a feature offers: its name, its path pattern ("/accounts/:id"; a ":name" segment takes
// any one non-empty segment), where it shows and how its page is built.
struct RouteDef {
    RouteId id;
    QString pattern;
    bool inShell = true;
    bool animated = false;
    PageFactory build;
};

// Every route of the run. The frame knows no page of its own but the loading and error pages;
// the features hand theirs in at start-up.
class RouteTable {
public:
    RouteTable() = default;
    explicit RouteTable(std::vector<RouteDef> routes);

    // Adds routes; a second route with an id or pattern already taken is a programming error.
    void add(std::vector<RouteDef> routes);

    std::optional<RouteMatch> match(const QString &location) const;
    // The location of a route without parameters; none when it is not registered.
    std::optional<QString> locationOf(RouteId id) const;
    // The page of a match, or the routing error page when the table cannot build it.
    std::unique_ptr<QWidget> build(const RouteMatch &match, AppContext &context) const;

private:
    const RouteDef *find(RouteId id) const;

    std::vector<RouteDef> _routes;
};

// A location with one more path segment: `value` percent-encoded, so that a slash, "?", "#" or
// "%" inside it stays part of that one segment and comes back unchanged from `match`.
QString withSegment(const QString &base, const QString &value);

}  // namespace vorlek::app
