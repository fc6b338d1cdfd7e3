/*
 * Answers three questions from one constant table: the glyph of a key, its name in words and the
 * list of keys. `iconFor` and `iconName` scan the table from the start and fall back to the label
 * tag when nothing matches, while `iconKeys` copies the keys out once. A new row therefore reaches
 * all three at once, and its place in the table is its place in the key list.
 */
#include "shared/icons/app_icons.h"

#include <array>
#include <utility>

namespace vorlek::ui {

namespace {

// The views own no text; they point at the string literals of the table, which live as long as the
// program.
struct KeyedGlyph {
    QStringView key;
    QStringView name;
    Glyph glyph;
};

// Outlined, but for the keys whose picture is the filled one ("taxes" is the filled bank,
// beside the outlined "bank"; the others look alike in both styles).
constexpr std::array keyedGlyphs{
    KeyedGlyph{u"bank", u"Banco", glyphs::accountBalance},
    KeyedGlyph{u"wallet", u"Carteira", glyphs::accountBalanceWallet},
    KeyedGlyph{u"savings", u"Poupança", glyphs::savings},
    KeyedGlyph{u"cash", u"Dinheiro", glyphs::payments},
    KeyedGlyph{u"phone", u"Celular", glyphs::smartphone.filled()},
    KeyedGlyph{u"invest", u"Investimento", glyphs::trendingUp.filled()},
    KeyedGlyph{u"card", u"Cartão", glyphs::creditCard.filled()},
    KeyedGlyph{u"lock", u"Cadeado", glyphs::lock},
    KeyedGlyph{u"food", u"Alimentação", glyphs::restaurant},
    KeyedGlyph{u"grocery", u"Mercado", glyphs::shoppingCart},
    KeyedGlyph{u"home", u"Casa", glyphs::home},
    KeyedGlyph{u"car", u"Carro", glyphs::directionsCar},
    KeyedGlyph{u"bus", u"Ônibus", glyphs::directionsBus},
    KeyedGlyph{u"health", u"Saúde", glyphs::favoriteBorder},
    KeyedGlyph{u"leisure", u"Lazer", glyphs::sportsEsports},
    KeyedGlyph{u"education", u"Educação", glyphs::school},
    KeyedGlyph{u"subscriptions", u"Assinaturas", glyphs::subscriptions},
    KeyedGlyph{u"shopping", u"Compras", glyphs::shoppingBag},
    KeyedGlyph{u"bills", u"Contas", glyphs::receiptLong},
    KeyedGlyph{u"pets", u"Animais de estimação", glyphs::pets},
    KeyedGlyph{u"travel", u"Viagem", glyphs::flight},
    KeyedGlyph{u"gift", u"Presente", glyphs::cardGiftcard},
    KeyedGlyph{u"clothes", u"Roupas", glyphs::checkroom},
    KeyedGlyph{u"beauty", u"Beleza", glyphs::spa},
    KeyedGlyph{u"phone_bill", u"Internet e telefone", glyphs::wifi.filled()},
    KeyedGlyph{u"taxes", u"Impostos", glyphs::accountBalance.filled()},
    KeyedGlyph{u"salary", u"Salário", glyphs::work},
    KeyedGlyph{u"extra", u"Renda extra", glyphs::addCard},
    KeyedGlyph{u"interest", u"Rendimentos", glyphs::percent.filled()},
    KeyedGlyph{u"sales", u"Vendas", glyphs::sell},
    KeyedGlyph{u"other", u"Outros", glyphs::moreHoriz.filled()},
};

}  // namespace

Glyph iconFor(QStringView key)
{
    for (const KeyedGlyph &entry : keyedGlyphs) {
        // The whole key must match, case included: "phone_bill" passes over "phone" and gets the
        // wifi glyph, and "Bank" gets the fallback.
        if (entry.key == key) {
            return entry.glyph;
        }
    }
    return glyphs::labelOutline;
}

QString iconName(QStringView key)
{
    for (const KeyedGlyph &entry : keyedGlyphs) {
        if (entry.key == key) {
            return entry.name.toString();
        }
    }
    // Must stay in step with the fallback of `iconFor`, so that the words describe the picture
    // shown.
    return QStringLiteral("Etiqueta");
}

const QStringList &iconKeys()
{
    // Built on the first call and kept, so the returned reference stays valid and later calls
    // build nothing.
    static const QStringList keys = [] {
        QStringList list;
        for (const KeyedGlyph &entry : keyedGlyphs) {
            list.append(entry.key.toString());
        }
        return list;
    }();
    return keys;
}

}  // namespace vorlek::ui
