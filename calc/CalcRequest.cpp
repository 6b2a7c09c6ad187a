/*
 * Parses the typed count and, when it is acceptable, replaces the lines with pi's digits.
 */
#include "calc/CalcRequest.h"

#include "calc/PiDigits.h"
#include "rtl/Convert.h"

namespace calc {

void RunCalcRequest(const rtl::String& inputText, rtl::TStrings& lines) {
    int32_t count = 0;
    int32_t errorPos = 0;
    rtl::Val(inputText, count, errorPos);
    // Val reports unparsable text through a nonzero errorPos.
    if (errorPos != 0 || count < 1 || count > 9999) return;

    lines.Clear();
    lines.Add(u"  ");
    lines.Add(CalcPIDigits(count));
}

}  // namespace calc
