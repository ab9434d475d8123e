// The designer's main window: the layout of one program and variant (columns, grouping, page
// settings) beside a preview of the job's rows as that layout shows them. "保存" writes the
// layout file of the program and variant into the work library.
#pragma once

#include <QMainWindow>
#include <string>

#include "suite/designer/DesignerOptions.h"
#include "suite/designer/LayoutColumnsModel.h"
#include "suite/designer/PreviewModel.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QTableView;

namespace kv {

class TDesignerWindow : public QMainWindow {
    Q_OBJECT

public:
    // The layout comes from the work library (or the built-in one, with the message why);
    // the preview rows from the company database.
    TDesignerWindow(TDesignerOptions options, TReportLayout layout, const std::string& loadMessage,
                    TPreviewRows rows, QWidget* parent = nullptr);

    TLayoutColumnsModel& ColumnsModel() { return columns_; }
    TPreviewModel& Preview() { return preview_; }
    bool Modified() const { return modified_; }
    // Writes the layout file; "" on success, else the reason (also shown in the status bar).
    std::string Save();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* BuildColumnsBox();
    QWidget* BuildGroupingBox();
    QWidget* BuildPageBox();
    QWidget* BuildPreviewBox(const TPreviewRows& rows);
    void ShowLayoutInControls();
    void ReadControlsIntoLayout();
    void MoveSelected(int delta);
    void LayoutEdited();
    void ApplyPreviewGeometry();

    TDesignerOptions options_;
    TLayoutColumnsModel columns_;
    TPreviewModel preview_;
    bool modified_ = false;
    bool showing_ = false;  // the controls are being filled, not edited

    QTableView* columnsView_ = nullptr;
    QTableView* previewView_ = nullptr;
    QComboBox* groupField_ = nullptr;
    QCheckBox* groupCount_ = nullptr;
    QComboBox* paper_ = nullptr;
    QComboBox* orientation_ = nullptr;
    QDoubleSpinBox* margin_ = nullptr;
    QDoubleSpinBox* fontSize_ = nullptr;
};

}  // namespace kv
