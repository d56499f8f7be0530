/*
 * Helpers for the step-four tests. reachStepFour registers a customer through step one and the
 * one-time password, clears the sandbox's recorded requests, then pushes a blank test page that
 * serves as the calling view for the notifier's operations. pushPage also wires the notifier's
 * acceptance signal so that acceptance for that page opens the terms dialog. The wait and load
 * helpers poll the notifier's load states. The rest read what the sandbox and the bridge recorded,
 * or build canned answers.
 */
#include "step_four/tests/step_four_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "app/navigator.h"
#include "app/route.h"
#include "app/state_models.h"
#include "step_four/ekyc_step_four_confirm.h"

namespace onboarding::testing {

// ASSERT_ in a void helper returns only from this helper, so a caller that must stop on failure
// has to check for a fatal failure itself.
void StepFourTest::reachStepFour(const QString& extraSettings) {
    start(platform::OperatingSystem::android, QStringLiteral("/step_one"), extraSettings);
    ASSERT_TRUE(registerWith(QStringLiteral("0987654321"), QStringLiteral("001122334466")));
    confirmOtp(QStringLiteral("123456"));
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_two"))) << topName().toStdString();
    // Later request counts and requestTargets() then see only step-four traffic, not the
    // registration's.
    ASSERT_TRUE(sandbox->clearRequests());
    pushPage();
}

QWidget* StepFourTest::pushPage() {
    auto route = std::make_unique<Route>(RouteSettings{}, [this](QWidget* parent) {
        // Held in a QPointer, so page() becomes null once the route destroys the widget.
        _page = new QWidget(parent);
        _page->setObjectName(QStringLiteral("test_page"));
        return _page.data();
    });
    route->setRequestedName(QStringLiteral("test_page"));
    Navigator::primary()->push(std::move(route));
    // The page stands in for the services screen: accepted services open the terms from it.
    QObject::connect(&model(), &EKycStepFourNotifier::fourPointTwoAccepted, _page,
                     [page = _page](QWidget* screen) {
                         // Acceptances sent with any other screen are ignored, and a page already
                         // gone opens nothing.
                         if (page && screen == page) {
                             EKycStepFourConfirm::open(page);
                         }
                     });
    QApplication::processEvents();
    return _page;
}

EKycStepFourNotifier& StepFourTest::model() const {
    return StateModels::of<EKycStepFourNotifier>();
}

bool StepFourTest::waitForFourPointOne() {
    return waitFor(
        [this] { return model().fourPointOneLoadState() != StepFourLoadState::loading; });
}

bool StepFourTest::waitForFourPointTwo() {
    return waitFor(
        [this] { return model().fourPointTwoLoadState() != StepFourLoadState::loading; });
}

bool StepFourTest::waitForCards() {
    return waitFor([this] { return model().cardsLoadState() != StepFourLoadState::loading; });
}

bool StepFourTest::loadFourPointTwo() {
    // Both loads start before either wait; if form 4.2 never settles, the && skips waiting for the
    // cards.
    model().loadLeadInfo42(page());
    model().getListCards(page());
    return waitForFourPointTwo() && waitForCards();
}

void StepFourTest::fillServicesWithoutACard() {
    auto& request = *model().fourPointTwoRequestModel();
    request.email = "an.nguyen@example.vn";
    request.isRegisterCard = false;
    request.receiveCardBranch.code = "VN0010002";
    model().setOpenPrimeCard(YesNoChoice::no);
}

QJsonObject StepFourTest::lastBody(const QString& path) const {
    const auto request = sandbox->lastRequest(path);
    // A missing request or a body that is not a JSON object gives an empty object.
    return request ? QJsonDocument::fromJson(request->body).object() : QJsonObject();
}

QStringList StepFourTest::requestTargets() const {
    QStringList targets;
    for (const auto& request : sandbox->requests()) {
        // Path "a/b" with query "x=1" gives "a/b?x=1"; with an empty query, just "a/b".
        targets << (request.query.isEmpty() ? request.path
                                            : request.path + QLatin1Char('?') + request.query);
    }
    return targets;
}

QList<QList<std::pair<QString, QString>>> StepFourTest::eventPairs(const QString& name) const {
    QList<QList<std::pair<QString, QString>>> events;
    for (const auto& call : bridge.callsOn(QStringLiteral("event"))) {
        if (call.method != name) {
            continue;
        }
        QList<std::pair<QString, QString>> pairs;
        const QJsonObject payload =
            QJsonDocument::fromJson(call.argument.toText().toUtf8()).object();
        // Payload {"dataArray":[{"gender":"Female"}]} gives one event with the pair
        // ("gender","Female"); keys within one object come in QJsonObject's sorted order, and
        // non-string values become empty strings.
        for (const QJsonValue& item : payload.value(QStringLiteral("dataArray")).toArray()) {
            const QJsonObject pair = item.toObject();
            for (auto it = pair.begin(); it != pair.end(); ++it) {
                pairs.append({it.key(), it.value().toString()});
            }
        }
        events.append(pairs);
    }
    return events;
}

QByteArray StepFourTest::envelope(const QJsonObject& data, const QString& status) {
    // Only the status varies; code, message and requestId stay fixed.
    QJsonObject body{{"status", status}, {"code", "LEAD-00"}, {"message", "Thành công"},
                     {"path", ""},       {"requestId", "r1"}, {"data", data}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

}  // namespace onboarding::testing
