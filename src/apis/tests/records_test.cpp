// Decoding and encoding of the service's wire records.
#include <gtest/gtest.h>

#include <functional>

#include "apis/log_masking.h"
#include "apis/models/request/four_point_one_request_model.h"
#include "apis/models/request/four_point_two_request_model.h"
#include "apis/models/request/search_special_account_request_model.h"
#include "apis/models/request/select_special_account_request_model.h"
#include "apis/models/request/step_four_otp_confirm_request_model.h"
#include "apis/models/request/step_one_confirm_otp_request_model.h"
#include "apis/models/request/step_one_request_model.h"
#include "apis/models/response/base_response_model.h"
#include "apis/models/response/capture_back_response_model.h"
#include "apis/models/response/capture_front_response_model.h"
#include "apis/models/response/capture_liveness_response_model.h"
#include "apis/models/response/card_info_response_model.h"
#include "apis/models/response/dao_response_model.h"
#include "apis/models/response/finish_response_model.h"
#include "apis/models/response/lead_info_response_model.h"
#include "apis/models/response/lead_info_response_model41.h"
#include "apis/models/response/province_response_model.h"
#include "apis/models/response/search_special_account_response_model.h"
#include "apis/models/response/select_account_response_model.h"
#include "apis/models/response/step_one_confirm_otp_response_model.h"
#include "apis/models/response/step_one_response_model.h"
#include "apis/models/response/step_two_un_select_special_account_response_modal.h"

namespace onboarding {
namespace {

// Parses the raw bytes into a JSON object first, then hands that object to the record's own
// fromJson. A DecodeError from either step reaches the caller unchanged, so the tests see a
// refused answer as a thrown error and never as a partly filled record.
template <typename Record>
Record decode(const QByteArray& body) {
    return Record::fromJson(parseJsonObject(body));
}

// Wraps decode for one record type in a type-erased callable that throws the result away. Rows for
// many different record types can then sit in one array and be run by one loop.
template <typename Record>
std::function<void(const QByteArray&)> decoder() {
    return [](const QByteArray& body) { decode<Record>(body); };
}

// One row of the acceptance table. The name labels failures through SCOPED_TRACE. A true decodes
// means the body must pass without any exception; false means it must throw DecodeError itself,
// since EXPECT_THROW fails on any other exception type.
struct DecodeCase {
    const char* name;
    std::function<void(const QByteArray&)> decode;
    QByteArray body;
    bool decodes;
};

// The rows pin down each record's typing rules. The top level must be a JSON object of valid UTF-8
// within a nesting limit. Text keys refuse numbers but take null. Unknown keys of any shape are
// skipped. Integer keys refuse both text and reals, so 1.0 fails. Some records need keys to be
// present: registration needs message and a non-null data object, confirmation and finish need
// path, and search needs path and a non-null requestId. The two lead records type their id in
// opposite ways.
TEST(WireRecords, AcceptOrRefuseEachAnswerByItsRules) {
    // The nesting row builds {"x": followed by 200 brackets opening and 200 closing, which is 201
    // levels counting the outer object; that is expected to exceed the parser's limit. A card
    // title of 5 is tolerated while a non-array descriptionNew is not, so each key's tolerance has
    // to be checked row by row.
    const DecodeCase cases[] = {
        {"empty envelope", decoder<BaseResponseModel>(), "{}", true},
        {"number in a text key", decoder<BaseResponseModel>(), R"({"status":"FAIL","code":7})",
         false},
        {"null text", decoder<BaseResponseModel>(), R"({"status":null})", true},
        {"unknown key of any type", decoder<BaseResponseModel>(), R"({"extra":[1,{"a":2}]})", true},
        {"array at the top", decoder<BaseResponseModel>(), "[]", false},
        {"string at the top", decoder<BaseResponseModel>(), R"("x")", false},
        {"not JSON", decoder<BaseResponseModel>(), "<html>", false},
        {"Latin-1 bytes", decoder<BaseResponseModel>(), "{\"message\":\"L\xe1i\"}", false},
        {"UTF-8 surrogate", decoder<BaseResponseModel>(), "{\"message\":\"\xed\xa0\x80\"}", false},
        {"nested too deeply", decoder<BaseResponseModel>(),
         "{\"x\":" + QByteArray(200, '[') + QByteArray(200, ']') + "}", false},

        {"front data code integer", decoder<CaptureFrontResponseModel>(),
         R"({"data":{"code":200}})", true},
        {"front data code string", decoder<CaptureFrontResponseModel>(),
         R"({"data":{"code":"00"}})", false},
        {"front data code real", decoder<CaptureFrontResponseModel>(), R"({"data":{"code":1.0}})",
         false},
        {"front tested key wrong", decoder<CaptureFrontResponseModel>(), R"({"data":{"sex":1}})",
         false},
        {"front data not an object", decoder<CaptureFrontResponseModel>(), R"({"data":"x"})",
         false},
        {"back data null", decoder<CaptureBackResponseModel>(), R"({"data":null})", true},
        {"liveness tested data", decoder<CaptureLivenessResponseModel>(),
         R"({"data":{"issueDate":1}})", false},

        {"registration complete", decoder<StepOneResponseModel>(),
         R"({"status":"S","code":"C","message":"M","data":{}})", true},
        {"registration without data", decoder<StepOneResponseModel>(),
         R"({"status":"S","code":"C","message":"M"})", false},
        {"registration data null", decoder<StepOneResponseModel>(),
         R"({"status":"S","code":"C","message":"M","data":null})", false},
        {"registration without message", decoder<StepOneResponseModel>(),
         R"({"status":"S","code":"C","data":{}})", false},
        {"registration flag as text", decoder<StepOneResponseModel>(),
         R"({"status":"S","code":"C","message":"M","data":{"showData":"true"}})", false},

        {"confirmation without data", decoder<StepOneConfirmOTPResponseModel>(), R"({"path":""})",
         true},
        {"confirmation without path", decoder<StepOneConfirmOTPResponseModel>(), R"({"data":{}})",
         false},
        {"confirmation id as text", decoder<StepOneConfirmOTPResponseModel>(),
         R"({"path":"","data":{"id":"12"}})", false},

        {"search complete", decoder<SearchSpecialAccountResponseModel>(),
         R"({"status":"S","code":"","message":"","path":"","requestId":""})", true},
        {"search without path", decoder<SearchSpecialAccountResponseModel>(),
         R"({"status":"S","code":"","message":"","requestId":""})", false},
        {"search null request id", decoder<SearchSpecialAccountResponseModel>(),
         R"({"status":"S","code":"","message":"","path":"","requestId":null})", false},
        {"search fee as number", decoder<SearchSpecialAccountResponseModel>(),
         R"({"status":"","code":"","message":"","path":"","requestId":"",)"
         R"("data":{"vip4":[{"onlineFeeAmount":5}]}})",
         false},
        {"search candidate not an object", decoder<SearchSpecialAccountResponseModel>(),
         R"({"status":"","code":"","message":"","path":"","requestId":"","data":{"vip4":["1"]}})",
         false},
        {"search list not an array", decoder<SearchSpecialAccountResponseModel>(),
         R"({"status":"","code":"","message":"","path":"","requestId":"","data":{"vip4":{}}})",
         false},
        {"hold data id as text", decoder<SelectAccountResponseModel>(), R"({"data":{"id":"1"}})",
         false},
        {"give-up envelope", decoder<StepTwoUnSelectSpecialAccountResponseModal>(), "{}", true},

        {"finish without path", decoder<FinishResponseModel>(), R"({"status":"SUCCESS"})", false},
        {"finish data text as number", decoder<FinishResponseModel>(),
         R"({"path":"","data":{"fee":1000}})", false},
        {"card with bad title", decoder<CardInfoResponseModel>(),
         R"({"data":{"cards":[{"title":5}]}})", true},
        {"card with bad descriptionNew", decoder<CardInfoResponseModel>(),
         R"({"data":{"cards":[{"descriptionNew":"x"}]}})", false},
        {"card description content not text", decoder<CardInfoResponseModel>(),
         R"({"data":{"cards":[{"descriptionNew":[{"content":["a",2]}]}]}})", false},
        {"card element not an object", decoder<CardInfoResponseModel>(),
         R"({"data":{"cards":[1]}})", false},
        {"referrer id real", decoder<DAOResponseModel>(), R"({"data":{"id":12.5}})", false},
        {"referrer without id", decoder<DAOResponseModel>(), R"({"data":{"name":"A"}})", true},
        {"lead 4.1 id as text", decoder<LeadInfoResponseModel41>(), R"({"data":{"id":"1"}})",
         false},
        {"lead 4.1 tested flag as text", decoder<LeadInfoResponseModel41>(),
         R"({"data":{"isUSCitizen":"true"}})", false},
        {"lead 4.2 id as number", decoder<LeadInfoResponseModel>(), R"({"data":{"id":1}})", false},
        {"lead 4.2 id as text", decoder<LeadInfoResponseModel>(), R"({"data":{"id":"1"}})", true},

        {"province tree without data", decoder<ProvinceResponseModel>(), R"({"data":null})", true},
        {"wards as an object", decoder<ProvinceResponseModel>(),
         R"({"data":{"provinceInfos":[{"districtsInfos":[{"wardsInfos":{}}]}]}})", false},
        {"ward id as number", decoder<ProvinceResponseModel>(),
         R"({"data":{"provinceInfos":[{"districtsInfos":[{"wardsInfos":[{"wardId":7}]}]}]}})",
         false},
    };
    // Every row runs even when an earlier one fails, because these are EXPECT and not ASSERT
    // checks, and the trace names the row in each failure.
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.decodes) {
            EXPECT_NO_THROW(c.decode(c.body));
        } else {
            EXPECT_THROW(c.decode(c.body), DecodeError);
        }
    }
}

// A refused answer must say where it failed and what type was wanted, without echoing any value
// from the body. The body carries a token before the bad key so the test can show that the token
// text stays out of the message.
TEST(WireRecords, DecodeErrorNamesTheKeyAndNeverQuotesTheBody) {
    const QByteArray body =
        R"({"status":"S","code":"C","message":"M","data":{"jwt":"SECRET-TOKEN","showData":"yes"}})";
    // showData holds the text "yes" where a boolean is required. That makes decoding fail after
    // jwt has already been read.
    try {
        decode<StepOneResponseModel>(body);
        // Reached only if decoding returned normally, which would mean the rule was not enforced.
        FAIL() << "decoded";
    } catch (const DecodeError& error) {
        const std::string text = error.what();
        // where() uses dotted key names from the root down to the key that failed.
        EXPECT_EQ(error.where(), "data.showData");
        EXPECT_NE(text.find("data.showData"), std::string::npos) << text;
        EXPECT_NE(text.find("boolean"), std::string::npos) << text;
        EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
        EXPECT_EQ(text.find("yes"), std::string::npos) << text;
    }
    // The first card {} is valid, so the failure lies in the second card. Its first description's
    // content list holds the number 3 at index 2, which gives the path
    // cards[1].descriptionNew[0].content[2].
    try {
        decode<CardInfoResponseModel>(
            R"({"data":{"cards":[{},{"descriptionNew":[{"content":["a","b",3]}]}]}})");
        FAIL() << "decoded";
    } catch (const DecodeError& error) {
        EXPECT_EQ(error.where(), "data.cards[1].descriptionNew[0].content[2]");
    }
    // Text that is not JSON fails in the parser and not in a record, so it is classed as a format
    // error. Its message must not quote the digits it could not parse.
    try {
        parseJsonObject("{\"otp\":\"654321\" oops");
        FAIL() << "parsed";
    } catch (const DecodeError& error) {
        EXPECT_EQ(error.kind(), DecodeError::Kind::format);
        EXPECT_EQ(std::string(error.what()).find("654321"), std::string::npos);
    }
}

// Keys that are absent or null fall back to each record's own defaults, and those defaults differ
// between records.
TEST(WireRecords, AbsentKeysTakeTheirDefaults) {
    // From an empty object the 4.1 lead reports isUseCurAddress as true, while the 4.2 lead below
    // reports false for the same field.
    const auto lead41 = decode<LeadInfoResponseModel41>("{}");
    EXPECT_TRUE(lead41.data.isUseCurAddress);
    // A null isReceiveAtHome is treated like an absent key and takes the default true. The two
    // card flags have no default and stay nullopt, so callers must tell "not sent" apart from
    // false.
    const auto lead42 = decode<LeadInfoResponseModel>(R"({"data":{"isReceiveAtHome":null}})");
    EXPECT_FALSE(lead42.data.isUseCurAddress);
    EXPECT_EQ(lead42.data.isReceiveAtHome, std::optional<bool>(true));
    EXPECT_EQ(lead42.data.isRegisterCard, std::nullopt);
    EXPECT_EQ(lead42.data.isRegisterCardVirtual, std::nullopt);
    EXPECT_EQ(lead42.data.secretQuestion, "SQM");

    // Only path is required here. A missing data object leaves id at 0, showData false and jwt
    // empty.
    const auto otp = decode<StepOneConfirmOTPResponseModel>(R"({"path":""})");
    EXPECT_EQ(otp.data.id, 0);
    EXPECT_FALSE(otp.data.showData);
    EXPECT_TRUE(otp.data.jwt.isEmpty());

    // vip4 holds two candidates and vip7 is null. The null list must decode as empty rather than
    // be refused.
    const auto search = decode<SearchSpecialAccountResponseModel>(
        R"({"status":"SUCCESS","code":"","message":"","path":"","requestId":"",)"
        R"("data":{"vip4":[{"account":"1234","vatAmount":1000},{"account":"5678"}],"vip7":null}})");
    // byLength looks up candidates by account length. Only length 4 returns the two vip4 entries;
    // every other length from 3 to 15, including 7 whose list was null, returns nothing.
    for (int length = 3; length <= 15; ++length) {
        EXPECT_EQ(search.data.byLength(length).size(), length == 4 ? 2 : 0) << length;
    }
    // Services write whole amounts without a fraction; that is still the same real number.
    EXPECT_DOUBLE_EQ(search.data.vip4[0].vatAmount, 1000.0);
    // The second candidate omits vatAmount, so the amount defaults to zero.
    EXPECT_DOUBLE_EQ(search.data.vip4[1].vatAmount, 0.0);

    // This card's title is the number 5, which the table accepts. cardType and descriptionNew
    // appear before it in the text and urlImg after it.
    const auto card = decode<CardInfoResponseModel>(
        R"({"data":{"cards":[{"descriptionNew":[{"title":"T","content":["a"]}],)"
        R"("cardType":"VISA","title":5,"urlImg":"visa.png"}]}})");
    // ASSERT stops the test here if the list is empty, before lstCard[0] is indexed below.
    ASSERT_EQ(card.data.lstCard.size(), 1);
    EXPECT_EQ(card.data.lstCard[0].cardType, "VISA");
    EXPECT_EQ(card.data.lstCard[0].descriptionNew[0].content, QStringList{"a"});
    EXPECT_TRUE(card.data.lstCard[0].urlImg.isEmpty()) << "read after the bad key";
}

// Values that decoding keeps must come through unchanged, including multi-byte UTF-8 text and
// slash-separated dates.
TEST(WireRecords, KeptValuesArriveIntact) {
    const auto registration = decode<StepOneResponseModel>(
        R"({"status":"SUCCESS","code":"LEAD-01","message":"Thành công","data":{"jwt":"J",)"
        R"("sessionToConfirmed":"S","phoneDB":"0901","lastStep":"3-1","type":"SPECIAL","showData":true}})");
    EXPECT_EQ(registration.message, QStringLiteral("Thành công"));
    EXPECT_EQ(registration.data.jwt, "J");
    EXPECT_EQ(registration.data.sessionToConfirmed, "S");
    EXPECT_EQ(registration.data.lastStep, "3-1");
    EXPECT_TRUE(registration.data.showData);

    // The front capture mixes a top-level status with a data object whose code is the integer 200,
    // which is the only form of code the table accepts.
    const auto front = decode<CaptureFrontResponseModel>(
        R"({"data":{"pid":"0790","name":"NGUYỄN VĂN A","dob":"01/01/1990","doe":"01/01/2030",)"
        R"("code":200},"status":"SUCCESS"})");
    EXPECT_EQ(front.data.name, QStringLiteral("NGUYỄN VĂN A"));
    EXPECT_EQ(front.data.doe, "01/01/2030");
    EXPECT_EQ(front.status, "SUCCESS");

    // A timed-out video answer puts the text "FAIL" into issueDate. Because that key only has to
    // be text, the envelope is still decoded, and its status and message reach the caller.
    const QByteArray videoTimeout =
        R"({"status":"TIMED_OUT","code":"408","message":"Time out","path":"","requestId":"",)"
        R"("data":{"issueDate":"FAIL","issueLoc":""}})";
    const auto liveness = decode<CaptureLivenessResponseModel>(videoTimeout);
    EXPECT_EQ(liveness.status, "TIMED_OUT");
    EXPECT_EQ(liveness.message, "Time out");
}

// toJson writes every field, defaults included, in a fixed order that is not alphabetical. The
// expected strings therefore fix both the key order and the compact form without spaces.
TEST(WireRecords, AnswerMapsKeepTheirKeyOrder) {
    EXPECT_EQ(decode<BaseResponseModel>("{}").toJson().dump(),
              R"({"status":"","code":"","message":"","path":"","requestId":""})");
    EXPECT_EQ(decode<StepOneConfirmOTPResponseModel>(R"({"path":"p"})").toJson().dump(),
              R"({"status":"","code":"","message":"","path":"p","requestId":"","data":)"
              R"({"id":0,"jwt":"","sessionToConfirmed":"","phoneInput":"","phoneDB":"",)"
              R"("phoneT24":"","lastStep":"","type":"","showData":false}})");
    // The tree is decoded from sparse input. Absent text becomes "" and absent lists become [], as
    // in the district's branchInfos. This envelope writes no path or requestId.
    const auto tree = decode<ProvinceResponseModel>(
        R"({"data":{"provinceInfos":[{"provinceName":"Hà Nội","districtsInfos":[{"wardsInfos":[{}]}],)"
        R"("branchInfos":[{"branchCode":"B1"}]}]}})");
    EXPECT_EQ(
        tree.toJson().dump(-1, ' ', false),
        R"({"status":"","code":"","message":"","data":{"provinceInfos":[{"provinceName":"Hà Nội",)"
        R"("provinceCode":"","provinceType":"","districtsInfos":[{"districtName":"",)"
        R"("districtCode":"","districtType":"","wardsInfos":[{"wardName":"","wardCode":"",)"
        R"("wardType":"","wardId":""}],"branchInfos":[]}],"branchInfos":[{"branchName":"",)"
        R"("branchCode":"B1","branchType":"","branchAddress":""}]}]}})");
}

// The finish answer writes its data object as a JSON string inside the outer object, not as a
// nested object.
TEST(WireRecords, FinishResultNestsItsDataAsText) {
    const auto finish = decode<FinishResponseModel>(
        R"({"status":"SUCCESS","path":"","data":{"accountNumber":"0123","fullName":"Lê \"Bé\""}})");
    const QString text = finish.toJsonString();
    // The outer envelope keeps its usual key order, and data starts as a string whose inner object
    // begins with code.
    EXPECT_TRUE(text.startsWith(
        R"({"status":"SUCCESS","code":"","message":"","path":"","requestId":"","data":"{\"code\":\"\",)"))
        << text.toStdString();
    // The quotation mark is escaped once in the data text and once more in the outer text.
    EXPECT_TRUE(text.contains(QStringLiteral(R"(\"fullName\":\"Lê \\\"Bé\\\"\")")))
        << text.toStdString();
    // Parsing both levels shows that the inner text is valid JSON on its own. All 21 inner fields
    // are written even though only two were sent.
    const Json outer = Json::parse(text.toStdString());
    const Json inner = Json::parse(outer["data"].get<std::string>());
    EXPECT_EQ(inner.size(), 21u);
    EXPECT_EQ(inner.begin().key(), "code");
    EXPECT_EQ(inner["accountNumber"], "0123");
}

// Request bodies are compact and written in a fixed key order. Every field is always present, with
// unset text written as "".
TEST(WireRecords, RequestBodiesAreCompactInWireOrder) {
    StepOneConfirmOTPRequestModel confirm;
    confirm.phone = "0901234567";
    confirm.pid = "079123456789";
    confirm.channel = "MOBILE_KIRA/ios";
    confirm.sessionToConfirmed = "S";
    confirm.otp = "123456";
    confirm.partnerCode = "P";
    EXPECT_EQ(confirm.toJson(),
              R"({"phone":"0901234567","pid":"079123456789","channel":"MOBILE_KIRA/ios",)"
              R"("sessionToConfirmed":"S","otp":"123456","partnerCode":"P","referralCode":"",)"
              R"("campaignId":"","adjustAdid":"","adjustNetworkName":"","adjustCampaignName":"",)"
              R"("adjustTrackerName":"","adjustAdgroupName":"","adjustCreativeName":""})");

    StepOneRequestModel registration;
    registration.phone = "09\"01";
    registration.pid = QStringLiteral("Đ\\1\n");
    EXPECT_TRUE(registration.toJson().startsWith(
        QStringLiteral(R"({"phone":"09\"01","pid":"Đ\\1\n","channel":"","partnerCode":"",)")))
        << registration.toJson().toStdString();

    // Brace-initialised requests take their fields in declaration order: here range, suffix, then
    // isPhone.
    EXPECT_EQ((SearchSpecialAccountRequestModel{"10-12", "6868", false}.toJson()),
              R"({"range":"10-12","suffix":"6868","isPhone":false})");
    EXPECT_EQ((SelectSpecialAccountRequestModel{"0901234567", true}.toJson()),
              R"({"accountNumber":"0901234567","isPhone":true})");
    EXPECT_EQ((StepFourOTPConfirmRequestModel{"S", "000111"}.toJson()),
              R"({"sessionToConfirmed":"S","otp":"000111"})");

    // The 4.1 form writes the residential block before isUseCurAddress. In the current block the
    // three names come before the three codes, so currentProvinceCode appears after currentWard.
    FourPointOneRequestModel one;
    one.gender = "1";
    one.isUseCurAddress = true;
    one.current.province = "CP";
    one.current.provinceCode = "CPC";
    EXPECT_EQ(
        one.toJson(),
        R"({"gender":"1","isUSCitizen":false,"residentialProvince":"",)"
        R"("residentialProvinceCode":"","residentialDistrict":"","residentialDistrictCode":"",)"
        R"("residentialWard":"","residentialWardCode":"","residentialAddress":"",)"
        R"("isUseCurAddress":true,"currentProvince":"CP","currentDistrict":"",)"
        R"("currentWard":"","currentProvinceCode":"CPC","currentDistrictCode":"",)"
        R"("currentWardCode":"","currentAddress":"","uses":""})");

    // An unset optional flag is written as null, as isRegisterCardVirtual shows, while one set to
    // false is written as false. The branch code is flattened into receiveCardBranchCode.
    FourPointTwoRequestModel two;
    two.isReceiveAtHome = true;
    two.isRegisterCard = false;
    two.receiveCardBranch.code = "B";
    two.secretQuestion = "SQM";
    two.userNameRegisterLuma = "u";
    EXPECT_EQ(
        two.toJson(),
        R"({"answerQuestion":"","cardRegister":"","daoCode":"","email":"",)"
        R"("emailRegisterLuma":"","isReceiveAtHome":true,"isRegisterCard":false,)"
        R"("isRegisterCardVirtual":null,"receiveAtHomeDetail":"","receiveAtHomeDistrict":"",)"
        R"("receiveAtHomeDistrictCode":"","receiveAtHomeProvince":"",)"
        R"("receiveAtHomeProvinceCode":"","receiveAtHomeWards":"","receiveAtHomeWardsCode":"",)"
        R"("receiveCardBranchCode":"B","secretQuestion":"SQM","userNameRegisterLuma":"u",)"
        R"("receiveCardBranchAddress":"","receiveCardBranchProvince":"",)"
        R"("receiveCardBranchProvinceCode":"","receiveCardBranchDistrict":"",)"
        R"("receiveCardBranchDistrictCode":"","receiveCardBranchName":""})");
}

// maskedBody swaps the whole value of each secret key for "***" at any depth and whatever the
// value's type. A body with no secret comes back exactly as it was sent, spaces included.
TEST(LogMasking, HidesSecretsAtAnyDepth) {
    struct Case {
        const char* name;
        QByteArray body;
        QString expected;
    };
    // Cut-off JSON is still masked up to the cut and keeps its trailing comma. A cut inside a
    // secret value closes it as "***".
    const Case cases[] = {
        {"no secret: sent as it came", R"({ "status" : "SUCCESS" })",
         R"({ "status" : "SUCCESS" })"},
        {"top level and nested",
         R"({"otp":"123456","data":{"jwt":"J1","sessionToConfirmed":"S1","lastStep":"2"}})",
         R"({"otp":"***","data":{"jwt":"***","sessionToConfirmed":"***","lastStep":"2"}})"},
        {"inside arrays, any value type", R"([{"a":[{"answerQuestion":{"x":1}}]},{"otp":5}])",
         R"([{"a":[{"answerQuestion":"***"}]},{"otp":"***"}])"},
        {"cut-off text", R"({"status":"OK","data":{"jwt":"abc\"def","otp":12345,)",
         R"({"status":"OK","data":{"jwt":"***","otp":"***",)"},
        {"cut inside the secret", R"({"jwt":"eyJhbGciOi)", R"({"jwt":"***")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(maskedBody(c.body), c.expected);
    }
    // A secret followed by 100000 open brackets, which is deeper than any parser limit, must still
    // lose its value. Only that is checked, not the rest of the output.
    const QByteArray deep = "{\"jwt\":\"J\",\"x\":" + QByteArray(100000, '[');
    const QString masked = maskedBody(deep);
    EXPECT_FALSE(masked.contains("\"J\""));
}

// What the customer is: the card's holder, the phone, the addresses, as the requests send them
// and both services' answers read them. The codes and names of the areas stay.
TEST(LogMasking, HidesPersonalDataOfRequestsAndAnswers) {
    // None of these values may appear in any masked body below. Several of them, such as the phone
    // number, are shared by many keys, so each of those keys has to be masked.
    const QStringList personal = {"079300000099",  "0912000222",   "NGUYỄN VĂN AN",
                                  "15/08/1992",    "Số 12 Phố Lý", "khach.hang@example.vn",
                                  "NGUYEN VAN AN", "CỤC TRƯỞNG",   "Trần Thị Bình"};
    // The three request bodies are produced by the real writers, so the masking follows the same
    // key names that go out on the wire.
    StepOneConfirmOTPRequestModel confirm;
    confirm.phone = "0912000222";
    confirm.pid = "079300000099";
    confirm.channel = "MOBILE";
    FourPointOneRequestModel formOne;
    formOne.gender = "1";
    formOne.residential.detail = "Số 12 Phố Lý Thái Tổ";
    formOne.residential.ward = "Phường Hàng Trống";
    formOne.current.detail = "Số 12 Phố Lý Thái Tổ";
    FourPointTwoRequestModel formTwo;
    formTwo.emailRegisterLuma = "khach.hang@example.vn";
    formTwo.userNameRegisterLuma = "0912000222";
    formTwo.daoCode = "12345";
    formTwo.receiveAtHome.detail = "Số 12 Phố Lý Thái Tổ";
    formTwo.receiveCardBranch.code = "VN0010000";
    struct Case {
        const char* name;
        QByteArray body;
        QStringList kept;  // fragments that are no personal data
    };
    // Personal keys are masked, while area names and codes, branch codes and steps stay. Some
    // fields look neutral but are hidden, such as gender, daoCode and croppedImage, and the debit
    // card number is masked even though it is already partly hidden.
    const Case cases[] = {
        {"first confirmation",
         confirm.toJson().toUtf8(),
         {R"("phone":"***","pid":"***","channel":"MOBILE")"}},
        {"form 4.1",
         formOne.toJson().toUtf8(),
         {R"("gender":"***")", R"("residentialWard":"Phường Hàng Trống")",
          R"("residentialAddress":"***")", R"("currentAddress":"***")"}},
        {"form 4.2",
         formTwo.toJson().toUtf8(),
         {R"("daoCode":"***")", R"("emailRegisterLuma":"***")", R"("receiveAtHomeDetail":"***")",
          R"("receiveCardBranchCode":"VN0010000")"}},
        {"registration answer",
         R"({"status":"SUCCESS","data":{"phoneInput":"0912000222","phoneDB":"0912000222",)"
         R"("phoneT24":"0912000222","lastStep":"1"}})",
         {R"("phoneInput":"***","phoneDB":"***","phoneT24":"***","lastStep":"1")"}},
        {"card front on the onboarding service",
         R"({"status":"SUCCESS","data":{"pid":"079300000099","name":"NGUYỄN VĂN AN",)"
         R"("dob":"15/08/1992","doe":"15/08/2032","home":"Hà Nội","sex":"Nam",)"
         R"("nationality":"Việt Nam","croppedImage":"/9j/4AAQ",)"
         R"("address":"Số 12 Phố Lý Thái Tổ, Phường Hàng Trống",)"
         R"("residentialStreet":"Số 12 Phố Lý Thái Tổ","residentialWardCode":"00037",)"
         R"("type":"CCCD"}})",
         {R"("residentialWardCode":"00037","type":"CCCD")", R"("croppedImage":"***")"}},
        {"card back",
         R"({"data":{"issueDate":"10/04/2021","issueLoc":"CỤC TRƯỞNG CỤC"}})",
         {R"({"data":{"issueDate":"***","issueLoc":"***"}})"}},
        {"card front on the Tarsk service",
         R"({"statusCode":0,"data":{"legalId":"079300000099","fullName":"NGUYỄN VĂN AN",)"
         R"("dateOfBirth":"15/08/1992","gender":"Nam","expiryDate":"15/08/2032",)"
         R"("issuePlace":"CỤC TRƯỞNG","address":"Số 12 Phố Lý Thái Tổ"}})",
         {R"({"statusCode":0,"data":{"legalId":"***","fullName":"***","dateOfBirth":"***",)"}},
        {"the lead",
         R"({"data":{"pid":"079300000099","t24FullName":"NGUYỄN VĂN AN",)"
         R"("pidIssueDate":"10/04/2021","pidIssueLoc":"CỤC TRƯỞNG","daoSale":"",)"
         R"("nameInCard":"NGUYEN VAN AN","email":"khach.hang@example.vn",)"
         R"("introducer":"Trần Thị Bình","residentialProvinceCode":"01"}})",
         {R"("introducer":"***","residentialProvinceCode":"01")"}},
        {"the referrer", R"({"data":{"name":"Trần Thị Bình"}})", {R"({"data":{"name":"***"}})"}},
        {"the opened account",
         R"({"data":{"cif":"0017","accountNumber":"0912000222","debitCardNumber":"970488******0099",)"
         R"("van":"97040912000222","tarskUserName":"0912000222","fullName":"NGUYỄN VĂN AN",)"
         R"("addressReceiveCard":"Số 12 Phố Lý Thái Tổ","cardName":"Visa Debit"}})",
         {R"("cif":"***","accountNumber":"***","debitCardNumber":"***","van":"***")",
          R"("cardName":"Visa Debit")"}},
        {"an event",
         R"({"dataArray": [{"gender": "Female"},{"test_daoName": "Trần Thị Bình"}]})",
         {R"({"dataArray":[{"gender":"***"},{"test_daoName":"***"}]})"}},
        {"a cut-off answer",
         R"({"status":"SUCCESS","data":{"pid":"079300000099","name":"NGUYỄN VĂN AN","dob":"15/0)",
         {R"({"status":"SUCCESS","data":{"pid":"***","name":"***","dob":"***")"}},
    };
    // Each body is checked two ways: no personal value may survive, and each kept fragment must
    // still appear. This catches masking that hides too much as well as too little.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString masked = maskedBody(c.body);
        for (const QString& value : personal) {
            EXPECT_FALSE(masked.contains(value)) << masked.toStdString();
        }
        for (const QString& fragment : c.kept) {
            EXPECT_TRUE(masked.contains(fragment)) << masked.toStdString();
        }
    }
}

// maskedAddress hides only the personal query value and keeps the path, the other parameters,
// empty values and the fragment. A percent-encoded parameter name is still recognised and is kept
// as it was written. Control characters are escaped the same way loggableText escapes them.
TEST(LogMasking, AddressesHideTheirPersonalQueryValuesOnly) {
    const std::pair<QString, QString> cases[] = {
        {"https://h/api/daoInfo?daoNumber=12345", "https://h/api/daoInfo?daoNumber=***"},
        {"https://h/api/daoInfo?x=1&%64aoNumber=12%2045#top",
         "https://h/api/daoInfo?x=1&%64aoNumber=***#top"},
        {"https://h/static/province/find-all?hasBranch=true",
         "https://h/static/province/find-all?hasBranch=true"},
        {"https://h/rest/parse?parseType=LegalIdFront&faceIdType=",
         "https://h/rest/parse?parseType=LegalIdFront&faceIdType="},
        {"https://h/api/leadInfo", "https://h/api/leadInfo"},
        {"https://h/api/leadInfo\r\nAPI_REQUEST: x", R"(https://h/api/leadInfo\r\nAPI_REQUEST: x)"},
        {"https://h/api/daoInfo?daoNumber=1&x=\n\x1b[2K",
         R"(https://h/api/daoInfo?daoNumber=***&x=\n\u001b[2K)"},
    };
    for (const auto& [address, logged] : cases) {
        EXPECT_EQ(maskedAddress(address), logged) << address.toStdString();
    }
}

TEST(LogMasking, TextThatIsNotJsonNeverShowsASecret) {
    // A value long enough to exhaust a pattern matcher, with short secrets after it.
    const QByteArray longValue(30000, 'A');
    struct Case {
        const char* name;
        QByteArray body;
        QByteArray expected;  // empty: the fixed text
    };
    // The 30,000-character values test that masking neither stops early nor skips the short
    // secrets that follow. In the blanks row the newline is escaped in the output and the number
    // 99 becomes the quoted "***".
    const Case cases[] = {
        {"a 30,000-character secret, then short ones",
         R"({"jwt":")" + longValue + R"(","otp":"123456","sessionToConfirmed":"S1","x":)",
         R"({"jwt":"***","otp":"***","sessionToConfirmed":"***","x":)"},
        {"a 30,000-character value before a secret",
         R"({"note":")" + longValue + R"(","otp":"123456",)",
         R"({"note":")" + longValue + R"(","otp":"***",)"},
        {"blanks around the colon", "<p>{ \"otp\" :\n 99 } cut", "<p>{ \"otp\" :\\n \"***\" } cut"},
        {"an object-valued secret", R"({"answerQuestion":{"q":"a","x":"123456"},"y":1,)",
         R"({"answerQuestion":"***","y":1,)"},
        {"no secret at all", "<html>Service unavailable</html>",
         "<html>Service unavailable</html>"},
        {"a personal member, cut off", R"({"phone":"0912000222","otp":"123456",)",
         R"({"phone":"***","otp":"***",)"},
        {"a personal name that heads no member", R"(<input name="pid" value="123456">)", {}},
        {"a secret's name escaped inside a string", R"({"raw":"{\"otp\":\"123456\"}",)", {}},
        {"a name spelled with an escape", R"({"\u006ftp":"123456",)", {}},
        {"a name that heads no member", R"(<b>otp 123456</b>)", {}},
    };
    // Whichever path a row takes, the secret 123456 must never appear in the output.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString masked = maskedBody(c.body);
        EXPECT_EQ(masked, c.expected.isEmpty() ? QString::fromLatin1(kUnmaskableBody)
                                               : QString::fromUtf8(c.expected));
        EXPECT_FALSE(masked.contains("123456"));
    }
}

// The body is grown by whole multi-byte phrases until it reaches at least three times
// kLoggedBodyLimit. The logged UTF-8 then has to stay within the limit plus room for the marker.
TEST(LogMasking, BodiesPastTheLimitAreCutAndSayTheirSize) {
    // Vietnamese letters take two or three bytes: the cut must not split one.
    const QByteArray letters = QStringLiteral("Đã có lỗi xảy ra ").toUtf8();
    QByteArray body = "{\"message\":\"";
    while (body.size() < 3 * kLoggedBodyLimit) {
        body += letters;
    }
    body += "\"}";
    const QString logged = maskedBody(body);
    const QByteArray bytes = logged.toUtf8();
    EXPECT_LT(bytes.size(), kLoggedBodyLimit + 100);
    // The marker reports the full size that arrived, not the size that was kept.
    EXPECT_TRUE(logged.endsWith(QStringLiteral("… [cut: %1 bytes in all]").arg(body.size())));
    // No replacement character means no letter was split. The kept part before the ellipsis must
    // also be an exact byte prefix of the original body.
    EXPECT_FALSE(logged.contains(QChar::ReplacementCharacter));
    EXPECT_TRUE(body.startsWith(bytes.left(bytes.indexOf("…"))));

    // A body under the limit gets no marker and comes back unchanged.
    const QByteArray small = R"({"status":"OK"})";
    EXPECT_EQ(maskedBody(small), QString::fromUtf8(small));
}

// What a service or a host writes can neither break the line it is logged in nor drive the
// terminal; the rest reads as it came.
TEST(LogMasking, OutsideTextsHaveTheirControlCharactersEscaped) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Đã có lỗi xảy ra 😀"), QStringLiteral("Đã có lỗi xảy ra 😀")},
        {"x\nAPI_RESPONSE: forged", R"(x\nAPI_RESPONSE: forged)"},
        {"\r\t", R"(\r\t)"},
        {"\x1b[2K\x1b]0;title\x07", R"(\u001b[2K\u001b]0;title\u0007)"},
        {QString(QChar(0)) + QChar(0x1f) + QChar(0x7f), R"(\u0000\u001f\u007f)"},
        {QString(QChar(0x85)) + QChar(0x9b) + QChar(0x9f) + QChar(0xa0),
         QStringLiteral(R"(\u0085\u009b\u009f)") + QChar(0xa0)},
        {QString(QChar(0x2028)) + QChar(0x2029), R"(\u2028\u2029)"},
        {R"({"a":"\n\u001b"})", R"({"a":"\n\u001b"})"},
    };
    for (const auto& [text, logged] : cases) {
        EXPECT_EQ(loggableText(text), logged) << text.toStdString();
    }
    // A body that is no JSON, and one that is JSON without a masked member, both logged as they
    // came but for their controls.
    EXPECT_EQ(maskedBody(QByteArray("{\"status\":\"OK\"}\r\n\x1b[1mAPI_RESPONSE: forged")),
              R"({"status":"OK"}\r\n\u001b[1mAPI_RESPONSE: forged)");
    // In JSON that has no masked member, layout newlines are escaped but not removed, so the body
    // is not written out again in compact form.
    EXPECT_EQ(maskedBody(QByteArray("{\"status\":\"OK\",\n\"message\":\"x\"}")),
              R"({"status":"OK",\n"message":"x"})");
}

// loggableText escapes first and then cuts, and it never cuts inside an escape. cutLoggedText only
// cuts. Both report the original size in bytes.
TEST(LogMasking, TheCutKeepsEscapesWholeAndSaysTheSizeThatCame) {
    struct Case {
        QString text;
        // The limit is counted in bytes. For "lỗi", which is 5 UTF-8 bytes, a limit of 2 keeps
        // only "l", because the three-byte letter would pass it.
        qsizetype limit;
        QString logged;
        // The expected output of cutLoggedText, which is not escaped. With a limit of 4 it keeps
        // the raw newline as "abc\n", while loggableText drops the two-character \n escape that
        // would not fit and keeps "abc".
        QString cutOnly;
    };
    const Case cases[] = {
        {"abc\ndef", 100, R"(abc\ndef)", "abc\ndef"},
        {"abc\ndef", 5, R"(abc\n… [cut: 7 bytes in all])", "abc\nd… [cut: 7 bytes in all]"},
        {"abc\ndef", 4, "abc… [cut: 7 bytes in all]", "abc\n… [cut: 7 bytes in all]"},
        {QStringLiteral("lỗi"), 2, QStringLiteral("l… [cut: 5 bytes in all]"),
         QStringLiteral("l… [cut: 5 bytes in all]")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(loggableText(c.text, c.limit), c.logged) << c.text.toStdString();
        EXPECT_EQ(cutLoggedText(c.text, c.limit), c.cutOnly) << c.text.toStdString();
    }
    // Escapes make a body longer than it came: the cut counts what is logged, says what came.
    const QByteArray escapes(20000, '\x1b');
    const QString logged = maskedBody(escapes);
    const QString kept = logged.left(logged.indexOf(QStringLiteral("…")));
    EXPECT_TRUE(logged.endsWith(QStringLiteral("… [cut: 20000 bytes in all]")));
    EXPECT_EQ(kept, QStringLiteral(R"(\u001b)").repeated(kLoggedBodyLimit / 6));
}

}  // namespace
}  // namespace onboarding
