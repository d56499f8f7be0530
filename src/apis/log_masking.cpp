#include "apis/log_masking.h"

#include <QRegularExpression>
#include <vector>

#include "apis/models/json_fields.h"

namespace onboarding {

namespace {

bool isSecretKey(const std::string& key) {
    return key == "jwt" || key == "sessionToConfirmed" || key == "otp" || key == "answerQuestion";
}

// Walks the tree with a stack of its own, so that the walk's depth is not the call stack's.
bool maskTree(Json& root) {
    bool masked = false;
    std::vector<Json*> pending{&root};
    while (!pending.empty()) {
        Json* node = pending.back();
        pending.pop_back();
        if (node->is_object()) {
            for (auto it = node->begin(); it != node->end(); ++it) {
                if (isSecretKey(it.key())) {
                    *it = kMaskedValue;
                    masked = true;
                } else {
                    pending.push_back(&*it);
                }
            }
        } else if (node->is_array()) {
            for (Json& element : *node) {
                pending.push_back(&element);
            }
        }
    }
    return masked;
}

// For text that does not parse: a secret key followed by a string value, or by any run of
// characters up to the next separator.
QString maskText(QString text) {
    static const QRegularExpression secret(
        QStringLiteral(R"re(("(?:jwt|sessionToConfirmed|otp|answerQuestion)"\s*:\s*)()re"
                       R"re("(?:[^"\\]|\\.)*"?|[^,}\]\s]*))re"));
    text.replace(secret, QStringLiteral("\\1\"") + kMaskedValue + QStringLiteral("\""));
    return text;
}

}  // namespace

QString maskedBody(const QByteArray& body) {
    try {
        Json tree = parseJson(body);
        if (!maskTree(tree)) {
            return QString::fromUtf8(body);
        }
        return toCompactText(tree);
    } catch (const DecodeError&) {
        return maskText(QString::fromUtf8(body));
    }
}

QString maskedBody(const QString& body) {
    return maskedBody(body.toUtf8());
}

}  // namespace onboarding
