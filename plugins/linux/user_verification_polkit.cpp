/*
 * Asks polkit over D-Bus whether the user of this process may perform one action, letting polkit
 * prompt for a password if needed. One call looks the configured action up in polkit's list, the
 * other requests authorisation for it with this process as the subject. Both send a message built
 * by the same helper, suspend until the reply arrives and pass it through one signature check, so
 * an error reply or an unexpected shape ends as false. The custom D-Bus types are registered on
 * construction, before a call can carry them.
 */
#include "plugins/linux/user_verification_polkit.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QFile>
#include <QCoroDBus>

#include <chrono>
#include <optional>

#include <unistd.h>

namespace vorlek::plugins {

namespace {

constexpr char authorityService[] = "org.freedesktop.PolicyKit1";
constexpr char authorityPath[] = "/org/freedesktop/PolicyKit1/Authority";
constexpr char authorityInterface[] = "org.freedesktop.PolicyKit1.Authority";
// Without this flag polkit answers at once and shows no prompt. The uint type matters too, as it
// marshals as the "u" the method expects.
constexpr uint allowUserInteraction = 0x1;
// A person at the password prompt needs far longer than the 25 s default of D-Bus calls.
constexpr std::chrono::milliseconds interactionTimeout = std::chrono::minutes(5);

// Polkit's subject: a kind and its details, marshalled as (sa{sv}).
struct PolkitSubject {
    QString kind;
    QVariantMap details;
};

QDBusArgument &operator<<(QDBusArgument &argument, const PolkitSubject &subject)
{
    argument.beginStructure();
    argument << subject.kind << subject.details;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PolkitSubject &subject)
{
    argument.beginStructure();
    argument >> subject.kind >> subject.details;
    argument.endStructure();
    return argument;
}

}  // namespace
}  // namespace vorlek::plugins

// The macro specialises a Qt template, so it must stand at global scope; the namespaces are closed
// before it and reopened after.
Q_DECLARE_METATYPE(vorlek::plugins::PolkitSubject)

namespace vorlek::plugins {

namespace {

using StringMap = QMap<QString, QString>;

void registerPolkitTypes()
{
    qDBusRegisterMetaType<PolkitSubject>();
    qDBusRegisterMetaType<StringMap>();
}

QDBusMessage authorityCall(const QString &method)
{
    return QDBusMessage::createMethodCall(QString::fromLatin1(authorityService), QString::fromLatin1(authorityPath),
                                          QString::fromLatin1(authorityInterface), method);
}

// The process start time (field 22 of /proc/self/stat) pins the subject to this very process.
std::optional<quint64> processStartTime()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray text = stat.readAll();
    // The command name may hold spaces and parentheses; the fields after its last ")" are plain.
    const qsizetype nameEnd = text.lastIndexOf(')');
    if (nameEnd < 0) {
        return std::nullopt;
    }
    // simplified() strips the space after ")", which would otherwise become an empty first field
    // and shift each index by one.
    const QList<QByteArray> fields = text.mid(nameEnd + 1).simplified().split(' ');
    // The pid and the name, fields 1 and 2, are cut off, so index 0 is field 3 and field 22 is at
    // index 19.
    constexpr qsizetype startTimeIndex = 22 - 3;
    bool ok = false;
    // With too few fields value() gives an empty array, which fails to parse and clears ok.
    const quint64 startTime = fields.value(startTimeIndex).toULongLong(&ok);
    return ok ? std::optional<quint64>(startTime) : std::nullopt;
}

PolkitSubject thisProcess()
{
    PolkitSubject subject{QStringLiteral("unix-process"), {}};
    // The casts fix the D-Bus types inside the variants: "u" for pid, "i" for uid and, below, "t"
    // for start-time.
    subject.details.insert(QStringLiteral("pid"), QVariant::fromValue(static_cast<quint32>(::getpid())));
    subject.details.insert(QStringLiteral("uid"), QVariant::fromValue(static_cast<qint32>(::getuid())));
    if (const auto startTime = processStartTime()) {
        subject.details.insert(QStringLiteral("start-time"), QVariant::fromValue(*startTime));
    }
    return subject;
}

// The reply's first argument when it has exactly the expected signature: anything else is
// read as a refusal rather than demarshalled into garbage.
std::optional<QDBusArgument> firstArgument(const QDBusMessage &reply, const char *signature)
{
    // QtDBus hands over arrays and structures as QDBusArgument but basic types as plain values, so
    // the type is checked before the cast.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()
        || reply.arguments().first().userType() != qMetaTypeId<QDBusArgument>()) {
        return std::nullopt;
    }
    auto argument = reply.arguments().first().value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String(signature)) {
        return std::nullopt;
    }
    return argument;
}

// EnumerateActions answers a(ssssssuuua{ss}): the action id first, then texts, defaults and annotations.
bool listsAction(const QDBusMessage &reply, const QString &actionId)
{
    const auto found = firstArgument(reply, "a(ssssssuuua{ss})");
    if (!found) {
        return false;
    }
    const QDBusArgument &actions = *found;
    bool listed = false;
    actions.beginArray();
    while (!actions.atEnd()) {
        QString id, description, message, vendor, vendorUrl, icon;
        uint anyDefault = 0, inactiveDefault = 0, activeDefault = 0;
        StringMap annotations;
        actions.beginStructure();
        // Demarshalling is sequential: all ten fields must be read in signature order, though only
        // the id is used.
        actions >> id >> description >> message >> vendor >> vendorUrl >> icon >> anyDefault >> inactiveDefault >> activeDefault
                >> annotations;
        actions.endStructure();
        listed = listed || id == actionId;
    }
    actions.endArray();
    return listed;
}

// CheckAuthorization answers (bba{ss}): authorised, challenge, details.
bool isAuthorized(const QDBusMessage &reply)
{
    const auto found = firstArgument(reply, "(bba{ss})");
    if (!found) {
        return false;
    }
    const QDBusArgument &result = *found;
    bool authorized = false;
    bool challenge = false;
    StringMap details;
    result.beginStructure();
    result >> authorized >> challenge >> details;
    result.endStructure();
    // A reply of false with challenge true means authentication is still needed, and counts as a
    // refusal.
    return authorized;
}

}  // namespace

PolkitUserVerifier::PolkitUserVerifier(QDBusConnection bus, QString actionId) : _bus(std::move(bus)), _actionId(std::move(actionId))
{
    registerPolkitTypes();
}

QCoro::Task<bool> PolkitUserVerifier::isSupported()
{
    if (!_bus.isConnected()) {
        co_return false;
    }
    QDBusMessage call = authorityCall(QStringLiteral("EnumerateActions"));
    call << QString();  // locale: the action texts are not read
    const QDBusMessage reply = co_await _bus.asyncCall(call);
    // _actionId is read after the suspension, so the verifier must outlive the task.
    co_return listsAction(reply, _actionId);
}

QCoro::Task<bool> PolkitUserVerifier::verify(QString)
{
    if (!_bus.isConnected()) {
        co_return false;
    }
    QDBusMessage call = authorityCall(QStringLiteral("CheckAuthorization"));
    call << QVariant::fromValue(thisProcess()) << _actionId << QVariant::fromValue(StringMap{}) << allowUserInteraction
         << QString();  // no cancellation id
    // Five minutes become 300000 ms. When they run out, the reply is an error and the result
    // false.
    const QDBusMessage reply = co_await _bus.asyncCall(call, static_cast<int>(interactionTimeout.count()));
    co_return isAuthorized(reply);
}

std::shared_ptr<UserVerifier> makeSystemUserVerifier()
{
    return std::make_shared<PolkitUserVerifier>();
}

}  // namespace vorlek::plugins
