#pragma once
// What the caption box `EDLCaption` lets in: the caption Store stores, one line, no longer than
// an entry can keep.

#include <QValidator>

namespace tw {

// A line break typed or pasted becomes a space as it enters, as the settings file would write
// it; a text that would outgrow what an entry can keep (an entry must fit in what a settings
// read gives back, or its caption would be cut at the next load) loses the end of what was just
// put in, on a character boundary, so no emoji or accented letter is ever cut in half.
// QLineEdit's own length limit cuts between the halves of a surrogate pair, so the limit is
// kept here instead.
class CaptionValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override;
};

} // namespace tw
