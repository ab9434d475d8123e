// TfrmBaseGene: the host's commands. A command reaches the form through the controller as
// [flag, C]: C[0] the mode, C[1] nothing or [byName, values], values [entries, values] with the
// component's name in element 1 of each entry. Everything the host sends is checked before it
// is read; a command that is not built so does nothing but record why.
#include <climits>
#include <cmath>
#include <exception>
#include <string>

#include "platform/core/SysUtils.h"
#include "platform/core/TypInfo.h"
#include "src/framework/BaseGene.h"
#include "src/runtime/CodeConverter.h"

namespace kv {

namespace {

// A one-dimensional array holding element i (indexes are absolute).
bool HasElement(const Variant& array, int i) {
    return array.IsArray() && array.DimCount() == 1 && i >= array.LowBound(1) &&
           i <= array.HighBound(1);
}

// Unassigned, null or an array without elements: the command carries nothing there.
bool IsNothing(const Variant& v) {
    if (v.IsEmpty() || v.IsNull()) return true;
    return v.IsArray() && v.DimCount() == 1 && v.HighBound(1) < v.LowBound(1);
}

// The mode as a whole number from 0 up, or -1 when the value is none.
int ReadMode(const Variant& value) {
    long long mode = -1;
    if (VarIsOrdinal(value) && VarType(value) != varBoolean) {
        mode = value.AsInt64();
    } else if (VarIsFloat(value)) {
        const double number = value.AsDouble();
        if (std::isfinite(number) && std::floor(number) == number && std::fabs(number) < 1e9)
            mode = static_cast<long long>(number);
    } else if (VarIsStr(value)) {
        int parsed = -1;
        if (TryStrToInt(Trim(value.AsString()), parsed)) mode = parsed;
    }
    return mode >= 0 && mode <= INT_MAX ? static_cast<int>(mode) : -1;
}

// The parts of a well-formed command.
struct THostCommand {
    int mode = 0;
    bool hasEntry = false;  // C[1] holds [byName, values]
    bool byName = true;
    bool hasValues = false;  // values is a list with elements
    Variant values;
};

// Why the entries of values by name cannot be read; "" when they can.
std::string EntriesFault(const Variant& values) {
    if (!HasElement(values, 0) || !HasElement(values, 1))
        return "the values by name are not [entries, values]";
    const Variant& entries = values[0];
    if (!entries.IsArray() || entries.DimCount() != 1)
        return "the entries of the values are not a list";
    if (IsNothing(entries)) return "the values name no component";
    for (int i = entries.LowBound(1); i <= entries.HighBound(1); ++i) {
        const std::string at = "entry " + std::to_string(i);
        if (!HasElement(entries[i], 1)) return at + " is not a list with a name in element 1";
        if (!VarIsStr(entries[i][1])) return "the name in " + at + " is not a text";
    }
    return "";
}

// Reads command c (an array) into parsed; answers why it cannot be read, "" when it can.
std::string ReadHostCommand(const Variant& c, THostCommand& parsed) {
    if (c.DimCount() != 1) return "the command is not a one-dimensional list";
    if (!HasElement(c, 0)) return "the command has no mode in element 0";
    parsed.mode = ReadMode(c[0]);
    if (parsed.mode < 0) return "the mode in element 0 is not a number from 0 up";
    if (!HasElement(c, 1) || IsNothing(c[1])) return "";
    const Variant& entry = c[1];
    if (!HasElement(entry, 0) || !HasElement(entry, 1))
        return "element 1 is neither empty nor [byName, values]";
    if (VarType(entry[0]) != varBoolean && !VarIsOrdinal(entry[0]))
        return "byName in element 1 is not a Boolean";
    parsed.hasEntry = true;
    parsed.byName = entry[0].AsBoolean();
    const Variant& values = entry[1];
    if (IsNothing(values)) return "";
    if (!values.IsArray() || values.DimCount() != 1) return "the values are not a list";
    parsed.hasValues = true;
    parsed.values = values;
    return parsed.byName ? EntriesFault(values) : "";
}

// A component that can take a value from the host.
bool TakesValue(TComponent* component) {
    return component != nullptr &&
           (component->InheritsFrom("TSelectPanel") || component->InheritsFrom("TCustomComboBox") ||
            IsPublishedProp(component, "ItemIndex") || IsPublishedProp(component, "Checked") ||
            IsPublishedProp(component, "Text") || IsPublishedProp(component, "Lines"));
}

// A level's own reading of the values may refuse them by raising: the command then runs
// nothing, and the reason is kept for the failure report.
bool AcceptValues(TfrmBaseGene& form, const Variant& values) {
    if (form.ValuesByName) return form.AcceptHostValuesByName(values);
    try {
        return form.AcceptHostValues(values);
    } catch (const std::exception& error) {
        form.RecordError(std::string("Host values refused: ") + error.what());
        return false;
    }
}

}  // namespace

void TfrmBaseGene::HandleHostCommand(const Variant& command) {
    if (!HasElement(command, 1)) {
        LastHostCommand = Variant::Null();
        RecordError("Host command refused: the controller passed no [flag, command]");
        return;
    }
    const Variant c = command[1];
    LastHostCommand = c;
    if (c.IsEmpty() || c.IsNull() || !c.IsArray()) return;
    THostCommand parsed;
    const std::string fault = ReadHostCommand(c, parsed);
    if (!fault.empty()) {
        RecordError("Host command refused: " + fault);
        return;
    }
    ShowResultMessage = parsed.mode == 0 || parsed.mode == 1;
    bool accepted = false;
    AutoRun = false;
    if (parsed.hasEntry) {
        ValuesByName = parsed.byName;
        if (parsed.hasValues) accepted = AcceptValues(*this, parsed.values);
        AutoRun = parsed.mode != 0 && accepted;
    }
    if (!FormConverted) {
        ConvertOnce();
        if (SysCodePage() == "950" && KvConverter != nullptr) {
            std::string title;
            KvConverter->GBToBig5(Title, title);
            SetTitle(title);
        }
    }
    if (parsed.mode > 2 && accepted)
        RunFromHost(parsed.mode);
    else if (AutoRun && btnOk != nullptr)
        btnOk->Click();
}

bool TfrmBaseGene::AcceptHostValuesByName(const Variant& values) {
    bool accepted = false;
    if (HasElement(values, 0) && values[0].IsArray() && values[0].DimCount() == 1) {
        const Variant& entries = values[0];
        // The verdict of the last name is the answer.
        for (int i = entries.LowBound(1); i <= entries.HighBound(1); ++i) {
            try {
                const Variant& entry = entries[i];
                const std::string name =
                    HasElement(entry, 1) && VarIsStr(entry[1]) ? entry[1].AsString() : "";
                accepted = !name.empty() && TakesValue(FindComponent(name));
            } catch (const std::exception&) {
                accepted = false;
            }
        }
    }
    if (!accepted) ShowMessageCode("W;000014");
    return accepted;
}

}  // namespace kv
