// Where the module meets the on-device verification engine: the one environment every engine
// controller of the module runs in, and the controllers a capture page makes for itself.
//
// The environment lends the engine the module's own pieces: the Qt dispatcher of the UI loop,
// the model files of the module's asset folder, the platform of `PlatformServices::current()`,
// the module clock (`Clock::instance()`, so that a test's ManualClock also drives the engine's
// frame rule) and the module's console log.
//
// A capture page owns the controller it makes: every visit of a page makes a new one, and
// destroying it ends its worker threads and frees its interpreters, so that visits do not pile
// up threads. Make controllers on the UI thread.
#pragma once

#include <QString>
#include <memory>

#include "verification_engine/src/callback/card_validation_callback.h"
#include "verification_engine/src/card_validation.h"
#include "verification_engine/src/face_validation.h"
#include "verification_engine/src/utils/engine_environment.h"
#include "verification_engine/src/utils/sdk_config.h"

namespace onboarding {

// The module's engine environment. The dispatcher, the asset loader, the model runtime, the
// clock and the log are made once for the run; the platform is the one the module was given,
// read at each call (so a controller keeps the platform it was made under).
verification_engine::EngineEnvironment engineEnvironment();

// The folder that holds the engine's "models/…": $ONBOARDING_ASSET_DIR when set, else the asset
// folder beside the program, as the build lays it out.
QString modelAssetFolder();

// A face controller for a liveness page; its workers start at once. `config` is kept by the
// controller (changeCamera writes into it).
std::unique_ptr<verification_engine::FaceValidation> makeFaceValidation(
    std::shared_ptr<verification_engine::SdkConfig> config,
    verification_engine::FaceValidation::OnDetection onDetection,
    verification_engine::FaceValidation::OnLiveness onLiveness);

// A card controller for a card page; it starts loading the card model at once.
std::unique_ptr<verification_engine::CardValidation> makeCardValidation(
    std::shared_ptr<verification_engine::SdkConfig> config,
    std::shared_ptr<verification_engine::CardValidationCallBack> callback);

}  // namespace onboarding
