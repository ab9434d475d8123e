/*
 * Builds the designer's main window and keeps three parts in step: the columns model, which owns
 * the edited layout; the preview model, which gets a copy of that layout over the job's rows; and
 * the grouping and page controls. Every edit, made in the columns table, with a move button or in
 * a control, ends in the columns model emitting Edited. LayoutEdited then marks the window
 * modified, hands the layout to the preview and redoes the preview's font, widths and spans.
 * showing_ stops the controls' change signals from writing back while they are filled.
 */
#include "suite/designer/DesignerWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

namespace kv {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Screen pixels per printed millimetre in the preview: paper size at 96 dpi, so that with the
// layout's font size a column cuts its texts about where the printed report would.
constexpr double kPixelsPerMm = 96 / 25.4;

QString CaptionOf(const TDesignerOptions& o) {
    // The job part is appended only when a job was given.
    QString caption = QString::fromUtf8("报表设计 - %1 %2").arg(Q(o.program), Q(o.variant));
    if (!o.job.empty()) caption += QString::fromUtf8(" - 作业 %1").arg(Q(o.job));
    return caption;
}

}  // namespace

TDesignerWindow::TDesignerWindow(TDesignerOptions options, TReportLayout layout,
                                 const std::string& loadMessage, TPreviewRows rows, QWidget* parent)
    : QMainWindow(parent), options_(std::move(options)) {
    setWindowTitle(CaptionOf(options_));
    // The layout goes into the columns model first, because the build steps below read it;
    // BuildGroupingBox uses it for the program's fields.
    columns_.SetLayout(std::move(layout));
    preview_.SetRows(rows);
    preview_.SetLayout(columns_.Layout());

    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->addWidget(BuildColumnsBox(), 1);
    leftLayout->addWidget(BuildGroupingBox());
    leftLayout->addWidget(BuildPageBox());

    auto* splitter = new QSplitter;
    splitter->addWidget(left);
    // The preview side takes all extra width; 480 and 800 are only the starting split of the
    // 1280-pixel window.
    splitter->addWidget(BuildPreviewBox(rows));
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({480, 800});

    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QString::fromUtf8("保存"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QString::fromUtf8("关闭"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { Save(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);

    auto* central = new QWidget;
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->addWidget(splitter, 1);
    centralLayout->addWidget(buttons);
    setCentralWidget(central);

    // Controls are filled and the preview sized before Edited is connected, so nothing emitted
    // during setup reaches LayoutEdited.
    ShowLayoutInControls();
    ApplyPreviewGeometry();
    connect(&columns_, &TLayoutColumnsModel::Edited, this, &TDesignerWindow::LayoutEdited);
    // Without a load message the status bar shows the file name built from layoutDir, program and
    // variant, the same name Save reports after writing.
    statusBar()->showMessage(
        loadMessage.empty()
            ? QString::fromUtf8("版面文件: %1")
                  .arg(Q(LayoutFileName(options_.layoutDir, options_.program, options_.variant)))
            : Q(loadMessage));
    resize(1280, 720);
}

QWidget* TDesignerWindow::BuildColumnsBox() {
    auto* box = new QGroupBox(QString::fromUtf8("列"));
    auto* layout = new QVBoxLayout(box);
    columnsView_ = new QTableView;
    columnsView_->setModel(&columns_);
    columnsView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    columnsView_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Only the title column stretches; the other columns keep the width of their contents.
    columnsView_->horizontalHeader()->setSectionResizeMode(TLayoutColumnsModel::colTitle,
                                                           QHeaderView::Stretch);
    columnsView_->resizeColumnsToContents();
    layout->addWidget(columnsView_, 1);
    auto* moves = new QHBoxLayout;
    auto* up = new QPushButton(QString::fromUtf8("上移"));
    auto* down = new QPushButton(QString::fromUtf8("下移"));
    connect(up, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(down, &QPushButton::clicked, this, [this] { MoveSelected(1); });
    moves->addWidget(up);
    moves->addWidget(down);
    moves->addStretch();
    layout->addLayout(moves);
    return box;
}

QWidget* TDesignerWindow::BuildGroupingBox() {
    auto* box = new QGroupBox(QString::fromUtf8("分组"));
    auto* form = new QFormLayout(box);
    groupField_ = new QComboBox;
    groupField_->setObjectName("groupField");
    // Each item's data is the field code and its text is the title; the first item's empty data
    // means no grouping, which ReadControlsIntoLayout stores as an empty field.
    groupField_->addItem(QString::fromUtf8("(不分组)"), QString());
    for (const auto& field : ReportFields(columns_.Layout().program))
        groupField_->addItem(Q(field.title), Q(field.field));
    groupCount_ = new QCheckBox(QString::fromUtf8("每组显示笔数"));
    form->addRow(QString::fromUtf8("分组字段"), groupField_);
    form->addRow(QString(), groupCount_);
    connect(groupField_, &QComboBox::currentIndexChanged, this,
            &TDesignerWindow::ReadControlsIntoLayout);
    connect(groupCount_, &QCheckBox::toggled, this, &TDesignerWindow::ReadControlsIntoLayout);
    return box;
}

QWidget* TDesignerWindow::BuildPageBox() {
    auto* box = new QGroupBox(QString::fromUtf8("页面"));
    auto* form = new QFormLayout(box);
    paper_ = new QComboBox;
    // A paper name that the layout uses but this list lacks is added by ShowLayoutInControls.
    paper_->addItems({"A4", "A3", "Letter"});
    orientation_ = new QComboBox;
    // Index 0 is landscape and 1 portrait; ShowLayoutInControls and ReadControlsIntoLayout both
    // rely on this order.
    orientation_->addItems({QString::fromUtf8("横向"), QString::fromUtf8("纵向")});
    margin_ = new QDoubleSpinBox;
    // Qt clamps a value set into a spin box to its range, so the controls show a margin from 0 to
    // 50 mm and a font size from 5 to 24 pt.
    margin_->setRange(0, 50);
    margin_->setSuffix(" mm");
    fontSize_ = new QDoubleSpinBox;
    fontSize_->setRange(5, 24);
    fontSize_->setSingleStep(0.5);
    fontSize_->setSuffix(" pt");
    form->addRow(QString::fromUtf8("纸张"), paper_);
    form->addRow(QString::fromUtf8("方向"), orientation_);
    form->addRow(QString::fromUtf8("边距"), margin_);
    form->addRow(QString::fromUtf8("字号"), fontSize_);
    connect(paper_, &QComboBox::currentIndexChanged, this,
            &TDesignerWindow::ReadControlsIntoLayout);
    connect(orientation_, &QComboBox::currentIndexChanged, this,
            &TDesignerWindow::ReadControlsIntoLayout);
    connect(margin_, &QDoubleSpinBox::valueChanged, this, &TDesignerWindow::ReadControlsIntoLayout);
    connect(fontSize_, &QDoubleSpinBox::valueChanged, this,
            &TDesignerWindow::ReadControlsIntoLayout);
    return box;
}

QWidget* TDesignerWindow::BuildPreviewBox(const TPreviewRows& rows) {
    auto* box = new QGroupBox(QString::fromUtf8("预览"));
    auto* layout = new QVBoxLayout(box);
    // For example, job 1234 with 50 rows and truncated set reads as the job caption, then 50 笔 and
    // the only-first-rows note; a read error replaces the count.
    QString note = options_.job.empty() ? QString::fromUtf8("未指定作业, 表中前面的资料: ")
                                        : QString::fromUtf8("作业 %1: ").arg(Q(options_.job));
    if (!rows.error.empty())
        note += QString::fromUtf8("无法读取资料: %1").arg(Q(rows.error));
    else
        note += QString::fromUtf8("%1 笔%2")
                    .arg(rows.rows.size())
                    .arg(rows.truncated ? QString::fromUtf8(" (只显示前面的资料)") : QString());
    auto* label = new QLabel(note);
    label->setObjectName("previewNote");
    label->setWordWrap(true);
    layout->addWidget(label);
    previewView_ = new QTableView;
    previewView_->setModel(&preview_);
    previewView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    previewView_->verticalHeader()->hide();
    previewView_->setWordWrap(false);
    previewView_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    layout->addWidget(previewView_, 1);
    return box;
}

// The controls take the layout's grouping and page settings without counting as edits.
void TDesignerWindow::ShowLayoutInControls() {
    showing_ = true;
    const TReportLayout& layout = columns_.Layout();
    const int group = groupField_->findData(Q(layout.grouping.field));
    // A grouping field that matches no item falls back to the first item, no grouping.
    groupField_->setCurrentIndex(group < 0 ? 0 : group);
    groupCount_->setChecked(layout.grouping.showCount);
    if (paper_->findText(Q(layout.page.paper)) < 0) paper_->addItem(Q(layout.page.paper));
    paper_->setCurrentText(Q(layout.page.paper));
    orientation_->setCurrentIndex(layout.page.landscape ? 0 : 1);
    margin_->setValue(layout.page.marginMm);
    fontSize_->setValue(layout.page.fontSizePt);
    showing_ = false;
}

void TDesignerWindow::ReadControlsIntoLayout() {
    // Changes made while ShowLayoutInControls fills the controls are ignored, so filling them does
    // not emit Edited or mark the layout modified.
    if (showing_) return;
    TLayoutGrouping grouping;
    grouping.field = groupField_->currentData().toString().toStdString();
    grouping.showCount = groupCount_->isChecked();
    TLayoutPage page;
    page.paper = paper_->currentText().toStdString();
    page.landscape = orientation_->currentIndex() == 0;
    page.marginMm = margin_->value();
    page.fontSizePt = fontSize_->value();
    // Both setters compare first and emit Edited only on a real change, so changing one control
    // gives a single Edited.
    columns_.SetGrouping(grouping);
    columns_.SetPage(page);
}

void TDesignerWindow::MoveSelected(int delta) {
    const QModelIndex current = columnsView_->currentIndex();
    if (!current.isValid()) return;
    // The selection follows the moved column; at either end MoveColumn returns false and the
    // selection stays put.
    if (columns_.MoveColumn(current.row(), delta)) columnsView_->selectRow(current.row() + delta);
}

void TDesignerWindow::LayoutEdited() {
    modified_ = true;
    preview_.SetLayout(columns_.Layout());
    ApplyPreviewGeometry();
}

// Font and column widths follow the printed ones; group lines span the whole row.
void TDesignerWindow::ApplyPreviewGeometry() {
    QFont font = previewView_->font();
    font.setPointSizeF(columns_.Layout().page.fontSizePt);
    previewView_->setFont(font);
    // Row height is the font's line height plus 6 pixels of padding.
    previewView_->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 6);
    const auto& columns = preview_.Columns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        previewView_->setColumnWidth(
            static_cast<int>(i), static_cast<int>(std::lround(columns[i].widthMm * kPixelsPerMm)));
    // The previous spans are cleared because an edit can change the number and the kinds of lines.
    previewView_->clearSpans();
    const int span = preview_.columnCount();
    // With a single column there is nothing to span, so no spans are set.
    for (int line = 0; span > 1 && line < preview_.rowCount(); ++line)
        if (preview_.LineKind(line) != TPreviewModel::TLineKind::Row)
            previewView_->setSpan(line, 0, 1, span);
}

std::string TDesignerWindow::Save() {
    const std::string error = SaveReportLayout(options_.layoutDir, columns_.Layout());
    if (error.empty()) {
        // modified_ is cleared only when writing succeeded, so after a failed save, closing still
        // prompts.
        modified_ = false;
        statusBar()->showMessage(
            QString::fromUtf8("已保存: %1")
                .arg(Q(LayoutFileName(options_.layoutDir, options_.program, options_.variant))));
    } else {
        statusBar()->showMessage(QString::fromUtf8("保存失败: %1").arg(Q(error)));
    }
    return error;
}

void TDesignerWindow::closeEvent(QCloseEvent* event) {
    if (!modified_) {
        event->accept();
        return;
    }
    const auto answer = QMessageBox::question(
        this, windowTitle(), QString::fromUtf8("版面已修改，是否保存？"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Cancel) {
        event->ignore();
        return;
    }
    // A failed save shows its reason, which Save left in the status bar, and keeps the window
    // open; Discard and a successful save both let it close.
    if (answer == QMessageBox::Save && !Save().empty()) {
        QMessageBox::warning(this, windowTitle(), statusBar()->currentMessage());
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace kv
