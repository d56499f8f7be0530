// Step three of the onboarding service: the card sides and the liveness video.
#include "sandbox/onboarding_service.h"

#include "sandbox/checks.h"
#include "sandbox/onboarding_data.h"

namespace sandbox {

// Checks a card-side upload for both card routes. nullopt lets the caller go on. A form fault
// reported by checkUpload becomes an HTTP 400 in the error form. Content that fails stays a normal
// envelope with status FAIL and code OCR-01.
std::optional<Answer> OnboardingService::refuseCardPicture(const Exchange& ex) const {
    // The picture must come in the part named file, with a .jpeg name and the type file/jpeg, and
    // its bytes must pass the Jpeg content check.
    const auto up = checkUpload(ex, {"file", {{".jpeg", "file/jpeg"}}, Content::Jpeg});
    if (!up.formError.empty()) {
        return error(ex, 400, "BAD_REQUEST", "Yêu cầu không hợp lệ: " + up.formError);
    }
    if (!up.contentOk) {
        return envelope(ex, "FAIL", "OCR-01", "Ảnh giấy tờ không hợp lệ, vui lòng chụp lại");
    }
    return std::nullopt;
}

// The name, dates and address come from data::reading(), not from the picture. pid and phone come
// from the lead, and the residential fields are fixed.
Answer OnboardingService::cardFront(const Exchange& ex, Lead* lead) {
    if (auto refused = refuseCardPicture(ex))
        return *refused;
    const auto& r = data::reading();
    // lastStep only moves forward, by string order: empty, "1", "2" or "3-0" become "3-1", while
    // "3-3" or "4-1" stay as they are.
    if (lead->lastStep < "3-1")
        lead->lastStep = "3-1";
    // A 12-character pid is answered as CCCD / CCCD_CHIP and any other length as CMND / CMND_9.
    // requestId and sessionId are fresh random hex on each call.
    return envelope(ex, "SUCCESS", "OCR-00", "Thành công",
                    Json{{"pid", lead->pid},
                         {"name", r.name},
                         {"dob", r.dob},
                         {"address", r.address},
                         {"code", 200},
                         {"croppedImage", ""},
                         {"doe", r.doe},
                         {"home", "Hà Nội"},
                         {"message", ""},
                         {"nationality", "Việt Nam"},
                         {"phone", lead->phone},
                         {"requestId", randomHex(8)},
                         {"residentialDistrict", "Quận Hoàn Kiếm"},
                         {"residentialDistrictCode", "002"},
                         {"residentialProvince", "Hà Nội"},
                         {"residentialProvinceCode", "01"},
                         {"residentialStreet", "Số 12 Phố Lý Thái Tổ"},
                         {"residentialWard", "Phường Hàng Trống"},
                         {"residentialWardCode", "00037"},
                         {"sessionId", randomHex(8)},
                         {"sex", r.sex},
                         {"type", lead->pid.size() == 12 ? "CCCD" : "CMND"},
                         {"typeNew", lead->pid.size() == 12 ? "CCCD_CHIP" : "CMND_9"}});
}

// The back side goes through the same picture check and the same forward-only progress rule as the
// front, here up to "3-2".
Answer OnboardingService::cardBack(const Exchange& ex, Lead* lead) {
    if (auto refused = refuseCardPicture(ex))
        return *refused;
    const auto& r = data::reading();
    if (lead->lastStep < "3-2")
        lead->lastStep = "3-2";
    return envelope(ex, "SUCCESS", "OCR-00", "Thành công",
                    Json{{"issueDate", r.issueDate},
                         {"issueLoc", r.issueLoc},
                         {"type", lead->pid.size() == 12 ? "CCCD" : "CMND"}});
}

// The video is checked here directly: part file, a .mp4 or .mov name with its matching file/video
// type, and ISO video content.
Answer OnboardingService::liveness(const Exchange& ex, Lead* lead) {
    const auto up = checkUpload(ex, {"file",
                                     {{".mp4", "file/video/mp4"}, {".mov", "file/video/quicktime"}},
                                     Content::IsoVideo});
    if (!up.formError.empty()) {
        return error(ex, 400, "BAD_REQUEST", "Yêu cầu không hợp lệ: " + up.formError);
    }
    // A failing video still answers with empty issueDate and issueLoc members, so the data has the
    // same shape as on success.
    if (!up.contentOk) {
        Answer a = envelope(ex, "FAIL", "LIVE-01", "Video không hợp lệ, vui lòng quay lại",
                            Json{{"issueDate", ""}, {"issueLoc", ""}});
        return a;
    }
    // Progress is raised only after the video passes, so a refused video leaves lastStep as it
    // was.
    if (lead->lastStep < "3-3")
        lead->lastStep = "3-3";
    const auto& r = data::reading();
    return envelope(ex, "SUCCESS", "LIVE-00", "Xác thực khuôn mặt thành công",
                    Json{{"issueDate", r.issueDate}, {"issueLoc", r.issueLoc}});
}

}  // namespace sandbox
