/*
 * Fills the notifier's schedule with four fixed rows. Each row has an index from 1 to 4, a length
 * text, a fee text and example numbers. The package name and original fee stay empty.
 */
#include "step_two/fee_modal/fee_detail_modal_notifier.h"

#include <QStringList>

namespace onboarding {
namespace {

// Joins the examples with newlines, so the table's label shows one example per line. A single
// element, as in row 4, stays one line with its commas.
QString lines(const QStringList& examples) {
    return examples.join(QLatin1Char('\n'));
}

}  // namespace

void FeeDetailModalNotifier::initLstFeeDetailModel() {
    // Assignment replaces any rows left from an earlier opening, so repeated calls still leave
    // exactly four.
    _lstFeeDetailModel = {
        {1, QString(), QStringLiteral("7-9 ký tự"), QStringLiteral("12-300 triệu"), QString(),
         lines({QStringLiteral("Miễn phí số ngày sinh"), QStringLiteral("12121996"),
                QStringLiteral("2828282"), QStringLiteral("666555666")})},
        {2, QString(), QStringLiteral("10- 12 ký tự"), QStringLiteral("0-180 triệu"), QString(),
         lines({QStringLiteral("Miễn phí số điện thoại"), QStringLiteral("0912345678"),
                QStringLiteral("28282828282"), QStringLiteral("996666666688")})},
        {3, QString(), QStringLiteral("13-15 ký tự"), QStringLiteral("0-120 triệu"), QString(),
         lines({QStringLiteral("3333888333888"), QStringLiteral("66668888666888"),
                QStringLiteral("999999123456789")})},
        {4, QString(), QStringLiteral("3- 6 ký tự"), QStringLiteral("50-300 tr"), QString(),
         lines({QStringLiteral("668, 7779, 88688")})},
    };
}

}  // namespace onboarding
