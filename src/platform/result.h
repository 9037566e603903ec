// The outcome of an operation that can fail for a reason the pilot is told:
// a value (Result<T>) or nothing (Status), else an Error with its kind and
// its reason. Shaped like std::expected, which C++20 lacks.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace cw {

// What the pilot is told. Each kind but Failed has its text in the message
// table (ui/error_message.h maps them); Failed shows the reason itself.
enum class ErrorKind {
    Failed,                  // the reason says it all
    RouteMissing,            // a route file that cannot be opened
    UserWaypointNotDeleted,  // USER.DAT kept a waypoint the pilot deleted
};

struct Error {
    ErrorKind kind = ErrorKind::Failed;
    std::string reason;  // names the file or entry, for the pilot and the command line
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

    bool has_value() const { return v_.index() == 0; }
    explicit operator bool() const { return has_value(); }

    // Only when has_value().
    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // Only when !has_value().
    const Error& error() const { return std::get<1>(v_); }

private:
    std::variant<T, Error> v_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}

    bool has_value() const { return !error_; }
    explicit operator bool() const { return has_value(); }
    // Only when !has_value().
    const Error& error() const { return *error_; }

private:
    std::optional<Error> error_;
};

using Status = Result<void>;

}  // namespace cw
