#pragma once

#include "shared/icons/glyph.h"

#include <QStringList>
#include <QStringView>

namespace vorlek::ui {

// The icon of a stored icon key; any other key, the empty one included, is a label tag.
Glyph iconFor(QStringView key);

// What the icon of a key shows, in words, for assistive tools ("Banco", "Poupança"); any other
// key is its label tag, "Etiqueta".
QString iconName(QStringView key);

// Every key that has an icon of its own, in the stored list's order.
const QStringList &iconKeys();

}  // namespace vorlek::ui
