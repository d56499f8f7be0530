// The completion page ("/success_page"): the new account from the finish record that the
// step-four one-time-password screen kept, the completion events, the tutorial link, and
// "Hoàn thành", which hands the whole record to the host on channel "success".
//
// Ending the run is the host's business: the page sends the message (again on every press) and
// stays. The system back action does nothing here: the account is opened, there is no step to
// go back to. Opened without a finish record it says so and sends nothing.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include "apis/models/response/finish_response_model.h"

class QLabel;

namespace onboarding {

class EKycButtonAction;

class EKycSuccess : public QWidget {
    Q_OBJECT
public:
    static inline const QString kNoRecordMessage = QStringLiteral(
        "Không tìm thấy kết quả mở tài khoản. Vui lòng liên hệ ngân hàng để được "
        "hỗ trợ.");

    explicit EKycSuccess(QWidget* parent = nullptr);

    // Null when the page was opened without a finish record.
    EKycButtonAction* finishButton() const { return _finish; }
    QLabel* noteText() const { return _note; }
    bool isLoaded() const { return _isLoaded; }

    void openSupportLink();
    void successReturn();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildSummary(QWidget* content, const FinishResponseModel::Data& data);
    void buildWithoutRecord(QWidget* content);
    void loadBaseUrl();
    void logEventFrom41();
    void claimBackAction();

    std::optional<FinishResponseModel> _record;
    QString _baseUrl;
    bool _isLoaded = false;
    bool _backClaimed = false;
    QLabel* _note = nullptr;
    EKycButtonAction* _finish = nullptr;
};

}  // namespace onboarding
