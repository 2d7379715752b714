#include "forms/gui/CaptionValidator.h"

#include <algorithm>

#include "editlist/Entry.h"

namespace tw {

QValidator::State CaptionValidator::validate(QString& input, int& pos) const
{
    input = OneLineCaption(input);
    const qsizetype limit = MaxCaptionLength();
    if (input.size() > limit) {
        // What was just inserted ends at the cursor; a text set as a whole has the cursor at
        // its end.
        const qsizetype excess = input.size() - limit;
        const qsizetype end = std::clamp<qsizetype>(pos, excess, input.size());
        const qsizetype start = CaptionCutBefore(input, end - excess);
        input.remove(start, end - start);
        pos = int(start);
    }
    return Acceptable;
}

} // namespace tw
