// The plausible content the onboarding sandbox answers with: the province tree, the card
// catalogue, what a card reading gives, referrers.
#pragma once

#include "sandbox/wire.h"

#include <string>
#include <vector>

namespace sandbox::data {

// provinceInfos with districts and wards; with branches when `withBranches`.
Json provinceInfos(bool withBranches);
// Whether the code names a province, district or ward of the tree.
bool knownAreaCode(const std::string& code);

Json cardCatalogue();
bool knownCardType(const std::string& cardType);
// The picture files of the catalogue, by file name.
std::vector<std::string> cardPictureNames();

// The referrer's name for a code, or the empty text.
std::string referrerName(const std::string& code);

struct Reading {
    std::string name = "NGUYỄN VĂN AN";
    std::string dob = "15/08/1992";
    std::string doe = "15/08/2032";
    std::string sex = "Nam";
    std::string address = "Số 12 Phố Lý Thái Tổ, Phường Hàng Trống, Quận Hoàn Kiếm, Hà Nội";
    std::string issueDate = "10/04/2021";
    std::string issueLoc = "CỤC TRƯỞNG CỤC CẢNH SÁT QUẢN LÝ HÀNH CHÍNH VỀ TRẬT TỰ XÃ HỘI";
};
const Reading& reading();

// The security questions' codes that the services screen offers.
bool knownSecretQuestion(const std::string& code);

}  // namespace sandbox::data
