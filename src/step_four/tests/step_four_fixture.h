// Step four for real: the module on the offscreen platform, a customer registered through step
// one and the one-time password against the sandbox, and a page of the test's own on the
// module's navigator as the calling view of the step-four operations.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "step_four/ekyc_step_four_notifier.h"
#include "step_one/tests/flow_fixture.h"

namespace onboarding::testing {

class StepFourTest : public FlowTest {
protected:
    static inline const QString kLead41Path =
        QStringLiteral("user-api/lead-auth/private/api/get-lead");
    static inline const QString kLead42Path =
        QStringLiteral("user-api/lead-auth/private/api/leadInfo");
    static inline const QString kProvincePath = QStringLiteral("user-api/static/province/find-all");
    static inline const QString kCardsPath =
        QStringLiteral("user-api/lead-auth/private/api/cardInfo");
    static inline const QString kDaoPath = QStringLiteral("user-api/lead-auth/private/api/daoInfo");
    static inline const QString kSubmit41Path =
        QStringLiteral("user-api/lead-auth/private/api/additional/information");
    static inline const QString kSubmit42Path =
        QStringLiteral("user-api/lead-auth/private/api/stepFourSubmit");
    static inline const QString kFinalOtpPath =
        QStringLiteral("user-api/lead-auth/private/api/registerOTP");

    // A new customer through step one and the one-time password (the session token stored),
    // with `settings` added to the host's settings message.
    void reachStepFour(const QString& extraSettings = {});
    // A blank page pushed on the module's navigator, the view the operations are called with. It
    // opens the terms dialog when the services it sent are accepted, as the services screen does.
    QWidget* pushPage();
    QWidget* page() const { return _page; }

    EKycStepFourNotifier& model() const;
    // Runs the event loop until the load is over (loaded, empty or failed).
    bool waitForFourPointOne();
    bool waitForFourPointTwo();
    bool waitForCards();
    // Form 4.2 and the card catalogue, as the services screen loads them.
    bool loadFourPointTwo();
    // The services form as a customer who takes no card fills it: an e-mail, the branch
    // "VN0010002" to collect at, no prime card.
    void fillServicesWithoutACard();

    QJsonObject lastBody(const QString& path) const;
    // "path?query" of every request the sandbox received, in order.
    QStringList requestTargets() const;
    // The pairs of each event of that name sent to the host, in order.
    QList<QList<std::pair<QString, QString>>> eventPairs(const QString& name) const;

    // A canned answer of the service's envelope around `data`.
    static QByteArray envelope(const QJsonObject& data, const QString& status = "SUCCESS");

private:
    QPointer<QWidget> _page;
};

}  // namespace onboarding::testing
