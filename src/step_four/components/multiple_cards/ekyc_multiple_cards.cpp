/*
 * Builds one tappable tile per card model, in list order, and keeps the tiles, radio marks and
 * pictures in parallel lists that are indexed by position. The constructor first builds every
 * tile, then loads the pictures against the API base URL, and then marks the first card whose type
 * equals `cardRegister`. The event filter on each tile turns a left-button release inside it into
 * a selection: it redraws every mark and then calls `onChanged` with that card.
 */
#include "step_four/components/multiple_cards/ekyc_multiple_cards.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "apis/api_helper.h"
#include "components/ekyc_medium_text.h"
#include "components/ekyc_style.h"
#include "step_four/components/ekyc_card_description.h"
#include "step_four/components/ekyc_card_picture.h"

namespace onboarding {
namespace {

QPixmap radioPicture(bool active) {
    const QString name = active ? QStringLiteral("assets/images/ic_radio_active.png")
                                : QStringLiteral("assets/images/ic_radio.png");
    return QPixmap(ekyc_style::assetPath(name))
        .scaled(14, 14, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

EKycMultipleCards::EKycMultipleCards(QList<EKycCardModel> cards, OnChanged onChanged,
                                     const QString& cardRegister, QWidget* parent)
    : QWidget(parent), _cards(std::move(cards)), _onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("ekyc_multiple_cards"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    for (const EKycCardModel& card : _cards) {
        auto* tile = new QWidget(this);
        tile->setObjectName(QStringLiteral("ekyc_card_tile"));
        tile->setCursor(Qt::PointingHandCursor);
        auto* tileColumn = new QVBoxLayout(tile);
        tileColumn->setContentsMargins(0, 0, 0, 0);
        tileColumn->setSpacing(16);
        auto* header = new QHBoxLayout;
        header->setContentsMargins(0, 0, 0, 0);
        header->setSpacing(8);
        auto* mark = new QLabel(tile);
        mark->setFixedSize(14, 14);
        header->addWidget(mark, 0, Qt::AlignVCenter);
        auto* name =
            new EKycMediumText(card.cardName, 14, QFont::DemiBold, false, Qt::AlignLeft, tile);
        header->addWidget(name, 1);
        tileColumn->addLayout(header);
        // The picture starts with an empty address and is loaded in `loadBaseUrl`, once the base
        // URL is known.
        auto* picture = new EKycCardPicture(QString(), tile);
        auto* inset = new QVBoxLayout;
        inset->setContentsMargins(0, 0, 0, 0);
        inset->addWidget(new EKycCardDescription(card.card, picture, tile));
        tileColumn->addLayout(inset);
        // Taps on any part of the tile (the picture, a line of text) are the tile's.
        for (QWidget* child : tile->findChildren<QWidget*>()) {
            // This covers only the children that exist at this point. A child added to the tile
            // later would still take the taps itself.
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        tile->installEventFilter(this);
        column->addWidget(tile);
        _tiles.append(tile);
        _marks.append(mark);
        _pictures.append(picture);
    }
    // This must run after the loop, because it indexes `_pictures` by card position.
    loadBaseUrl();
    // Only the first card with a matching type is marked. With an empty or unmatched
    // `cardRegister`, `_selectedIndex` stays -1 and every mark shows the inactive picture.
    for (int position = 0; position < _cards.size(); ++position) {
        if (!cardRegister.isEmpty() && _cards[position].cardType == cardRegister) {
            _selectedIndex = position;
            break;
        }
    }
    showMarks();
}

void EKycMultipleCards::loadBaseUrl() {
    _baseUrl = ApiHelper().getUrl();
    _isLoaded = true;
    for (int position = 0; position < _cards.size(); ++position) {
        _pictures[position]->load(cardPictureUrl(_baseUrl, _cards[position].cardImage));
    }
}

void EKycMultipleCards::showMarks() {
    for (int position = 0; position < _marks.size(); ++position) {
        // A tile shows the active radio when its model's index equals `_selectedIndex`. Every mark
        // is redrawn on each call, so at most one is active as long as the indices are distinct.
        static_cast<QLabel*>(_marks[position])
            ->setPixmap(radioPicture(_cards[position].index == _selectedIndex));
    }
}

bool EKycMultipleCards::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* release = static_cast<QMouseEvent*>(event);
        // `indexOf` returns -1 for an object that is not one of the tiles, so such an object falls
        // through to the base filter.
        const int position = static_cast<int>(_tiles.indexOf(static_cast<QWidget*>(watched)));
        if (position >= 0 && release->button() == Qt::LeftButton &&
            _tiles[position]->rect().contains(release->position().toPoint())) {
            _selectedIndex = _cards[position].index;
            showMarks();
            if (_onChanged) {
                // The callback is called through a copy, so it stays alive even if the handler
                // replaces `_onChanged` or destroys this widget.
                const OnChanged changed = _onChanged;
                changed(_cards[position], _cards[position].index);
            }
            // The release is consumed here once it has selected a tile.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace onboarding
