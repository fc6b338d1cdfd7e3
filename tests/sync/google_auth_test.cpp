#include "sync_test_support.h"

#include "support/coro.h"

#include <QCoroAbstractSocket>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

namespace vorlek::test {

namespace {

using namespace std::chrono_literals;

class GoogleAuthTest : public ::testing::Test {
protected:
    // Swaps in the manual countdowns, so that the wait for the browser ends by time only when a
    // test expires it. The clock is shared with the fixture, which lets a test move it after the
    // tokens were issued.
    NativeGoogleAuth auth(BrowserLauncher browser)
    {
        GoogleAuthServices services = standInAuth(standIn, network, clock, std::move(browser));
        services.countdowns = countdowns.factory();
        return NativeGoogleAuth(std::move(services));
    }

    // Gives the message of a failed sign-in, or "(no error)". It accepts only tasks that yield
    // GoogleTokens; a renewal yields an optional and needs its own try block.
    QString messageOf(QCoro::Task<GoogleTokens> task)
    {
        try {
            run(std::move(task));
        } catch (const GoogleAuthException &error) {
            return error.message();
        }
        return QStringLiteral("(no error)");
    }

    GoogleStandIn standIn;
    std::shared_ptr<QNetworkAccessManager> network = std::make_shared<QNetworkAccessManager>();
    std::shared_ptr<FixedClock> clock =
        std::make_shared<FixedClock>(DateTime::fromUtc(QDate(2025, 3, 1), QTime(12, 0)));
    ManualCountdowns countdowns;
};

// Sends one raw request to the listener behind an authorization address and returns the status line.
QCoro::Task<QByteArray> knock(QUrl authorization, QByteArray query)
{
    // The query is taken fully encoded so that it is decoded just once, by formDecode. The
    // listener's port is known only from the redirect address inside it.
    const FormFields fields = formDecode(authorization.query(QUrl::FullyEncoded).toLatin1());
    const QUrl redirect(formValue(fields, QStringLiteral("redirect_uri")).value_or(QString()));
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(redirect.port()));
    co_await qCoro(socket).waitForConnected();
    socket.write("GET /" + query + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray answer;
    // The status line may arrive in pieces, so reading goes on until a line break is there. Five
    // seconds without data, or a closed connection, ends the loop.
    while (!answer.contains("\r\n")) {
        if (!co_await qCoro(socket).waitForReadyRead(5000)) {
            break;
        }
        answer += socket.readAll();
    }
    co_return answer.left(answer.indexOf("\r\n"));
}

// Reads the state the sign-in chose, which a test must send back for its answer to count as the
// real one. A missing state gives an empty string.
QString stateOf(const QUrl &authorization)
{
    return formValue(formDecode(authorization.query(QUrl::FullyEncoded).toLatin1()), QStringLiteral("state")).value_or(QString());
}

}  // namespace

TEST_F(GoogleAuthTest, SignInExchangesTheCodeWithItsVerifierAndLooksUpTheAddress)
{
    standIn.signInEmail = QStringLiteral("bia@example.com");
    QUrl opened;
    // Keeps the address for the checks below before following it. The capture is by reference,
    // which works because the sign-in ends inside this test.
    NativeGoogleAuth google = auth([&](QUrl url) -> QCoro::Task<void> {
        opened = url;
        co_await followingBrowser(network)(url);
    });
    const GoogleTokens tokens = run(google.signIn());

    EXPECT_FALSE(tokens.accessToken.isEmpty());
    EXPECT_TRUE(tokens.refreshToken.has_value());
    EXPECT_EQ(tokens.email, QStringLiteral("bia@example.com"));
    // No expires_in in the stand-in's answer: one hour, renewed two minutes early.
    EXPECT_EQ(tokens.expiresAt, clock->nowLocal().addMicroseconds(3600LL * 1'000'000));
    // With the two minutes taken off, 3600 - 120 = 3480 seconds remain. After 3479 the token is
    // still valid; one more second reaches the limit and it no longer is.
    clock->advanceMicroseconds(3479LL * 1'000'000);
    EXPECT_TRUE(tokens.isValid(*clock));
    clock->advanceMicroseconds(1'000'000);
    EXPECT_FALSE(tokens.isValid(*clock));

    // The same redirect text in both places, with the listener's own port.
    EXPECT_TRUE(standIn.authorizeRedirect.startsWith(QStringLiteral("http://127.0.0.1:")));
    // The server issues tokens only if the redirect sent with the code equals the one from the
    // authorization, character for character.
    EXPECT_EQ(standIn.authorizeRedirect, standIn.exchangeRedirect);
    const QByteArray query = opened.query(QUrl::FullyEncoded).toLatin1();
    EXPECT_TRUE(query.startsWith("client_id=client-1&redirect_uri="));
    // The plus sign is the form encoding of the space between two scopes.
    EXPECT_TRUE(query.contains("&scope=https%3A%2F%2Fwww.googleapis.com%2Fauth%2Fdrive.appdata+https%3A%2F%2F"));
    EXPECT_TRUE(query.contains("&code_challenge_method=S256&state="));
    EXPECT_TRUE(query.endsWith("&access_type=offline&prompt=consent"));
    EXPECT_EQ(stateOf(opened).size(), 32);
}

TEST_F(GoogleAuthTest, AFailedAddressLookupStillSignsIn)
{
    // Makes the address lookup answer 401 after the tokens were already issued. The sign-in then
    // ends normally with an empty address.
    standIn.userInfoFails = true;
    NativeGoogleAuth google = auth(followingBrowser(network));
    EXPECT_EQ(run(google.signIn()).email, QString());
}

TEST_F(GoogleAuthTest, RefusalAndRefusedCodeGiveTheirMessages)
{
    standIn.denyConsent = true;
    EXPECT_EQ(messageOf(auth(followingBrowser(network)).signIn()), QStringLiteral("A entrada no Google foi cancelada."));

    // Consent has to be given again, as without a code the token endpoint would never be asked and
    // its status would not matter.
    standIn.denyConsent = false;
    // A 400 is reported as a sign-in that was not accepted, while the 503 below is passed on with
    // its number.
    standIn.tokenStatus = 400;
    EXPECT_EQ(messageOf(auth(followingBrowser(network)).signIn()),
        QStringLiteral("O Google não aceitou a entrada. Tente de novo."));
    standIn.tokenStatus = 503;
    EXPECT_EQ(messageOf(auth(followingBrowser(network)).signIn()), QStringLiteral("O Google respondeu com erro 503."));
}

TEST_F(GoogleAuthTest, ATokenAnswerThatIsNoTokenFailsInPortuguese)
{
    const QString refresh = standIn.grantRefresh(QStringLiteral("ana@example.com"));
    // The bodies come with status 200, so only their content can give them away. The last one is a
    // proper JSON object that merely lacks the access token.
    const GoogleStandIn::Body bodies[] = {
        {"<!DOCTYPE html><html><body>Entre na rede Wi-Fi</body></html>", "text/html"},
        {"isto não é JSON", "text/plain"},
        {R"(["access_token"])"},
        {R"({"token_type":"Bearer"})"},
    };
    for (const GoogleStandIn::Body &body : bodies) {
        standIn.tokenBody = body;
        EXPECT_EQ(messageOf(auth(followingBrowser(network)).signIn()), QStringLiteral("Não foi possível entrar no Google."))
            << body.text.toStdString();
        // A renewal reaches the same parser without a browser. It must throw here, since an empty
        // optional would mean that the refresh token was refused.
        try {
            run(auth(followingBrowser(network)).renew(refresh));
            ADD_FAILURE() << "no error for " << body.text.toStdString();
        } catch (const GoogleAuthException &error) {
            EXPECT_EQ(error.message(), QStringLiteral("Não foi possível entrar no Google."));
        }
    }
}

TEST_F(GoogleAuthTest, AnotherStateIsTurnedAwayAndTheWaitGoesOn)
{
    QList<QByteArray> statuses;
    NativeGoogleAuth google = auth([&](QUrl url) -> QCoro::Task<void> {
        // Someone else answers first with a code and a wrong state, then an icon request, then
        // the browser with the real answer.
        statuses.append(co_await knock(url, "?code=stolen&state=0123"));
        statuses.append(co_await knock(url, "favicon.ico"));
        co_await followingBrowser(network)(url);
    });
    // Success shows that neither earlier request used up the wait: the listener answered them with
    // 400 and 404 and kept listening for the right state.
    const GoogleTokens tokens = run(google.signIn());
    EXPECT_FALSE(tokens.accessToken.isEmpty());
    ASSERT_EQ(statuses.size(), 2);
    EXPECT_EQ(statuses[0], QByteArray("HTTP/1.1 400 Bad Request"));
    EXPECT_EQ(statuses[1], QByteArray("HTTP/1.1 404 Not Found"));
}

TEST_F(GoogleAuthTest, OurStateWithoutCodeFailsAndEveryRequestRestartsTheLimit)
{
    NativeGoogleAuth google = auth([&](QUrl url) -> QCoro::Task<void> {
        co_await knock(url, "favicon.ico");
        // The state is ours, so this request ends the wait. Its error is not access_denied, hence
        // the general message and not the one for a cancelled sign-in.
        co_await knock(url, "?error=server_error&state=" + stateOf(url).toLatin1());
    });
    EXPECT_EQ(messageOf(google.signIn()), QStringLiteral("Não foi possível entrar no Google."));
    // The listener and its countdown are gone with the sign-in; their starts remain.
    ASSERT_EQ(countdowns.starts.size(), 1u);
    EXPECT_EQ(countdowns.starts[0]->lastLength, 300s);
    // Started when the wait began and again for each of the two requests.
    EXPECT_GE(countdowns.starts[0]->count, 2);
}

TEST_F(GoogleAuthTest, TheWaitEndsAfterItsLimitWithoutARequest)
{
    QUrl opened;
    // A browser that opens and never comes back. The co_return is what makes this lambda a
    // coroutine.
    NativeGoogleAuth google = auth([&](QUrl url) -> QCoro::Task<void> {
        opened = url;
        co_return;
    });
    // A QCoro task starts running at once and stops at its first real wait. The timer fires only
    // when messageOf runs the event loop, by which time the countdown must exist for at(0) to find
    // it.
    QCoro::Task<GoogleTokens> signingIn = google.signIn();
    QTimer::singleShot(0, [&] { countdowns.made.at(0)->expire(); });
    EXPECT_EQ(messageOf(std::move(signingIn)), QStringLiteral("O tempo para entrar no Google acabou. Tente de novo."));

    // The listener is closed once the sign-in has ended.
    QTcpSocket socket;
    const QUrl redirect(formValue(formDecode(opened.query(QUrl::FullyEncoded).toLatin1()), QStringLiteral("redirect_uri")).value_or(QString()));
    socket.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(redirect.port()));
    EXPECT_FALSE(socket.waitForConnected(2000));
}

TEST_F(GoogleAuthTest, RenewalKeepsTheGivenRefreshTokenAndNoAddress)
{
    NativeGoogleAuth google = auth(followingBrowser(network));
    const QString refresh = standIn.grantRefresh(QStringLiteral("ana@example.com"));
    const std::optional<GoogleTokens> tokens = run(google.renew(refresh));
    ASSERT_TRUE(tokens.has_value());
    // The server sends "rt-unwanted" with a renewal; the result must hold the token that was
    // passed in.
    EXPECT_EQ(tokens->refreshToken, refresh);
    EXPECT_EQ(tokens->email, QString());
    // expires_in 1800.7 is cut to whole seconds.
    EXPECT_EQ(tokens->expiresAt, clock->nowLocal().addMicroseconds(1800LL * 1'000'000));

    // An unknown token is answered with 400 and gives an empty optional. A 500 says nothing about
    // the token, so it throws instead.
    EXPECT_FALSE(run(google.renew(QStringLiteral("unknown"))).has_value());
    standIn.tokenStatus = 500;
    EXPECT_THROW(run(google.renew(refresh)), GoogleAuthException);
}

// Fractions are cut toward zero, so 3599.9 gives 3599 and -5.5 gives -5. A lifetime that is not a
// number falls back to 3600 seconds. Larger values stop at 100 * 366 days, or 3,162,240,000
// seconds, in both directions; 1e300 does not fit any integer type, so the bound must be applied
// before the conversion.
TEST(TokenAnswer, ExpiresThatManyWholeSecondsAfterReceiptUpToACentury)
{
    const DateTime now = DateTime::fromUtc(QDate(2025, 3, 1), QTime(12, 0)).toLocal();
    constexpr qint64 century = 100LL * 366 * 24 * 3600;
    const struct {
        const char *lifetime;
        qint64 seconds;
    } cases[] = {
        {"3599.9", 3599},
        {"-5.5", -5},
        {"\"60\"", 3600},
        {"1e13", century},
        {"-1e13", -century},
        {"1e300", century},
    };
    for (const auto &item : cases) {
        // The lifetime is pasted in as raw JSON, which lets one table hold numbers and a quoted
        // string.
        const QByteArray body = QByteArray(R"({"access_token":"t","expires_in":)") + item.lifetime + '}';
        const std::optional<QJsonObject> answer = tokenAnswerObject(HttpAnswer{200, body, std::nullopt});
        ASSERT_TRUE(answer.has_value()) << item.lifetime;
        EXPECT_EQ(tokensFromAnswer(*answer, now, std::nullopt, QString()).expiresAt,
                  now.addMicroseconds(item.seconds * 1'000'000))
            << item.lifetime;
    }
}

TEST_F(GoogleAuthTest, NoAnswerFromTheTokenEndpointIsOffline)
{
    GoogleAuthServices services = standInAuth(standIn, network, clock, followingBrowser(network));
    QTcpServer closed;
    closed.listen(QHostAddress(QHostAddress::LocalHost), 0);
    // Only the token address is redirected, to a port that refuses connections after the close
    // below. A renewal needs no other endpoint before it fails.
    services.config.tokenBase = parseBaseAddress(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
    closed.close();
    NativeGoogleAuth google(std::move(services));
    try {
        run(google.renew(QStringLiteral("rt")));
        FAIL() << "no error";
    } catch (const GoogleAuthException &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Sem conexão com o Google. Tente de novo quando estiver on-line."));
    }
}

TEST_F(GoogleAuthTest, WithoutClientIdNothingStarts)
{
    GoogleAuthServices services = standInAuth(standIn, network, clock, [](QUrl) -> QCoro::Task<void> {
        ADD_FAILURE() << "the browser must not open";
        co_return;
    });
    services.config.clientId.clear();
    NativeGoogleAuth google(std::move(services));
    // Asserted rather than expected because the next line dereferences the optional.
    ASSERT_TRUE(google.unavailableReason().has_value());
    EXPECT_EQ(messageOf(google.signIn()), *google.unavailableReason());
    EXPECT_TRUE(standIn.requests.isEmpty());
}

TEST(GoogleConfigTest, OnlyHttpsOrLoopbackWithPortIsAccepted)
{
    const struct {
        const char *text;
        bool allowed;
    } cases[] = {
        {"https://oauth2.googleapis.com", true},
        {"https://example.com:8443/", true},
        {"http://127.0.0.1:8080", true},
        {"http://localhost:9", true},
        {"http://127.0.0.1", false},
        {"http://example.com:80", false},
        {"http://127.0.0.2:80", false},
        {"https://example.com/path", false},
        {"https://user@example.com", false},
        {"ftp://example.com", false},
        {"", false},
    };
    for (const auto &item : cases) {
        EXPECT_EQ(isAllowedBaseAddress(parseBaseAddress(QString::fromLatin1(item.text))), item.allowed) << item.text;
    }
    GoogleConfig config;
    config.clientId = QStringLiteral("id");
    config.authBase = config.tokenBase = config.revokeBase = config.userInfoBase = config.driveBase =
        parseBaseAddress(QStringLiteral("https://example.com"));
    EXPECT_FALSE(config.problem().has_value());
    // One bad address among the five is enough to make the whole configuration unusable.
    config.driveBase = parseBaseAddress(QStringLiteral("http://example.com:80"));
    EXPECT_TRUE(config.problem().has_value());
}

TEST(PkceTest, ChallengeIsTheUnpaddedUrlSafeDigestOfTheVerifier)
{
    // The example pair of RFC 7636, appendix B.
    EXPECT_EQ(pkceChallenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
        QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    // 32 bytes are 256 bits, which take 43 characters of 6 bits; padding would add one "=" and
    // make 44.
    EXPECT_EQ(base64UrlNoPadding(QByteArray(32, '\xff')).size(), 43);
}

}  // namespace vorlek::test
