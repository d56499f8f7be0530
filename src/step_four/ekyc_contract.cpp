/*
 * The contract page: a title, a rounded frame and an "Đồng ý" button that pops the page. Inside
 * the frame, a stacked layout switches between an empty placeholder, a progress panel, a failure
 * panel with a retry button and, once created, the web view. setState is the only code here that
 * changes the stack's current page; loadBaseUrl and the view's load signals drive it. The
 * constructor defers the first loadBaseUrl to the event loop. The web view's navigation and window
 * requests are filtered on the contract address's origin. showEvent hands the route's back action
 * to the same pop as the button.
 */
#include "step_four/ekyc_contract.h"

#include <QLabel>
#include <QProgressBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineNavigationRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>

#include "apis/api_helper.h"
#include "app/navigator.h"
#include "components/customer_tap_watch.h"
#include "components/ekyc_button_action.h"
#include "components/ekyc_medium_text.h"
#include "components/ekyc_scroll_page.h"
#include "components/ekyc_style.h"
#include "components/trusted_web_scheme.h"
#include "components/trusted_web_view.h"
#include "helpers/console_log.h"
#include "helpers/navigator_helper.h"
#include "helpers/platform_services.h"

namespace onboarding {
namespace {

// Border colour of the frame, written into its style sheet as its #rrggbb name.
const QColor kOutline = QColor::fromRgba(0xFFD0D0D0);
constexpr int kFrameRadius = 20;
// Space between the frame's border and its stacked content, on all four sides.
constexpr int kFrameInset = 16;

// The two stretches keep the bar and its caption centred vertically in the frame.
QWidget* progressPanel(QWidget* parent) {
    auto* panel = new QWidget(parent);
    auto* column = new QVBoxLayout(panel);
    column->addStretch();
    auto* bar = new QProgressBar(panel);
    bar->setObjectName(QStringLiteral("contract_progress"));
    // A bar without a range runs on its own until the page is there.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    column->addWidget(bar);
    auto* text = new EKycMediumText(QStringLiteral("Đang tải hợp đồng…"), 14, QFont::Normal, false,
                                    Qt::AlignHCenter, panel);
    column->addWidget(text);
    column->addStretch();
    return panel;
}

}  // namespace

// The stack's pages are added in a fixed order: placeholder (index 0, shown first), progress
// panel, failure panel, and later the web view. setState relies on the placeholder staying at
// index 0.
EKycContract::EKycContract(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("EKycContract"));
    QWidget* content = makeScrollPage(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 24, 0, 24);
    column->setSpacing(24);

    auto* title = new QLabel(QStringLiteral("Thông tin hợp đồng"), content);
    title->setFont(ekyc_style::font(QStringLiteral("svn_gilroy_bold"), 18, QFont::Bold));
    column->addWidget(title, 0, Qt::AlignHCenter);

    _frame = new QWidget(content);
    _frame->setObjectName(QStringLiteral("contract_frame"));
    _frame->setAttribute(Qt::WA_StyledBackground);
    _frame->setStyleSheet(QStringLiteral("#contract_frame{border:1px solid %1;border-radius:%2px;}")
                              .arg(kOutline.name())
                              .arg(kFrameRadius));
    auto* frameColumn = new QVBoxLayout(_frame);
    frameColumn->setContentsMargins(kFrameInset, kFrameInset, kFrameInset, kFrameInset);
    // Created without a parent; adding it to frameColumn gives the frame's layout ownership of it.
    _frameStack = new QStackedLayout;
    frameColumn->addLayout(_frameStack);
    _frameStack->addWidget(new QWidget(_frame));  // nothing before the address is ready
    _progress = progressPanel(_frame);
    _frameStack->addWidget(_progress);

    _failure = new QWidget(_frame);
    auto* failureColumn = new QVBoxLayout(_failure);
    failureColumn->addStretch();
    auto* message =
        new EKycMediumText(kFailedMessage, 14, QFont::Normal, false, Qt::AlignHCenter, _failure);
    message->setObjectName(QStringLiteral("contract_failed"));
    message->setWordWrap(true);
    failureColumn->addWidget(message);
    // Retry goes through the same path as the first load: the address and token are read again and
    // the existing view is reused.
    _retry = new EKycButtonAction(
        QStringLiteral("Thử lại"), true, false, [this] { loadBaseUrl(); }, _failure);
    _retry->setObjectName(QStringLiteral("contract_retry"));
    failureColumn->addWidget(_retry);
    failureColumn->addStretch();
    _frameStack->addWidget(_failure);
    column->addWidget(_frame, 0, Qt::AlignHCenter);

    _agree = new EKycButtonAction(
        QStringLiteral("Đồng ý"), true, false, [this] { NavigatorHelper::pop(this); }, content);
    _agree->setObjectName(QStringLiteral("contract_agree"));
    auto* agreeRow = new QHBoxLayout;
    agreeRow->setContentsMargins(16, 0, 16, 0);
    agreeRow->addWidget(_agree);
    column->addLayout(agreeRow);
    column->addStretch();

    // Once, when the page is created; the view appears with the address.
    QTimer::singleShot(0, this, [this] { loadBaseUrl(); });
}

EKycContract::~EKycContract() = default;

// Every call rebuilds _url from the helper, so a retry uses the current token. _isLoaded is only
// ever set true, so it records that a load was started, not that it succeeded.
void EKycContract::loadBaseUrl() {
    const ApiHelper helper;
    // The base address and the path are joined by plain concatenation, so any separator between
    // them must already be part of what getUrl returns.
    _url = QUrl(helper.getUrl() + QStringLiteral("contract?token=") + helper.getJWT());
    _isLoaded = true;
    // The view and its connections are made only on the first call; later calls just reload, so no
    // signal is connected twice.
    if (!_view) {
        _view = new TrustedWebView(_frame);
        _view->setObjectName(QStringLiteral("contract_view"));
        _taps = new CustomerTapWatch(_view);
        QWebEnginePage* page = _view->page();
        // Every frame stays on the contract page's origin. A link elsewhere that the customer
        // taps, from the page or from one of its frames, opens outside; whatever else would
        // leave (a script's navigation, a frame's own document from another site) is dropped.
        connect(page, &QWebEnginePage::navigationRequested, this,
                [this](QWebEngineNavigationRequest& request) {
                    // Requests on the contract origin are left untouched and so proceed.
                    if (isOwnOrigin(request.url())) {
                        return;
                    }
                    request.reject();
                    if (request.navigationType() ==
                            QWebEngineNavigationRequest::LinkClickedNavigation &&
                        _taps->takeRecentTap()) {
                        openOutside(request.url());
                        return;
                    }
                    // A main-frame link click with no recent tap also ends here, under the
                    // main-frame label.
                    logDropped(
                        request.isMainFrame()
                            ? QStringLiteral("a navigation elsewhere that is not a tapped link")
                            : QStringLiteral("a frame's page"),
                        request.url());
                });
        // A link that asks for a window of its own opens outside the module as well, when the
        // customer started it.
        connect(page, &QWebEnginePage::newWindowRequested, this,
                [this](QWebEngineNewWindowRequest& request) {
                    // Only user-initiated windows are passed on. Nothing here opens the window in
                    // a view, so a page-initiated window just produces a log line.
                    if (request.isUserInitiated()) {
                        openOutside(request.requestedUrl());
                    } else {
                        logDropped(QStringLiteral("a window that the customer did not open"),
                                   request.requestedUrl());
                    }
                });
        connect(_view, &QWebEngineView::loadStarted, this,
                [this] { setState(PageState::loading); });
        // A failed load shows the failure panel and its retry button. A successful load shows the
        // view.
        connect(_view, &QWebEngineView::loadFinished, this,
                [this](bool ok) { setState(ok ? PageState::loaded : PageState::failed); });
        // The view becomes the last page of the stack; it is only shown once loadFinished reports
        // success.
        _frameStack->addWidget(_view);
    }
    // Set before load() so the progress panel shows even before the view emits loadStarted.
    setState(PageState::loading);
    _view->load(_url);
}

// Each state maps to one page of the stack. waiting uses index 0 because the placeholder has no
// member pointer.
void EKycContract::setState(PageState state) {
    _state = state;
    switch (state) {
        case PageState::waiting:
            _frameStack->setCurrentIndex(0);
            break;
        case PageState::loading:
            _frameStack->setCurrentWidget(_progress);
            break;
        case PageState::loaded:
            _frameStack->setCurrentWidget(_view);
            break;
        case PageState::failed:
            _frameStack->setCurrentWidget(_failure);
            break;
    }
}

// Compares against the address of the latest load, so the allowed origin follows whatever getUrl
// returned last.
bool EKycContract::isOwnOrigin(const QUrl& address) const {
    return trusted_web_scheme::sameOrigin(address, _url);
}

// The log line carries originText of the address rather than the address itself.
void EKycContract::logDropped(const QString& what, const QUrl& viewAddress) {
    consoleLog(QStringLiteral("Contract page: %1 (%2) was dropped")
                   .arg(what, trusted_web_scheme::originText(viewAddress)));
}

// When there is no opener, the address is invalid or the opener declines it, the tap does nothing
// and nothing is logged.
void EKycContract::openOutside(const QUrl& viewAddress) {
    // The outside browser gets the address as the page wrote it, not the view's own scheme.
    const QUrl address = trusted_web_scheme::networkAddress(viewAddress);
    platform::UrlOpener* opener = PlatformServices::current().urlOpener;
    if (opener && address.isValid() && opener->canOpen(address)) {
        opener->open(address);
    }
}

// The back handler is installed on the first show that finds both a navigator and this page's
// route. If either is missing, the next show tries again; _backClaimed stops a second install.
void EKycContract::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (_backClaimed) {
        return;
    }
    // The system back action closes the page as "Đồng ý" does, dropping its recorded name.
    Navigator* navigator = Navigator::of(this);
    if (Route* route = navigator ? navigator->routeOf(this) : nullptr) {
        route->setBackHandler([this] {
            NavigatorHelper::pop(this);
            // Returning true reports the back action as handled.
            return true;
        });
        _backClaimed = true;
    }
}

// The frame tracks the page size: 90% of its width and 70% of its height. A 400×800 page gives a
// 360×560 frame.
void EKycContract::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _frame->setFixedSize(qRound(width() * 0.9), qRound(height() * 0.7));
}

}  // namespace onboarding
