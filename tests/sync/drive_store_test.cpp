/*
 * Runs the Drive store against an in-process HTTP server that plays Google, and checks both the
 * requests it sends and the values or exceptions it gives back. The fixture's tests build a store
 * from an access token, drive one coroutine at a time to its end with run, and then read what the
 * server recorded: request lines, the last upload body and its file map. Flags on that server are
 * set before a call to force refusals, broken bodies or a fixed clock. The date parser is tested
 * alone, without a server.
 */
#include "sync_test_support.h"

#include "data/sync/drive_app_data_store.h"
#include "support/coro.h"

#include <gtest/gtest.h>

namespace vorlek::test {

namespace {

class DriveStoreTest : public ::testing::Test {
protected:
    // The getter captures the token by value because this parameter is gone by the time the store
    // asks for it. A call such as run(storeFor(token)->list()) works on a temporary pointer: it
    // lives to the end of the full expression, so the store outlasts the coroutine.
    std::shared_ptr<DriveAppDataStore> storeFor(QString token)
    {
        return std::make_shared<DriveAppDataStore>(standIn.config().driveBase, network,
            [token]() -> QCoro::Task<QString> { co_return token; });
    }

    // Puts a file straight into the server's map, past the upload path, so no request is recorded
    // for it. It belongs to the fixture's owner and is therefore visible to the fixture's token. A
    // second call with the same id replaces the first file.
    GoogleStandIn::File &putFile(const QString &id, QMap<QString, QString> props)
    {
        GoogleStandIn::File file{id, owner, QStringLiteral("x"), std::move(props), QByteArray("bytes"),
            QStringLiteral("2025-01-01T00:00:00.000Z")};
        return standIn.files[id] = file;
    }

    // Turns the outcome of a task into a message and status that can be compared in one
    // expectation. The result of a successful task is dropped and gives "(no error)"; exceptions
    // of other types pass through and fail the test.
    template<typename T>
    std::pair<QString, std::optional<int>> failureOf(QCoro::Task<T> task)
    {
        try {
            // The auth handler stands first so that its "auth: " prefix is kept even where a
            // general cloud handler would match too.
            run(std::move(task));
        } catch (const CloudAuthException &error) {
            return {QStringLiteral("auth: ") + error.message(), error.status()};
        } catch (const CloudException &error) {
            return {error.message(), error.status()};
        }
        return {QStringLiteral("(no error)"), std::nullopt};
    }

    GoogleStandIn standIn;
    std::shared_ptr<QNetworkAccessManager> network = std::make_shared<QNetworkAccessManager>();
    QString owner = QStringLiteral("ana@example.com");
    // Members are initialized in declaration order, and this one calls the server with the owner,
    // so both must stay declared above it.
    QString token = standIn.grantAccess(owner);
};

// The properties of a complete file of ours. The kind is what decides whether the store lists or
// returns a file; the other two fill the fields of CloudFile.
const QMap<QString, QString> ours{{QStringLiteral("kind"), QStringLiteral("vorlek-profile")},
    {QStringLiteral("syncId"), QStringLiteral("s-1")}, {QStringLiteral("profileName"), QStringLiteral("Ana")}};

}  // namespace

TEST_F(DriveStoreTest, CreateSendsOneLevelOfPropertiesAndTheContentUnchanged)
{
    // The explicit length is needed because the data starts with a zero byte, where a constructor
    // without a length would stop. The line break and two dashes resemble the start of a multipart
    // delimiter and must not end the content early.
    const QByteArray content("\x00\x01binary\r\n--", 12);
    const CloudFile created = run(storeFor(token)->create(content, QStringLiteral("Ana"), QStringLiteral("s-9")));
    EXPECT_EQ(created.syncId, QStringLiteral("s-9"));
    EXPECT_EQ(created.profileName, QStringLiteral("Ana"));
    const GoogleStandIn::File &stored = standIn.files.value(created.id);
    EXPECT_EQ(stored.content, content);
    EXPECT_EQ(stored.name, QStringLiteral("vorlek-s-9.fbak"));
    // The metadata is compared as raw bytes, so the order of the keys counts too. Parsing it into
    // a QJsonObject would lose that order.
    const QByteArray body = standIn.lastMultipart;
    EXPECT_TRUE(body.contains(R"({"appProperties":{"kind":"vorlek-profile","syncId":"s-9","profileName":"Ana"},)"
                              R"("name":"vorlek-s-9.fbak","parents":["appDataFolder"]})"));
    // The body opens with the delimiter itself, without a preamble, and ends on the closing
    // delimiter without a last line break.
    EXPECT_TRUE(body.startsWith("--meexmd-kask-ywtqjvvo-0m4x\r\nContent-Type: application/json; charset=UTF-8\r\n\r\n"));
    EXPECT_TRUE(body.endsWith("\r\n--meexmd-kask-ywtqjvvo-0m4x--"));
}

TEST_F(DriveStoreTest, ALongAccentedProfileNameIsCutToFitOnePropertyAtACharacterBoundary)
{
    // 60 "ç" are 120 bytes; with the key's 11 only 113 fit, so 56 letters (112 bytes) stay.
    const QString name(60, QChar(u'ç'));
    const CloudFile created = run(storeFor(token)->create("c", name, QStringLiteral("s-1")));
    EXPECT_EQ(created.profileName, QString(56, QChar(u'ç')));
    EXPECT_EQ(DriveAppDataStore::fitProperty(QStringLiteral("profileName"), QStringLiteral("Ana")), QStringLiteral("Ana"));
    // A letter with a combining accent is never split from it.
    const QString combining = QString(112, QLatin1Char('a')) + QStringLiteral("e\u0301");
    // The text is 112 + 1 + 2 = 115 bytes against 113 that fit. A bare "e" would just fit as byte
    // 113, but it would lose its accent, so the whole letter goes and 112 bytes stay.
    EXPECT_EQ(DriveAppDataStore::fitProperty(QStringLiteral("profileName"), combining), QString(112, QLatin1Char('a')));
}

TEST_F(DriveStoreTest, FileIdsTravelAsOneEncodedPathSegment)
{
    // The server cuts the target at the first raw question mark and decodes the id only
    // afterwards. With this id sent unencoded, the lookup would run on "a/b" and find nothing.
    putFile(QStringLiteral("a/b?c#d"), ours);
    putFile(QStringLiteral("1AbC-_x"), ours);
    EXPECT_TRUE(run(storeFor(token)->get(QStringLiteral("a/b?c#d"))).has_value());
    EXPECT_TRUE(run(storeFor(token)->get(QStringLiteral("1AbC-_x"))).has_value());
    EXPECT_EQ(standIn.requests.at(0), QStringLiteral("GET /drive/v3/files/a%2Fb%3Fc%23d?fields=id%2Cname%2CmodifiedTime%2Csize%2CappProperties"));
    EXPECT_TRUE(standIn.requests.at(1).startsWith(QStringLiteral("GET /drive/v3/files/1AbC-_x?")));
}

TEST_F(DriveStoreTest, OnlyOurFilesAreListedOrGot)
{
    putFile(QStringLiteral("mine"), ours);
    putFile(QStringLiteral("bare"), {{QStringLiteral("kind"), QStringLiteral("vorlek-profile")}});
    putFile(QStringLiteral("other"), {{QStringLiteral("kind"), QStringLiteral("something-else")}});
    // The server returns the owner's three files without looking at their kind, so leaving out
    // "other" is the store's own work.
    const QList<CloudFile> files = run(storeFor(token)->list());
    ASSERT_EQ(files.size(), 2);
    // The order of the listing is not part of the test, so the file is picked by its id.
    const CloudFile bare = files.at(0).id == QLatin1String("bare") ? files.at(0) : files.at(1);
    EXPECT_EQ(bare.syncId, QString());
    EXPECT_EQ(bare.profileName, QString());
    EXPECT_FALSE(run(storeFor(token)->get(QStringLiteral("other"))).has_value());
    EXPECT_EQ(standIn.requests.at(0),
        QStringLiteral("GET /drive/v3/files?spaces=appDataFolder&fields=files%28id%2Cname%2CmodifiedTime%2Csize%2CappProperties%29&pageSize=100"));
}

TEST_F(DriveStoreTest, AFileGoneIsNoneForGetAndAnErrorForUpdate)
{
    auto store = storeFor(token);
    // The server answers 404 to both calls. A get turns that into an empty optional, while an
    // update throws with a message of its own and without the status.
    EXPECT_FALSE(run(store->get(QStringLiteral("gone"))).has_value());
    EXPECT_EQ(failureOf(store->update(QStringLiteral("gone"), "c", QStringLiteral("Ana"))),
        std::make_pair(QStringLiteral("A cópia na nuvem não existe mais."), std::optional<int>()));
}

TEST_F(DriveStoreTest, UpdateKeepsTheCloudSyncIdAndRenamesTheProfile)
{
    putFile(QStringLiteral("mine"), ours);
    const CloudFile updated = run(storeFor(token)->update(QStringLiteral("mine"), "new", QStringLiteral("Bia")));
    // The update is given no sync id. The server merges the sent properties into the stored ones,
    // so "s-1" survives only as long as the store does not send another value.
    EXPECT_EQ(updated.syncId, QStringLiteral("s-1"));
    EXPECT_EQ(updated.profileName, QStringLiteral("Bia"));
    EXPECT_EQ(standIn.files.value(QStringLiteral("mine")).content, QByteArray("new"));
    EXPECT_TRUE(standIn.requests.last().startsWith(QStringLiteral("PATCH /upload/drive/v3/files/mine?uploadType=multipart&fields=")));
}

TEST_F(DriveStoreTest, RefusalsMapToTheirErrors)
{
    // This token was never granted, so the server answers 401. The next case is a 403 for missing
    // scopes; both ask the user to sign in again and carry no status.
    EXPECT_EQ(failureOf(storeFor(QStringLiteral("expired"))->list()),
        std::make_pair(QStringLiteral("auth: O acesso ao Google expirou. Entre de novo."), std::optional<int>()));
    standIn.insufficientScope = true;
    EXPECT_EQ(failureOf(storeFor(token)->list()),
        std::make_pair(QStringLiteral("auth: O acesso ao Google expirou. Entre de novo."), std::optional<int>()));
    // The flag is checked before the file lookup, so left on it would hide the 404 tested next.
    standIn.insufficientScope = false;
    // A 404 outside a get, or any other refusal, carries its status.
    EXPECT_EQ(failureOf(storeFor(token)->download(QStringLiteral("gone"))),
        std::make_pair(QStringLiteral("O Google Drive respondeu com erro 404. Tente de novo mais tarde."), std::optional<int>(404)));
}

TEST_F(DriveStoreTest, AGoodStatusWithAnUnusableBodyIsAnAnswerFromGoogleNotALocalFailure)
{
    putFile(QStringLiteral("mine"), ours);
    const auto unusable = std::make_pair(
        QStringLiteral("O Google Drive respondeu com erro 200. Tente de novo mais tarde."), std::optional<int>(200));
    // In turn: no JSON at all, JSON whose top level is a list although the file inside is one of
    // ours, and the page of a Wi-Fi login.
    const GoogleStandIn::Body bodies[] = {
        {"isto não é JSON", "text/plain"},
        {R"([{"id":"mine","appProperties":{"kind":"vorlek-profile"}}])"},
        {"<!DOCTYPE html><html><body><h1>Entre na rede Wi-Fi</h1></body></html>", "text/html"},
    };
    for (const GoogleStandIn::Body &body : bodies) {
        standIn.driveBody = body;
        auto store = storeFor(token);
        EXPECT_EQ(failureOf(store->list()), unusable) << body.text.toStdString();
        EXPECT_EQ(failureOf(store->get(QStringLiteral("mine"))), unusable) << body.text.toStdString();
        EXPECT_EQ(failureOf(store->create("c", QStringLiteral("Ana"), QStringLiteral("s-2"))), unusable);
        EXPECT_EQ(failureOf(store->update(QStringLiteral("mine"), "c", QStringLiteral("Ana"))), unusable);
    }
    // JSON objects of the wrong shape: a listing without its list, one of our files without an id.
    standIn.driveBody = GoogleStandIn::Body{R"({"kind":"drive#fileList"})"};
    EXPECT_EQ(failureOf(storeFor(token)->list()), unusable);
    standIn.driveBody = GoogleStandIn::Body{R"({"files":[{"appProperties":{"kind":"vorlek-profile"}}]})"};
    EXPECT_EQ(failureOf(storeFor(token)->list()), unusable);
    standIn.driveBody.reset();
    // Still one file: the fixed body was answered ahead of the file handling, so the create and
    // update calls in the loop stored nothing.
    EXPECT_EQ(run(storeFor(token)->list()).size(), 1);
}

TEST_F(DriveStoreTest, NoAnswerAndAFailingTokenGetterAreOffline)
{
    const QString offline = QStringLiteral("Sem conexão com o Google Drive. A sincronização tenta de novo depois.");
    QTcpServer closed;
    // Port 0 lets the system choose a free port. It has to be read before the close, after which a
    // connection to it is refused.
    closed.listen(QHostAddress(QHostAddress::LocalHost), 0);
    const QUrl nowhere = parseBaseAddress(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
    closed.close();
    DriveAppDataStore unreachable(nowhere, network, [this]() -> QCoro::Task<QString> { co_return token; });
    EXPECT_EQ(failureOf(unreachable.list()).first, offline);
    DriveAppDataStore noToken(standIn.config().driveBase, network, []() -> QCoro::Task<QString> {
        throw std::runtime_error("token store unavailable");
        // Never reached, but a lambda needs a co_ keyword to be a coroutine. Without it the
        // exception would leave the call itself instead of the awaited task.
        co_return QString();
    });
    EXPECT_EQ(failureOf(noToken.list()).first, offline);
}

TEST_F(DriveStoreTest, ARefusedAnswerStillTellsTheServerTime)
{
    // One store is kept for the whole test because the server time is remembered on the object and
    // is empty until an answer has come.
    auto store = storeFor(token);
    EXPECT_FALSE(store->serverDate().has_value());
    standIn.serverTime = QDateTime(QDate(2025, 3, 4), QTime(10, 20, 30), Qt::UTC);
    failureOf(store->download(QStringLiteral("gone")));  // a refusal still tells the time
    EXPECT_EQ(store->serverDate(), DateTime::fromUtc(QDate(2025, 3, 4), QTime(10, 20, 30)));
}

TEST(HttpDateTest, ReadsTheFirstDateAndRefusesOthers)
{
    EXPECT_EQ(parseHttpDate(QStringLiteral("Tue, 4 Mar 2025 07:08:09 GMT")), DateTime::fromUtc(QDate(2025, 3, 4), QTime(7, 8, 9)));
    // Text before the date is skipped and the offset after it is ignored: 23:59:59 +0200 is read
    // as 23:59:59 UTC, not 21:59:59.
    EXPECT_EQ(parseHttpDate(QStringLiteral("x 31 Dec 1999 23:59:59 +0200")), DateTime::fromUtc(QDate(1999, 12, 31), QTime(23, 59, 59)));
    // Refused in turn: no date, a month in lower case, a year of two digits, and a day that
    // February does not have.
    for (const char *bad : {"", "Tue, 04 mar 2025 07:08:09 GMT", "04 Mar 25 07:08:09", "31 Feb 2025 00:00:00"}) {
        EXPECT_THROW(parseHttpDate(QString::fromLatin1(bad)), FormatError) << bad;
    }
}

}  // namespace vorlek::test
