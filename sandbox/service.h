// One of the bank's services as the sandbox plays it.
#pragma once

#include "sandbox/wire.h"

#include <httplib.h>

#include <string>

namespace sandbox {

struct Exchange {
    const httplib::Request& request;  // query parameters decoded
    const WireRequest& wire;          // the bytes as sent
    std::string path;                 // relative to the service's base, see normalisePath
    bool multipart = false;
    MultipartResult form;  // the parts, when multipart

    std::string param(const std::string& name) const { return request.get_param_value(name); }
    bool hasParam(const std::string& name) const { return request.has_param(name); }
};

struct Answer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

class Service {
public:
    virtual ~Service() = default;
    virtual Answer handle(const Exchange& exchange) = 0;
    // The answer of a failing service, in this service's own error form.
    virtual Answer error(const Exchange& exchange, int status, const std::string& code,
                         const std::string& message) const = 0;
    // The member that a wrong-type fault changes when the test names none.
    virtual std::string statusMember() const = 0;
    virtual void reset() = 0;
};

}  // namespace sandbox
