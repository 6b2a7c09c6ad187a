#include "calc/CalcRequest.h"

#include "calc/PiDigits.h"
#include "forms/Convert.h"

void RunCalcRequest(const forms::String& inputText, forms::TStrings& lines) {
    int32_t count = 0;
    int32_t errorPos = 0;
    forms::Val(inputText, count, errorPos);
    if (errorPos != 0 || count < 1 || count > 9999) return;

    lines.Clear();
    lines.Add(u"  ");
    lines.Add(CalcPIDigits(count));
}
