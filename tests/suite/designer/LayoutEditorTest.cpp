// The designer edits a layout through its model (titles, widths, visibility, order, grouping,
// page) and writes it back through the layout library: what is saved reloads equal, edits
// that make no sense are refused, and the preview follows every edit.
#include <gtest/gtest.h>

#include <QComboBox>
#include <filesystem>
#include <set>

#include "suite/designer/DesignerWindow.h"
#include "suite/designer/LayoutColumnsModel.h"
#include "suite/designer/PreviewModel.h"
#include "suite/designer/PreviewRows.h"
#include "tests/suite/designer/DesignerScratch.h"
#include "tests/suite/designer/OffscreenApp.h"

namespace kv::test {
namespace {

// Dereferences the layout without a check, so only variants that have a built-in layout may be
// passed; the tests use A and B.
TReportLayout BuiltIn(const char* variant) {
    return *BuiltInLayout("KPQX07", variant);
}

class LayoutEditorTest : public ::testing::Test {
protected:
    // Widgets and models need the shared QApplication, so it is made before any test body builds a
    // window.
    LayoutEditorTest() { OffscreenApp(); }

    // Saved layouts go to the scratch folder, and the empty last field means no screenshot is
    // taken.
    TDesignerOptions Options(const std::string& variant, const std::string& job = "") {
        return {"KPQX07", variant, job, db_.Folder(), db_.Path(), ""};
    }
    // Model rows match the layout's columns one to one by index; answers -1 when no column has the
    // field.
    int RowOf(const TLayoutColumnsModel& model, const std::string& field) {
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.Layout().columns[static_cast<std::size_t>(row)].field == field) return row;
        return -1;
    }

    TScratchDatabase db_;
};

TEST_F(LayoutEditorTest, EditsMadeThroughTheModelSaveAndReloadEqual) {
    TDesignerWindow window(Options("A"), BuiltIn("A"), "", LoadPreviewRows(db_.Path(), "", 50));
    TLayoutColumnsModel& model = window.ColumnsModel();
    const int fault = RowOf(model, "fault");
    // At least 1 means fault is not already first, so moving it to the front really changes the
    // order.
    ASSERT_GE(fault, 1);
    EXPECT_TRUE(model.setData(model.index(fault, TLayoutColumnsModel::colTitle),
                              QString::fromUtf8("故障"), Qt::EditRole));
    EXPECT_TRUE(
        model.setData(model.index(fault, TLayoutColumnsModel::colWidth), 45.5, Qt::EditRole));
    EXPECT_TRUE(model.setData(model.index(0, TLayoutColumnsModel::colShown), Qt::Unchecked,
                              Qt::CheckStateRole));
    const int serial = RowOf(model, "serial");  // not in the built-in layout: added hidden
    ASSERT_GE(serial, 0);
    EXPECT_FALSE(model.Layout().columns[static_cast<std::size_t>(serial)].shown);
    EXPECT_TRUE(model.setData(model.index(serial, TLayoutColumnsModel::colShown), Qt::Checked,
                              Qt::CheckStateRole));
    // The second argument is an offset, not a target: fault at row 4 moved by -4 lands on row 0.
    EXPECT_TRUE(model.MoveColumn(fault, -fault));  // to the front
    model.SetGrouping({"customer", false});
    model.SetPage({"A3", false, 20, 11});
    EXPECT_TRUE(window.Modified());

    // Save answers an empty string on success and clears the modified flag.
    EXPECT_EQ(window.Save(), "");
    EXPECT_FALSE(window.Modified());
    const TLayoutLoad reloaded = LoadReportLayout(db_.Folder(), "KPQX07", "A");
    // fromFile shows that the layout was read back from the saved file, not from the built-in
    // layout.
    EXPECT_TRUE(reloaded.fromFile) << reloaded.message;
    ASSERT_TRUE(reloaded.layout);
    EXPECT_EQ(*reloaded.layout, model.Layout());

    const auto shown = reloaded.layout->ShownColumns();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().field, "fault");
    EXPECT_EQ(shown.front().title, "故障");
    EXPECT_DOUBLE_EQ(shown.front().widthMm, 45.5);
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [](const auto& c) { return c.field == "serial"; }),
              1);
    EXPECT_NE(shown[1].field, BuiltIn("A").ShownColumns().front().field);

    // Opening the saved layout again shows the same model.
    TLayoutColumnsModel again;
    again.SetLayout(*reloaded.layout);
    EXPECT_EQ(again.Layout(), model.Layout());
}

TEST_F(LayoutEditorTest, SenselessEditsAreRefusedAndChangeNothing) {
    TLayoutColumnsModel model;
    model.SetLayout(BuiltIn("B"));
    const TReportLayout before = model.Layout();
    int edited = 0;
    QObject::connect(&model, &TLayoutColumnsModel::Edited, [&] { ++edited; });
    // The index of the last row, used for the boundary moves below.
    const int last = model.rowCount() - 1;
    // A title of only spaces is refused.
    EXPECT_FALSE(model.setData(model.index(0, TLayoutColumnsModel::colTitle), "  ", Qt::EditRole));
    // A zero width, a width of 1000 and a non-number are all refused.
    for (const QVariant& width : {QVariant(0.0), QVariant(1000.0), QVariant("wide")})
        EXPECT_FALSE(
            model.setData(model.index(0, TLayoutColumnsModel::colWidth), width, Qt::EditRole));
    // The field column cannot be edited.
    EXPECT_FALSE(model.setData(model.index(0, TLayoutColumnsModel::colField), "x", Qt::EditRole));
    // Moves that would leave the table are refused: above the first row, below the last row, and
    // from a row past the end.
    EXPECT_FALSE(model.MoveColumn(0, -1));
    EXPECT_FALSE(model.MoveColumn(last, 1));
    EXPECT_FALSE(model.MoveColumn(last + 1, -1));
    EXPECT_EQ(model.Layout(), before);
    // No Edited signal shows that refused edits are not reported as changes.
    EXPECT_EQ(edited, 0);
}

TEST_F(LayoutEditorTest, MovesKeepEveryColumnOnceWithOrdersInSequence) {
    TLayoutColumnsModel model;
    model.SetLayout(BuiltIn("A"));
    const std::size_t count = model.Layout().columns.size();
    const std::string first = model.Layout().columns[0].field;
    // Moving row 0 by 3 puts it at row 3 and shifts rows 1 to 3 up by one. The second move takes
    // row 5 to row 3, which pushes the first column down to row 4.
    ASSERT_TRUE(model.MoveColumn(0, 3));
    EXPECT_EQ(model.Layout().columns[3].field, first);
    const std::string sixth = model.Layout().columns[5].field;
    ASSERT_TRUE(model.MoveColumn(5, -2));
    EXPECT_EQ(model.Layout().columns[3].field, sixth);
    EXPECT_EQ(model.Layout().columns[4].field, first);
    std::set<std::string> fields;
    for (std::size_t i = 0; i < count; ++i) {
        // After every move, order is renumbered as the 1-based position.
        EXPECT_EQ(model.Layout().columns[i].order, static_cast<int>(i + 1));
        fields.insert(model.Layout().columns[i].field);
    }
    EXPECT_EQ(fields.size(), count);
}

TEST_F(LayoutEditorTest, ThePreviewShowsTheJobsRowsGroupedAsTheLayoutSays) {
    Variant values = AllOrders();
    // Choice 1 with this text narrows the job to the orders that the independent count finds with
    // TC008 = 'Y'.
    values[8] = Pair(1, "已审核");
    const std::string job = db_.AddJob(values);
    TDesignerWindow window(Options("A", job), BuiltIn("A"), "",
                           LoadPreviewRows(db_.Path(), job, 0));
    TPreviewModel& preview = window.Preview();
    const auto rows = static_cast<int>(db_.Count("TC008 = 'Y'"));
    // Counts one row per department (TC005) among the selected orders: the lowest rowid of each
    // group.
    const auto groups =
        static_cast<int>(db_.Count("TC008 = 'Y' AND rowid IN (SELECT min(rowid) FROM RMATC "
                                   "WHERE TC008 = 'Y' GROUP BY TC005)"));
    ASSERT_EQ(window.ColumnsModel().Layout().grouping.field, "department");
    // For example, 5 orders in 2 departments give 5 + 2×2 = 9 preview lines.
    EXPECT_EQ(preview.rowCount(), rows + 2 * groups);  // heading and count per group
    EXPECT_EQ(preview.LineKind(0), TPreviewModel::TLineKind::GroupHeading);

    const auto shown = BuiltIn("A").ShownColumns();
    ASSERT_EQ(preview.columnCount(), static_cast<int>(shown.size()));
    EXPECT_EQ(preview.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(),
              shown[0].title);

    // Hiding a column and dropping the grouping reach the preview at once.
    TLayoutColumnsModel& model = window.ColumnsModel();
    // The result is not checked here; the effect shows in the preview's column count.
    model.setData(model.index(0, TLayoutColumnsModel::colShown), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(preview.columnCount(), static_cast<int>(shown.size()) - 1);
    auto* group = window.findChild<QComboBox*>("groupField");
    ASSERT_NE(group, nullptr);
    // Index 0 of the grouping combo means no grouping, so the preview falls back to the order rows
    // alone.
    group->setCurrentIndex(0);
    EXPECT_EQ(model.Layout().grouping.field, "");
    EXPECT_EQ(preview.rowCount(), rows);
}

// The layout folder does not exist, so saving must fail with a reason, keep the edits marked
// unsaved, and create no folder.
TEST_F(LayoutEditorTest, AFailedSaveSaysWhyAndKeepsTheEdits) {
    TDesignerOptions options = Options("B");
    options.layoutDir = db_.Folder() + "/missing/folder";
    TDesignerWindow window(options, BuiltIn("B"), "", {});
    auto& model = window.ColumnsModel();
    model.setData(model.index(0, TLayoutColumnsModel::colWidth), 30.0, Qt::EditRole);
    EXPECT_NE(window.Save(), "");
    EXPECT_TRUE(window.Modified());
    EXPECT_FALSE(std::filesystem::exists(options.layoutDir));
}

}  // namespace
}  // namespace kv::test
