/*
 * Checks the list of profiles, first as a value with a JSON text form and then as a file kept by
 * the registry. Edits on a ProfileList return a new list, and decode followed by encode must lose
 * nothing, including entries the program cannot read. The fixture tests run the registry on a
 * temporary folder and an in-memory store, where load may also build a first list from the older
 * single-profile layout. A damaged file must raise an error and not pass for an empty list.
 */
#include "data/vault/profile_registry.h"
#include "core/errors.h"
#include "platform/fake/fixed_app_support_folder.h"
#include "platform/fake/memory_protected_store.h"
#include "support/coro.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace vorlek;
using vorlek::test::run;

namespace {

const QString idA = QStringLiteral("0b7c8a52-4c1e-4d8e-9a53-1f2e3d4c5b6a");
const QString idB = QStringLiteral("9f1e2d3c-4b5a-4968-8776-655443322110");

ProfileInfo profile(const QString &id, const QString &name)
{
    // The colour is 4280191205 in decimal, the form in which the expected JSON texts show it.
    return ProfileInfo{id, name, 0xFF1E88E5, std::nullopt, std::nullopt};
}

struct RegistryFixture : ::testing::Test {
    test::TempFolder folder;
    std::shared_ptr<MemoryProtectedStore> store = std::make_shared<MemoryProtectedStore>();
    // Members are built in the order they are declared, so folder and store must stay above the
    // context, and the context above the registry. The registry tests get by without a clock,
    // hence the null.
    VaultContext context{store, std::make_shared<FixedAppSupportFolder>(folder.path()), nullptr};
    NativeProfileRegistry registry{context};

    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(folder.file(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

}  // namespace

TEST(ProfileList, EncodesWithoutWhiteSpaceInKeyOrder)
{
    EXPECT_EQ(ProfileList{}.encode(), QStringLiteral(R"({"version":1,"last":null,"profiles":[]})"));
    ProfileInfo full{idA, QStringLiteral("Ana Maria"), 4294201630u, 0xFF00796Bu, QStringLiteral("iVBORw0KGgo=")};
    // The profile added first comes first in the text, whichever was used last. It has no theme
    // colour or photo, and its entry leaves those keys out instead of writing null, while "last"
    // is written as null when unset.
    const ProfileList list = ProfileList{}.withProfile(profile(idB, QStringLiteral("Zé"))).withProfile(full).withLastUsed(idA);
    EXPECT_EQ(list.encode(),
              QStringLiteral(R"({"version":1,"last":"%1","profiles":[{"id":"%2","name":"Zé","color":4280191205},)"
                             R"({"id":"%1","name":"Ana Maria","color":4294201630,"themeColor":4278221163,"photo":"iVBORw0KGgo="}]})")
                  .arg(idA, idB));
    EXPECT_EQ(ProfileList::decode(list.encode()), list);
}

TEST(ProfileList, EditsKeepOrderAndForgetARemovedLastProfile)
{
    const ProfileList list = ProfileList{}.withProfile(profile(idA, QStringLiteral("A"))).withProfile(profile(idB, QStringLiteral("B"))).withLastUsed(idA);
    // A known id replaces the entry where it stands, so the size stays 2 and the renamed profile
    // is still first.
    const ProfileList renamed = list.withProfile(profile(idA, QStringLiteral("A2")));
    EXPECT_EQ(renamed.profiles.first().name, QStringLiteral("A2"));
    EXPECT_EQ(renamed.profiles.size(), 2);
    EXPECT_EQ(renamed.last, idA);
    const ProfileList without = renamed.without(idA);
    EXPECT_EQ(without.profiles.size(), 1);
    // Removing the last used profile must clear "last" too, or it would name an id that is no
    // longer listed.
    EXPECT_FALSE(without.last.has_value());
    EXPECT_TRUE(without.encode().contains(QStringLiteral(R"("last":null)")));
    EXPECT_FALSE(list.byId(QStringLiteral("default")).has_value());
}

TEST(ProfileList, UnreadableEntriesAreHiddenButWrittenBackInTheirPlace)
{
    // Seven entries, of which two are readable. "Tema" shares its id with two unreadable entries
    // before it and is listed all the same, so an unreadable entry does not claim its id.
    const QString text = QStringLiteral(
        R"({"version":1,"last":"%1","profiles":["lixo",{"id":"%1","name":"Boa","color":1},)"
        R"({"id":"../../etc/passwd","name":"x","color":1},{"id":"%2","name":7,"color":1},)"
        R"({"id":"%2","name":"Cor","color":1.5},{"id":"%2","name":"Tema","color":1,"themeColor":null,"photo":null},)"
        R"({"id":"%2","name":"Nova","color":1,"extra":{"b":2,"a":[1,"x"]},"photo":5}]})")
                             .arg(idA, idB);
    const ProfileList list = ProfileList::decode(text);
    ASSERT_EQ(list.profiles.size(), 2);
    EXPECT_EQ(list.profiles[0].name, QStringLiteral("Boa"));
    EXPECT_EQ(list.profiles[1].name, QStringLiteral("Tema"));
    EXPECT_EQ(list.last, idA);
    // The five are the bare string, the id that is a path, the numeric name, the fractional colour
    // and the numeric photo.
    EXPECT_EQ(list.unread.size(), 5);

    // The readable "Tema" had null theme colour and photo; only those keys come out otherwise.
    const QString tema = QStringLiteral(R"({"id":"%1","name":"Tema","color":1,"themeColor":null,"photo":null})").arg(idB);
    const QString written = QString(text).replace(tema, QStringLiteral(R"({"id":"%1","name":"Tema","color":1})").arg(idB));
    EXPECT_EQ(list.encode(), written) << "every entry comes back unchanged and in its place";

    // The rename must not shift the neighbours: "lixo" stays in front of the renamed profile and
    // the entry with the path id directly behind it.
    const QString renamed = list.withProfile(profile(idA, QStringLiteral("Boa2"))).encode();
    EXPECT_TRUE(renamed.startsWith(QStringLiteral(R"({"version":1,"last":"%1","profiles":["lixo",{"id":"%1","name":"Boa2")").arg(idA)));
    EXPECT_TRUE(renamed.contains(QStringLiteral(R"("color":4280191205},{"id":"../../etc/passwd")")));

    const ProfileList withoutFirst = list.without(idA);
    ASSERT_EQ(withoutFirst.profiles.size(), 1);
    // Decoding the written text must give the same unread entries, so their recorded places have
    // to be adjusted when a profile in front of them goes away.
    EXPECT_EQ(ProfileList::decode(withoutFirst.encode()).unread, withoutFirst.unread);
    EXPECT_TRUE(withoutFirst.encode().contains(QStringLiteral(
        R"("profiles":["lixo",{"id":"../../etc/passwd","name":"x","color":1},{"id":"%1","name":7,"color":1},)").arg(idB)))
        << "entries that followed a removed profile keep their place";
    // Removal by id takes out only the listed profile. The unreadable entries with the same id are
    // still written, and isEmpty looks past them.
    const ProfileList none = withoutFirst.without(idB);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_TRUE(none.encode().contains(QStringLiteral(R"("extra":{"b":2,"a":[1,"x"]},"photo":5})")));
}

TEST(ProfileList, ASecondEntryForAListedIdIsKeptInItsPlaceButNotListed)
{
    const QString text = QStringLiteral(
        R"({"version":1,"last":null,"profiles":[{"id":"%1","name":"Um","color":1},{"id":"%2","name":"Dois","color":1},)"
        R"("lixo",{"id":"%1","name":"Outro","color":1},"resto"]})")
                             .arg(idA, idB);
    // The first entry for an id wins. The later one is treated like an unreadable entry, so the
    // list never shows two profiles with one id, yet the text comes back exactly as it was.
    const ProfileList list = ProfileList::decode(text);
    ASSERT_EQ(list.profiles.size(), 2);
    EXPECT_EQ(list.byId(idA)->name, QStringLiteral("Um"));
    EXPECT_EQ(list.encode(), text);
    EXPECT_EQ(ProfileList::decode(list.encode()), list);
}

TEST(ProfileList, AnEntryReadsTheSameBeforeAndAfterASave)
{
    // Numbers the parser reads in one kind and writes in another must not move an entry
    // between unreadable and readable.
    const QString entries[] = {
        QStringLiteral(R"({"id":"%1","name":"Zero","color":-0})"),
        QStringLiteral(R"({"id":"%1","name":"Tema","color":1,"themeColor":-0})"),
        QStringLiteral(R"({"id":"%1","name":"Menos","color":-1})"),
        QStringLiteral(R"({"id":"%1","name":"Fração","color":-0.0})"),
        QStringLiteral(R"({"id":"%1","name":"Grande","color":1e2})"),
    };
    // One save may normalise a number, but a second must change nothing, so both the decoded lists
    // and their texts are compared.
    for (const QString &entry : entries) {
        const QString text = QStringLiteral(R"({"version":1,"last":null,"profiles":[%1]})").arg(entry.arg(idA));
        const ProfileList first = ProfileList::decode(text);
        const ProfileList again = ProfileList::decode(first.encode());
        EXPECT_EQ(again, first) << entry.toStdString();
        EXPECT_EQ(again.encode(), first.encode()) << entry.toStdString();
    }
    // Stability alone would also hold if the entry were unreadable each time. This pins that -0 is
    // read as colour 0.
    EXPECT_EQ(ProfileList::decode(QStringLiteral(R"({"version":1,"last":null,"profiles":[{"id":"%1","name":"Zero","color":-0}]})").arg(idA))
                  .profiles.value(0)
                  .color,
              0u);
}

TEST(ProfileList, BrokenDocumentsAreRefused)
{
    // An entry that cannot be read is tolerated, but the frame around it is not: the root must be
    // an object, "profiles" must be present and an array, and "last" must not be a number.
    for (const QString &broken : {QStringLiteral("{"), QStringLiteral("[]"), QStringLiteral(R"({"version":1})"),
                                  QStringLiteral(R"({"profiles":{}})"), QStringLiteral(R"({"last":5,"profiles":[]})")}) {
        EXPECT_THROW(ProfileList::decode(broken), FormatError) << broken.toStdString();
    }
}

TEST(ProfileInfo, Initials)
{
    // The first letters of the first and last words are used, so "Maria" is skipped and extra
    // spaces do not count. A single word gives one letter, and a blank name gives a question mark.
    const std::pair<const char *, const char *> cases[] = {
        {"   ", "?"}, {"ana", "A"}, {"Ana Maria Souza", "AS"}, {"  joão   silva ", "JS"}, {"élio", "É"}};
    for (const auto &[name, initials] : cases) {
        EXPECT_EQ(profile(idA, QString::fromUtf8(name)).initials(), QString::fromUtf8(initials)) << name;
    }
}

TEST_F(RegistryFixture, FirstStartWithoutAnythingWritesNothing)
{
    EXPECT_TRUE(run(registry.load()).isEmpty());
    EXPECT_FALSE(QFile::exists(folder.file("profiles.json")));
}

TEST_F(RegistryFixture, LegacyLayoutIsCarriedOverOnce)
{
    // The older layout is recognised by its PIN hash, its key and its database file together. It
    // becomes one profile with the fixed id "default", which is also marked as last used.
    run(store->write(QStringLiteral("tv_pin_hash"), QStringLiteral("pbkdf2-sha256$1000$AA==$AA==")));
    run(store->write(QStringLiteral("tv_db_key"), QString(64, u'a')));
    writeFile(QStringLiteral("tavrino.db"), "x");

    const ProfileList list = run(registry.load());
    ASSERT_EQ(list.profiles.size(), 1);
    EXPECT_EQ(list.profiles[0], (ProfileInfo{QStringLiteral("default"), QStringLiteral("Meu perfil"), 0xFF00796B, {}, {}}));
    EXPECT_EQ(list.last, QStringLiteral("default"));
    // Load itself wrote the registry, so the next start finds a file and need not look at the
    // older layout.
    EXPECT_EQ(run(registry.readRaw()),
              QStringLiteral(R"({"version":1,"last":"default","profiles":[{"id":"default","name":"Meu perfil","color":4278221163}]})"));
}

TEST_F(RegistryFixture, LegacyEntriesWithoutTheirFileAreNotCarriedOver)
{
    // Both store entries are present but tavrino.db is not. A profile listed here would have no
    // data to open, so nothing is listed or written.
    run(store->write(QStringLiteral("tv_pin_hash"), QStringLiteral("h")));
    run(store->write(QStringLiteral("tv_db_key"), QString(64, u'a')));
    EXPECT_TRUE(run(registry.load()).isEmpty());
    EXPECT_FALSE(QFile::exists(folder.file("profiles.json")));
}

TEST_F(RegistryFixture, SaveReplacesTheWholeFileAndLoadsBack)
{
    // The new text is only about 150 characters long, so a save that did not shorten the file
    // would leave blanks behind it. JSON allows trailing blanks, which is why the raw text is
    // compared as well as the loaded list.
    writeFile(QStringLiteral("profiles.json"), QByteArray(500, ' '));
    const ProfileList list = ProfileList{}.withProfile(profile(idA, QStringLiteral("Casa"))).withLastUsed(idA);
    run(registry.save(list));
    EXPECT_EQ(run(registry.load()), list);
    EXPECT_EQ(run(registry.readRaw()), list.encode());
}

TEST_F(RegistryFixture, EmptyFileCountsAsNoRegistryAndDamagedFileIsAnError)
{
    writeFile(QStringLiteral("profiles.json"), "");
    EXPECT_TRUE(run(registry.load()).isEmpty());
    writeFile(QStringLiteral("profiles.json"), "{\"profiles\":");
    // An unfinished document must not load as an empty list, which would look like a first start
    // and let the next save overwrite the profiles.
    EXPECT_THROW(run(registry.load()), FormatError);
}
