/*
 * Turns the card class the engine returns into what a capture page shows and reports. cardFault
 * groups the classes by what is wrong, whatever the card's kind and side. cardPrecheck picks the
 * banner text and event key: a fault gets a text shared by its group, a valid class gets its own
 * text, and no result gets the not-found text. getMessageFromCardValidationResult computes that
 * row first, sends its event through the host call, and returns the text only if the page still
 * stands afterwards.
 */
#include "step_three/card_precheck.h"

#include "helpers/event_helper.h"
#include "helpers/host_call.h"

namespace onboarding {

using verification_engine::CardValidationClass;

CardFault cardFault(CardValidationClass result) {
    switch (result) {
        case CardValidationClass::valid_front_CCCD:
        case CardValidationClass::valid_front_CMND:
        case CardValidationClass::valid_front_chip:
        case CardValidationClass::valid_back_CCCD:
        case CardValidationClass::valid_back_chip:
        case CardValidationClass::valid_back_CMND:
        case CardValidationClass::valid_PASSPORT:
            return CardFault::none;
        // Background alone means no card is in the window; it shares the cut edge's banner text
        // but sends no event.
        case CardValidationClass::invalid_background:
            return CardFault::background;
        case CardValidationClass::invalid_cut_edge_CCCD_front:
        case CardValidationClass::invalid_cut_edge_CCCD_back:
        case CardValidationClass::invalid_cut_edge_CMND_front:
        case CardValidationClass::invalid_cut_edge_CMND_back:
        case CardValidationClass::invalid_cut_edge_CHIP_front:
        case CardValidationClass::invalid_cut_edge_CHIP_back:
            return CardFault::cutEdge;
        case CardValidationClass::invalid_hand_cover_CCCD_front:
        case CardValidationClass::invalid_hand_cover_CCCD_back:
        case CardValidationClass::invalid_hand_cover_CMND_front:
        case CardValidationClass::invalid_hand_cover_CMND_back:
        case CardValidationClass::invalid_hand_cover_CHIP_front:
        case CardValidationClass::invalid_hand_cover_CHIP_back:
        case CardValidationClass::invalid_spotlight_CCCD_front:
        case CardValidationClass::invalid_spotlight_CCCD_back:
        case CardValidationClass::invalid_spotlight_CMND_front:
        case CardValidationClass::invalid_spotlight_CMND_back:
        case CardValidationClass::invalid_spotlight_CHIP_front:
        case CardValidationClass::invalid_spotlight_CHIP_back:
            return CardFault::covered;
        case CardValidationClass::invalid_SIDE:
            return CardFault::wrongSide;
    }
    // Reached only by a value outside the listed enumerators, which counts as no fault here and
    // then falls to the not-found text through the second switch's default.
    return CardFault::none;
}

CardPrecheck cardPrecheck(std::optional<CardValidationClass> result) {
    // Static, so each text is built once on the first call and shared by several rows below.
    static const QString notFound = QStringLiteral("Không tồn tại");
    static const QString outOfFrame = QStringLiteral("Vui lòng đưa giấy tờ tùy thân vào khung");
    // No class at all: the not-found text, with an empty key, so no event.
    if (!result) {
        return {notFound, {}};
    }
    // Faults are settled first, so a refused class never reaches the per-kind texts; only none
    // breaks out to the second switch.
    switch (cardFault(*result)) {
        case CardFault::background:
            return {outOfFrame, {}};
        case CardFault::cutEdge:
            return {outOfFrame, QStringLiteral("Out_Of_Frame")};
        case CardFault::covered:
            return {QStringLiteral("Tránh để giấy tờ bị chói sáng hoặc che khuất thông tin"),
                    QStringLiteral("Invalid_ID_Information")};
        case CardFault::wrongSide:
            return {QStringLiteral("Hãy sử dụng đúng mặt giấy tờ tùy thân"),
                    QStringLiteral("Wrong_side")};
        case CardFault::none:
            break;
    }
    // Only valid classes and unlisted values get here; the default sends the latter to the
    // not-found text.
    switch (*result) {
        case CardValidationClass::valid_front_CCCD:
            return {QStringLiteral("Mặt trước CCCD hợp lệ"), {}};
        case CardValidationClass::valid_front_CMND:
            return {QStringLiteral("Mặt trước CMND hợp lệ"), {}};
        case CardValidationClass::valid_front_chip:
            return {QStringLiteral("Mặt trước CCCD găn chíp hợp lệ"), {}};
        case CardValidationClass::valid_back_CCCD:
            return {QStringLiteral("Mặt sau CCCD hợp lệ"), {}};
        case CardValidationClass::valid_back_chip:
            return {QStringLiteral("Mặt sau CCCD găn chíp hợp lệ"), {}};
        case CardValidationClass::valid_back_CMND:
            return {QStringLiteral("Mặt sau CMND hợp lệ"), {}};
        case CardValidationClass::valid_PASSPORT:
            return {QStringLiteral("Hộ chiếu hợp lệ"), {}};
        default:
            return {notFound, {}};
    }
}

std::optional<QString> getMessageFromCardValidationResult(std::optional<CardValidationClass> result,
                                                          const QString& event,
                                                          const QObject* page) {
    // Worked out before the host call, so the lambda reads only this local and not the page.
    const CardPrecheck precheck = cardPrecheck(result);
    // The event goes out inside the host call; false means the page is gone, so the caller gets no
    // text and must not touch the page.
    if (!standsAfterHostCall(page, [&] {
            // An empty key (background, not-found or valid rows) sends nothing at all rather than
            // an event with no key.
            if (!precheck.eventKey.isEmpty()) {
                EventHelper::registerEvents(event, {{precheck.eventKey, QString()}});
            }
        })) {
        return std::nullopt;
    }
    // Valid classes return their text too; what to do with it is left to the caller.
    return precheck.bannerText;
}

}  // namespace onboarding
