// The bank's online-channel (Tarsk) service as the capture mode meets it: card-side parsing
// and face videos, behind the host's session tokens.
#pragma once

#include "sandbox/service.h"

#include <string>

namespace sandbox {

class TarskService : public Service {
public:
    TarskService(std::string tokenKey, std::string csrfToken);

    Answer handle(const Exchange& exchange) override;
    Answer error(const Exchange& exchange, int status, const std::string& code,
                 const std::string& message) const override;
    std::string statusMember() const override { return "statusCode"; }
    void reset() override {}

    const std::string& tokenKey() const { return _tokenKey; }
    const std::string& csrfToken() const { return _csrfToken; }

private:
    Answer result(int httpStatus, int statusCode, const std::string& message,
                  const std::string& key, const Json& data = nullptr) const;

    const std::string _tokenKey;
    const std::string _csrfToken;
};

}  // namespace sandbox
