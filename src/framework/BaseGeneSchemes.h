// BaseGeneSchemes: the scheme panel of the generic condition form, its published handlers and
// its language strings. The operations are members of TfrmBaseGene (BaseGene.h): the value
// texts in BaseGeneSchemes.cpp, the list and its handlers in BaseGeneSchemesList.cpp.
#pragma once

#include "src/framework/BaseGene.h"
#include "src/framework/BaseGeneStrings.h"

namespace kv {

// The confirmation before deleting (the scheme name follows directly).
inline constexpr TLangString sDeleteProj{"TfrmBaseGene", "sDeleteProj", "确实要删除此方案吗？"};
// The refusals of a new name typed into the list.
inline constexpr TLangString sProjNameEmpty{"TfrmBaseGene", "sProjNameEmpty", "方案名不可空白!"};
inline constexpr TLangString sProjNameError{"TfrmBaseGene", "sProjNameError",
                                            "方案名长度不可大于20!"};
inline constexpr TLangString sProjNameExist{"TfrmBaseGene", "sProjNameExist",
                                            "此方案名称已经存在！"};
inline constexpr TLangString sFailedRename{"TfrmBaseGene", "sFailedRename", "更改方案名失败!"};

// What ApplyScheme raises (and records) when a panel's stored list cannot be rebuilt.
inline constexpr const char* kSchemeListError = "parse spSaveValue error";

// The published handlers of the scheme panel, for the form's publishing block.
template <class B>
void PublishSchemeHandlers(B& b) {
    using T = TfrmBaseGene;
    b.Method("btnInsertClick", &T::btnInsertClick);
    b.Method("btnOpenClick", &T::btnOpenClick);
    b.Method("btnDeleteClick", &T::btnDeleteClick);
    b.Method("lstConditionEdited", &T::lstConditionEdited);
    b.Method("lstConditionKeyDown", &T::lstConditionKeyDown);
    b.Method("ViewIconExecute", &T::ViewIconExecute);
    b.Method("ViewSmallIconExecute", &T::ViewSmallIconExecute);
    b.Method("ViewListExecute", &T::ViewListExecute);
    b.Method("ViewReportExecute", &T::ViewReportExecute);
    b.Method("ToolButton1Click", &T::ToolButton1Click);
}

}  // namespace kv
