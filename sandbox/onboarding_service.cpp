#include "sandbox/onboarding_service.h"

#include "sandbox/checks.h"
#include "sandbox/onboarding_data.h"
#include "sandbox/png_picture.h"

#include <algorithm>
#include <optional>
#include <regex>

namespace sandbox {
namespace {

// Identity-card numbers that play a prepared application (see main.cpp for the table).
struct Scenario {
    std::string lastStep;
    std::string type;
    std::string registerCode = "LEAD-01";
    std::string confirmCode = "LEAD-00";
};

std::optional<Scenario> scenarioFor(const std::string& pid) {
    static const std::map<std::string, Scenario> table = {
        {"990000000010", {"1", "NORMAL"}},
        {"990000000020", {"2", "NORMAL"}},
        {"990000000030", {"3-0", "NORMAL"}},
        {"990000000031", {"3-1", "NORMAL"}},
        {"990000000032", {"3-2", "NORMAL"}},
        {"990000000033", {"3-3", "NORMAL"}},
        {"990000000041", {"4-1", "NORMAL"}},
        {"990000000042", {"4-2", "NORMAL"}},
        {"990000000077", {"3-0", "SPECIAL"}},
        {"990000000009", {"", "NORMAL", "LEAD-09"}},
        {"990000000004", {"", "NORMAL", "LEAD-01", "LEAD-04"}},
        {"990000000005", {"", "NORMAL", "LEAD-01", "LEAD-05"}},
    };
    const auto it = table.find(pid);
    if (it == table.end())
        return std::nullopt;
    return it->second;
}

constexpr const char* kCorePhone = "0912345678";
constexpr const char* kDate = "2026-12-15T09:30:00";

// What the registration, the phone change and the first confirmation all send.
std::vector<std::pair<const char*, JsonKind>> registrationKeys() {
    std::vector<std::pair<const char*, JsonKind>> keys;
    for (const char* k : {"phone", "pid", "channel", "partnerCode", "referralCode", "campaignId",
                          "adjustAdid", "adjustNetworkName", "adjustCampaignName",
                          "adjustTrackerName", "adjustAdgroupName", "adjustCreativeName"}) {
        keys.emplace_back(k, JsonKind::String);
    }
    return keys;
}

bool validPhone(const std::string& phone) {
    static const std::regex rule("^0[1-9][0-9]{8}$");
    return std::regex_match(phone, rule);
}

bool validChannel(const std::string& channel) {
    return channel == "MOBILE_KIRA/ios" || channel == "MOBILE_KIRA/android";
}

// Fees by account length: the shorter the number, the dearer.
std::string onlineFee(int length) {
    static const char* fees[] = {"50000000", "30000000", "20000000", "10000000", "5000000",
                                 "2000000",  "1000000",  "500000",   "200000",   "0",
                                 "0",        "0",        "0"};
    return fees[length - 3];
}

Answer html(int status, const std::string& title, const std::string& text) {
    return Answer{status,
                  "<!DOCTYPE html><html lang=\"vi\"><head><meta charset=\"utf-8\"><title>" + title +
                      "</title></head><body><h1>" + title + "</h1><p>" + text +
                      "</p></body></html>",
                  "text/html; charset=utf-8"};
}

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

const std::map<std::string, OnboardingService::Route>& OnboardingService::routes() {
    using S = OnboardingService;
    static const std::map<std::string, Route> table = {
        {"user-api/lead-auth/public/api/register", {"POST", &S::registerLead, false, false}},
        {"user-api/lead-auth/public/api/update-phone", {"POST", &S::updatePhone, false, false}},
        {"user-api/lead-auth/public/api/confirmOTP", {"POST", &S::confirmFirstOtp, false, false}},
        {"user-api/lead-auth/private/api/search/special-account",
         {"POST", &S::searchAccount, true, false}},
        {"user-api/lead-auth/private/api/select/special-account",
         {"POST", &S::selectAccount, true, false}},
        {"user-api/lead-auth/private/api/un-selected/special-account",
         {"POST", &S::releaseAccount, true, false}},
        {"user-api/lead-auth/private/api/pid/front", {"POST", &S::cardFront, true, false}},
        {"user-api/lead-auth/private/api/pid/back", {"POST", &S::cardBack, true, false}},
        {"user-api/lead-auth/private/api/pid/liveness", {"POST", &S::liveness, true, false}},
        {"user-api/lead-auth/private/api/get-lead", {"GET", &S::leadInfo41, true, false}},
        {"user-api/lead-auth/private/api/leadInfo", {"GET", &S::leadInfo42, true, false}},
        {"user-api/lead-auth/private/api/additional/information",
         {"POST", &S::submit41, true, false}},
        {"user-api/lead-auth/private/api/stepFourSubmit", {"POST", &S::submit42, true, false}},
        {"user-api/lead-auth/private/api/cardInfo", {"GET", &S::cardInfo, true, false}},
        {"user-api/lead-auth/private/api/daoInfo", {"GET", &S::daoInfo, true, false}},
        {"user-api/static/province/find-all", {"GET", &S::provinces, false, false}},
        {"user-api/lead-auth/private/api/registerOTP", {"POST", &S::finalOtp, true, false}},
        {"user-api/lead-auth/private/api/confirmOTP", {"POST", &S::confirmFinalOtp, true, false}},
        {"user-api/lead-auth/public/api/card/images", {"GET", &S::cardPicture, false, true}},
        {"contract", {"GET", &S::contractPage, false, true}},
        {"tutorial", {"GET", &S::tutorialPage, false, true}},
    };
    return table;
}

void OnboardingService::reset() {
    std::lock_guard lock(_mutex);
    _leads.clear();
    _tokens.clear();
    _held.clear();
    _nextId = 1001;
}

Answer OnboardingService::envelope(const Exchange& ex, const std::string& status,
                                   const std::string& code, const std::string& message,
                                   const Json& data) const {
    Json body{{"status", status},
              {"code", code},
              {"message", message},
              {"path", "/" + ex.path},
              {"requestId", randomHex(8)}};
    if (!data.is_null())
        body["data"] = data;
    return Answer{200, body.dump()};
}

Answer OnboardingService::error(const Exchange& ex, int status, const std::string& code,
                                const std::string& message) const {
    Answer a = envelope(ex, "FAIL", code, message);
    a.status = status;
    return a;
}

std::optional<Answer> OnboardingService::readBody(const Exchange& ex, const Keys& keys,
                                                  Json& body) const {
    auto parsed = jsonBody(ex);
    if (!parsed)
        return error(ex, 400, "BAD_REQUEST", "Dữ liệu yêu cầu không phải JSON");
    const std::string bad = checkKeys(*parsed, keys);
    if (!bad.empty())
        return error(ex, 400, "BAD_REQUEST", "Dữ liệu không hợp lệ: " + bad);
    body = std::move(*parsed);
    return std::nullopt;
}

std::optional<Answer> OnboardingService::checkPassword(const Exchange& ex, std::string& session,
                                                       int& wrong, const Json& body) const {
    const std::string given = body["sessionToConfirmed"];
    if (given.empty() || given != session) {
        return envelope(ex, "FAIL", "LEAD-08",
                        "Phiên xác thực OTP không hợp lệ, vui lòng gửi lại mã OTP");
    }
    if (body["otp"] != kOneTimePassword) {
        if (++wrong >= kOtpAttempts) {
            session.clear();
            return envelope(
                ex, "FAIL", "LEAD-07",
                "Quý khách đã nhập sai OTP quá số lần cho phép, vui lòng gửi lại mã OTP");
        }
        return envelope(ex, "FAIL", "LEAD-06", "Mã OTP không chính xác, vui lòng thử lại");
    }
    session.clear();  // a password session confirms once
    return std::nullopt;
}

std::string OnboardingService::checkHeaders(const Exchange& ex) const {
    const auto clientId = ex.wire.header("clientId");
    if (!clientId || !validChannel(*clientId))
        return "clientId";
    if (ex.wire.header("channel") != std::optional<std::string>("SDK"))
        return "channel";
    if (ex.wire.header("lang") != std::optional<std::string>("vi"))
        return "lang";
    for (const char* name : {"partnerCode", "campaignCode", "deviceType"}) {
        if (!ex.wire.header(name))
            return name;
    }
    return {};
}

OnboardingService::Lead* OnboardingService::leadForBearer(const Exchange& ex) {
    const auto auth = ex.wire.header("Authorization");
    const std::string prefix = "Bearer ";
    if (!auth || auth->compare(0, prefix.size(), prefix) != 0)
        return nullptr;
    const auto it = _tokens.find(auth->substr(prefix.size()));
    if (it == _tokens.end())
        return nullptr;
    const auto lead = _leads.find(it->second);
    return lead == _leads.end() ? nullptr : &lead->second;
}

Answer OnboardingService::handle(const Exchange& ex) {
    const auto route = routes().find(ex.path);
    if (route == routes().end()) {
        return error(ex, 404, "NOT_FOUND", "Không tìm thấy đường dẫn");
    }
    if (ex.wire.method != route->second.method) {
        return error(ex, 405, "METHOD_NOT_ALLOWED", "Phương thức không được hỗ trợ");
    }
    std::lock_guard lock(_mutex);
    if (!route->second.isPage) {
        const std::string missing = checkHeaders(ex);
        if (!missing.empty()) {
            return error(ex, 400, "MISSING_HEADER",
                         "Thiếu hoặc sai thông tin đầu yêu cầu: " + missing);
        }
    }
    Lead* lead = nullptr;
    if (route->second.isPrivate) {
        lead = leadForBearer(ex);
        if (!lead) {
            return error(ex, 401, "UNAUTHORIZED",
                         "Phiên làm việc đã hết hạn, vui lòng thực hiện lại");
        }
    }
    return (this->*(route->second.handler))(ex, lead);
}

Json OnboardingService::stepOneData(const Lead& lead, const std::string& jwt) const {
    return Json{{"jwt", jwt},
                {"sessionToConfirmed", lead.otpSession},
                {"phoneInput", lead.phone},
                {"phoneDB", lead.phoneCore.empty() ? lead.phone : lead.phoneCore},
                {"phoneT24", lead.phoneCore.empty() ? lead.phone : lead.phoneCore},
                {"lastStep", lead.lastStep},
                {"type", lead.type},
                {"showData", false}};
}

Answer OnboardingService::registerLead(const Exchange& ex, Lead*) {
    return registration(ex, false);
}

Answer OnboardingService::updatePhone(const Exchange& ex, Lead*) {
    return registration(ex, true);
}

Answer OnboardingService::registration(const Exchange& ex, bool replacePhone) {
    Json b;
    if (auto refused = readBody(ex, registrationKeys(), b))
        return *refused;
    const std::string phone = b["phone"];
    const std::string pid = b["pid"];
    if (!validChannel(b["channel"])) {
        return error(ex, 400, "BAD_REQUEST", "Dữ liệu không hợp lệ: \"channel\"");
    }
    // The registration answer always carries "data", also when it refuses.
    if (!validPhone(phone)) {
        return envelope(ex, "FAIL", "LEAD-10", "Số điện thoại không hợp lệ", Json::object());
    }
    if (!isDigits(pid) || (pid.size() != 9 && pid.size() != 12)) {
        return envelope(ex, "FAIL", "LEAD-11", "Số giấy tờ tùy thân không hợp lệ", Json::object());
    }
    auto found = _leads.find(pid);
    const auto scenario = scenarioFor(pid);
    if (found == _leads.end()) {
        Lead lead;
        lead.id = _nextId++;
        lead.pid = pid;
        lead.phone = phone;
        lead.lastStep = scenario ? scenario->lastStep : "";
        lead.type = scenario ? scenario->type : "NORMAL";
        if (scenario && scenario->registerCode == "LEAD-09")
            lead.phoneCore = kCorePhone;
        found = _leads.emplace(pid, std::move(lead)).first;
    } else if (found->second.phone != phone && !replacePhone) {
        // An earlier application of this card holds another phone number.
        Lead& lead = found->second;
        Json data = stepOneData(lead, "");
        data["sessionToConfirmed"] = "";
        data["phoneInput"] = phone;
        data["phoneDB"] = lead.phone;
        return envelope(ex, "SUCCESS", "LEAD-02",
                        "Quý khách đã có bản ghi trước đó với số điện thoại khác", data);
    }
    Lead& lead = found->second;
    if (replacePhone)
        lead.phone = phone;
    if (lead.finished) {
        return envelope(ex, "FAIL", "LEAD-12", "Quý khách đã mở tài khoản thành công trước đó",
                        Json::object());
    }
    lead.otpSession = randomHex();
    lead.wrongOtp = 0;
    const std::string code = scenario ? scenario->registerCode : "LEAD-01";
    return envelope(ex, "SUCCESS", code, "Mã OTP đã được gửi tới số điện thoại của quý khách",
                    stepOneData(lead, ""));
}

Answer OnboardingService::confirmFirstOtp(const Exchange& ex, Lead*) {
    Json b;
    auto keys = registrationKeys();
    keys.emplace_back("sessionToConfirmed", JsonKind::String);
    keys.emplace_back("otp", JsonKind::String);
    if (auto refused = readBody(ex, keys, b))
        return *refused;
    const auto found = _leads.find(b["pid"].get<std::string>());
    if (found == _leads.end()) {
        return envelope(ex, "FAIL", "LEAD-08",
                        "Phiên xác thực OTP không hợp lệ, vui lòng gửi lại mã OTP");
    }
    Lead& lead = found->second;
    if (auto refused = checkPassword(ex, lead.otpSession, lead.wrongOtp, b))
        return *refused;
    const auto scenario = scenarioFor(lead.pid);
    const std::string code = scenario ? scenario->confirmCode : "LEAD-00";
    std::string jwt;
    std::string message = "Xác thực OTP thành công";
    if (code == "LEAD-04") {
        message = "Quý khách đã sở hữu tài khoản Orvane Luma";
    } else if (code == "LEAD-05") {
        message =
            "Giấy tờ tùy thân của quý khách đang được xử lý tại quầy, vui lòng liên hệ chi "
            "nhánh gần nhất";
    } else {
        if (!lead.jwt.empty())
            _tokens.erase(lead.jwt);
        lead.jwt = randomHex();
        _tokens[lead.jwt] = lead.pid;
        jwt = lead.jwt;
    }
    Json data{{"id", lead.id}};
    const Json rest = stepOneData(lead, jwt);
    for (const auto& [k, v] : rest.items())
        data[k] = v;
    return envelope(ex, "SUCCESS", code, message, data);
}

Answer OnboardingService::searchAccount(const Exchange& ex, Lead* lead) {
    Json b;
    if (auto refused = readBody(ex,
                                {{"range", JsonKind::String},
                                 {"suffix", JsonKind::String},
                                 {"isPhone", JsonKind::Bool}},
                                b))
        return *refused;
    static const std::map<std::string, std::pair<int, int>> ranges = {
        {"3-6", {3, 6}}, {"7-9", {7, 9}}, {"10-12", {10, 12}}, {"13-15", {13, 15}}};
    const auto range = ranges.find(b["range"].get<std::string>());
    if (range == ranges.end()) {
        return envelope(ex, "FAIL", "ACC-01", "Độ dài số tài khoản không hợp lệ");
    }
    const std::string suffix = b["suffix"];
    if (!isDigits(suffix) || static_cast<int>(suffix.size()) > range->second.second) {
        return envelope(ex, "FAIL", "ACC-02", "Số đuôi tài khoản không hợp lệ");
    }
    Json data = Json::object();
    for (int length = 3; length <= 15; ++length) {
        Json list = Json::array();
        const int fill = length - static_cast<int>(suffix.size());
        if (length >= range->second.first && length <= range->second.second && fill >= 0) {
            for (int n = 0; n < 3; ++n) {
                if (fill == 0 && n > 0)
                    break;  // the digits alone make one number only
                // Distinct first digits keep the three candidates of a length apart.
                std::string head;
                for (int i = 0; i < fill; ++i) {
                    head += static_cast<char>(i == 0 ? '1' + 3 * n : '0' + (i * 7 + n) % 10);
                }
                const std::string account = head + suffix;
                const auto held = _held.find(account);
                if (held != _held.end() && held->second != lead->pid)
                    continue;
                const std::string fee = onlineFee(length);
                const double vat = static_cast<double>(std::stoll(fee) / 10);
                list.push_back(Json{{"account", account},
                                    {"onlineFeeAmount", fee},
                                    {"offlineFeeAmount", std::to_string(std::stoll(fee) * 6 / 5)},
                                    {"feeCurrency", "VND"},
                                    {"vatAmount", vat},
                                    {"vipCode", "VIP" + std::to_string(length)}});
            }
        }
        data["vip" + std::to_string(length)] = std::move(list);
    }
    return envelope(ex, "SUCCESS", "ACC-00", "Thành công", data);
}

Answer OnboardingService::selectAccount(const Exchange& ex, Lead* lead) {
    Json b;
    if (auto refused =
            readBody(ex, {{"accountNumber", JsonKind::String}, {"isPhone", JsonKind::Bool}}, b))
        return *refused;
    const std::string account = b["accountNumber"];
    const bool isPhone = b["isPhone"];
    if (isPhone ? account != lead->phone
                : (!isDigits(account) || account.size() < 3 || account.size() > 15)) {
        return envelope(ex, "FAIL", "ACC-03", "Số tài khoản không hợp lệ");
    }
    const auto held = _held.find(account);
    if (held != _held.end() && held->second != lead->pid) {
        return envelope(ex, "FAIL", "ACC-04",
                        "Số tài khoản đã có người chọn, vui lòng chọn số khác");
    }
    if (!lead->account.empty())
        _held.erase(lead->account);
    lead->account = account;
    lead->accountIsPhone = isPhone;
    _held[account] = lead->pid;
    lead->type = isPhone ? "NORMAL" : "SPECIAL";
    if (lead->lastStep.empty() || lead->lastStep[0] == '1')
        lead->lastStep = "2";
    return envelope(ex, "SUCCESS", "ACC-00", "Giữ số tài khoản thành công",
                    Json{{"id", lead->id},
                         {"accountNumber", account},
                         {"status", "HOLD"},
                         {"createdDate", kDate},
                         {"updatedDate", kDate},
                         {"alCode", "AL" + std::to_string(lead->id)}});
}

Answer OnboardingService::releaseAccount(const Exchange& ex, Lead* lead) {
    if (!lead->account.empty())
        _held.erase(lead->account);
    lead->account.clear();
    lead->accountIsPhone = false;
    lead->type = "NORMAL";
    if (lead->lastStep.empty() || lead->lastStep[0] == '1')
        lead->lastStep = "2";
    return envelope(ex, "SUCCESS", "ACC-00", "Đã hủy số tài khoản đã chọn");
}

std::optional<Answer> OnboardingService::refuseCardPicture(const Exchange& ex) const {
    const auto up = checkUpload(ex, {"file", {{".jpeg", "file/jpeg"}}, Content::Jpeg});
    if (!up.formError.empty()) {
        return error(ex, 400, "BAD_REQUEST", "Yêu cầu không hợp lệ: " + up.formError);
    }
    if (!up.contentOk) {
        return envelope(ex, "FAIL", "OCR-01", "Ảnh giấy tờ không hợp lệ, vui lòng chụp lại");
    }
    return std::nullopt;
}

Answer OnboardingService::cardFront(const Exchange& ex, Lead* lead) {
    if (auto refused = refuseCardPicture(ex))
        return *refused;
    const auto& r = data::reading();
    if (lead->lastStep < "3-1")
        lead->lastStep = "3-1";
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

Answer OnboardingService::liveness(const Exchange& ex, Lead* lead) {
    const auto up = checkUpload(ex, {"file",
                                     {{".mp4", "file/video/mp4"}, {".mov", "file/video/quicktime"}},
                                     Content::IsoVideo});
    if (!up.formError.empty()) {
        return error(ex, 400, "BAD_REQUEST", "Yêu cầu không hợp lệ: " + up.formError);
    }
    if (!up.contentOk) {
        Answer a = envelope(ex, "FAIL", "LIVE-01", "Video không hợp lệ, vui lòng quay lại",
                            Json{{"issueDate", ""}, {"issueLoc", ""}});
        return a;
    }
    if (lead->lastStep < "3-3")
        lead->lastStep = "3-3";
    const auto& r = data::reading();
    return envelope(ex, "SUCCESS", "LIVE-00", "Xác thực khuôn mặt thành công",
                    Json{{"issueDate", r.issueDate}, {"issueLoc", r.issueLoc}});
}

Answer OnboardingService::leadInfo41(const Exchange& ex, Lead* lead) {
    const auto& r = data::reading();
    const Json& f = lead->form41;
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

Answer OnboardingService::leadInfo42(const Exchange& ex, Lead* lead) {
    const auto& r = data::reading();
    const Json& a = lead->form41;
    const Json& f = lead->form42;
    auto text = [](const Json& src, const char* key, const std::string& fallback) {
        return src.contains(key) && src[key].is_string() ? src[key].get<std::string>() : fallback;
    };
    auto flag = [&](const char* key) -> Json { return f.contains(key) ? f[key] : Json(nullptr); };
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
    if (b["gender"] != "0" && b["gender"] != "1") {
        return envelope(ex, "FAIL", "INFO-01", "Giới tính không hợp lệ");
    }
    static const std::vector<std::string> uses = {"OTHER", "SALARY", "NATIONAL_PAYMENT",
                                                  "INTERNATIONAL_PAYMENT", "CASH_FLOW"};
    if (std::find(uses.begin(), uses.end(), b["uses"].get<std::string>()) == uses.end()) {
        return envelope(ex, "FAIL", "INFO-02", "Mục đích sử dụng tài khoản không hợp lệ");
    }
    for (const char* k :
         {"residentialProvinceCode", "residentialDistrictCode", "residentialWardCode"}) {
        if (!data::knownAreaCode(b[k])) {
            return envelope(ex, "FAIL", "INFO-03", "Địa chỉ thường trú không hợp lệ");
        }
    }
    if (b["residentialAddress"].get<std::string>().empty()) {
        return envelope(ex, "FAIL", "INFO-03", "Địa chỉ thường trú không hợp lệ");
    }
    if (!b["isUseCurAddress"].get<bool>()) {
        for (const char* k : {"currentProvinceCode", "currentDistrictCode", "currentWardCode"}) {
            if (!data::knownAreaCode(b[k])) {
                return envelope(ex, "FAIL", "INFO-04", "Địa chỉ hiện tại không hợp lệ");
            }
        }
    }
    lead->form41 = b;
    if (lead->lastStep < "4-1")
        lead->lastStep = "4-1";
    return envelope(ex, "SUCCESS", "INFO-00", "Cập nhật thông tin thành công");
}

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
    if (b["isRegisterCard"] == true && !data::knownCardType(b["cardRegister"])) {
        return envelope(ex, "FAIL", "SVC-02", "Loại thẻ không hợp lệ");
    }
    if (b["isRegisterCardVirtual"] == true && (!data::knownSecretQuestion(b["secretQuestion"]) ||
                                               b["answerQuestion"].get<std::string>().empty())) {
        return envelope(ex, "FAIL", "SVC-03", "Vui lòng chọn câu hỏi bảo mật và nhập câu trả lời");
    }
    if (!b["daoCode"].get<std::string>().empty() && data::referrerName(b["daoCode"]).empty()) {
        return envelope(ex, "FAIL", "SVC-04", "Mã người giới thiệu không tồn tại");
    }
    lead->form42 = b;
    if (lead->lastStep < "4-2")
        lead->lastStep = "4-2";
    return envelope(ex, "SUCCESS", "SVC-00", "Đăng ký dịch vụ thành công");
}

Answer OnboardingService::cardInfo(const Exchange& ex, Lead*) {
    return envelope(ex, "SUCCESS", "CARD-00", "Thành công", Json{{"cards", data::cardCatalogue()}});
}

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

Answer OnboardingService::provinces(const Exchange& ex, Lead*) {
    const std::string hasBranch = ex.param("hasBranch");
    if (hasBranch != "true" && hasBranch != "false") {
        return error(ex, 400, "BAD_REQUEST", "Tham số hasBranch không hợp lệ");
    }
    Json body{{"status", "SUCCESS"},
              {"code", "PROV-00"},
              {"message", "Thành công"},
              {"data", Json{{"provinceInfos", data::provinceInfos(hasBranch == "true")}}}};
    return Answer{200, body.dump()};
}

Answer OnboardingService::finalOtp(const Exchange& ex, Lead* lead) {
    if (!ex.wire.body.empty()) {
        return error(ex, 400, "BAD_REQUEST", "Yêu cầu này không có nội dung");
    }
    lead->finalOtpSession = randomHex();
    lead->wrongFinalOtp = 0;
    Json data = stepOneData(*lead, "");
    data["sessionToConfirmed"] = lead->finalOtpSession;
    return envelope(ex, "SUCCESS", "LEAD-01", "Mã OTP đã được gửi tới số điện thoại của quý khách",
                    data);
}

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
    const bool card = f.value("isRegisterCard", Json(false)) == true;
    std::string cardName;
    if (card) {
        for (const auto& c : data::cardCatalogue()) {
            if (c["cardType"] == f.value("cardRegister", std::string()))
                cardName = c["title"];
        }
    }
    const bool atHome = f.value("isReceiveAtHome", Json(true)) != false;
    const std::string account =
        lead->account.empty() ? "1900" + lead->pid.substr(lead->pid.size() - 6) : lead->account;
    const std::string fee = lead->accountIsPhone || lead->account.empty()
                                ? ""
                                : onlineFee(static_cast<int>(lead->account.size()));
    const bool owesFee = !fee.empty() && fee != "0";
    if (!lead->account.empty())
        _held.erase(lead->account);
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

Answer OnboardingService::cardPicture(const Exchange& ex, Lead*) {
    const std::string name = ex.param("fileName");
    const auto names = data::cardPictureNames();
    const auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end())
        return error(ex, 404, "NOT_FOUND", "Không tìm thấy ảnh thẻ");
    const bool platinum = it - names.begin() == 1;
    return Answer{200, cardPng(platinum ? 0x4a4a58 : 0x1f8a4c), "image/png"};
}

Answer OnboardingService::contractPage(const Exchange& ex, Lead*) {
    const auto it = _tokens.find(ex.param("token"));
    if (it == _tokens.end()) {
        return html(401, "Phiên làm việc đã hết hạn", "Vui lòng thực hiện lại từ đầu.");
    }
    const Lead& lead = _leads.at(it->second);
    return html(200, "Hợp đồng mở tài khoản",
                "Khách hàng: " + escapeHtml(data::reading().name) + ", số giấy tờ " +
                    escapeHtml(lead.pid) +
                    ". Điều khoản và điều kiện mở và sử dụng tài khoản thanh toán.");
}

Answer OnboardingService::tutorialPage(const Exchange&, Lead*) {
    return html(200, "Hướng dẫn sử dụng",
                "Đăng nhập Orvane Luma bằng tên đăng nhập và mật khẩu đã đăng ký.");
}

}  // namespace sandbox
