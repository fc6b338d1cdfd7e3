/*
 * Matches locations against the registered path patterns and builds the page of the route found. A
 * location loses its query, is split at its slashes and is compared segment by segment with each
 * pattern in order of registration. The resulting match carries the route's id, by which `build`
 * looks the route up again for its factory.
 */
#include "app/router/route_table.h"

#include "app/pages/not_found_page.h"
#include "app/router/routes.h"

#include <QUrl>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace vorlek::app {

namespace {

// The segments after the leading slash; "/" has one empty segment, a text without the slash none.
QStringList segmentsOf(const QString &path)
{
    if (!path.startsWith(QLatin1Char('/'))) {
        return {};
    }
    // Empty segments are kept, so "/accounts/" has two segments and does not match "/accounts".
    return path.mid(1).split(QLatin1Char('/'));
}

bool isParameter(const QString &segment)
{
    // A lone ":" has no name and counts as literal text.
    return segment.size() > 1 && segment.startsWith(QLatin1Char(':'));
}

std::optional<QHash<QString, QString>> matchPattern(const QString &pattern, const QString &path)
{
    const QStringList wanted = segmentsOf(pattern);
    const QStringList given = segmentsOf(path);
    // Without the empty check, a pattern and a path that both lack the leading slash would match
    // with no segments.
    if (given.isEmpty() || wanted.size() != given.size()) {
        return std::nullopt;
    }
    QHash<QString, QString> parameters;
    for (qsizetype index = 0; index < wanted.size(); ++index) {
        const QString &segment = given[index];
        if (isParameter(wanted[index])) {
            if (segment.isEmpty()) {
                return std::nullopt;
            }
            // Decoding comes after the split, so with "/accounts/:id" the path "/accounts/a%2Fb"
            // gives the id "a/b".
            parameters.insert(wanted[index].mid(1), QUrl::fromPercentEncoding(segment.toUtf8()));
        } else if (segment != wanted[index]) {
            return std::nullopt;
        }
    }
    return parameters;
}

}  // namespace

RouteTable::RouteTable(std::vector<RouteDef> routes)
{
    add(std::move(routes));
}

void RouteTable::add(std::vector<RouteDef> routes)
{
    for (RouteDef &route : routes) {
        // Checked against what is already stored, so duplicates within one list are caught too;
        // routes added before the duplicate stay registered.
        const bool taken = std::any_of(_routes.cbegin(), _routes.cend(), [&route](const RouteDef &other) {
            return other.id == route.id || other.pattern == route.pattern;
        });
        if (taken) {
            throw std::logic_error("route registered twice: " + std::string(route.id.name));
        }
        _routes.push_back(std::move(route));
    }
}

std::optional<RouteMatch> RouteTable::match(const QString &location) const
{
    const QString path = pathOf(location);
    // The first match wins, so a literal "/accounts/new" must be registered before
    // "/accounts/:id".
    for (const RouteDef &route : _routes) {
        if (auto parameters = matchPattern(route.pattern, path)) {
            return RouteMatch{route.id, path, std::move(*parameters), route.inShell, route.animated};
        }
    }
    return std::nullopt;
}

std::optional<QString> RouteTable::locationOf(RouteId id) const
{
    const RouteDef *route = find(id);
    if (route == nullptr) {
        return std::nullopt;
    }
    const QStringList segments = segmentsOf(route->pattern);
    // A pattern with parameters is no location until their values are filled in.
    if (std::any_of(segments.cbegin(), segments.cend(), isParameter)) {
        return std::nullopt;
    }
    return route->pattern;
}

std::unique_ptr<QWidget> RouteTable::build(const RouteMatch &match, AppContext &context) const
{
    const RouteDef *route = find(match.id);
    if (route == nullptr || !route->build) {
        return buildNotFoundPage(match.path);
    }
    return route->build(context, match);
}

const RouteDef *RouteTable::find(RouteId id) const
{
    const auto found = std::find_if(_routes.cbegin(), _routes.cend(), [id](const RouteDef &route) { return route.id == id; });
    // The pointer goes into the vector and holds only until the next `add`.
    return found == _routes.cend() ? nullptr : &*found;
}

QString withSegment(const QString &base, const QString &value)
{
    // Percent-encoded text is plain ASCII, so reading it as Latin-1 loses nothing.
    return base + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(value));
}

}  // namespace vorlek::app
