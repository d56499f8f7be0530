/*
 * Builds the static instruction screen shown before the face video: the step indicator at step 3,
 * a picture scaled to 300 wide, the guidance texts and a start button that pushes the recording
 * page. The indicator's back action returns to step three's first screen, popping to it when it is
 * on the stack and replacing this page with it otherwise.
 */
#include "step_three/ekyc_step_three_liveness_instruction.h"

#include <QLabel>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QVBoxLayout>

#include "app/page_shell.h"
#include "app/route_names.h"
#include "components/ekyc_banner.h"
#include "components/ekyc_button_action.h"
#include "components/ekyc_medium_text.h"
#include "components/ekyc_scroll_page.h"
#include "components/ekyc_step_indicator.h"
#include "components/ekyc_style.h"
#include "helpers/navigator_helper.h"

namespace onboarding {
namespace {

// The picture's fixed width; its height follows the SVG's own aspect ratio.
constexpr int kPictureWidth = 300;

// "Nhấn Bắt đầu thực hiện việc xác thực thông tin": the button's name in bold.
QLabel* pressStartSentence(QWidget* parent) {
    const QString dark = QStringLiteral("#2B343D");
    // Each run of text gets the named family with DejaVu Sans as fallback, weight 700 only for the
    // bold family, and HTML-escaped text so the rich-text label shows it literally.
    const auto span = [](const QString& family, const QString& text) {
        return QStringLiteral("<span style=\"font-family:'%1','DejaVu Sans';%2\">%3</span>")
            .arg(family,
                 family == QLatin1String("svn_gilroy_bold") ? QStringLiteral("font-weight:700;")
                                                            : QString(),
                 text.toHtmlEscaped());
    };
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("ekyc_liveness_press_start"));
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(ekyc_style::medium(14));
    // The outer span gives all three runs the same dark colour.
    label->setText(QStringLiteral("<span style=\"color:%1\">").arg(dark) +
                   span(QStringLiteral("svn_gilroy_medium"), QStringLiteral("Nhấn ")) +
                   span(QStringLiteral("svn_gilroy_bold"), QStringLiteral("Bắt đầu")) +
                   span(QStringLiteral("svn_gilroy_medium"),
                        QStringLiteral(" thực hiện việc xác thực thông tin")) +
                   QStringLiteral("</span>"));
    return label;
}

EKycMediumText* centredText(const QString& text, qreal size, QWidget* parent) {
    auto* label = new EKycMediumText(text, size, QFont::Normal, false, Qt::AlignCenter, parent);
    // 16 px of side margin keeps wrapped text off the screen edges.
    label->setContentsMargins(16, 0, 16, 0);
    return label;
}

}  // namespace

EKycStepThreeLivenessInstruction::EKycStepThreeLivenessInstruction(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("ekyc_step_three_liveness_instruction"));
    // The page's own shell (default look, the locale "en_US") around its content.
    auto* shell = new PageShell(this);
    // A zero-margin layout lets the shell fill the whole page.
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(shell);
    QWidget* content = makeScrollPage(shell->content());
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 24);
    column->setSpacing(12);
    column->addWidget(new EKycBanner(0, content));
    _indicator = new EKycStepIndicator(
        3, [this] { onBack(); }, content);
    column->addWidget(_indicator);

    auto* title = centredText(QStringLiteral("3.3   Quay Video"), 16, content);
    title->setObjectName(QStringLiteral("ekyc_liveness_title"));
    column->addWidget(title);

    _picture = new QSvgWidget(
        ekyc_style::assetPath(QStringLiteral("assets/images/liveness_instruction.svg")), content);
    _picture->setObjectName(QStringLiteral("ekyc_liveness_instruction_picture"));
    const QSize natural = _picture->renderer()->defaultSize();
    // Integer arithmetic: a 600×400 picture gets 300×200; a picture reporting zero width falls
    // back to a 300×300 square.
    _picture->setFixedSize(kPictureWidth, natural.width() > 0
                                              ? kPictureWidth * natural.height() / natural.width()
                                              : kPictureWidth);
    column->addWidget(_picture, 0, Qt::AlignHCenter);

    column->addWidget(centredText(
        QStringLiteral("Để thông tin nhận diện được chính xác bạn vui lòng đảm bảo"), 14, content));
    auto* points =
        centredText(QStringLiteral("1. Nhìn thẳng camera và cử động nhẹ\n"
                                   "2. Không đeo kính, khẩu trang để đạt kết quả tốt nhất"),
                    14, content);
    points->setObjectName(QStringLiteral("ekyc_liveness_points"));
    column->addWidget(points);
    auto* sentence = pressStartSentence(content);
    // The same 16 px side margins as the other texts, set here because this label is not built by
    // centredText.
    sentence->setContentsMargins(16, 0, 16, 0);
    column->addWidget(sentence);

    _start = new EKycButtonAction(
        QStringLiteral("Bắt đầu"), true, false,
        [this] { NavigatorHelper::pushNamed(this, routes::kStepThreeLiveness); }, content);
    _start->setObjectName(QStringLiteral("ekyc_liveness_start"));
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(16, 8, 16, 0);
    buttonRow->addWidget(_start);
    column->addLayout(buttonRow);
    column->addStretch(1);
}

void EKycStepThreeLivenessInstruction::onBack() {
    // Example: arriving through step three, its first screen is on the stack and everything above
    // it is popped; otherwise this page is replaced by it.
    if (NavigatorHelper::contains(routes::kStepThree)) {
        NavigatorHelper::popUntil(this, routes::kStepThree);
    } else {
        NavigatorHelper::pushReplacementNamed(this, routes::kStepThree);
    }
}

}  // namespace onboarding
