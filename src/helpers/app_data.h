// The run's in-memory key-value store. The only key in use is "JWT", the onboarding service's
// session token. Nothing is written to storage.
//
// Module code reads `AppData::instance()`; tests empty it with `AppData::instance().clear()`.
#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>

namespace onboarding {

class AppData {
public:
    static inline const QString kJwt = QStringLiteral("JWT");

    static AppData& instance();

    void setValue(const QString& key, const QVariant& value) { _values.insert(key, value); }

    // The value under the key when it holds the type the caller expects, otherwise none.
    template <typename T>
    std::optional<T> getValue(const QString& key) const {
        const auto it = _values.constFind(key);
        if (it == _values.constEnd() || it->metaType() != QMetaType::fromType<T>()) {
            return std::nullopt;
        }
        return it->template value<T>();
    }

    void clear() { _values.clear(); }

private:
    AppData() = default;
    QHash<QString, QVariant> _values;
};

}  // namespace onboarding
