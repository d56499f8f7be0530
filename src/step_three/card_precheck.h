// What a card capture page says about a refused card: the red banner's text for each card
// class and, for the covered or glaring, the cut and the wrong-side cards, the key of the
// precheck event it sends.
#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "verification_engine/src/utils/card_validation_result_handle.h"

namespace onboarding {

// What is wrong with the card in a class the model gives, whatever its kind and side: nothing
// (a valid card), only background in the window, an edge cut off by the window, a hand or glare
// over it, or the other side shown.
enum class CardFault { none, background, cutEdge, covered, wrongSide };

CardFault cardFault(verification_engine::CardValidationClass result);

struct CardPrecheck {
    QString bannerText;
    QString eventKey;  // empty: no event
};

CardPrecheck cardPrecheck(std::optional<verification_engine::CardValidationClass> result);

// The banner text for `result`; sends `event` first with the one key of its row (and an empty
// value) when the row has one. The host may end the view, or the module, inside that event:
// none when `page` no longer stands afterwards.
std::optional<QString> getMessageFromCardValidationResult(
    std::optional<verification_engine::CardValidationClass> result, const QString& event,
    const QObject* page);

}  // namespace onboarding
