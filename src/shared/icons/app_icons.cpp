#include "shared/icons/app_icons.h"

#include <array>
#include <utility>

namespace vorlek::ui {

namespace {

struct KeyedGlyph {
    QStringView key;
    Glyph glyph;
};

// Outlined, but for the keys whose picture is the filled one ("taxes" is the filled bank,
// beside the outlined "bank"; the others look alike in both styles).
constexpr std::array keyedGlyphs{
    KeyedGlyph{u"bank", glyphs::accountBalance},
    KeyedGlyph{u"wallet", glyphs::accountBalanceWallet},
    KeyedGlyph{u"savings", glyphs::savings},
    KeyedGlyph{u"cash", glyphs::payments},
    KeyedGlyph{u"phone", glyphs::smartphone.filled()},
    KeyedGlyph{u"invest", glyphs::trendingUp.filled()},
    KeyedGlyph{u"card", glyphs::creditCard.filled()},
    KeyedGlyph{u"lock", glyphs::lock},
    KeyedGlyph{u"food", glyphs::restaurant},
    KeyedGlyph{u"grocery", glyphs::shoppingCart},
    KeyedGlyph{u"home", glyphs::home},
    KeyedGlyph{u"car", glyphs::directionsCar},
    KeyedGlyph{u"bus", glyphs::directionsBus},
    KeyedGlyph{u"health", glyphs::favoriteBorder},
    KeyedGlyph{u"leisure", glyphs::sportsEsports},
    KeyedGlyph{u"education", glyphs::school},
    KeyedGlyph{u"subscriptions", glyphs::subscriptions},
    KeyedGlyph{u"shopping", glyphs::shoppingBag},
    KeyedGlyph{u"bills", glyphs::receiptLong},
    KeyedGlyph{u"pets", glyphs::pets},
    KeyedGlyph{u"travel", glyphs::flight},
    KeyedGlyph{u"gift", glyphs::cardGiftcard},
    KeyedGlyph{u"clothes", glyphs::checkroom},
    KeyedGlyph{u"beauty", glyphs::spa},
    KeyedGlyph{u"phone_bill", glyphs::wifi.filled()},
    KeyedGlyph{u"taxes", glyphs::accountBalance.filled()},
    KeyedGlyph{u"salary", glyphs::work},
    KeyedGlyph{u"extra", glyphs::addCard},
    KeyedGlyph{u"interest", glyphs::percent.filled()},
    KeyedGlyph{u"sales", glyphs::sell},
    KeyedGlyph{u"other", glyphs::moreHoriz.filled()},
};

}  // namespace

Glyph iconFor(QStringView key)
{
    for (const KeyedGlyph &entry : keyedGlyphs) {
        if (entry.key == key) {
            return entry.glyph;
        }
    }
    return glyphs::labelOutline;
}

const QStringList &iconKeys()
{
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
