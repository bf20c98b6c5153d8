#pragma once
// Errors: gui::Exception where the programs raise, gui::Result<T> from internal helpers.
#include <QString>

#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace gui {

class Exception : public std::exception {
public:
    explicit Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toStdString()) {}
    const char* what() const noexcept override { return FUtf8.c_str(); }
    const QString& Message() const { return FMessage; }

private:
    QString FMessage;
    std::string FUtf8;
};

struct Error {
    QString message;
};

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : FState(std::move(value)) {}
    Result(Error error) : FState(std::move(error)) {}
    bool ok() const { return std::holds_alternative<T>(FState); }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<T>(FState); }
    const T& value() const { return std::get<T>(FState); }
    T valueOr(T fallback) const { return ok() ? std::get<T>(FState) : std::move(fallback); }
    QString error() const { return ok() ? QString() : std::get<Error>(FState).message; }

private:
    std::variant<T, Error> FState;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : FError(std::move(error)) {}
    bool ok() const { return !FError.has_value(); }
    explicit operator bool() const { return ok(); }
    QString error() const { return FError ? FError->message : QString(); }

private:
    std::optional<Error> FError;
};

inline Error fail(QString message) { return Error{std::move(message)}; }

} // namespace gui
