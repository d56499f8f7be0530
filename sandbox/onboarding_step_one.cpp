// Step one of the onboarding service: registration, phone change, first one-time password.
#include "sandbox/onboarding_service.h"

#include "sandbox/checks.h"
#include "sandbox/onboarding_rules.h"

#include <map>
#include <optional>
#include <regex>

namespace sandbox {
namespace {

// Identity-card numbers that play a prepared application (see main.cpp for the table).
struct Scenario {
    // An empty lastStep means no step is done yet. registerCode and confirmCode replace the
    // default answers of registration and the first confirmation.
    std::string lastStep;
    std::string type;
    std::string registerCode = "LEAD-01";
    std::string confirmCode = "LEAD-00";
};

// Any identity-card number not in the table gets no scenario and behaves as a plain new
// application.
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

// Given as phoneCore to a new lead of the LEAD-09 scenario, so stepOneData reports it apart from
// the typed phone.
constexpr const char* kCorePhone = "0912345678";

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
    // Ten digits, starting with 0 and a non-zero second digit: 0912345678 matches, while
    // 0012345678 and 091234567 do not.
    static const std::regex rule("^0[1-9][0-9]{8}$");
    return std::regex_match(phone, rule);
}

}  // namespace

using onboarding_rules::validChannel;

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

// Checks run as channel (HTTP 400), then phone (LEAD-10), then a pid of 9 or 12 digits (LEAD-11).
// The lead is then found or created by pid, and a fresh session is opened unless the phone
// conflicts or the account is already open.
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
        // _nextId starts at 1001 and only grows, so the first lead is 1001.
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
        // No session is opened and the stored phone is kept; phoneInput shows the typed number and
        // phoneDB the stored one.
        Json data = stepOneData(lead, "");
        data["sessionToConfirmed"] = "";
        data["phoneInput"] = phone;
        data["phoneDB"] = lead.phone;
        return envelope(ex, "SUCCESS", "LEAD-02",
                        "Quý khách đã có bản ghi trước đó với số điện thoại khác", data);
    }
    Lead& lead = found->second;
    // The phone change overwrites the stored number, including for a lead created just above.
    if (replacePhone)
        lead.phone = phone;
    if (lead.finished) {
        return envelope(ex, "FAIL", "LEAD-12", "Quý khách đã mở tài khoản thành công trước đó",
                        Json::object());
    }
    // A new session and a zero wrong-try count on each call, so only the newest session can be
    // confirmed.
    lead.otpSession = randomHex();
    lead.wrongOtp = 0;
    const std::string code = scenario ? scenario->registerCode : "LEAD-01";
    return envelope(ex, "SUCCESS", code, "Mã OTP đã được gửi tới số điện thoại của quý khách",
                    stepOneData(lead, ""));
}

// The lead is found by the pid in the body; an unknown pid gives LEAD-08.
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
    // The LEAD-04 and LEAD-05 scenarios confirm the password but issue no token, so jwt stays
    // empty.
    if (code == "LEAD-04") {
        message = "Quý khách đã sở hữu tài khoản Orvane Luma";
    } else if (code == "LEAD-05") {
        message =
            "Giấy tờ tùy thân của quý khách đang được xử lý tại quầy, vui lòng liên hệ chi "
            "nhánh gần nhất";
    } else {
        // Erasing the previous token first keeps a single token per lead in _tokens.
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

}  // namespace sandbox
