// What a single-line field may hold, applied to every change however it arrives (a key, an
// input-method commit, a paste, a drop): no line break (a pasted one becomes the blank that the
// field shows for it), at most a given number of characters as a person counts them
// (utils/user_characters.h), and no half of a UTF-16 surrogate pair. Text past the limit is
// cut where it was put in, just before the caret, as a field's own length limit cuts a paste.
#pragma once

#include <QValidator>

namespace onboarding {

struct FieldText {
    QString text;
    int caret = 0;
};

// The text that a field with that limit keeps of `typed`, with the caret moved along.
FieldText singleLineText(const QString& typed, int caret, int maxCharacters);

class SingleLineTextRule : public QValidator {
    Q_OBJECT

public:
    SingleLineTextRule(int maxCharacters, QObject* parent);

    int maxCharacters() const { return _maxCharacters; }
    State validate(QString& input, int& pos) const override;

private:
    int _maxCharacters;
};

}  // namespace onboarding
