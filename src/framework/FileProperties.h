// FileProperties: the properties of a file in a small modal dialog of the system's own (the
// desktop has no shell property sheet to ask): its full path, size, time of the last change
// and the version text the caller names. A file that is missing shows what is known and says
// that it was not found. The condition forms open it for their library file (Ctrl+Alt+V).
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/SysUtils.h"
#include "platform/ui/Forms.h"

namespace kv {

class TButton;
class TLabel;

// What the file system tells about a file.
struct TFileFacts {
    std::string path;  // as given
    bool found = false;
    std::uintmax_t size = 0;
    TDateTime modified = 0;  // local time
};

// The facts of path; a missing file (or one that cannot be read) is not found.
TFileFacts ReadFileFacts(const std::string& path);

// The dialog's texts, in the user's language (the caller looks them up).
struct TFilePropertiesTexts {
    std::string caption = "文件属性";
    std::string file = "文件:";
    std::string size = "大小:";
    std::string modified = "修改时间:";
    std::string version = "版本:";
    std::string bytes = "%s 字节";  // the size's number goes into "%s"
    std::string notFound = "找不到此文件";
    std::string ok = "确定";
};

// The size in bytes with thousands separators ("1,234,567").
std::string GroupedSize(std::uintmax_t size);

class TfrmFileProperties : public TForm {
    KV_CLASS(TfrmFileProperties, TForm)
public:
    TfrmFileProperties(TComponent* owner, const TFileFacts& facts, const std::string& versionText,
                       const TFilePropertiesTexts& texts);

    // The value labels (name, then its text), and the button that closes the dialog (OK and
    // Esc alike).
    TLabel* lblFileValue = nullptr;
    TLabel* lblSizeValue = nullptr;
    TLabel* lblModifiedValue = nullptr;
    TLabel* lblVersionValue = nullptr;
    TLabel* lblNotFound = nullptr;  // shown only for a missing file
    TButton* btnOk = nullptr;

private:
    // One line of the dialog: a caption and its value; answers the value's label.
    TLabel* AddLine(const std::string& name, const std::string& caption, const std::string& value,
                    int& top);
};

// Shows the properties of the file at path modally; the dialog is freed when it closes.
void ShowFileProperties(TComponent* owner, const std::string& path, const std::string& versionText,
                        const TFilePropertiesTexts& texts);

}  // namespace kv
