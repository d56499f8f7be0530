/*
 * Answers the two routes of the online-channel service: card-side parsing and liveness checks on
 * uploads. handle checks, in order, the path, the method, the two session tokens, the ChannelType
 * header, the query parameters and then the upload. Each refusal goes through error into the same
 * body shape that result builds. Successful answers carry fixed values or data::reading() values,
 * and nothing read from the upload.
 */
#include "sandbox/tarsk_service.h"

#include "sandbox/checks.h"
#include "sandbox/onboarding_data.h"

#include <openssl/crypto.h>

namespace sandbox {
namespace {

// Compares secrets in time independent of where they differ.
bool sameSecret(const std::optional<std::string>& given, const std::string& expected) {
    // A missing header fails. Lengths are compared first, so only the secret's length, not its
    // content, affects the timing.
    return given && given->size() == expected.size() &&
           CRYPTO_memcmp(given->data(), expected.data(), expected.size()) == 0;
}

}  // namespace

TarskService::TarskService(std::string tokenKey, std::string csrfToken)
    : _tokenKey(std::move(tokenKey)), _csrfToken(std::move(csrfToken)) {}

Answer TarskService::result(int httpStatus, int statusCode, const std::string& message,
                            const std::string& key, const Json& data) const {
    // statusCode 0 means success, with empty error fields and a cifNo. Any other code is a
    // BUSINESS error, with the message repeated as errorDetail.
    Json body{{"errorType", statusCode == 0 ? "" : "BUSINESS"},
              {"errorDetail", statusCode == 0 ? "" : message},
              {"statusCode", statusCode},
              {"statusMessage", message},
              {"statusMessageKey", key},
              {"cifNo", statusCode == 0 ? "0012345678" : ""}};
    if (!data.is_null())
        body["data"] = data;
    return Answer{httpStatus, body.dump()};
}

Answer TarskService::error(const Exchange&, int status, const std::string& code,
                           const std::string& message) const {
    // The HTTP status doubles as statusCode, so every refusal from error has a non-zero
    // statusCode.
    return result(status, status, message, code);
}

Answer TarskService::handle(const Exchange& ex) {
    const bool parse = ex.path == "rest/v1/services/parse";
    const bool verify = ex.path == "rest/v1/services/liveness";
    if (!parse && !verify)
        return error(ex, 404, "NOT_FOUND", "Not found");
    if (ex.wire.method != "POST")
        return error(ex, 405, "METHOD_NOT_ALLOWED", "Method not allowed");
    if (!sameSecret(ex.wire.header("TokenKey"), _tokenKey) ||
        !sameSecret(ex.wire.header("x-csrf-token"), _csrfToken)) {
        return error(ex, 401, "UNAUTHORIZED", "Phiên đăng nhập không hợp lệ");
    }
    // A missing ChannelType fails too, because an empty optional is not equal to "Web".
    if (ex.wire.header("ChannelType") != std::optional<std::string>("Web")) {
        return error(ex, 400, "BAD_REQUEST", "ChannelType không hợp lệ");
    }
    const std::string type = ex.param("parseType");
    const bool card = parse && (type == "LegalIdFront" || type == "LegalIdBack");
    // Liveness needs action=verify. Parsing needs a card parseType or RegisterFaceId, plus a
    // faceIdType parameter that may be empty. Because ?: binds looser than ||, the faceIdType
    // check belongs to the parse branch only.
    if (verify ? ex.param("action") != "verify"
               : (!card && type != "RegisterFaceId") || !ex.hasParam("faceIdType")) {
        return error(ex, 400, "BAD_REQUEST", "Tham số không hợp lệ");
    }
    const UploadRule rule =
        card ? UploadRule{"image", {{".jpeg", "image/jpeg"}}, Content::Jpeg}
             : UploadRule{"video", {{".mp4", "file/mp4"}, {".mov", "file/mov"}}, Content::IsoVideo};
    const auto up = checkUpload(ex, rule);
    if (!up.formError.empty())
        return error(ex, 400, "BAD_REQUEST", up.formError);
    if (!up.contentOk) {
        // Bad content is answered with HTTP 200 and a business code: 1001 for a picture, 1002 for
        // a video.
        return card ? result(200, 1001, "Ảnh giấy tờ không hợp lệ", "INVALID_IMAGE")
                    : result(200, 1002, "Video không hợp lệ", "INVALID_VIDEO");
    }
    const auto& r = data::reading();
    if (type == "LegalIdFront") {
        return result(200, 0, "Thành công", "SUCCESS",
                      Json{{"legalId", "001092012345"},
                           {"fullName", r.name},
                           {"dateOfBirth", r.dob},
                           {"gender", r.sex},
                           {"expiryDate", r.doe},
                           {"address", r.address}});
    }
    if (type == "LegalIdBack") {
        return result(200, 0, "Thành công", "SUCCESS",
                      Json{{"issueDate", r.issueDate}, {"issuePlace", r.issueLoc}});
    }
    // RegisterFaceId and liveness both end here with the same passing result.
    return result(200, 0, "Thành công", "SUCCESS",
                  Json{{"liveness", true}, {"faceMatched", true}, {"score", 0.97}});
}

}  // namespace sandbox
