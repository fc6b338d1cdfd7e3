#pragma once

#include <concepts>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace vorlek {

// One slot of a partial row: absent, or present with a value. For a nullable column T is a
// std::optional, so a slot can also be present with null (written as NULL):
//   Value<std::optional<DateTime>> deletedAt;          // absent: the column is left alone
//   deletedAt = std::nullopt;                            // present-null: the column is cleared
//   deletedAt = clock.nowUtc();                          // present with a value
template<typename T>
class Value {
public:
    Value() = default;
    template<typename U>
        requires(std::is_convertible_v<U &&, T> && !std::is_same_v<std::remove_cvref_t<U>, Value>)
    Value(U &&value) : _value(std::in_place, std::forward<U>(value))
    {
    }

    static Value absent() { return Value(); }

    bool present() const { return _value.has_value(); }
    const T &value() const
    {
        if (!_value) {
            throw std::logic_error("Value is absent");
        }
        return *_value;
    }

    friend bool operator==(const Value &, const Value &) = default;

private:
    std::optional<T> _value;
};

}  // namespace vorlek
