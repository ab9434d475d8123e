// What the host and its services hand the generic condition form: arbitrary bytes decoded into
// variants (bounded in depth and size) reach HandleHostCommand, the panel lookups (as answers
// of a lookup window), the code pairs, the date quick entry, the code checks (as answers of a
// check-query object) and ApplyRights of one form on the headless widgetset. Bad shapes must
// be refused or recorded; an operation may raise only where it reports a failed command.
//
// Input: one byte of flags, then one encoded variant. A variant is a tag byte (its value
// modulo 10) and its payload:
//   0 unassigned, 1 null, 2 integer (1 byte), 3 Boolean (1 byte), 4 text and 5 wide text (a
//   length byte, then the bytes), 6 double (1 byte), 7 row (a low-bound byte, a count byte,
//   then the elements), 8 table (a row-count byte, a column-count byte, the elements), 9 an
//   automation object.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Dispatch.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Forms.h"
#include "src/controls/QuilListView.h"
#include "src/controls/SelectPnl.h"
#include "src/framework/BaseGene.h"

namespace {

using namespace kv;

constexpr int kMaxDepth = 6;
constexpr int kMaxRowLength = 12;
constexpr int kMaxTableSide = 4;
constexpr int kMaxTextLength = 24;
constexpr int kMaxNodes = 200;

class TByteReader {
public:
    TByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool AtEnd() const { return pos_ >= size_; }
    std::uint8_t Next() { return pos_ < size_ ? data_[pos_++] : 0; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Answers every service call with the variant of the current input.
class TEchoObject : public TAutoObject {
public:
    TEchoObject() {
        for (const char* name : {"F2GetData", "ShowInputDay", "GetPhrase"})
            RegisterMethod(name, [this](std::vector<Variant>&) { return answer; });
        for (const char* name : {"QueryData", "CheckValue"}) {
            RegisterMethod(
                name,
                [this](std::vector<Variant>& args) {
                    args[4] = answer;
                    return Variant(found);
                },
                5, 5);
        }
        RegisterProperty(
            "ProductID", [] { return Variant(); }, [](const Variant&) {});
        RegisterProperty(
            "BaseLimited", [] { return Variant(); }, [](const Variant&) {});
    }
    Variant answer;
    bool found = true;
};

struct TDecoder {
    TByteReader& in;
    const Variant& object;
    int nodes = 0;

    std::string Text() {
        const int length = in.Next() % (kMaxTextLength + 1);
        std::string text;
        for (int i = 0; i < length && !in.AtEnd(); ++i)
            text += static_cast<char>(in.Next());
        return text;
    }

    Variant Row(int depth) {
        const int low = static_cast<std::int8_t>(in.Next()) % 3;
        const int count = in.Next() % (kMaxRowLength + 1);
        Variant row = VarArrayCreate({low, low + count - 1});
        for (int i = 0; i < count; ++i)
            row[low + i] = Decode(depth + 1);
        return row;
    }

    Variant Table(int depth) {
        const int rows = in.Next() % (kMaxTableSide + 1);
        const int columns = in.Next() % (kMaxTableSide + 1);
        Variant table = VarArrayCreate({0, rows - 1, 0, columns - 1});
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                table.At(r, c) = Decode(depth + 1);
        return table;
    }

    Variant Decode(int depth = 0) {
        if (in.AtEnd() || ++nodes > kMaxNodes) return Variant();
        switch (in.Next() % 10) {
            case 0:
                return Variant();
            case 1:
                return Variant::Null();
            case 2:
                return Variant(static_cast<int>(static_cast<std::int8_t>(in.Next())));
            case 3:
                return Variant((in.Next() & 1) != 0);
            case 4:
                return Variant(Text());
            case 5:
                return Variant::Wide(Text());
            case 6:
                return Variant(static_cast<double>(in.Next()) / 7.0);
            case 7:
                return depth < kMaxDepth ? Row(depth) : Variant("");
            case 8:
                return depth < kMaxDepth ? Table(depth) : Variant("");
            default:
                return object;
        }
    }
};

struct TTarget {
    TfrmBaseGene* form = nullptr;
    TSelectPanel* list = nullptr;
    TSelectPanel* range = nullptr;
    std::shared_ptr<TEchoObject> echo = std::make_shared<TEchoObject>();

    TTarget() {
        form = NewObject<TfrmBaseGene>(nullptr);
        form->SetName("frmKpqFuzz");
        list = NewObject<TSelectPanel>(form);
        list->SetParent(form->tsOption1);
        list->SetStyle(sp_Discrete);
        list->SetCheckDuplicate(cd_CaseInsensitive);
        range = NewObject<TSelectPanel>(form);
        range->SetParent(form->tsOption1);
        range->SetDiscard("-");
        form->LookupWindow = Variant(echo);
        form->Validator = Variant(echo);
    }

    void Run(std::uint8_t flags, const Variant& input) {
        form->RecordError("");  // the records of one input only
        echo->answer = input;
        echo->found = (flags & 1) != 0;
        const bool allColumns = (flags & 2) != 0;
        list->SetUseDiscard((flags & 4) != 0);
        range->SetUseDiscard((flags & 8) != 0);
        range->SetUserChoice((flags & 16) != 0);
        try {
            form->HandleHostCommand(input);
        } catch (const Exception&) {
            // A command without a mode fails; that is its report.
        }
        form->LookupForPanelEx(list->ListView(), "RMATC", "02", allColumns, "", Variant(""));
        form->LookupForPanelEx(range->BeginEdit(), "RMATC", "02", allColumns, "", Variant(""));
        form->PutCodePairs(range->BeginEdit(), input, "-");
        form->PutCodePairs(list->ListView(), input, "-");
        form->PickDate("20240315");
        form->InsertPhrase(range->FinalEdit());
        Variant value;
        form->CheckCode("CMSME", "01", (flags & 32) != 0 ? "E" : "N", (flags >> 6) - 2, value,
                        Variant("RD01"));
        form->ApplyRights(input);
        (void)form->JoinColumns(range, input, allColumns);
        list->ListView()->ClearItems();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TTarget target;
    TByteReader in(data, size);
    const std::uint8_t flags = in.Next();
    TDecoder decoder{in, target.form->LookupWindow};
    target.Run(flags, decoder.Decode());
    return 0;
}
