#pragma once

#include "core/date_time.h"
#include "data/repositories/theme_preference.h"
#include "domain/enums.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>

#include <optional>

namespace vorlek {

// The rows of app_settings, key to stored text.
using SettingsMap = QMap<QString, QString>;

// How a value of one type is written as the text of an app_settings row and read back: parse
// gives none for a text it cannot read.
template <typename T>
struct SettingText;

template <>
struct SettingText<bool> {
    static std::optional<bool> parse(const QString &text);
    static QString format(bool value);
};

// Blanks around the digits are tolerated; a number outside int reads as unreadable.
template <>
struct SettingText<int> {
    static std::optional<int> parse(const QString &text);
    static QString format(int value);
};

template <>
struct SettingText<qint64> {
    static std::optional<qint64> parse(const QString &text);
    static QString format(qint64 value);
};

template <>
struct SettingText<QString> {
    static std::optional<QString> parse(const QString &text) { return text; }
    static QString format(const QString &value) { return value; }
};

// ISO-8601 text, written in UTC.
template <>
struct SettingText<DateTime> {
    static std::optional<DateTime> parse(const QString &text);
    static QString format(const DateTime &value);
};

template <>
struct SettingText<ThemePreference> {
    static std::optional<ThemePreference> parse(const QString &text);
    static QString format(ThemePreference value);
};

// A JSON array of module names (parseModules, modulesText).
template <>
struct SettingText<QList<AppModule>> {
    static std::optional<QList<AppModule>> parse(const QString &text);
    static QString format(const QList<AppModule> &value);
};

// An optional value is written as an empty text when it is absent.
template <typename T>
struct SettingText<std::optional<T>> {
    static std::optional<std::optional<T>> parse(const QString &text)
    {
        if (auto value = SettingText<T>::parse(text)) {
            return std::optional<T>(std::move(*value));
        }
        return std::nullopt;
    }
    static QString format(const std::optional<T> &value) { return value ? SettingText<T>::format(*value) : QString(); }
};

// One setting: its key in app_settings, the type of its value, and the value it has while its
// row is missing, empty or unreadable. Each key is read on its own, so one bad text never
// spoils the others.
template <typename T>
struct Setting {
    using Value = T;

    QStringView key;
    T fallback{};

    T valueOf(const std::optional<QString> &stored) const
    {
        if (!stored || stored->isEmpty()) {
            return fallback;
        }
        return SettingText<T>::parse(*stored).value_or(fallback);
    }

    T read(const SettingsMap &settings) const
    {
        const auto found = settings.constFind(key.toString());
        return found == settings.constEnd() ? fallback : valueOf(*found);
    }

    QString text(const T &value) const { return SettingText<T>::format(value); }
};

}  // namespace vorlek
