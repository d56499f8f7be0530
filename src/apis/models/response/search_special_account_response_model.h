// Answer to the search of preferred account numbers: candidates grouped by length, 3 to 15.
#pragma once

#include "apis/models/response/base_response_model.h"

#include <array>

namespace onboarding {

// One candidate account number with its fees.
class DataItem {
public:
    QString account;
    QString onlineFeeAmount;
    QString offlineFeeAmount;
    QString feeCurrency;
    double vatAmount = 0.0;
    QString vipCode;

    static DataItem fromJson(const Json& json);
    Json toJson() const;
};

class SearchSpecialAccountResponseModel : public BaseResponseModel {
public:
    struct Data {
        static constexpr int kShortest = 3;
        static constexpr int kLongest = 15;

        QList<DataItem> vip3, vip4, vip5, vip6, vip7, vip8, vip9, vip10, vip11, vip12, vip13, vip14,
            vip15;

        // The candidates whose number is `length` digits long (empty outside 3 to 15).
        const QList<DataItem>& byLength(int length) const;

        static Data fromJson(const Json& json);
    };

    Data data;

    static SearchSpecialAccountResponseModel fromJson(const Json& json);
};

}  // namespace onboarding
