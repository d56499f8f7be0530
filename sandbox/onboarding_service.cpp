// The onboarding service's routes, the checks every request passes, the shared answers and the
// partner logo; the steps' handlers live in onboarding_step_*.cpp.
#include "sandbox/onboarding_service.h"

#include "sandbox/checks.h"
#include "sandbox/onboarding_rules.h"
#include "sandbox/png_picture.h"

namespace sandbox {

using onboarding_rules::validChannel;

// Paths are matched exactly and carry no leading slash, because envelope adds one when echoing the
// path. Each entry gives the accepted method and the member handler. Its two flags decide whether
// handle demands a bearer token and whether it skips the header checks. The table is built once
// and shared.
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
        {"images/logo.png", {"GET", &S::logoPicture, false, true}},
        {"contract", {"GET", &S::contractPage, false, true}},
        {"tutorial", {"GET", &S::tutorialPage, false, true}},
    };
    return table;
}

// Runs under the same mutex as handle, so no request sees a half-cleared state. Ids restart at
// 1001, so ids given out after a reset repeat earlier ones.
void OnboardingService::reset() {
    std::lock_guard lock(_mutex);
    _leads.clear();
    _tokens.clear();
    _held.clear();
    _nextId = 1001;
}

// Business failures still travel as HTTP 200, with "FAIL" and a code in the body. Every answer
// gets a fresh requestId. The data key appears only when data is not null.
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

// Reuses envelope and then overrides the HTTP status, so transport errors keep the same body shape
// as business ones.
Answer OnboardingService::error(const Exchange& ex, int status, const std::string& code,
                                const std::string& message) const {
    Answer a = envelope(ex, "FAIL", code, message);
    a.status = status;
    return a;
}

// Returns an answer to send back when the body is not JSON or checkKeys reports a bad key. On
// success it returns nothing and only then moves the parsed value into `body`.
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

// `session` and `wrong` are the caller's state, changed in place. The session is checked first, so
// a stale session never touches the wrong-code count. If kOtpAttempts were 3, the first two wrong
// codes would give LEAD-06 and the third LEAD-07, and that third one would clear the session so a
// new code must be requested.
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

// Returns the name of the first header that fails, or empty text when all pass. clientId must be a
// known channel, and channel and lang must equal exact values; a missing header compares unequal.
// The last three only need to be present.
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

// The prefix check is case-sensitive. A token whose lead no longer exists yields null, the same as
// an unknown token. The pointer into _leads is used while handle still holds the mutex.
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

// logoPng runs once, on the first request; later answers reuse the same bytes.
Answer OnboardingService::logoPicture(const Exchange&, Lead*) {
    static const std::string logo = logoPng();
    return Answer{200, logo, "image/png"};
}

// Unknown paths (404) and wrong methods (405) are rejected before the lock is taken. Under the
// lock come the header checks, which page routes skip, then the bearer lookup for private routes.
// The lock is held through the handler as well, so handlers read and change leads, tokens and held
// numbers without racing. Public handlers receive a null lead.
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

}  // namespace sandbox
