// What a card screen implements to hear the verdict of one card check.
#pragma once

#include <optional>

#include <QImage>

#include "verification_engine/src/utils/card_validation_result_handle.h"

namespace verification_engine {

class CardValidationCallBack {
public:
    virtual ~CardValidationCallBack() = default;
    // Called exactly once per card check, on the UI event loop. `image` is null and `result`
    // none together, when no picture could be judged.
    virtual void takePicture(const QImage& image, std::optional<CardValidationClass> result,
                             bool isValid) = 0;
};

}  // namespace verification_engine
