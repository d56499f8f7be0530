// The bank's onboarding service as the sandbox plays it: registration with one-time
// passwords, account-number choice, card and liveness uploads, the step-four records and the
// final confirmation, with the state of every application kept in memory.
#pragma once

#include "sandbox/checks.h"
#include "sandbox/service.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sandbox {

class OnboardingService : public Service {
public:
    static constexpr const char* kOneTimePassword = "123456";
    // Wrong passwords a one-time-password session takes before the service spends it.
    static constexpr int kOtpAttempts = 5;

    Answer handle(const Exchange& exchange) override;
    Answer error(const Exchange& exchange, int status, const std::string& code,
                 const std::string& message) const override;
    std::string statusMember() const override { return "status"; }
    void reset() override;

    struct Lead {
        int id = 0;
        std::string pid;
        std::string phone;
        std::string phoneCore;  // the number the core-banking system holds, when it differs
        std::string lastStep;
        std::string type;
        std::string otpSession;
        int wrongOtp = 0;
        std::string jwt;
        std::string account;
        bool accountIsPhone = false;
        std::string finalOtpSession;
        int wrongFinalOtp = 0;
        Json form41 = Json::object();
        Json form42 = Json::object();
        bool finished = false;
    };

private:
    using Handler = Answer (OnboardingService::*)(const Exchange&, Lead*);
    struct Route {
        const char* method;
        Handler handler;
        bool isPrivate;
        bool isPage;  // opened by a browser or a picture loader: none of the app's headers
    };

    Answer envelope(const Exchange& ex, const std::string& status, const std::string& code,
                    const std::string& message, const Json& data = nullptr) const;
    Answer fail(const Exchange& ex, const std::string& code, const std::string& message) const {
        return envelope(ex, "FAIL", code, message);
    }
    using Keys = std::vector<std::pair<const char*, JsonKind>>;
    // The request's JSON object with every key of its type, or the answer that refuses it.
    std::optional<Answer> readBody(const Exchange& ex, const Keys& keys, Json& body) const;
    // Spends one try of a password session; the refusing answer, or nothing when confirmed.
    std::optional<Answer> checkPassword(const Exchange& ex, std::string& session, int& wrong,
                                        const Json& body) const;
    std::string checkHeaders(const Exchange& ex) const;
    // The answer that refuses a card-side upload, or nothing when it holds a JPEG picture.
    std::optional<Answer> refuseCardPicture(const Exchange& ex) const;
    Lead* leadForBearer(const Exchange& ex);
    Json stepOneData(const Lead& lead, const std::string& jwt) const;

    Answer registerLead(const Exchange& ex, Lead*);
    Answer updatePhone(const Exchange& ex, Lead*);
    Answer registration(const Exchange& ex, bool replacePhone);
    Answer confirmFirstOtp(const Exchange& ex, Lead*);
    Answer searchAccount(const Exchange& ex, Lead* lead);
    Answer selectAccount(const Exchange& ex, Lead* lead);
    Answer releaseAccount(const Exchange& ex, Lead* lead);
    Answer cardFront(const Exchange& ex, Lead* lead);
    Answer cardBack(const Exchange& ex, Lead* lead);
    Answer liveness(const Exchange& ex, Lead* lead);
    Answer leadInfo41(const Exchange& ex, Lead* lead);
    Answer leadInfo42(const Exchange& ex, Lead* lead);
    Answer submit41(const Exchange& ex, Lead* lead);
    Answer submit42(const Exchange& ex, Lead* lead);
    Answer cardInfo(const Exchange& ex, Lead* lead);
    Answer daoInfo(const Exchange& ex, Lead* lead);
    Answer provinces(const Exchange& ex, Lead* lead);
    Answer finalOtp(const Exchange& ex, Lead* lead);
    Answer confirmFinalOtp(const Exchange& ex, Lead* lead);
    Answer cardPicture(const Exchange& ex, Lead* lead);
    // The partner logo that a deployment names as its default, for the banner of the screens.
    Answer logoPicture(const Exchange& ex, Lead* lead);
    Answer contractPage(const Exchange& ex, Lead* lead);
    Answer tutorialPage(const Exchange& ex, Lead* lead);

    static const std::map<std::string, Route>& routes();

    std::mutex _mutex;
    std::map<std::string, Lead> _leads;          // by identity-card number
    std::map<std::string, std::string> _tokens;  // session token -> identity-card number
    std::map<std::string, std::string> _held;    // held account number -> identity-card number
    int _nextId = 1001;
};

}  // namespace sandbox
