#include "step_two/account_list/ekyc_account_list.h"

#include <QFont>
#include <QFontMetrics>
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
#include <algorithm>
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
// The narrowest the choice column gets on a small phone: the "Chọn" button and a little air.
constexpr int kNarrowChoiceColumnWidth = 68;
constexpr int kLeftMargin = 12;
constexpr int kSpacing = 6;
constexpr int kIconSize = 20;
// The page's column already stands 16 from the screen's edges; the box stands 18 from them.
constexpr int kBoxMargin = 2;
constexpr int kIconColumn = 0;
constexpr int kNumberColumn = 1;
constexpr int kFeeColumn = 2;
constexpr int kChoiceColumn = 3;

void paint(QLabel* label, const QColor& color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// A number or a fee: one line, whole, drawn smaller on a narrow phone rather than cut.
QLabel* cell(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new FittingLabel(text, font, parent);
    paint(label, color);
    return label;
}

// The narrowest a title can be when it may take two lines, broken at a blank.
int twoLineWidth(const QLabel* label) {
    const QFontMetrics metrics(label->font());
    const QString text = label->text();
    int best = metrics.horizontalAdvance(text);
    for (qsizetype blank = text.indexOf(QLatin1Char(' ')); blank >= 0;
         blank = text.indexOf(QLatin1Char(' '), blank + 1)) {
        best = std::min(best, std::max(metrics.horizontalAdvance(text.left(blank)),
                                       metrics.horizontalAdvance(text.mid(blank + 1))));
    }
    // A little more than the widest line: text layout rounds glyph advances on its own.
    return best + label->contentsMargins().left() + label->contentsMargins().right() + 4;
}

// A column title: it takes its column's width and wraps between words there, so that the
// columns are sized by the values they hold.
QLabel* title(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(ekyc_style::medium(13, QFont::DemiBold));
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    paint(label, ekyc_style::darkText);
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
    column->setContentsMargins(kBoxMargin, 0, kBoxMargin, 0);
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
    // number and the fees take the width they need; on a narrow phone the choice column gives
    // up its spare room first (see resizeEvent), then the values are drawn smaller rather than
    // cut.
    auto* grid = new QGridLayout(box);
    _grid = grid;
    grid->setContentsMargins(kLeftMargin, 0, 0, 0);
    grid->setHorizontalSpacing(kSpacing);
    grid->setVerticalSpacing(0);
    grid->setColumnStretch(kFeeColumn, 1);
    grid->setColumnMinimumWidth(kIconColumn, kIconSize);
    grid->setColumnMinimumWidth(kChoiceColumn, kChoiceColumnWidth);
    grid->setRowMinimumHeight(0, kHeaderHeight);

    auto* numberTitle = title(QStringLiteral("Số tài khoản"), box);
    numberTitle->setObjectName(QStringLiteral("ekyc_account_number_title"));
    grid->addWidget(numberTitle, 0, kIconColumn, 1, 2);
    auto* feeTitle = title(QStringLiteral("Phí đăng ký"), box);
    feeTitle->setObjectName(QStringLiteral("ekyc_account_fee_title"));
    grid->addWidget(feeTitle, 0, kFeeColumn);
    _feeTitleWidth = twoLineWidth(feeTitle);
    QLabel* choice = title(QStringLiteral("Lựa chọn"), box);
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
    icon->setFixedSize(kIconSize, kIconSize);
    grid->addWidget(icon, line, kIconColumn, Qt::AlignVCenter);
    QLabel* number = cell(candidate.accountNumber, ekyc_style::medium(14, QFont::DemiBold),
                          ekyc_style::darkText, box);
    grid->addWidget(number, line, kNumberColumn, Qt::AlignVCenter);
    _numberWidth = std::max(_numberWidth, number->sizeHint().width());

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
    _feeWidth = std::max(_feeWidth, feeHolder->sizeHint().width());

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

void EKycAccountList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!_grid) {
        return;
    }
    // The choice column is 97 wide where the number and the fees fit beside it at their own
    // size; on a narrower phone it shrinks towards the button's width first. What room is then
    // left is shared by the number and the fee columns in proportion to what they need, and
    // their texts are drawn as much smaller as that takes.
    const int boxWidth = width() - 2 * kBoxMargin;
    const int fixed = kLeftMargin + kIconSize + 3 * kSpacing;
    const int wanted = _numberWidth + _feeWidth;
    const int choice =
        std::clamp(boxWidth - fixed - wanted, kNarrowChoiceColumnWidth, kChoiceColumnWidth);
    const int room = std::max(0, boxWidth - fixed - choice);
    int number = _numberWidth;
    int fee = _feeWidth;
    if (wanted > room && wanted > 0) {
        number = static_cast<int>(static_cast<long long>(room) * _numberWidth / wanted);
        // The fee title keeps to the two lines its band has room for.
        number = std::min(number, room - std::min(room, _feeTitleWidth));
        fee = room - number;
    }
    _grid->setColumnMinimumWidth(kChoiceColumn, choice);
    _grid->setColumnMinimumWidth(kNumberColumn, number);
    _grid->setColumnMinimumWidth(kFeeColumn, fee);
}

}  // namespace onboarding
