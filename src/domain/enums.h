/*
 * Ties each enumeration to a constexpr table of stored names and display texts, and builds the
 * text conversions on those tables. A value's number is its row: entryOf indexes the table
 * directly, while enumFromName scans it the other way. Each EnumInfo specialisation must therefore
 * list its entries in declaration order without gaps, and the StoredEnum concept admits only types
 * that have such a table.
 */
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <span>

namespace vorlek {

// The enumerations that records store and carry by value name. Declaration order is the index
// order in which every list of choices shows them.

enum class AccountType { checking, savings, cash, digitalWallet, investment };
enum class CategoryKind { expense, income };
// The names expense and income also occur in CategoryKind, so a stored name means something only
// together with its enumeration; enumFromName picks the table by its template argument.
enum class TransactionType { expense, income, transfer, cardPayment };
enum class TransactionStatus { paid, pending };
enum class RecurrenceFrequency { monthly, weekly, yearly, days };
enum class PaymentMethod { pix, cash, debit, boleto, bankTransfer };
enum class CardBrand { visa, mastercard, elo, amex, hipercard, other };
enum class AppModule { bills, cards, goals, budget };

// One table row. The pointers refer to string literals, which live as long as the program, so rows
// can be constexpr and copied freely.
template<typename E>
struct EnumEntry {
    E value;
    const char *name;   // stored form, ASCII
    const char *label;  // shown to the user, UTF-8
};

// One specialisation per stored enumeration: its type name and its entries in index order.
template<typename E>
struct EnumInfo;

template<>
struct EnumInfo<AccountType> {
    static constexpr const char *typeName = "AccountType";
    // A new value needs both its row and a higher count here. Surplus rows do not compile, but a
    // missing row would be zero-filled: the value checking with null texts.
    static constexpr std::array<EnumEntry<AccountType>, 5> entries{{
        {AccountType::checking, "checking", "Conta corrente"},
        {AccountType::savings, "savings", "Poupança"},
        {AccountType::cash, "cash", "Dinheiro"},
        {AccountType::digitalWallet, "digitalWallet", "Carteira digital"},
        {AccountType::investment, "investment", "Investimento / reserva"},
    }};
};

template<>
struct EnumInfo<CategoryKind> {
    static constexpr const char *typeName = "CategoryKind";
    static constexpr std::array<EnumEntry<CategoryKind>, 2> entries{{
        {CategoryKind::expense, "expense", "Despesa"},
        {CategoryKind::income, "income", "Receita"},
    }};
};

template<>
struct EnumInfo<TransactionType> {
    static constexpr const char *typeName = "TransactionType";
    static constexpr std::array<EnumEntry<TransactionType>, 4> entries{{
        {TransactionType::expense, "expense", "Despesa"},
        {TransactionType::income, "income", "Receita"},
        {TransactionType::transfer, "transfer", "Transferência"},
        {TransactionType::cardPayment, "cardPayment", "Pagamento de fatura"},
    }};
};

template<>
struct EnumInfo<TransactionStatus> {
    static constexpr const char *typeName = "TransactionStatus";
    static constexpr std::array<EnumEntry<TransactionStatus>, 2> entries{{
        {TransactionStatus::paid, "paid", "Efetivado"},
        {TransactionStatus::pending, "pending", "Pendente"},
    }};
};

template<>
struct EnumInfo<RecurrenceFrequency> {
    static constexpr const char *typeName = "RecurrenceFrequency";
    // The N in the label of days is literal text; the value carries no number of days.
    static constexpr std::array<EnumEntry<RecurrenceFrequency>, 4> entries{{
        {RecurrenceFrequency::monthly, "monthly", "Mensal"},
        {RecurrenceFrequency::weekly, "weekly", "Semanal"},
        {RecurrenceFrequency::yearly, "yearly", "Anual"},
        {RecurrenceFrequency::days, "days", "A cada N dias"},
    }};
};

template<>
struct EnumInfo<PaymentMethod> {
    static constexpr const char *typeName = "PaymentMethod";
    static constexpr std::array<EnumEntry<PaymentMethod>, 5> entries{{
        {PaymentMethod::pix, "pix", "Pix"},
        {PaymentMethod::cash, "cash", "Dinheiro"},
        {PaymentMethod::debit, "debit", "Débito"},
        {PaymentMethod::boleto, "boleto", "Boleto"},
        {PaymentMethod::bankTransfer, "bankTransfer", "TED/DOC"},
    }};
};

template<>
struct EnumInfo<CardBrand> {
    static constexpr const char *typeName = "CardBrand";
    static constexpr std::array<EnumEntry<CardBrand>, 6> entries{{
        {CardBrand::visa, "visa", "Visa"},
        {CardBrand::mastercard, "mastercard", "Mastercard"},
        {CardBrand::elo, "elo", "Elo"},
        {CardBrand::amex, "amex", "American Express"},
        {CardBrand::hipercard, "hipercard", "Hipercard"},
        {CardBrand::other, "other", "Outra"},
    }};
};

template<>
struct EnumInfo<AppModule> {
    static constexpr const char *typeName = "AppModule";
    // Labels such as Orçamento go beyond ASCII, which is why label decodes UTF-8 while enumName
    // can read its text as Latin-1.
    static constexpr std::array<EnumEntry<AppModule>, 4> entries{{
        {AppModule::bills, "bills", "Contas a pagar"},
        {AppModule::cards, "cards", "Cartões de crédito"},
        {AppModule::goals, "goals", "Metas"},
        {AppModule::budget, "budget", "Orçamento"},
    }};
};

// EnumInfo is only declared in general, so an enumeration without a specialisation is refused at
// the call instead of failing inside a function body.
template<typename E>
concept StoredEnum = requires { EnumInfo<E>::entries; };

namespace enum_detail {
template<typename E>
constexpr const EnumEntry<E> &entryOf(E value)
{
    // TransactionType::transfer is 2 and so reads the third row. The index is not range-checked,
    // so the value must be a declared one.
    return EnumInfo<E>::entries[static_cast<std::size_t>(value)];
}
// Raises an ArgumentError with the damaged-entry message; its detail, "No enum value with that
// name", names the offending text.
[[noreturn]] void throwUnknownName(QStringView name);
}  // namespace enum_detail

// Every value of an enumeration, in index order.
template<StoredEnum E>
constexpr auto enumValues()
{
    // The length comes from the table at compile time: AccountType gives an array of 5.
    std::array<E, EnumInfo<E>::entries.size()> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = EnumInfo<E>::entries[i].value;
    }
    return values;
}

// Matches the value's place in enumValues, savings being 1 in both, as long as the table keeps
// declaration order.
template<StoredEnum E>
constexpr int enumIndex(E value)
{
    return static_cast<int>(value);
}

// The stored name ("checking").
template<StoredEnum E>
QString enumName(E value)
{
    return QLatin1String(enum_detail::entryOf(value).name);
}

// The display text ("Conta corrente").
template<StoredEnum E>
QString label(E value)
{
    return QString::fromUtf8(enum_detail::entryOf(value).label);
}

// The text form of messages ("AccountType.checking").
template<StoredEnum E>
QString enumText(E value)
{
    return QLatin1String(EnumInfo<E>::typeName) + QLatin1Char('.') + enumName(value);
}

// Exact, case-sensitive lookup by stored name; throws ArgumentError for any other text.
template<StoredEnum E>
E enumFromName(QStringView name)
{
    // A linear scan is enough for tables of at most six rows. Empty text or a different case, such
    // as "Income", matches no row and ends in the throw.
    for (const auto &entry : EnumInfo<E>::entries) {
        if (name == QLatin1String(entry.name)) {
            return entry.value;
        }
    }
    // Being noreturn, this call lets the function end without a return value.
    enum_detail::throwUnknownName(name);
}

}  // namespace vorlek
