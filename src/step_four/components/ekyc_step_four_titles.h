// The fixed-look rows with which the step-four screens head their sections and list their
// facts: a section title in the brand colour, an icon before a title, and a bullet row of a
// title with its bold value. None has an action or a state of its own.
#pragma once

#include <QWidget>

#include "components/whole_marks_label.h"

namespace onboarding {

class EKycStepFourTitleText : public WholeMarksLabel {
    Q_OBJECT

public:
    EKycStepFourTitleText(const QString& title, qreal fontSize = 14,
                          Qt::Alignment textAlign = Qt::AlignLeft, QWidget* parent = nullptr);
};

class EKycStepFourTitleContentWithDot : public QWidget {
    Q_OBJECT

public:
    EKycStepFourTitleContentWithDot(const QString& title, const QString& content,
                                    bool isRequired = false, bool hideDot = false,
                                    QWidget* parent = nullptr);

    QLabel* dot() const { return _dot; }
    QLabel* titleText() const { return _title; }
    QLabel* requiredMark() const { return _required; }
    QLabel* contentText() const { return _content; }

private:
    QLabel* _dot = nullptr;
    QLabel* _title;
    QLabel* _required = nullptr;
    QLabel* _content = nullptr;
};

// An icon, 8 units, then the title (and, for the house, an italic subtitle after it).
class EKycStepFourIconTitle : public QWidget {
    Q_OBJECT

public:
    QLabel* icon() const { return _icon; }
    QLabel* titleText() const { return _title; }

protected:
    EKycStepFourIconTitle(const QString& iconAsset, QSize iconSize, const QString& title,
                          const QString& subtitle, QWidget* parent);

private:
    QLabel* _icon;
    QLabel* _title;
};

class EKycStepFourTitleWithPointer : public EKycStepFourIconTitle {
    Q_OBJECT
public:
    explicit EKycStepFourTitleWithPointer(const QString& title, QWidget* parent = nullptr);
};

class EKycStepFourTitleWithHouse : public EKycStepFourIconTitle {
    Q_OBJECT
public:
    EKycStepFourTitleWithHouse(const QString& title, const QString& subtitle,
                               QWidget* parent = nullptr);
};

class EKycStepFourTitleWithCard : public EKycStepFourIconTitle {
    Q_OBJECT
public:
    explicit EKycStepFourTitleWithCard(const QString& title, QWidget* parent = nullptr);
};

class EKycStepFourTitleWithPerson : public EKycStepFourIconTitle {
    Q_OBJECT
public:
    explicit EKycStepFourTitleWithPerson(const QString& title, QWidget* parent = nullptr);
};

}  // namespace onboarding
