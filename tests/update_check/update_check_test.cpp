/*
 * Checks how a published version manifest becomes an update offer, first from fixed text and then
 * over HTTP. The early tests call the comparison and the parser directly, with an https site root.
 * The later ones point an UpdateCheck at a local ManifestServer, set its answer before the check
 * starts and drive the coroutine to its end with test::run. That server speaks plain http, so its
 * manifests need an absolute https download to be offered at all.
 */
#include "support/coro.h"

#include "app/update_check.h"
#include "manifest_server.h"

#include <gtest/gtest.h>

using namespace vorlek;
using namespace std::chrono_literals;

namespace {

const QUrl siteRoot(QStringLiteral("https://vorlek.com.br/"));

std::optional<QString> downloadOf(const char *manifest)
{
    const auto info = app::parseVersionInfo(QByteArray(manifest), siteRoot);
    if (!info) {
        return std::nullopt;
    }
    return info->downloadUrl.toString();
}

}  // namespace

TEST(UpdateCheck, ComparesTheFirstThreeNumbersOfTheVersion)
{
    // Parts compare as numbers, so 1.2.10 is newer than 1.2.1, and missing parts count as zero:
    // 1.3 is newer, 1.2 is not. A fourth number or a "+7" suffix changes nothing. Text that is not
    // a plain number, as in "v2", is not newer, whatever its digits say.
    const struct {
        const char *version;
        bool newer;
    } cases[] = {
        {"1.2.1", false}, {"1.2.1+7", false}, {"1.2.2", true},  {"1.3", true},  {"2", true},    {"1.2.10", true},
        {"1.2", false},   {"1.2.1.9", false}, {"1.2.x", false}, {"v2", false},  {"1.1.99", false}, {"", false},
    };
    for (const auto &item : cases) {
        EXPECT_EQ(app::isNewerVersion(QString::fromLatin1(item.version), QStringLiteral("1.2.1")), item.newer) << item.version;
    }
    // The one-argument form compares with the running build, so this fails on a build older than
    // 1.2.1.
    EXPECT_FALSE(app::isNewerVersion(QStringLiteral("1.2.1"))) << "the build's own version, suffix and all";
}

TEST(UpdateCheck, ManifestNamesTheVersionAndAnHttpsDownloadOrIsNoUpdate)
{
    const auto info = app::parseVersionInfo(R"({"version": "1.3", "notes": 1})", siteRoot);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->version, QStringLiteral("1.3"));

    // An absent or null download falls back to comprar.html under the site root. Other values
    // resolve against that root as links do, so "//cdn.example.com/x" takes over its https scheme.
    // The https rule applies to the resolved address, not to the text in the manifest.
    const struct {
        const char *manifest;
        std::optional<QString> download;
    } cases[] = {
        {R"({"version": "1.3"})", QStringLiteral("https://vorlek.com.br/comprar.html")},
        {R"({"version": "1.3", "download": null})", QStringLiteral("https://vorlek.com.br/comprar.html")},
        {R"({"version": "1.3", "download": "baixar/1.3.html"})", QStringLiteral("https://vorlek.com.br/baixar/1.3.html")},
        {R"({"version": "1.3", "download": "https://cdn.example.com/Vorlek-1.3.exe"})",
         QStringLiteral("https://cdn.example.com/Vorlek-1.3.exe")},
        {R"({"version": "1.3", "download": "http://cdn.example.com/Vorlek-1.3.exe"})", std::nullopt},
        {R"({"version": "1.3", "download": "file:///C:/Windows/System32/calc.exe"})", std::nullopt},
        {R"j({"version": "1.3", "download": "javascript:alert(1)"})j", std::nullopt},
        {R"({"version": "1.3", "download": "//cdn.example.com/x"})", QStringLiteral("https://cdn.example.com/x")},
    };
    // A download that is not https offers no update at all: no banner with a dead button.
    for (const auto &item : cases) {
        EXPECT_EQ(downloadOf(item.manifest), item.download) << item.manifest;
    }
    // Here the fallback page itself resolves to http, so even a manifest without a download offers
    // nothing.
    EXPECT_FALSE(app::parseVersionInfo(R"({"version": "1.3"})", QUrl(QStringLiteral("http://vorlek.com.br/"))));
}

TEST(UpdateCheck, AnythingButAWellFormedNewerManifestIsNoUpdate)
{
    // Types are strict: the number 1.3 is not a version, and a download of 7 is refused although
    // null would be accepted. The entry with 1.2.1 is well formed but not newer than the build.
    const char *manifests[] = {
        R"({"version": 1.3})",
        R"({"version": null})",
        R"({"download": "comprar.html"})",
        R"({"version": "1.2.1"})",
        R"({"version": "1.3", "download": 7})",
        R"(["1.3"])",
        R"({"version": "1.3")",
        "",
    };
    for (const char *manifest : manifests) {
        EXPECT_FALSE(app::parseVersionInfo(QByteArray(manifest), siteRoot)) << manifest;
    }
}

TEST(UpdateCheck, ReadsTheManifestFromTheSiteOncePerRun)
{
    test::ManifestServer server;
    server.answer(200, R"({"version": "1.3", "download": "https://vorlek.com.br/baixar"})");
    app::UpdateCheck check(server.manifestUrl(), 5s);

    const auto info = test::run(check.check());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->version, QStringLiteral("1.3"));
    EXPECT_EQ(info->downloadUrl, QUrl(QStringLiteral("https://vorlek.com.br/baixar")));

    // The changed answer must go unseen: the check keeps its first result, and the request count
    // stays at 1.
    server.answer(200, R"({"version": "9.0"})");
    EXPECT_EQ(test::run(check.check())->version, QStringLiteral("1.3"));
    EXPECT_EQ(server.requests(), 1);
}

TEST(UpdateCheck, CallersWhileTheRequestRunsShareItsAnswer)
{
    test::ManifestServer server;
    server.answer(200, R"({"version": "1.3", "download": "https://vorlek.com.br/baixar"})");
    app::UpdateCheck check(server.manifestUrl(), 5s);

    // Both start before the answer arrives.
    auto first = check.check();
    auto second = check.check();
    // The second caller is awaited first, so its result must not depend on someone already waiting
    // for the first.
    const auto secondInfo = test::run(std::move(second));
    const auto firstInfo = test::run(std::move(first));
    ASSERT_TRUE(firstInfo);
    ASSERT_TRUE(secondInfo);
    EXPECT_EQ(secondInfo->version, QStringLiteral("1.3"));
    EXPECT_EQ(secondInfo->downloadUrl, firstInfo->downloadUrl);
    EXPECT_EQ(server.requests(), 1);
}

TEST(UpdateCheck, SiteAnswersThatGiveNoUpdate)
{
    const struct {
        int status;
        const char *body;
    } cases[] = {
        {200, R"({"version": "1.2.1"})"},
        {200, R"({"version": )"},
        {404, R"({"version": "1.3"})"},
        {500, R"({"version": "1.3"})"},
    };
    // Each case has its own server and check, so the count starts at zero and no earlier result
    // carries over. A count of 1 shows that the refused answer did arrive and was not asked for
    // again.
    for (const auto &item : cases) {
        test::ManifestServer server;
        server.answer(item.status, item.body);
        app::UpdateCheck check(server.manifestUrl(), 5s);
        EXPECT_FALSE(test::run(check.check())) << item.status << " " << item.body;
        EXPECT_EQ(server.requests(), 1);
    }
}

TEST(UpdateCheck, AnAnswerLargerThanAManifestIsNotRead)
{
    const QByteArray manifest = R"({"version": "1.3", "download": "https://vorlek.com.br/baixar"})";
    // White space around JSON is legal, so only the size can refuse these bodies, which exceed the
    // limit by the length of the manifest. With the manifest in front, a reader that merely cut
    // the body at the limit would still find a valid document and fail here.
    const QByteArray padding(app::maximumManifestBytes, ' ');
    for (const QByteArray &body : {manifest + padding, padding + manifest}) {
        test::ManifestServer server;
        server.answer(200, body);
        app::UpdateCheck check(server.manifestUrl(), 5s);
        EXPECT_FALSE(test::run(check.check()));
    }
    test::ManifestServer server;
    server.answer(200, manifest + QByteArray(1000, ' '));
    app::UpdateCheck check(server.manifestUrl(), 5s);
    EXPECT_TRUE(test::run(check.check())) << "a manifest with some white space is still read";
}

TEST(UpdateCheck, RelativeDownloadUnderAPlainHttpSiteIsNoUpdate)
{
    test::ManifestServer server;
    // With no download named, the fallback page resolves against the server's http address and
    // fails the https rule.
    server.answer(200, R"({"version": "1.3"})");
    app::UpdateCheck check(server.manifestUrl(), 5s);

    EXPECT_FALSE(test::run(check.check()));
    EXPECT_EQ(server.requests(), 1);
}

TEST(UpdateCheck, TimeLimitCoversTheWholeAnswerEvenWhileBytesKeepComing)
{
    test::ManifestServer server;
    server.trickleForever();
    // A byte every 5 ms would need about 5000 seconds to fill the announced 1000000 bytes, and an
    // idle timeout would not fire. Only a limit on the total time ends this check.
    app::UpdateCheck check(server.manifestUrl(), 300ms);

    EXPECT_FALSE(test::run(check.check()));
    EXPECT_EQ(server.requests(), 1);
}

TEST(UpdateCheck, RefusedConnectionIsNoUpdate)
{
    // The server stops listening at the end of the inner scope, which leaves an address whose port
    // was just in use but now refuses connections.
    QUrl closed;
    {
        test::ManifestServer server;
        closed = server.manifestUrl();
    }
    app::UpdateCheck check(closed, 5s);
    EXPECT_FALSE(test::run(check.check()));
}
