// What the service clients hand back: an HTTP answer (real or made locally) or an error.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <utility>
#include <variant>

namespace onboarding {

struct HttpAnswer {
    int statusCode = 0;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

class ApiError {
public:
    enum class Kind {
        transport,  // no answer: connection, secure channel, protocol
        decoding,   // an answer whose body breaks its record's rules
        status,     // an answer whose HTTP status is not 200 (step calls)
        file,       // the file to upload could not be read
        address,    // the service address is not an absolute https address
    };

    ApiError(Kind kind, QString message) : _kind(kind), _message(std::move(message)) {}

    Kind kind() const { return _kind; }
    const QString& message() const { return _message; }

private:
    Kind _kind;
    QString _message;
};

template <typename T>
class ApiResult {
public:
    ApiResult(T value) : _outcome(std::move(value)) {}
    ApiResult(ApiError error) : _outcome(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(_outcome); }
    const T& value() const { return std::get<T>(_outcome); }
    T& value() { return std::get<T>(_outcome); }
    const ApiError& error() const { return std::get<ApiError>(_outcome); }

private:
    std::variant<T, ApiError> _outcome;
};

template <typename T>
using ApiCallback = std::function<void(ApiResult<T>)>;

// Header maps keep their order: the service expects its headers in a fixed sequence.
using HeaderMap = QList<std::pair<QString, QString>>;

}  // namespace onboarding
