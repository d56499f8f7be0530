// Step four of the onboarding service: the additional information, services, final
// one-time password, card pictures and the contract and tutorial pages.
#include "sandbox/onboarding_service.h"

#include "sandbox/checks.h"
#include "sandbox/onboarding_data.h"
#include "sandbox/onboarding_rules.h"
#include "sandbox/png_picture.h"

#include <algorithm>

namespace sandbox {
namespace {

// Wraps a title and one paragraph in a minimal UTF-8 HTML page with the given status. Title and
// text are inserted as they are, so any text taken from a request or a lead must pass through
// escapeHtml first, as contractPage does.
Answer html(int status, const std::string& title, const std::string& text) {
    return Answer{status,
                  "<!DOCTYPE html><html lang=\"vi\"><head><meta charset=\"utf-8\"><title>" + title +
                      "</title></head><body><h1>" + title + "</h1><p>" + text +
                      "</p></body></html>",
                  "text/html; charset=utf-8"};
}

// Replaces the four characters <, >, & and " with their entities and copies every other byte
// unchanged, so multi-byte UTF-8 names pass through intact. For example, a<b becomes a&lt;b.
std::string escapeHtml(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

using onboarding_rules::kDate;
using onboarding_rules::onlineFee;

// Reads back the step 4-1 record. Gender and address fields come from the stored form41 where
// present, otherwise from fixed defaults. Name, birth date and card-issue fields always come from
// data::reading().
Answer OnboardingService::leadInfo41(const Exchange& ex, Lead* lead) {
    const auto& r = data::reading();
    const Json& f = lead->form41;
    // A key counts only when present and holding a string; otherwise the fallback is used, so
    // before submit41 has run every field shows its default.
    auto text = [&](const char* key, const std::string& fallback) {
        return f.contains(key) && f[key].is_string() ? f[key].get<std::string>() : fallback;
    };
    Json data{{"id", lead->id},
              {"lastStepName", "STEP_" + lead->lastStep},
              {"type", lead->type},
              {"channel", "MOBILE_KIRA"},
              {"isEtb", "false"},
              {"daoSale", ""},
              {"t24FullName", r.name},
              {"status", "IN_PROGRESS"},
              {"phone", lead->phone},
              {"pid", lead->pid},
              {"email", ""},
              {"dob", r.dob},
              {"gender", text("gender", "0")},
              {"fullName", r.name},
              {"residentialAddress", text("residentialAddress", "Số 12 Phố Lý Thái Tổ")},
              {"residentialWard", text("residentialWard", "Phường Hàng Trống")},
              {"residentialWardCode", text("residentialWardCode", "00037")},
              {"residentialDistrict", text("residentialDistrict", "Quận Hoàn Kiếm")},
              {"residentialDistrictCode", text("residentialDistrictCode", "002")},
              {"residentialProvince", text("residentialProvince", "Hà Nội")},
              {"residentialProvinceCode", text("residentialProvinceCode", "01")},
              {"currentAddress", text("currentAddress", "")},
              {"currentWard", text("currentWard", "")},
              {"currentWardCode", text("currentWardCode", "")},
              {"currentDistrict", text("currentDistrict", "")},
              {"currentDistrictCode", text("currentDistrictCode", "")},
              {"currentProvince", text("currentProvince", "")},
              {"currentProvinceCode", text("currentProvinceCode", "")},
              {"isUSCitizen", f.value("isUSCitizen", false)},
              {"isUseCurAddress", f.value("isUseCurAddress", true)},
              {"uses", text("uses", "")},
              {"createdDate", kDate},
              {"updatedDate", kDate},
              {"pidIssueDate", r.issueDate},
              {"pidIssueLoc", r.issueLoc}};
    return envelope(ex, "SUCCESS", "LEAD-00", "Thành công", data);
}

// Reads back both step-four records: personal and address fields from form41, service and
// card-delivery fields from form42. The address defaults match leadInfo41, but isUseCurAddress
// falls back to false here, not true.
Answer OnboardingService::leadInfo42(const Exchange& ex, Lead* lead) {
    const auto& r = data::reading();
    const Json& a = lead->form41;
    const Json& f = lead->form42;
    // Same rule as in leadInfo41, with the record passed in because two records are read.
    auto text = [](const Json& src, const char* key, const std::string& fallback) {
        return src.contains(key) && src[key].is_string() ? src[key].get<std::string>() : fallback;
    };
    // Returns the stored flag as it was sent (true, false or null), and null when form42 lacks the
    // key, so the screen can tell "not chosen" from "no".
    auto flag = [&](const char* key) -> Json { return f.contains(key) ? f[key] : Json(nullptr); };
    // A phone-number account, or no chosen account, shows "0". Any other chosen number is priced
    // by onlineFee on its digit count, e.g. a ten-digit number gives onlineFee(10).
    const std::string fee = lead->accountIsPhone || lead->account.empty()
                                ? "0"
                                : onlineFee(static_cast<int>(lead->account.size()));
    Json data{
        {"id", std::to_string(lead->id)},
        {"lastStepName", "STEP_" + lead->lastStep},
        {"lastStepCode", lead->lastStep},
        {"type", lead->type},
        {"isEtb", "false"},
        {"status", "IN_PROGRESS"},
        {"kycStatus", "PASSED"},
        {"kycStatusCreateDate", kDate},
        {"kss1Status", ""},
        {"kss2Status", ""},
        {"phone", lead->phone},
        {"pid", lead->pid},
        {"email", text(f, "emailRegisterLuma", "")},
        {"dob", r.dob},
        {"gender", text(a, "gender", "0")},
        {"fullName", r.name},
        {"residentialAddress", text(a, "residentialAddress", "Số 12 Phố Lý Thái Tổ")},
        {"residentialWard", text(a, "residentialWard", "Phường Hàng Trống")},
        {"residentialWardCode", text(a, "residentialWardCode", "00037")},
        {"residentialDistrict", text(a, "residentialDistrict", "Quận Hoàn Kiếm")},
        {"residentialDistrictCode", text(a, "residentialDistrictCode", "002")},
        {"residentialProvince", text(a, "residentialProvince", "Hà Nội")},
        {"residentialProvinceCode", text(a, "residentialProvinceCode", "01")},
        {"currentAddress", text(a, "currentAddress", "")},
        {"currentWard", text(a, "currentWard", "")},
        {"currentWardCode", text(a, "currentWardCode", "")},
        {"currentDistrict", text(a, "currentDistrict", "")},
        {"currentDistrictCode", text(a, "currentDistrictCode", "")},
        {"currentProvince", text(a, "currentProvince", "")},
        {"currentProvinceCode", text(a, "currentProvinceCode", "")},
        {"createdDate", kDate},
        {"updatedDate", kDate},
        {"accountNumber", lead->account},
        {"caStatus", ""},
        {"alCode", "AL" + std::to_string(lead->id)},
        {"receiveAtHomeProvince", text(f, "receiveAtHomeProvince", "")},
        {"receiveAtHomeProvinceCode", text(f, "receiveAtHomeProvinceCode", "")},
        {"receiveAtHomeDistrict", text(f, "receiveAtHomeDistrict", "")},
        {"receiveAtHomeDistrictCode", text(f, "receiveAtHomeDistrictCode", "")},
        {"receiveAtHomeWards", text(f, "receiveAtHomeWards", "")},
        {"receiveAtHomeWardsCode", text(f, "receiveAtHomeWardsCode", "")},
        {"receiveAtHomeDetail", text(f, "receiveAtHomeDetail", "")},
        {"receiveCardBranchCode", text(f, "receiveCardBranchCode", "")},
        {"isRegisterCard", flag("isRegisterCard")},
        {"isReceiveAtHome", f.contains("isReceiveAtHome") ? f["isReceiveAtHome"] : Json(true)},
        {"cardRegister", text(f, "cardRegister", "")},
        {"userNameRegisterLuma", text(f, "userNameRegisterLuma", "")},
        {"emailRegisterLuma", text(f, "emailRegisterLuma", "")},
        {"daoCode", text(f, "daoCode", "")},
        {"introducer", data::referrerName(text(f, "daoCode", ""))},
        {"secretQuestion", text(f, "secretQuestion", "SQM")},
        // The answer to the security question is a secret: it is never read back.
        {"answerQuestion", ""},
        {"isKiraEmailExist", "false"},
        {"isKiraUserNamelExist", false},
        {"isCanRegisterCardVirtual", true},
        {"nameInCard", "NGUYEN VAN AN"},
        {"isRegisterCardVirtual", flag("isRegisterCardVirtual")},
        {"onlineFeeAmount", fee},
        {"feeCurrency", "VND"},
        {"uses", text(a, "uses", "")},
        {"receiveCardBranchProvince", text(f, "receiveCardBranchProvince", "")},
        {"receiveCardBranchProvinceCode", text(f, "receiveCardBranchProvinceCode", "")},
        {"receiveCardBranchDistrict", text(f, "receiveCardBranchDistrict", "")},
        {"receiveCardBranchDistrictCode", text(f, "receiveCardBranchDistrictCode", "")},
        {"receiveCardBranchName", text(f, "receiveCardBranchName", "")},
        {"receiveCardBranchAddress", text(f, "receiveCardBranchAddress", "")},
        {"companyCif", ""},
        {"isUseCurAddress", a.value("isUseCurAddress", false)},
        {"pidIssueDate", r.issueDate},
        {"pidIssueLoc", r.issueLoc}};
    return envelope(ex, "SUCCESS", "LEAD-00", "Thành công", data);
}

// Validates and stores the step 4-1 form. readBody first refuses a body that lacks a listed key or
// holds one of the wrong type. The checks then run in order, and the first failure answers FAIL
// with INFO-01 to INFO-04. Only a body that passes all of them replaces form41, as a whole.
Answer OnboardingService::submit41(const Exchange& ex, Lead* lead) {
    std::vector<std::pair<const char*, JsonKind>> keys = {{"gender", JsonKind::String},
                                                          {"isUSCitizen", JsonKind::Bool}};
    for (const char* k : {"residentialProvince", "residentialProvinceCode", "residentialDistrict",
                          "residentialDistrictCode", "residentialWard", "residentialWardCode",
                          "residentialAddress"}) {
        keys.emplace_back(k, JsonKind::String);
    }
    keys.emplace_back("isUseCurAddress", JsonKind::Bool);
    for (const char* k :
         {"currentProvince", "currentDistrict", "currentWard", "currentProvinceCode",
          "currentDistrictCode", "currentWardCode", "currentAddress", "uses"}) {
        keys.emplace_back(k, JsonKind::String);
    }
    Json b;
    if (auto refused = readBody(ex, keys, b))
        return *refused;
    // Gender is a string code and only "0" or "1" pass; a JSON number has already been refused by
    // readBody.
    if (b["gender"] != "0" && b["gender"] != "1") {
        return envelope(ex, "FAIL", "INFO-01", "Giới tính không hợp lệ");
    }
    // The purpose must equal one of these five strings exactly; the comparison is case-sensitive,
    // so "salary" is refused with INFO-02.
    static const std::vector<std::string> uses = {"OTHER", "SALARY", "NATIONAL_PAYMENT",
                                                  "INTERNATIONAL_PAYMENT", "CASH_FLOW"};
    if (std::find(uses.begin(), uses.end(), b["uses"].get<std::string>()) == uses.end()) {
        return envelope(ex, "FAIL", "INFO-02", "Mục đích sử dụng tài khoản không hợp lệ");
    }
    // Each of the three residential codes must be known to data::knownAreaCode; the first unknown
    // one ends the request.
    for (const char* k :
         {"residentialProvinceCode", "residentialDistrictCode", "residentialWardCode"}) {
        if (!data::knownAreaCode(b[k])) {
            return envelope(ex, "FAIL", "INFO-03", "Địa chỉ thường trú không hợp lệ");
        }
    }
    if (b["residentialAddress"].get<std::string>().empty()) {
        return envelope(ex, "FAIL", "INFO-03", "Địa chỉ thường trú không hợp lệ");
    }
    // The current-address codes are checked only when isUseCurAddress is false; when it is true
    // those fields are stored as sent.
    if (!b["isUseCurAddress"].get<bool>()) {
        for (const char* k : {"currentProvinceCode", "currentDistrictCode", "currentWardCode"}) {
            if (!data::knownAreaCode(b[k])) {
                return envelope(ex, "FAIL", "INFO-04", "Địa chỉ hiện tại không hợp lệ");
            }
        }
    }
    // The whole body is kept, so leadInfo41 and leadInfo42 read back exactly the keys sent here.
    lead->form41 = b;
    // Steps compare as strings: "", "1" and "3-3" sort below "4-1", while "4-2" and "5" do not.
    // Resubmitting the form therefore never moves a lead back to an earlier step.
    if (lead->lastStep < "4-1")
        lead->lastStep = "4-1";
    return envelope(ex, "SUCCESS", "INFO-00", "Cập nhật thông tin thành công");
}

// Validates and stores the step 4-2 service choices. Every listed key must be present, and the
// three flags may be true, false or null. Checks SVC-01 to SVC-04 run in order before the body
// replaces form42.
Answer OnboardingService::submit42(const Exchange& ex, Lead* lead) {
    std::vector<std::pair<const char*, JsonKind>> keys;
    for (const char* k :
         {"answerQuestion", "cardRegister", "daoCode", "email", "emailRegisterLuma"}) {
        keys.emplace_back(k, JsonKind::String);
    }
    for (const char* k : {"isReceiveAtHome", "isRegisterCard", "isRegisterCardVirtual"}) {
        keys.emplace_back(k, JsonKind::BoolOrNull);
    }
    for (const char* k :
         {"receiveAtHomeDetail", "receiveAtHomeDistrict", "receiveAtHomeDistrictCode",
          "receiveAtHomeProvince", "receiveAtHomeProvinceCode", "receiveAtHomeWards",
          "receiveAtHomeWardsCode", "receiveCardBranchCode", "secretQuestion",
          "userNameRegisterLuma", "receiveCardBranchAddress", "receiveCardBranchProvince",
          "receiveCardBranchProvinceCode", "receiveCardBranchDistrict",
          "receiveCardBranchDistrictCode", "receiveCardBranchName"}) {
        keys.emplace_back(k, JsonKind::String);
    }
    Json b;
    if (auto refused = readBody(ex, keys, b))
        return *refused;
    if (b["userNameRegisterLuma"].get<std::string>().empty()) {
        return envelope(ex, "FAIL", "SVC-01", "Vui lòng nhập tên đăng nhập");
    }
    // Comparing with true makes null and false both skip the check, so cardRegister is validated
    // only when a card is requested.
    if (b["isRegisterCard"] == true && !data::knownCardType(b["cardRegister"])) {
        return envelope(ex, "FAIL", "SVC-02", "Loại thẻ không hợp lệ");
    }
    // A virtual card needs both a known secret question and a non-empty answer; either one missing
    // gives SVC-03.
    if (b["isRegisterCardVirtual"] == true && (!data::knownSecretQuestion(b["secretQuestion"]) ||
                                               b["answerQuestion"].get<std::string>().empty())) {
        return envelope(ex, "FAIL", "SVC-03", "Vui lòng chọn câu hỏi bảo mật và nhập câu trả lời");
    }
    // An empty introducer code is accepted; a non-empty one must map to a name through
    // data::referrerName.
    if (!b["daoCode"].get<std::string>().empty() && data::referrerName(b["daoCode"]).empty()) {
        return envelope(ex, "FAIL", "SVC-04", "Mã người giới thiệu không tồn tại");
    }
    lead->form42 = b;
    // Same forward-only rule as in submit41, so a lead already at "5" stays at "5".
    if (lead->lastStep < "4-2")
        lead->lastStep = "4-2";
    return envelope(ex, "SUCCESS", "SVC-00", "Đăng ký dịch vụ thành công");
}

// Every lead gets the same catalogue; the lead is not read.
Answer OnboardingService::cardInfo(const Exchange& ex, Lead*) {
    return envelope(ex, "SUCCESS", "CARD-00", "Thành công", Json{{"cards", data::cardCatalogue()}});
}

// The code comes from the daoNumber parameter. For a known code, id is 7000 plus the code's length
// (a six-character code gives 7006) and misId is "MIS" followed by the code.
Answer OnboardingService::daoInfo(const Exchange& ex, Lead*) {
    const std::string code = ex.param("daoNumber");
    const std::string name = data::referrerName(code);
    // An unknown code is an ordinary answer with an empty name, as the screens expect.
    Json data{{"id", name.empty() ? 0 : 7000 + static_cast<int>(code.size())},
              {"name", name},
              {"area", name.empty() ? "" : "Miền Bắc"},
              {"deliveryPoint", name.empty() ? "" : "VN0010002"},
              {"deptLevel", name.empty() ? "" : "3"},
              {"deptParent", name.empty() ? "" : "VN0010000"},
              {"misId", name.empty() ? "" : "MIS" + code},
              {"HHCompany", ""},
              {"HHBName", ""},
              {"LDCoCode", ""}};
    return envelope(ex, "SUCCESS", "DAO-00", "Thành công", data);
}

// Only the exact strings "true" and "false" pass; any other value gets an HTTP 400 error rather
// than a FAIL envelope.
Answer OnboardingService::provinces(const Exchange& ex, Lead*) {
    const std::string hasBranch = ex.param("hasBranch");
    if (hasBranch != "true" && hasBranch != "false") {
        return error(ex, 400, "BAD_REQUEST", "Tham số hasBranch không hợp lệ");
    }
    // The body is assembled here directly rather than through envelope, with the same status,
    // code, message and data members.
    Json body{{"status", "SUCCESS"},
              {"code", "PROV-00"},
              {"message", "Thành công"},
              {"data", Json{{"provinceInfos", data::provinceInfos(hasBranch == "true")}}}};
    return Answer{200, body.dump()};
}

// Starts the closing one-time-password session. A request with any body is refused. Each call
// replaces the session and resets the wrong-try count, so an earlier session stops matching.
Answer OnboardingService::finalOtp(const Exchange& ex, Lead* lead) {
    if (!ex.wire.body.empty()) {
        return error(ex, 400, "BAD_REQUEST", "Yêu cầu này không có nội dung");
    }
    lead->finalOtpSession = randomHex();
    lead->wrongFinalOtp = 0;
    // Reuses the step-one data shape with an empty jwt, then puts the new final session where
    // stepOneData reports the registration session.
    Json data = stepOneData(*lead, "");
    data["sessionToConfirmed"] = lead->finalOtpSession;
    return envelope(ex, "SUCCESS", "LEAD-01", "Mã OTP đã được gửi tới số điện thoại của quý khách",
                    data);
}

// Closes the application. checkPassword spends one try of the final session, and only on a match
// does the lead become finished at step "5". The held number is then released and the opening
// result is built from form42.
Answer OnboardingService::confirmFinalOtp(const Exchange& ex, Lead* lead) {
    Json b;
    if (auto refused =
            readBody(ex, {{"sessionToConfirmed", JsonKind::String}, {"otp", JsonKind::String}}, b))
        return *refused;
    if (auto refused = checkPassword(ex, lead->finalOtpSession, lead->wrongFinalOtp, b))
        return *refused;
    lead->finished = true;
    lead->lastStep = "5";
    const Json& f = lead->form42;
    // Null or absent counts as false here, so only an explicit true yields a card.
    const bool card = f.value("isRegisterCard", Json(false)) == true;
    std::string cardName;
    if (card) {
        // Looks up the chosen cardType in the catalogue; with no match the card name stays empty.
        for (const auto& c : data::cardCatalogue()) {
            if (c["cardType"] == f.value("cardRegister", std::string()))
                cardName = c["title"];
        }
    }
    // The opposite default: only an explicit false means collection at a branch, while null or
    // absent means delivery at home.
    const bool atHome = f.value("isReceiveAtHome", Json(true)) != false;
    // Without a chosen number, the account becomes "1900" plus the last six digits of pid. For
    // example, pid 990000000010 gives 1900000010. Registration guarantees pid has at least nine
    // digits.
    const std::string account =
        lead->account.empty() ? "1900" + lead->pid.substr(lead->pid.size() - 6) : lead->account;
    // Unlike leadInfo42, the fee here is empty rather than "0" when nothing is charged. owesFee is
    // true only for a non-empty fee other than "0", and it alone fills fee, van and the hold
    // fields.
    const std::string fee = lead->accountIsPhone || lead->account.empty()
                                ? ""
                                : onlineFee(static_cast<int>(lead->account.size()));
    const bool owesFee = !fee.empty() && fee != "0";
    // Erasing the entry from _held frees the chosen number once the account is opened.
    if (!lead->account.empty())
        _held.erase(lead->account);
    // The cif is "00" followed by id*1000+17, so lead 1001 gets 001001017. The debit card number
    // shows only the last four digits of pid.
    Json data{
        {"code", "00"},
        {"message", "Mở tài khoản thành công"},
        {"status", "SUCCESS"},
        {"cif", "00" + std::to_string(lead->id * 1000 + 17)},
        {"accountNumber", account},
        {"debitCardNumber", card ? "970488******" + lead->pid.substr(lead->pid.size() - 4) : ""},
        {"tarskUserName", f.value("userNameRegisterLuma", std::string())},
        {"tarskReason", ""},
        {"fee", owesFee ? fee : ""},
        {"registerFATCAStatus", "SUCCESS"},
        {"updateCifStatus", "SUCCESS"},
        {"tarskStatus", "SUCCESS"},
        {"van", owesFee ? "9704" + account : ""},
        {"holdStatus", owesFee ? "HOLD" : ""},
        {"timeOfHolding", owesFee ? "22/12/2026" : ""},
        {"accountNumberTransactionId", randomHex(6)},
        {"sessionId", randomHex(8)},
        {"fullName", data::reading().name},
        {"cardName", cardName},
        {"addressBranch", card && !atHome
                              ? f.value("receiveCardBranchName", std::string()) + " - " +
                                    f.value("receiveCardBranchAddress", std::string())
                              : ""},
        {"addressReceiveCard", card && atHome
                                   ? f.value("receiveAtHomeDetail", std::string()) + ", " +
                                         f.value("receiveAtHomeWards", std::string()) + ", " +
                                         f.value("receiveAtHomeDistrict", std::string()) + ", " +
                                         f.value("receiveAtHomeProvince", std::string())
                                   : ""}};
    return envelope(ex, "SUCCESS", "LEAD-00", "Mở tài khoản thành công", data);
}

// Serves a generated PNG only for a name listed by data::cardPictureNames. The name at index 1
// gets one colour, every other listed name the other colour, and an unknown name gets a 404.
Answer OnboardingService::cardPicture(const Exchange& ex, Lead*) {
    const std::string name = ex.param("fileName");
    const auto names = data::cardPictureNames();
    const auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end())
        return error(ex, 404, "NOT_FOUND", "Không tìm thấy ảnh thẻ");
    const bool platinum = it - names.begin() == 1;
    return Answer{200, cardPng(platinum ? 0x4a4a58 : 0x1f8a4c), "image/png"};
}

// The session token arrives as the token parameter. An unknown token gets a 401 page; the customer
// name and pid are escaped before entering the page.
Answer OnboardingService::contractPage(const Exchange& ex, Lead*) {
    const auto it = _tokens.find(ex.param("token"));
    if (it == _tokens.end()) {
        return html(401, "Phiên làm việc đã hết hạn", "Vui lòng thực hiện lại từ đầu.");
    }
    // at() requires every token in _tokens to name a pid present in _leads.
    const Lead& lead = _leads.at(it->second);
    return html(200, "Hợp đồng mở tài khoản",
                "Khách hàng: " + escapeHtml(data::reading().name) + ", số giấy tờ " +
                    escapeHtml(lead.pid) +
                    ". Điều khoản và điều kiện mở và sử dụng tài khoản thanh toán.");
}

// The page is the same for every caller and reads no session.
Answer OnboardingService::tutorialPage(const Exchange&, Lead*) {
    return html(200, "Hướng dẫn sử dụng",
                "Đăng nhập Orvane Luma bằng tên đăng nhập và mật khẩu đã đăng ký.");
}

}  // namespace sandbox
