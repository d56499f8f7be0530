// The completion page's two pictures, drawn for this module: the large "account opened" badge
// and the small tick beside "Đăng ký thành công".
#pragma once

#include <QColor>
#include <QPixmap>

namespace onboarding {

// A card with a tick inside a ring of soft circles, in the brand colour; `size` square.
QPixmap successPicture(int size, const QColor& brand, qreal devicePixelRatio = 1.0);
// A filled circle with a white tick; `size` square.
QPixmap checkSuccessPicture(int size, const QColor& brand, qreal devicePixelRatio = 1.0);

}  // namespace onboarding
