#include "step_two/account_list/ekyc_account_list.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "app/state_models.h"
#include "components/ekyc_style.h"
#include "components/fitting_label.h"
#include "step_two/ekyc_step_two_notifier.h"

namespace onboarding {
namespace {

constexpr int kHeaderHeight = 46;
constexpr int kRowHeight = 73;
constexpr int kChoiceColumnWidth = 97;
constexpr int kIconColumn = 0;
constexpr int kNumberColumn = 1;
constexpr int kFeeColumn = 2;
constexpr int kChoiceColumn = 3;

QLabel* cell(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new FittingLabel(text, font, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

}  // namespace

EKycAccountListButton::EKycAccountListButton(const QString& text, bool enabled, bool loading,
                                             std::function<void()> onPressed, QWidget* parent)
    : QAbstractButton(parent), _enabled(enabled), _loading(loading) {
    setText(text);
    setFont(ekyc_style::medium(13, QFont::DemiBold));
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, [this, onPressed = std::move(onPressed)] {
        if (_enabled && !_loading && onPressed) {
            onPressed();
        }
    });
    if (_loading) {
        auto* spin = new QTimer(this);
        connect(spin, &QTimer::timeout, this, [this] {
            _spinAngle = (_spinAngle + 30) % 360;
            update();
        });
        spin->start(80);
    }
}

void EKycAccountListButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (_loading) {
        const QRectF ring(width() / 2.0 - 9, height() / 2.0 - 9, 18, 18);
        painter.setPen(QPen(ekyc_style::brandColor(), 2.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(ring, -_spinAngle * 16, 270 * 16);
        return;
    }
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(box, _enabled ? ekyc_style::brandColor() : ekyc_style::disabledGrey);
    painter.setPen(Qt::white);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

QString EKycAccountList::oCcy(double amount) {
    static const QLocale enUs(QLocale::English, QLocale::UnitedStates);
    // The pattern rounds half to even, as the number format it stands for does.
    return enUs.toString(static_cast<qlonglong>(std::nearbyint(amount)));
}

QString EKycAccountList::feeText(const QString& fee, bool onlineFee) {
    if (onlineFee && fee == QStringLiteral("0")) {
        return QStringLiteral("Miễn phí");
    }
    bool ok = false;
    const double amount = fee.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(amount) || std::fabs(amount) > 9e15) {
        return fee;
    }
    QString text = oCcy(amount);
    text.replace(QLatin1Char(','), QLatin1Char(' ')).replace(QLatin1Char('.'), QLatin1Char(' '));
    return text + QStringLiteral(" VND");
}

EKycAccountList::EKycAccountList(QWidget* context, QWidget* parent) : QWidget(parent) {
    EKycStepTwoNotifier& model = StateModels::of<EKycStepTwoNotifier>();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 0, 18, 0);
    column->setSpacing(0);
    if (model.accountListModels().empty()) {
        setFixedHeight(0);
        return;
    }

    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("ekyc_account_table"));
    box->setAutoFillBackground(true);
    QPalette white = box->palette();
    white.setColor(QPalette::Window, Qt::white);
    box->setPalette(white);
    // One grid for the titles and the rows, so that every value stands under its title. The
    // number and the fees take the width they need; on a narrow phone they are drawn smaller
    // rather than cut.
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(12, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(0);
    grid->setColumnStretch(kNumberColumn, 1);
    grid->setColumnStretch(kFeeColumn, 1);
    grid->setColumnMinimumWidth(kChoiceColumn, kChoiceColumnWidth);
    grid->setRowMinimumHeight(0, kHeaderHeight);

    const QFont titleFont = ekyc_style::medium(13, QFont::DemiBold);
    auto* numberTitle = cell(QStringLiteral("Số tài khoản"), titleFont, ekyc_style::darkText, box);
    numberTitle->setObjectName(QStringLiteral("ekyc_account_number_title"));
    grid->addWidget(numberTitle, 0, kIconColumn, 1, 2);
    auto* feeTitle = cell(QStringLiteral("Phí đăng ký"), titleFont, ekyc_style::darkText, box);
    feeTitle->setObjectName(QStringLiteral("ekyc_account_fee_title"));
    grid->addWidget(feeTitle, 0, kFeeColumn);
    QLabel* choice = cell(QStringLiteral("Lựa chọn"), titleFont, ekyc_style::darkText, box);
    choice->setFixedWidth(kChoiceColumnWidth);
    choice->setAlignment(Qt::AlignCenter);
    grid->addWidget(choice, 0, kChoiceColumn);

    const int length = model.getCurrentSelectedAccountLength();
    int line = 1;
    for (const EKycAccountListModel& candidate : model.accountListModels()) {
        if (candidate.accountLength == length) {
            addRow(grid, line++, candidate, context, model);
        }
    }
    column->addWidget(box);
}

void EKycAccountList::addRow(QGridLayout* grid, int line, const EKycAccountListModel& candidate,
                             QWidget* context, EKycStepTwoNotifier& model) {
    QWidget* box = grid->parentWidget();
    grid->setRowMinimumHeight(line, kRowHeight);

    auto* icon = new QLabel(box);
    icon->setPixmap(QPixmap(ekyc_style::assetPath(QStringLiteral("assets/images/ic_account.png")))
                        .scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    icon->setFixedSize(20, 20);
    grid->addWidget(icon, line, kIconColumn, Qt::AlignVCenter);
    grid->addWidget(cell(candidate.accountNumber, ekyc_style::medium(14, QFont::DemiBold),
                         ekyc_style::darkText, box),
                    line, kNumberColumn, Qt::AlignVCenter);

    auto* feeHolder = new QWidget(box);
    auto* fees = new QVBoxLayout(feeHolder);
    fees->setContentsMargins(0, 0, 0, 0);
    fees->setSpacing(2);
    fees->addWidget(cell(feeText(candidate.fee, true), ekyc_style::medium(14, QFont::DemiBold),
                         ekyc_style::brandColor(), feeHolder));
    QFont struck = ekyc_style::medium(12);
    struck.setStrikeOut(true);
    fees->addWidget(
        cell(feeText(candidate.feeOrigional, false), struck, ekyc_style::lightGrey, feeHolder));
    grid->addWidget(feeHolder, line, kFeeColumn, Qt::AlignVCenter);

    const QString selecting = model.selectingAccountNumber();
    QPointer<QWidget> requestContext(context);
    auto* button = new EKycAccountListButton(
        QStringLiteral("Chọn"), selecting.isEmpty(),
        !selecting.isEmpty() && selecting == candidate.accountNumber,
        [&model, requestContext, candidate] {
            model.selectSpecialAccount(requestContext, candidate);
        },
        box);
    grid->addWidget(button, line, kChoiceColumn, Qt::AlignCenter);
    _buttons.push_back(button);
}

}  // namespace onboarding
