// Signs a customer in through the onboarding service itself, without walking step one's
// screens: for tests that start further along the road.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <optional>

#include "apis/step_one_api.h"
#include "helpers/app_data.h"
#include "test_support/sandbox_launcher.h"

namespace onboarding::testing {

// Registers `phone` and `pid`, confirms the sandbox's one-time password and keeps the session
// token where the module's requests read it.
inline void signInThroughTheService(QWidget* context, const QString& phone, const QString& pid) {
    constexpr int kAnswerWait = 10000;
    std::optional<ApiResult<StepOneResponseModel>> registered;
    StepOneApi(context).stepOneSubmit(
        phone, pid, QStringLiteral("PN01"), {}, {},
        [&](ApiResult<StepOneResponseModel> r) { registered.emplace(std::move(r)); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return registered.has_value(); }, kAnswerWait));
    ASSERT_TRUE(registered->ok()) << registered->error().message().toStdString();
    std::optional<ApiResult<StepOneConfirmOTPResponseModel>> confirmed;
    StepOneApi(context).stepOneConfirmOtp(
        phone, pid, registered->value().data.sessionToConfirmed,
        test_support::SandboxService::kOneTimePassword, QStringLiteral("PN01"), {}, {},
        [&](ApiResult<StepOneConfirmOTPResponseModel> r) { confirmed.emplace(std::move(r)); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return confirmed.has_value(); }, kAnswerWait));
    ASSERT_TRUE(confirmed->ok()) << confirmed->error().message().toStdString();
    AppData::instance().setValue(AppData::kJwt, confirmed->value().data.jwt);
}

}  // namespace onboarding::testing
