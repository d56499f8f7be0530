// Picture files made for the tests: a PNG of one colour and any size, a few hundred bytes per
// megapixel, whose pixels are all there to decode (as a hostile service could send it).
#pragma once

#include <QByteArray>

namespace test_support {

QByteArray solidPng(int width, int height);

}  // namespace test_support
