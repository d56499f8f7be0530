// Step two of the onboarding service: the search, hold and release of an account number.
#include "sandbox/onboarding_service.h"

#include "sandbox/checks.h"
#include "sandbox/onboarding_rules.h"

namespace sandbox {

using onboarding_rules::kDate;
using onboarding_rules::onlineFee;

// Lists candidate account numbers ending in the given suffix under the keys vip3 to vip15, one key
// for every length from 3 to 15. Lengths outside the chosen range get empty lists.
Answer OnboardingService::searchAccount(const Exchange& ex, Lead* lead) {
    Json b;
    if (auto refused = readBody(ex,
                                {{"range", JsonKind::String},
                                 {"suffix", JsonKind::String},
                                 {"isPhone", JsonKind::Bool}},
                                b))
        return *refused;
    // Only these four range strings are accepted; each maps to its inclusive shortest and longest
    // length.
    static const std::map<std::string, std::pair<int, int>> ranges = {
        {"3-6", {3, 6}}, {"7-9", {7, 9}}, {"10-12", {10, 12}}, {"13-15", {13, 15}}};
    const auto range = ranges.find(b["range"].get<std::string>());
    if (range == ranges.end()) {
        return envelope(ex, "FAIL", "ACC-01", "Độ dài số tài khoản không hợp lệ");
    }
    const std::string suffix = b["suffix"];
    // The suffix must be all digits and no longer than the range's longest length; with "7-9" a
    // suffix of up to nine digits passes.
    if (!isDigits(suffix) || static_cast<int>(suffix.size()) > range->second.second) {
        return envelope(ex, "FAIL", "ACC-02", "Số đuôi tài khoản không hợp lệ");
    }
    Json data = Json::object();
    for (int length = 3; length <= 15; ++length) {
        Json list = Json::array();
        // fill is how many digits go before the suffix; a negative fill means the suffix is longer
        // than this length, and the length gets no candidates.
        const int fill = length - static_cast<int>(suffix.size());
        if (length >= range->second.first && length <= range->second.second && fill >= 0) {
            for (int n = 0; n < 3; ++n) {
                if (fill == 0 && n > 0)
                    break;  // the digits alone make one number only
                // Distinct first digits keep the three candidates of a length apart.
                std::string head;
                for (int i = 0; i < fill; ++i) {
                    // The first digit is 1, 4 or 7 for n = 0, 1, 2, and the rest follow
                    // (i*7+n)%10. Suffix 68 at length 8 (fill 6) gives 17418568, 48529668 and
                    // 79630768.
                    head += static_cast<char>(i == 0 ? '1' + 3 * n : '0' + (i * 7 + n) % 10);
                }
                const std::string account = head + suffix;
                const auto held = _held.find(account);
                // A number held by another lead is left out, so a list can have fewer than three
                // entries; a number the lead itself holds still shows.
                if (held != _held.end() && held->second != lead->pid)
                    continue;
                const std::string fee = onlineFee(length);
                // VAT is a tenth of the online fee by integer division, and the offline fee is six
                // fifths of it: a fee of 55000 gives 5500 and 66000.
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

// Holds one number for the lead: its own phone number when isPhone is set, otherwise a string of 3
// to 15 digits.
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
    // A number held by another pid is refused; holding it again for the same lead passes.
    if (held != _held.end() && held->second != lead->pid) {
        return envelope(ex, "FAIL", "ACC-04",
                        "Số tài khoản đã có người chọn, vui lòng chọn số khác");
    }
    // The lead's earlier hold is released first, so switching numbers frees the old one in _held.
    if (!lead->account.empty())
        _held.erase(lead->account);
    lead->account = account;
    lead->accountIsPhone = isPhone;
    _held[account] = lead->pid;
    // A phone number makes the lead NORMAL, and any chosen digits make it SPECIAL.
    lead->type = isPhone ? "NORMAL" : "SPECIAL";
    // Progress becomes "2" only from empty or a step-one value; later steps such as "3-1" are
    // kept.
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

// Frees the lead's hold, if any, and sets it back to the NORMAL type; with no hold it still
// answers success.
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

}  // namespace sandbox
