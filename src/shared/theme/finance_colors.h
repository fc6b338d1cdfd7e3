#pragma once

#include "shared/theme/brightness.h"

#include <QColor>

#include <optional>

namespace vorlek::ui {

// The colours with a financial meaning. Income, expense and transfer are fixed per brightness
// so that amounts read the same whatever the profile's colour; the header follows the seed.
struct FinanceColors {
    QColor income;
    QColor expense;
    QColor transfer;
    QColor header;
    QColor onHeader;

    static FinanceColors forSeed(quint32 seedArgb, Brightness brightness);

    FinanceColors copyWith(const QColor &header, const std::optional<QColor> &onHeader = {}) const;
    // Interpolation towards another set; no other set (nullptr) leaves this one unchanged.
    FinanceColors lerp(const FinanceColors *other, double t) const;

    bool operator==(const FinanceColors &) const = default;
};

}  // namespace vorlek::ui
