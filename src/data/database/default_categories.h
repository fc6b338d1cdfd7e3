/*
 * Holds the starter categories as a compile-time table and hands it out by reference, so nothing
 * is built or copied at run time.
 */
#pragma once

#include "domain/enums.h"

#include <QtGlobal>

#include <array>

namespace vorlek {

struct DefaultCategory {
    const char *name;  // UTF-8
    // Decides whether the category counts as expense or income; the table lists its expense rows
    // first, then the income rows.
    CategoryKind kind;
    // Not unique: "other" serves both an expense and an income row.
    const char *icon;
    quint32 color;
};

// The fifteen categories a new profile starts with; the position is the sort order.
inline constexpr std::array<DefaultCategory, 15> defaultCategoryList{{
    {"Alimentação", CategoryKind::expense, "food", 0xFFF4511E},
    {"Mercado", CategoryKind::expense, "grocery", 0xFF7CB342},
    {"Moradia", CategoryKind::expense, "home", 0xFF6D4C41},
    {"Contas da casa", CategoryKind::expense, "bills", 0xFF546E7A},
    {"Transporte", CategoryKind::expense, "car", 0xFF1E88E5},
    {"Saúde", CategoryKind::expense, "health", 0xFFE53935},
    {"Lazer", CategoryKind::expense, "leisure", 0xFF8E24AA},
    {"Educação", CategoryKind::expense, "education", 0xFF3949AB},
    {"Assinaturas", CategoryKind::expense, "subscriptions", 0xFFD81B60},
    {"Compras", CategoryKind::expense, "shopping", 0xFFFB8C00},
    {"Outros", CategoryKind::expense, "other", 0xFF78909C},
    {"Salário", CategoryKind::income, "salary", 0xFF43A047},
    {"Renda extra", CategoryKind::income, "extra", 0xFF00ACC1},
    {"Rendimentos", CategoryKind::income, "interest", 0xFF00796B},
    {"Outras receitas", CategoryKind::income, "other", 0xFF78909C},
}};

// The reference never dangles, as the inline table has static storage and is one object across the
// program. The count 15 is also part of this return type, so it changes together with the table.
inline constexpr const std::array<DefaultCategory, 15> &defaultCategories()
{
    return defaultCategoryList;
}

}  // namespace vorlek
