// The country's administrative areas with the bank's branches, as the service lists them.
#pragma once

#include "apis/models/json_fields.h"

namespace onboarding {

class BranchInfos {
public:
    QString branchName;
    QString branchCode;
    QString branchType;
    QString branchAddress;

    static BranchInfos fromJson(const Json& json);
    Json toJson() const;
};

class WardsInfos {
public:
    QString wardName;
    QString wardCode;
    QString wardType;
    QString wardId;

    static WardsInfos fromJson(const Json& json);
    Json toJson() const;
};

class DistrictsInfos {
public:
    QString districtName;
    QString districtCode;
    QString districtType;
    QList<WardsInfos> wardsInfos;
    QList<BranchInfos> branchInfos;

    static DistrictsInfos fromJson(const Json& json);
    Json toJson() const;
};

class ProvinceInfos {
public:
    QString provinceName;
    QString provinceCode;
    QString provinceType;
    QList<DistrictsInfos> districtsInfos;
    QList<BranchInfos> branchInfos;

    static ProvinceInfos fromJson(const Json& json);
    Json toJson() const;
};

// Not an envelope answer: "status", "code" and "message" of its own, read before "data".
class ProvinceResponseModel {
public:
    struct Data {
        QList<ProvinceInfos> provinceInfos;

        static Data fromJson(const Json& json);
        Json toJson() const;
    };

    QString status;
    QString code;
    QString message;
    Data data;

    static ProvinceResponseModel fromJson(const Json& json);
    Json toJson() const;
};

}  // namespace onboarding
