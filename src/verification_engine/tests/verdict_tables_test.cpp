/*
 * Checks the verdict text tables: every face and card class has non-empty texts, and chosen
 * classes have their exact strings. Several classes share one message. cardClassAtPosition maps
 * model output positions to card classes, and toString prefixes values with their enum name.
 */
#include <gtest/gtest.h>

#include "verification_engine/src/utils/card_validation_result_handle.h"
#include "verification_engine/src/utils/face_validation_response_handler.h"
#include "verification_engine/src/utils/sdk_config.h"

namespace verification_engine {
namespace {

TEST(VerdictTables, EveryFaceVerdictHasItsTexts) {
    // The loop walks every enum value by its integer, up to faceValidationClassCount.
    for (int i = 0; i < faceValidationClassCount; ++i) {
        const auto value = static_cast<FaceValidationClass>(i);
        EXPECT_FALSE(FaceValidationClassExt::name(value).empty()) << i;
        EXPECT_FALSE(FaceValidationClassExt::enMessage(value).empty()) << i;
        EXPECT_FALSE(FaceValidationClassExt::vnMessage(value).empty()) << i;
    }
    EXPECT_EQ(FaceValidationClassExt::name(FaceValidationClass::CLOSE_EYES), "CLOSE_EYES");
    EXPECT_EQ(FaceValidationClassExt::enMessage(FaceValidationClass::NO_FACE_FRONT),
              "Keep your face traight");
    // All four covered-face classes share one English and one Vietnamese message.
    for (auto covered : {FaceValidationClass::HAND, FaceValidationClass::MASK,
                         FaceValidationClass::SUNGLASSES, FaceValidationClass::COVER}) {
        EXPECT_EQ(FaceValidationClassExt::enMessage(covered),
                  "Make sure your face is unobstructed");
        EXPECT_EQ(FaceValidationClassExt::vnMessage(covered),
                  "Đảm bảo khuôn mặt không bị che khuất ");
    }
    EXPECT_EQ(FaceValidationClassExt::enMessage(FaceValidationClass::DEEPFAKE), "Invalid Face");
    EXPECT_EQ(FaceValidationClassExt::vnMessage(FaceValidationClass::CLOSE_EYES),
              "Khuôn mặt không hợp lệ");
    // toString puts the enum's type name and a dot before the value name.
    EXPECT_EQ(toString(FaceValidationClass::TWO_FACE), "FaceValidationClass.TWO_FACE");
    EXPECT_EQ(toString(ValidationStep::CARDBACK), "ValidationStep.CARDBACK");
}

TEST(VerdictTables, CardClassesFollowTheModelOrderAndShareMessages) {
    for (int i = 0; i < cardValidationClassCount; ++i) {
        EXPECT_FALSE(CardValidationClassExt::message(static_cast<CardValidationClass>(i)).empty());
    }
    // Positions 0 to 25 are valid; 26 and any negative position give nullopt.
    EXPECT_EQ(cardClassAtPosition(1), CardValidationClass::valid_front_CCCD);
    EXPECT_EQ(cardClassAtPosition(17), CardValidationClass::valid_front_chip);
    EXPECT_EQ(cardClassAtPosition(25), CardValidationClass::valid_PASSPORT);
    EXPECT_EQ(cardClassAtPosition(26), std::nullopt);
    EXPECT_EQ(cardClassAtPosition(-1), std::nullopt);

    const auto background =
        CardValidationClassExt::message(CardValidationClass::invalid_background);
    // Classes are matched by name: those containing "cut_edge" share the background message, and
    // those containing "hand_cover" or "spotlight" share a single glare-or-cover message.
    for (int i = 0; i < cardModelClassCount; ++i) {
        const auto value = static_cast<CardValidationClass>(i);
        const auto name = CardValidationClassExt::name(value);
        if (name.find("cut_edge") != std::string::npos) {
            EXPECT_EQ(CardValidationClassExt::message(value), background) << name;
        }
        if (name.find("hand_cover") != std::string::npos ||
            name.find("spotlight") != std::string::npos) {
            EXPECT_EQ(CardValidationClassExt::message(value),
                      "Tránh để thẻ bị chói sáng hoặc che khuất thông tin")
                << name;
        }
    }
    // invalid_SIDE has its own message and is checked apart from the name-based groups.
    EXPECT_EQ(CardValidationClassExt::message(CardValidationClass::invalid_SIDE),
              "Hãy sử dụng đúng mặt thẻ");
    EXPECT_EQ(toString(CardValidationClass::invalid_spotlight_CHIP_back),
              "CardValidationClass.invalid_spotlight_CHIP_back");
}

}  // namespace
}  // namespace verification_engine
