// The language strings of the report-option form's runs (package "TfrmBaseRpt"), read with
// LangText.
#pragma once

#include "src/framework/BaseGeneStrings.h"

namespace kv {

// A report could not be produced; the recorded reasons follow on the next line.
inline constexpr TLangString sFailedReason{"TfrmBaseRpt", "sFailedReason", "产生报表失败! 原因: "};
// The web report's site did not answer (the same identifier with the web report's default).
inline constexpr TLangString sFailedReasonWeb{"TfrmBaseRpt", "sFailedReason",
                                              "web报表网址配置不正确或无法访问！"};
// The queue manager could not be created.
inline constexpr TLangString sFailedRunJobQ{"TfrmBaseRpt", "sFailedRunJobQ",
                                            "启动队列管理员失败! "};
// The report could not be opened (designer or browser).
inline constexpr TLangString sFailedOpenRep{"TfrmBaseRpt", "sFailedOpenRep", "开启报表失败! "};

}  // namespace kv
