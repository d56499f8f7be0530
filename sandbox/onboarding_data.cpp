/*
 * Serves the sandbox's fixed reference content from static tables: a province, district and ward
 * tree with branches at province and district level, a two-entry card catalogue, a referrer lookup
 * and a canned card reading. provinceInfos and knownAreaCode both walk the same tree(), so the
 * codes a client gets in the listing are the ones validation accepts. The JSON builders make a
 * fresh value on each call. The tree, the referrer map and the reading are function-local statics,
 * built once on first use and then only read.
 */
#include "sandbox/onboarding_data.h"

#include <map>

namespace sandbox::data {
namespace {

// A leaf of the tree; its JSON type and id are derived in provinceInfos rather than stored.
struct Ward {
    const char* name;
    const char* code;
};
// All fields point at string literals, so the copies made by branchesOfProvince copy only
// pointers.
struct Branch {
    const char* name;
    const char* code;
    const char* address;
};
// A district's own wards and branches; either list may be empty.
struct District {
    const char* name;
    const char* code;
    const char* type;
    std::vector<Ward> wards;
    std::vector<Branch> branches;
};
// `branches` holds only the province-level ones; branchesOfProvince merges the districts' branches
// in.
struct Province {
    const char* name;
    const char* code;
    const char* type;
    std::vector<District> districts;
    std::vector<Branch> branches;
};

// Built once on the first call and returned by reference, so callers iterate without copying.
// Entries keep their listed order and are not sorted by code: the first province lists district
// "002" before "001".
const std::vector<Province>& tree() {
    static const std::vector<Province> provinces = {
        {"Hà Nội",
         "01",
         "Thành phố Trung ương",
         {{"Quận Hoàn Kiếm",
           "002",
           "Quận",
           {{"Phường Hàng Trống", "00037"}, {"Phường Tràng Tiền", "00043"}},
           {{"Chi nhánh Hoàn Kiếm", "VN0010002", "25 Lý Thường Kiệt, Hoàn Kiếm, Hà Nội"}}},
          {"Quận Ba Đình",
           "001",
           "Quận",
           {{"Phường Phúc Xá", "00001"}, {"Phường Trúc Bạch", "00004"}},
           {{"Chi nhánh Ba Đình", "VN0010001", "120 Kim Mã, Ba Đình, Hà Nội"}}},
          {"Huyện Đông Anh", "017", "Huyện", {{"Thị trấn Đông Anh", "00454"}}, {}}},
         {{"Sở giao dịch Hà Nội", "VN0010000", "198 Trần Quang Khải, Hoàn Kiếm, Hà Nội"}}},
        {"Hồ Chí Minh",
         "79",
         "Thành phố Trung ương",
         {{"Quận 1",
           "760",
           "Quận",
           {{"Phường Bến Nghé", "26740"}, {"Phường Bến Thành", "26743"}},
           {{"Chi nhánh Sài Gòn", "VN0790760", "5 Công Trường Mê Linh, Quận 1, TP. Hồ Chí Minh"}}},
          {"Quận 3", "770", "Quận", {{"Phường Võ Thị Sáu", "27139"}}, {}}},
         {{"Chi nhánh Hồ Chí Minh", "VN0790000", "69 Bùi Thị Xuân, Quận 1, TP. Hồ Chí Minh"}}},
        {"Đà Nẵng",
         "48",
         "Thành phố Trung ương",
         {{"Quận Hải Châu",
           "492",
           "Quận",
           {{"Phường Thạch Thang", "20194"}, {"Phường Hải Châu I", "20197"}},
           {{"Chi nhánh Đà Nẵng", "VN0480492", "140 Lê Lợi, Hải Châu, Đà Nẵng"}}}},
         {}},
        // A province without any branch: the branch chooser must cope with an empty list.
        {"Lai Châu",
         "12",
         "Tỉnh",
         {{"Thành phố Lai Châu", "105", "Thành phố", {{"Phường Tân Phong", "03388"}}, {}}},
         {}},
    };
    return provinces;
}

// Keeps the given order and stamps every entry with branchType "BRANCH". An empty list gives an
// empty JSON array, not null.
Json branches(const std::vector<Branch>& list) {
    Json out = Json::array();
    for (const auto& b : list) {
        out.push_back(Json{{"branchName", b.name},
                           {"branchCode", b.code},
                           {"branchType", "BRANCH"},
                           {"branchAddress", b.address}});
    }
    return out;
}

// The province's own list names every branch in it, its districts' as well: the service lists a
// district's branch twice, under the district and under its province.
std::vector<Branch> branchesOfProvince(const Province& p) {
    // Province-level branches come first, then each district's in district order; the first
    // province yields 1 + 1 + 1 = 3 entries.
    std::vector<Branch> all = p.branches;
    for (const auto& d : p.districts)
        all.insert(all.end(), d.branches.begin(), d.branches.end());
    return all;
}

}  // namespace

Json provinceInfos(bool withBranches) {
    Json provinces = Json::array();
    for (const auto& p : tree()) {
        const std::vector<Branch> provinceBranches = branchesOfProvince(p);
        // With branches asked for, a province whose merged list is empty is dropped whole.
        // Province "12" has no branch at either level, so it appears only in the listing without
        // branches.
        if (withBranches && provinceBranches.empty())
            continue;
        Json districts = Json::array();
        for (const auto& d : p.districts) {
            Json wards = Json::array();
            for (const auto& w : d.wards) {
                // wardType is fixed for every ward, including the one in district "017" whose name
                // carries another prefix. wardId is "W" plus the code, e.g. "00037" gives
                // "W00037".
                wards.push_back(Json{{"wardName", w.name},
                                     {"wardCode", w.code},
                                     {"wardType", "Phường"},
                                     {"wardId", std::string("W") + w.code}});
            }
            // A district's branchInfos holds only its own branches, which its province's entry
            // repeats. Without branches it is an empty array, never absent.
            districts.push_back(
                Json{{"districtName", d.name},
                     {"districtCode", d.code},
                     {"districtType", d.type},
                     {"wardsInfos", std::move(wards)},
                     {"branchInfos", withBranches ? branches(d.branches) : Json::array()}});
        }
        provinces.push_back(
            Json{{"provinceName", p.name},
                 {"provinceCode", p.code},
                 {"provinceType", p.type},
                 {"districtsInfos", std::move(districts)},
                 {"branchInfos", withBranches ? branches(provinceBranches) : Json::array()}});
    }
    return provinces;
}

// One flat search over all three levels, so the level is not checked. In this table province,
// district and ward codes have different widths (2, 3 and 5 digits), so no code matches at two
// levels. Empty or unknown text gives false.
bool knownAreaCode(const std::string& code) {
    for (const auto& p : tree()) {
        if (code == p.code)
            return true;
        for (const auto& d : p.districts) {
            if (code == d.code)
                return true;
            for (const auto& w : d.wards) {
                if (code == w.code)
                    return true;
            }
        }
    }
    return false;
}

// Each card's descriptionNew is a list of title and content blocks. Each cardType must also be
// accepted by knownCardType, and each urlImg must appear in cardPictureNames. These are separate
// literals that must be changed together.
Json cardCatalogue() {
    // Wraps a title and its lines as one block, the lines becoming a JSON array.
    auto block = [](const char* title, std::vector<std::string> lines) {
        return Json{{"content", lines}, {"title", title}};
    };
    Json cards = Json::array();
    cards.push_back(
        Json{{"descriptionNew",
              Json::array({block("Hạn mức", {"Rút tiền tối đa 50.000.000 VND/ngày",
                                             "Thanh toán tối đa 200.000.000 VND/ngày"}),
                           block("Phí", {"Miễn phí phát hành", "Phí thường niên 0 VND năm đầu"})})},
             {"cardType", "DEBIT_CLASSIC"},
             {"title", "Thẻ ghi nợ nội địa Orvane Classic"},
             {"subTitle", "Thanh toán trong nước"},
             {"urlImg", "card_classic.png"},
             {"description", Json::array({"Miễn phí phát hành", "Rút tiền tại mọi ATM"})},
             {"subTitleNewCard", "Thẻ mới"},
             {"descriptionInfoCard", "Thẻ ghi nợ gắn với tài khoản thanh toán"},
             {"subTitleInfoCard", "Thông tin thẻ"},
             {"instructionLink", ""}});
    cards.push_back(Json{
        {"descriptionNew",
         Json::array({block("Hạn mức", {"Thanh toán quốc tế tối đa 500.000.000 VND/ngày"}),
                      block("Ưu đãi",
                            {"Hoàn tiền 1% chi tiêu trực tuyến", "Phòng chờ sân bay 4 lần/năm"})})},
        {"cardType", "DEBIT_PLATINUM"},
        {"title", "Thẻ ghi nợ quốc tế Orvane Platinum"},
        {"subTitle", "Thanh toán toàn cầu"},
        {"urlImg", "card_platinum.png"},
        {"description", Json::array({"Chấp nhận toàn cầu", "Bảo hiểm du lịch"})},
        {"subTitleNewCard", "Thẻ mới"},
        {"descriptionInfoCard", "Thẻ ghi nợ quốc tế gắn với tài khoản thanh toán"},
        {"subTitleInfoCard", "Thông tin thẻ"},
        {"instructionLink", ""}});
    return cards;
}

// Must stay in step with the cardType values in cardCatalogue.
bool knownCardType(const std::string& cardType) {
    return cardType == "DEBIT_CLASSIC" || cardType == "DEBIT_PLATINUM";
}

// Must stay in step with the urlImg values in cardCatalogue.
std::vector<std::string> cardPictureNames() {
    return {"card_classic.png", "card_platinum.png"};
}

// An unknown code gives empty text rather than an empty optional, so callers must treat empty as
// not found.
std::string referrerName(const std::string& code) {
    static const std::map<std::string, std::string> referrers = {
        {"12345", "Trần Thị Bình"},
        {"67890", "Lê Văn Cường"},
    };
    const auto it = referrers.find(code);
    return it == referrers.end() ? std::string() : it->second;
}

// One default-constructed Reading shared by every caller; its values come from the default member
// initialisers.
const Reading& reading() {
    static const Reading r;
    return r;
}

bool knownSecretQuestion(const std::string& code) {
    return code == "SQM" || code == "SQS";
}

}  // namespace sandbox::data
