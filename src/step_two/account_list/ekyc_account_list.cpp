#include "step_two/account_list/ekyc_account_list.h"

#include <QFont>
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
#include "step_two/ekyc_step_two_notifier.h"

namespace onboarding {
namespace {

constexpr int kHeaderHeight = 46;
constexpr int kRowHeight = 73;
constexpr int kChoiceColumnWidth = 97;

QLabel* cell(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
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
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);

    auto* header = new QWidget(box);
    header->setFixedHeight(kHeaderHeight);
    auto* titles = new QHBoxLayout(header);
    titles->setContentsMargins(12, 0, 0, 0);
    const QFont titleFont = ekyc_style::medium(13, QFont::DemiBold);
    titles->addWidget(cell(QStringLiteral("Số tài khoản"), titleFont, ekyc_style::darkText, header),
                      1);
    titles->addWidget(cell(QStringLiteral("Phí đăng ký"), titleFont, ekyc_style::darkText, header),
                      1);
    QLabel* choice = cell(QStringLiteral("Lựa chọn"), titleFont, ekyc_style::darkText, header);
    choice->setFixedWidth(kChoiceColumnWidth);
    choice->setAlignment(Qt::AlignCenter);
    titles->addWidget(choice);
    rows->addWidget(header);

    const int length = model.getCurrentSelectedAccountLength();
    for (const EKycAccountListModel& candidate : model.accountListModels()) {
        if (candidate.accountLength == length) {
            rows->addWidget(row(candidate, context, model));
        }
    }
    column->addWidget(box);
}

QWidget* EKycAccountList::row(const EKycAccountListModel& candidate, QWidget* context,
                              EKycStepTwoNotifier& model) {
    auto* line = new QWidget(this);
    line->setFixedHeight(kRowHeight);
    auto* cells = new QHBoxLayout(line);
    cells->setContentsMargins(12, 0, 0, 0);

    auto* number = new QHBoxLayout;
    auto* icon = new QLabel(line);
    icon->setPixmap(QPixmap(ekyc_style::assetPath(QStringLiteral("assets/images/ic_account.png")))
                        .scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    number->addWidget(icon);
    number->addWidget(cell(candidate.accountNumber, ekyc_style::medium(14, QFont::DemiBold),
                           ekyc_style::darkText, line),
                      1);
    cells->addLayout(number, 1);

    auto* fees = new QVBoxLayout;
    fees->setSpacing(2);
    fees->addStretch(1);
    fees->addWidget(cell(feeText(candidate.fee, true), ekyc_style::medium(14, QFont::DemiBold),
                         ekyc_style::brandColor(), line));
    QFont struck = ekyc_style::medium(12);
    struck.setStrikeOut(true);
    fees->addWidget(
        cell(feeText(candidate.feeOrigional, false), struck, ekyc_style::lightGrey, line));
    fees->addStretch(1);
    cells->addLayout(fees, 1);

    const QString selecting = model.selectingAccountNumber();
    QPointer<QWidget> requestContext(context);
    auto* button = new EKycAccountListButton(
        QStringLiteral("Chọn"), selecting.isEmpty(),
        !selecting.isEmpty() && selecting == candidate.accountNumber,
        [&model, requestContext, candidate] {
            model.selectSpecialAccount(requestContext, candidate);
        },
        line);
    auto* holder = new QWidget(line);
    holder->setFixedWidth(kChoiceColumnWidth);
    auto* centred = new QHBoxLayout(holder);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addWidget(button, 0, Qt::AlignCenter);
    cells->addWidget(holder);
    _buttons.push_back(button);
    return line;
}

}  // namespace onboarding
