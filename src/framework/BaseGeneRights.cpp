// TfrmBaseGene: code checks with their coded messages, and the user's rights from the
// application server. Both answers come from outside; their shape is checked before use.
#include <array>
#include <exception>
#include <string>

#include "platform/core/SysUtils.h"
#include "platform/ui/StdCtrls.h"
#include "src/framework/BaseGene.h"
#include "src/runtime/LibStrs.h"

namespace kv {

namespace {

// The rights answer reaches up to element 5.
constexpr int kLastRightsElement = 5;

bool IsRow(const Variant& value) {
    return value.IsArray() && value.DimCount() == 1;
}

// The texts of elements 1 to 4 of the rights answer (texts[1..4]), whose element 5 is a counted
// row (or nothing). False when the answer has not that shape.
bool RightsTexts(const Variant& answer, std::array<std::string, kLastRightsElement>& texts) {
    if (!IsRow(answer) || answer.LowBound(1) > 1 || answer.HighBound(1) < kLastRightsElement)
        return false;
    const Variant& limits = answer[kLastRightsElement];
    if (!IsRow(limits) && !limits.IsEmpty() && !limits.IsNull()) return false;
    try {
        for (int i = 1; i < kLastRightsElement; ++i) {
            if (answer[i].IsArray()) return false;
            texts[static_cast<std::size_t>(i)] = VarToStr(answer[i]);
        }
    } catch (const std::exception&) {
        return false;  // an element with no text form (an object, an error code)
    }
    return true;
}

// A right given by character n (1-based) of a flag text; a missing character counts as "N".
bool RightAt(const std::string& flags, std::size_t n) {
    return flags.size() >= n && flags[n - 1] != 'N';
}

}  // namespace

bool TfrmBaseGene::CheckCode(const std::string& table, const std::string& kind,
                             const std::string& severity, int column, Variant& value,
                             const Variant& params) {
    if (btnCancel != nullptr && ActiveControl() == btnCancel) return true;
    std::string code;
    bool ok = true;
    Variant answer;
    if (!params.IsEmpty() && !params.IsNull()) {
        ok = QueryTable(table, kind, column == -2, answer, params);
        if (!ok) {
            if (severity == "E")
                code = "E;000001;" + GetMessageText("I", "000008");
            else if (severity == "W")
                code = "W;000004;" + GetMessageText("I", "000008");
        }
    }
    if (ok) {
        value = Unassigned();
        if (!answer.IsEmpty() && !answer.IsNull()) {
            // A column outside the answer's bounds (-1, -2) asks for the whole answer.
            const bool inRow =
                IsRow(answer) && column >= answer.LowBound(1) && column <= answer.HighBound(1);
            value = inRow ? answer[column] : answer;
        }
    }
    ShowMessageCode(code);
    return ok;
}

void TfrmBaseGene::ApplyRights(const Variant& answer) {
    std::array<std::string, kLastRightsElement> texts;
    if (!RightsTexts(answer, texts)) {
        // The form goes on without the rights it was not given.
        RecordError("The rights answer is no array of the rights texts 1 to 5");
        RightsLoaded();
        return;
    }
    std::string fields = texts[1];
    RightsCode = CutField(fields, ",");
    RightsCodeFlag2 = CutField(fields, ",") == "Y";
    RightsCodeFlag3 = CutField(fields, ",") == "Y";
    RightsField4 = CutField(fields, ",");
    RightsField5 = CutField(fields, ",");
    RightsField6 = CutField(fields, ",");
    RightsValue2 = texts[2];
    RightsValue3 = texts[3];
    RightsFlagA = RightAt(RightsField4, 7);
    RightsFlagB = RightAt(RightsField4, 8);
    BaseLimits = JoinVarArray(texts[4], answer[kLastRightsElement]);
    RightsLoaded();
}

}  // namespace kv
