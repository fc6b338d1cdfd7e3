/*
 * Supplies the finance colours for a brightness and seed, replaces header colours, and blends two
 * sets. The header pair is derived from the seed.
 */
#include "shared/theme/finance_colors.h"

#include "shared/theme/color_scheme.h"

namespace vorlek::ui {

FinanceColors FinanceColors::forSeed(quint32 seedArgb, Brightness brightness)
{
    const QColor seed = QColor::fromRgba(seedArgb);
    if (brightness == Brightness::light) {
        return {QColor(0x1B, 0x8A, 0x4B), QColor(0xC6, 0x47, 0x4B), QColor(0x4F, 0x6B, 0x8A), seed,
                QColor(Qt::white)};
    }
    // The header keeps 58% of each seed channel and its text colour 10%, so a seed red of 100
    // gives about 58 and 240.
    return {QColor(0x6F, 0xD6, 0x9B), QColor(0xFF, 0x8A, 0x8A), QColor(0x9D, 0xB7, 0xD6),
            lerpColor(seed, QColor(Qt::black), 0.42), lerpColor(seed, QColor(Qt::white), 0.90)};
}

// Without newOnHeader the old text colour stays, even though the header behind it changes.
FinanceColors FinanceColors::copyWith(const QColor &newHeader, const std::optional<QColor> &newOnHeader) const
{
    FinanceColors copy = *this;
    copy.header = newHeader;
    if (newOnHeader) {
        copy.onHeader = *newOnHeader;
    }
    return copy;
}

FinanceColors FinanceColors::lerp(const FinanceColors *other, double t) const
{
    if (other == nullptr) {
        return *this;
    }
    return {lerpColor(income, other->income, t), lerpColor(expense, other->expense, t),
            lerpColor(transfer, other->transfer, t), lerpColor(header, other->header, t),
            lerpColor(onHeader, other->onHeader, t)};
}

}  // namespace vorlek::ui
