/*
 * Reads a report call array and its value array into a request and its conditions, checking each
 * element's shape and type as it goes. ReadCallArray sorts out the two call layouts and hands the
 * value array to ReadValueArray, which reads its thirteen positions through KeyCondition, Choice,
 * Ymd and PageBlock. Positions are counted from each array's low bound, and a malformed element
 * ends in EReportError naming that element, so no half-read request leaves these functions.
 */
#include "suite/reportmodule/ReportRequest.h"

#include <algorithm>
#include <cctype>
#include <exception>

namespace kv {

namespace {

constexpr const char kRangeMarker[] = "\x04";
constexpr const char kListMarker[] = "\x05";

// A one-dimensional array's elements, or none when the value is anything else.
bool IsVector(const Variant& value) {
    return value.IsArray() && value.DimCount() == 1;
}

int Count(const Variant& array) {
    // Bounds 1..13, for example, give 13.
    return array.HighBound(1) - array.LowBound(1) + 1;
}

// The element at the 0-based position from the low bound; the caller has checked the count.
const Variant& At(const Variant& array, int position) {
    return array.Get(array.LowBound(1) + position);
}

[[noreturn]] void Refuse(const std::string& what) {
    throw EReportError(what);
}

// A scalar's text; arrays and objects are refused, null and empty give "".
std::string Text(const Variant& value, const std::string& what) {
    if (value.IsArray()) Refuse(what + "应为文字, 不是数组");
    if (value.IsEmpty() || value.IsNull()) return {};
    try {
        // Null and empty values have already given ""; a value that cannot become text is turned
        // into EReportError.
        return VarToStr(value);
    } catch (const std::exception&) {
        Refuse(what + "无法转换为文字");
    }
}

int Integer(const Variant& value, const std::string& what) {
    const std::string text = Text(value, what);
    std::size_t used = 0;
    try {
        const long number = std::stol(text, &used);
        // The whole text must be a number within plus or minus one million, so "12a" and "2000000"
        // are refused; "" is refused too, because stol throws on it.
        if (used == text.size() && number >= -1000000 && number <= 1000000)
            return static_cast<int>(number);
    } catch (const std::exception&) {
    }
    Refuse(what + "不是整数: \"" + text + "\"");
}

bool Boolean(const Variant& value, const std::string& what) {
    if (value.IsArray()) Refuse(what + "应为布尔值");
    try {
        return value.AsBoolean();
    } catch (const std::exception&) {
        Refuse(what + "不是布尔值");
    }
}

std::string Upper(std::string text) {
    for (auto& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string TrimRight(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

// [RangeMarker, begin, end] or [ListMarker, row...], a row being [key, column...] or a key.
TKeyCondition KeyCondition(const Variant& value, const std::string& what, bool orderNumbers) {
    if (!IsVector(value) || Count(value) < 1) Refuse(what + "应为区间或列表数组");
    // Element 0 is the marker; its text decides whether the rest is read as a range or as a list.
    const std::string marker = Text(At(value, 0), what + "的标记");
    auto key = [&](std::string text) {
        // A repair order number keeps its inner blanks (type padded to four characters);
        // trailing blanks of a padded number mean nothing.
        return orderNumbers ? TrimRight(std::move(text)) : text;
    };
    TKeyCondition condition;
    if (marker == kRangeMarker) {
        if (Count(value) != 3) Refuse(what + "的区间应有起止两个值");
        condition.begin = key(Text(At(value, 1), what + "的起始值"));
        condition.end = key(Text(At(value, 2), what + "的截止值"));
        // A range with both sides empty stays All, so it selects every value.
        if (!condition.begin.empty() || !condition.end.empty())
            condition.kind = TKeyCondition::TKind::Range;
        return condition;
    }
    if (marker != kListMarker) Refuse(what + "的标记不正确");
    for (int i = 1; i < Count(value); ++i) {
        const Variant& row = At(value, i);
        // A list row is either an array whose first element is the key, its other columns being
        // ignored, or the key itself.
        if (IsVector(row)) {
            if (Count(row) < 1) Refuse(what + "的列表有空行");
            condition.values.push_back(key(Text(At(row, 0), what + "的列表值")));
        } else {
            condition.values.push_back(key(Text(row, what + "的列表值")));
        }
    }
    // An empty list also stays All.
    if (!condition.values.empty()) condition.kind = TKeyCondition::TKind::List;
    return condition;
}

// [index, text]: the index, checked against the allowed values.
int Choice(const Variant& value, const std::string& what, std::initializer_list<int> allowed) {
    if (!IsVector(value) || Count(value) < 1) Refuse(what + "应为 [代码, 文字] 数组");
    // Only the code is read; the text element is never looked at.
    const int code = Integer(At(value, 0), what + "的代码");
    if (std::find(allowed.begin(), allowed.end(), code) == allowed.end())
        Refuse(what + "的代码不正确: " + std::to_string(code));
    return code;
}

bool IsYmd(const std::string& text) {
    return text.size() == 8 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Ymd(const Variant& value, const std::string& what) {
    std::string text = Text(value, what);
    // Trailing blanks are dropped first, so "20240315  " is accepted; an empty text means an open
    // side or, for the print date, today.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (!text.empty() && !IsYmd(text)) Refuse(what + "不是日期 (yyyymmdd): \"" + text + "\"");
    return text;
}

// [caption, every page, number, line 1, line 2, line 3].
TPageBlock PageBlock(const Variant& value, const std::string& what) {
    if (!IsVector(value) || Count(value) != 6) Refuse(what + "应为六个元素的数组");
    TPageBlock block;
    // Element 0, the caption, is not read; blank lines are dropped, so lines holds zero to three
    // entries.
    block.everyPage = Boolean(At(value, 1), what + "的每页打印");
    block.number = Text(At(value, 2), what + "的编号");
    for (int i = 3; i < 6; ++i)
        if (auto line = Text(At(value, i), what + "的内容"); !line.empty())
            block.lines.push_back(std::move(line));
    return block;
}

}  // namespace

TReportConditions ReadValueArray(const Variant& values) {
    if (!IsVector(values)) Refuse("条件值应为一维数组");
    if (Count(values) != kValueCount)
        Refuse("条件值数组应有 " + std::to_string(kValueCount) + " 个元素, 收到 " +
               std::to_string(Count(values)) + " 个");
    TReportConditions c;
    // The positions are fixed: elements 0 to 12 give the conditions numbered 1 to 13 in
    // TReportConditions.
    c.departments = KeyCondition(At(values, 0), "维修部门", false);
    c.stations = KeyCondition(At(values, 1), "维修站别", false);
    c.repairers = KeyCondition(At(values, 2), "维修人员", false);
    c.customers = KeyCondition(At(values, 3), "客户编号", false);
    c.sortOrder = Choice(At(values, 4), "排序", {1, 2});
    c.orderNumbers = KeyCondition(At(values, 5), "维修单号", true);
    const Variant& dates = At(values, 6);
    // The document date must be a range with exactly two sides; unlike the key panels, no list is
    // accepted.
    if (!IsVector(dates) || Count(dates) != 3 || Text(At(dates, 0), "单据日期") != kRangeMarker)
        Refuse("单据日期应为区间数组");
    c.dateFrom = Ymd(At(dates, 1), "单据日期起");
    c.dateTo = Ymd(At(dates, 2), "单据日期止");
    c.approval = Choice(At(values, 7), "审核状态", {1, 2, 3, 4});
    c.repairState = Choice(At(values, 8), "状态码", {0, 1, 2, 3, 9});
    c.signOff = PageBlock(At(values, 9), "签核");
    c.footer = PageBlock(At(values, 10), "页脚");
    c.dateForm = Choice(At(values, 11), "日期类型", {1, 2, 3, 4, 5});
    c.printDate = Ymd(At(values, 12), "打印日期");
    return c;
}

TReportRequest ReadCallArray(const Variant& arguments) {
    if (!IsVector(arguments)) Refuse("调用参数应为一维数组");
    TReportRequest request;
    const int count = Count(arguments);
    auto text = [&](int position, const char* what) { return Text(At(arguments, position), what); };
    const Variant* values = nullptr;
    // The seven-element call has no variant, run mode or code page, so those keep their defaults,
    // and the kind is always "B".
    if (count == 7) {
        // [job, company, user, values, database, sub-job, product]
        request.job = text(0, "作业编号");
        request.company = text(1, "公司代码");
        request.user = text(2, "用户代码");
        values = &At(arguments, 3);
        request.database = text(4, "数据库名称");
        request.subJob = text(5, "子作业编号");
        request.productId = Integer(At(arguments, 6), "产品代码");
        request.kind = "B";
    } else if (count == 12) {
        // [job, A3, company, user, database, values, count, kind, A11, product, run mode,
        //  code page]; A3 and A11 are the sub-job number and the layout variant, which the
        // callers pass in either place: the sub-job number is the one ending in "0001".
        request.job = text(0, "作业编号");
        // Element 6, the count, is not read.
        const std::string a3 = text(1, "第二个参数");
        request.company = text(2, "公司代码");
        request.user = text(3, "用户代码");
        request.database = text(4, "数据库名称");
        values = &At(arguments, 5);
        request.kind = Upper(text(7, "作业类型"));
        const std::string a11 = text(8, "第九个参数");
        request.productId = Integer(At(arguments, 9), "产品代码");
        request.serverRunMode = Integer(At(arguments, 10), "执行方式");
        request.codePage = text(11, "代码页");
        // Either order gives the same result: with "RPT10001" and "b", in whichever of the two
        // places, the sub-job is "RPT10001" and the variant "B".
        const bool a3IsSubJob = a3.ends_with("0001");
        request.subJob = a3IsSubJob ? a3 : a11;
        request.variant = Upper(a3IsSubJob ? a11 : a3);
        // A variant longer than ten characters, or one that also ends in "0001", is dropped, so
        // RunReport chooses the variant by sort order.
        if (request.variant.size() > 10 || request.variant.ends_with("0001"))
            request.variant.clear();
    } else {
        Refuse("调用参数数组应有 7 或 12 个元素, 收到 " + std::to_string(count) + " 个");
    }
    // A missing or malformed sub-job becomes the first eight characters of the job plus "0001":
    // job "RPT12345678" gives "RPT123450001", and an empty job gives "0001".
    if (request.subJob.empty() || !request.subJob.ends_with("0001"))
        request.subJob =
            request.job.substr(0, std::min<std::size_t>(8, request.job.size())) + "0001";
    // Both accepted shapes set values and the other case has thrown, so the pointer is set here;
    // the value array is read only after every call field has passed.
    request.conditions = ReadValueArray(*values);
    return request;
}

}  // namespace kv
