/*
 * Checks what PolkitUserVerifier asks of the polkit authority and how it reads the answers, with a
 * fake service in the authority's place. The structures below exist so that the fake can send
 * replies of the right D-Bus types, and they have to be registered before the first reply. A test
 * sets the reply with listActions() or authorize(), asks the verifier, and looks at its answer or
 * at the recorded call.
 */
#include "support/coro.h"

#include "fake_dbus_service.h"
#include "plugins/linux/user_verification_polkit.h"

#include <QDBusArgument>
#include <QDBusMetaType>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace vorlek;

namespace {

// Only the id varies between actions; the operator that writes the structure fills in the
// remaining fields.
struct ActionDescription {
    QString id;
};

struct Authorization {
    bool authorized = false;
    bool challenge = false;
};

using StringMap = QMap<QString, QString>;

}  // namespace

// The macro specializes a Qt template and has to stand outside any namespace, which is why the
// unnamed namespace is closed here and opened again below.
Q_DECLARE_METATYPE(ActionDescription)
Q_DECLARE_METATYPE(Authorization)

namespace {

QDBusArgument &operator<<(QDBusArgument &argument, const ActionDescription &action)
{
    argument.beginStructure();
    // The types and their order make up the signature (ssssssuuua{ss}) of an action, so no field
    // can be left out or moved, even an empty one.
    argument << action.id << QString() << QString() << QString() << QString() << QString() << 0u << 0u << 2u << StringMap{};
    argument.endStructure();
    return argument;
}

// Registering a type needs both operators, although these tests only ever send it. Nothing is read
// from the argument.
const QDBusArgument &operator>>(const QDBusArgument &argument, ActionDescription &)
{
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const Authorization &result)
{
    argument.beginStructure();
    // The empty map completes the signature (bba{ss}) of an authorization result.
    argument << result.authorized << result.challenge << StringMap{};
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, Authorization &)
{
    return argument;
}

const QString authorityPath = QStringLiteral("/org/freedesktop/PolicyKit1/Authority");

class PolkitUserVerifierTest : public ::testing::Test {
protected:
    // Qt can put a custom type into a message only once it is registered. The list needs a
    // registration apart from its element, and so does the map inside both structures.
    static void SetUpTestSuite()
    {
        qDBusRegisterMetaType<ActionDescription>();
        qDBusRegisterMetaType<QList<ActionDescription>>();
        qDBusRegisterMetaType<Authorization>();
        qDBusRegisterMetaType<StringMap>();
    }

    void listActions(QStringList ids)
    {
        // The ids are captured by value because the handler runs long after this method has
        // returned.
        _authority.answer(QStringLiteral("EnumerateActions"), [ids](const QDBusMessage &call) {
            QList<ActionDescription> actions;
            for (const QString &id : ids) {
                actions.append({id});
            }
            return call.createReply(QVariant::fromValue(actions));
        });
    }

    void authorize(Authorization result)
    {
        _authority.answer(QStringLiteral("CheckAuthorization"),
                          [result](const QDBusMessage &call) { return call.createReply(QVariant::fromValue(result)); });
    }

    test::FakeDBusService &authority() { return _authority; }

    // Declared before the fake authority and so built before it, which means that creating the
    // verifier must not depend on the service being there.
    plugins::PolkitUserVerifier verifier{QDBusConnection::sessionBus()};

private:
    test::FakeDBusService _authority{QStringLiteral("org.freedesktop.PolicyKit1"), authorityPath};
};

}  // namespace

TEST_F(PolkitUserVerifierTest, SupportedOnlyWhenTheAuthorityListsOurAction)
{
    // Our action comes second, so the whole list has to be searched.
    listActions({QStringLiteral("org.example.other"), QString::fromLatin1(plugins::polkitUnlockAction)});
    EXPECT_TRUE(test::run(verifier.isSupported()));

    listActions({QStringLiteral("org.example.other")});
    EXPECT_FALSE(test::run(verifier.isSupported()));

    // A reply of the wrong type, and below it an error reply, both count as not supported.
    authority().answer(QStringLiteral("EnumerateActions"),
                       [](const QDBusMessage &call) { return call.createReply(QStringLiteral("not a list")); });
    EXPECT_FALSE(test::run(verifier.isSupported()));

    authority().answer(QStringLiteral("EnumerateActions"), [](const QDBusMessage &call) {
        return call.createErrorReply(QDBusError::AccessDenied, QStringLiteral("no"));
    });
    EXPECT_FALSE(test::run(verifier.isSupported()));
}

TEST(PolkitUserVerifier, NoAuthorityOnTheBusIsNotSupportedAndNeverVerifies)
{
    // Without the fixture nobody owns the authority's name on the bus.
    plugins::PolkitUserVerifier verifier(QDBusConnection::sessionBus());
    EXPECT_FALSE(test::run(verifier.isSupported()));
    EXPECT_FALSE(test::run(verifier.verify(QStringLiteral("Desbloquear"))));

    plugins::PolkitUserVerifier disconnected(QDBusConnection(QStringLiteral("not-connected")));
    EXPECT_FALSE(test::run(disconnected.isSupported()));
}

TEST_F(PolkitUserVerifierTest, VerifiesThisProcessForOurActionWithInteraction)
{
    authorize({true, false});
    EXPECT_TRUE(test::run(verifier.verify(QStringLiteral("Desbloquear o perfil \"Ana\" no Vorlek"))));

    const auto calls = authority().calls(QStringLiteral("CheckAuthorization"));
    ASSERT_EQ(calls.size(), 1);
    const QVariantList arguments = calls.first().arguments();
    ASSERT_EQ(arguments.size(), 5);
    // This pins the type of each argument: the subject, the action, the details, the flags and the
    // cancellation id.
    EXPECT_EQ(calls.first().signature(), QStringLiteral("(sa{sv})sa{ss}us"));

    // The structure arrives still packed, so it has to be read in the order it was written,
    // between beginStructure() and endStructure().
    const auto subject = arguments.at(0).value<QDBusArgument>();
    QString kind;
    QVariantMap details;
    subject.beginStructure();
    subject >> kind >> details;
    subject.endStructure();
    EXPECT_EQ(kind, QStringLiteral("unix-process"));
    // The authority decides about the process named here, so it has to be this one. The start time
    // tells it from a later process with the same pid; its exact value is not known here, only
    // that it is above 0.
    EXPECT_EQ(details.value(QStringLiteral("pid")).toUInt(), static_cast<uint>(::getpid()));
    EXPECT_EQ(details.value(QStringLiteral("uid")).toInt(), static_cast<int>(::getuid()));
    EXPECT_GT(details.value(QStringLiteral("start-time")).toULongLong(), 0u);

    EXPECT_EQ(arguments.at(1).toString(), QString::fromLatin1(plugins::polkitUnlockAction));
    EXPECT_EQ(arguments.at(3).toUInt(), 1u) << "user interaction must be allowed";
}

TEST_F(PolkitUserVerifierTest, RefusalChallengeOrErrorIsNotVerified)
{
    authorize({false, false});
    EXPECT_FALSE(test::run(verifier.verify(QStringLiteral("x"))));

    // A challenge means that the user would still have to authenticate, so it is not a yes.
    authorize({false, true});
    EXPECT_FALSE(test::run(verifier.verify(QStringLiteral("x"))));

    // A cancelled dialog comes back as an error and not as a result, and must also end in a no.
    authority().answer(QStringLiteral("CheckAuthorization"), [](const QDBusMessage &call) {
        return call.createErrorReply(QStringLiteral("org.freedesktop.PolicyKit1.Error.Cancelled"), QStringLiteral("cancelled"));
    });
    EXPECT_FALSE(test::run(verifier.verify(QStringLiteral("x"))));
}
