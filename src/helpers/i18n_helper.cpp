/*
 * Looks up a prompt in a fixed two-language table and picks the English or Vietnamese text by the
 * language setting at each call. The table is a function-local static built once on first use, so
 * a later change of the setting takes effect at the next lookup without rebuilding anything.
 */
#include "helpers/i18n_helper.h"

#include <QHash>

#include "helpers/app_config.h"

namespace onboarding {
namespace {

// One prompt in both languages; vi holds the Vietnamese text and en the English one.
struct Texts {
    QString vi;
    QString en;
};

const QHash<QString, Texts>& jsonObject() {
    // Keys must match exactly, case and blanks included: a lookup of
    // capture_liveness_keep_face_still without the trailing blank finds nothing.
    static const QHash<QString, Texts> table = {
        {"capture_liveness_face_center",
         {"Vui lòng để chính giữa khuôn mặt", "Please keep your face inside the frame"}},
        {"capture_liveness_turn_face_left",
         {"Vui lòng quay mặt sang trái", "Please turn your face to the left"}},
        {"capture_liveness_turn_face_right",
         {"Vui lòng quay mặt sang phải", "Please turn your face to the right"}},
        // The trailing blank is part of the key, here and where the liveness screen asks for it.
        {"capture_liveness_keep_face_still ",
         {"Vui lòng giữ nguyên khuôn mặt", "Please keep your face still"}},
        {"please_move_your_face_to_the_center",
         {"Vui lòng đưa mặt vào khung hình", "Please move your face into the frame"}},
        {"preparing_to_record", {"Đang chuẩn bị quay", "Preparing to record"}},
        {"capture_liveness_take_off_mask", {"Vui lòng bỏ khẩu trang", "Please take off your mask"}},
        {"capture_liveness_face_covered", {"Khuôn mặt đang bị che", "Your face is covered"}},
        {"capture_liveness_take_off_sunglasses",
         {"Vui lòng bỏ kính", "Please take off your sunglasses"}},
        {"capture_liveness_low_quality",
         {"Môi trường không đủ chất lượng quay video",
          "The environment is not enough to record video"}},
        {"capture_liveness_two_face",
         {"Xuất hiện nhiều khuôn mặt trong hình", "There are more than two faces in the frame"}},
        {"capture_liveness_move_face_closer",
         {"Vui lòng tiến sát mặt vào khung hình", "Please move your face closer to the frame"}},
        {"capture_liveness_click_button_record",
         {"Vui lòng ấn nút quay", "Please click the button to record"}},
        {"capture_liveness_put_face_into_frame",
         {"Vui lòng đưa khuôn mặt vào khung hình", "Please put your face into the frame"}},
        {"processing_video", {"Đang xử lý video", "Processing video"}},
        {"id_card_front", {"Mặt trước giấy tờ tùy thân", "ID Card front"}},
        {"id_card_back", {"Mặt sau giấy tờ tùy thân", "ID Card back"}},
        {"id_card_front_desc",
         {"Đưa mặt trước CMND/ CCCD của bạn lên trước camera và bấm chụp",
          "Please bring your ID card front side up to the camera and press capture"}},
        {"id_card_back_desc",
         {"Đưa mặt sau CMND/ CCCD của bạn lên trước camera và bấm chụp",
          "Please bring your ID card back side up to the camera and press capture"}},
        {"please_bring_id_card_into_frame",
         {"Vui lòng đưa CMND/ CCCD vào khung", "Please bring your ID card into the frame"}},
        {"avoid_to_cover_id_card",
         {"Tránh để giấy tờ bị chói sáng hoặc che khuất thông tin", "Avoid to cover your ID card"}},
        {"please_use_correct_side_of_id_card",
         {"Vui lòng sử dụng mặt giấy tờ tùy thân", "Please use the correct side of your ID card"}},
        {"not_found", {"Không tồn tại", "Not found"}},
    };
    // Returned by reference: the table lives for the rest of the run.
    return table;
}

}  // namespace

QString I18NHelper::getString(const QString& key) {
    // Both calls return the same static table, so comparing the iterator with its end is valid.
    const auto it = jsonObject().constFind(key);
    if (it == jsonObject().constEnd()) {
        // An unknown key gives a null, empty text whatever the language.
        return QString();
    }
    const OptionalText& language = AppConfig::instance().language();
    // Only exactly en selects English: an unset language, EN or any other value gives the
    // Vietnamese text.
    return (language && *language == QStringLiteral("en")) ? it->en : it->vi;
}

}  // namespace onboarding
