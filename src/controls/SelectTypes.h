// The value kinds of the selection panel (unit SelectPnl) that its list and its range check
// share: what a range holds, how its dates are written, and which rows count as duplicates.
#pragma once

#include "platform/core/TypInfo.h"

namespace kv {

// The kind of a range's begin and end values.
KV_ENUM(TValueType, vt_String, vt_Number, vt_Date, vt_Time, vt_Float, vt_OtherMask);
// The order of year, month and day in a date text; dt_YYMMDD and dt_YYYMMDD count years of
// the Republic-of-China era.
KV_ENUM(TDateType, dt_NoneCare, dt_YYYYMMDD, dt_MMDDYYYY, dt_DDMMYYYY, dt_YYMMDD, dt_YYYMMDD);
// Which neighbouring rows of the list count as duplicates: none, equal captions, or captions
// equal in upper case.
KV_ENUM(TCheckDuplicate, cd_None, cd_CheckCase, cd_CaseInsensitive);

}  // namespace kv
