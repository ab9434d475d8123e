// Popup menus on the desktop: the platform's menu items as a QMenu, tracked by Qt; the item
// the user chose goes to TInput::ChooseMenuItem once the menu closed.
#include <QActionGroup>
#include <QImage>
#include <QMenu>
#include <QPixmap>

#include "platform/ui/Bitmap.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"
#include "platform/widgetset/qt/QtConvert.h"
#include "platform/widgetset/qt/QtWidgetset.h"

namespace kv {

namespace {

// The image is drawn on a bitmap filled with the button face colour, then every pixel of that
// colour becomes transparent, so image pixels of exactly that colour turn transparent as well. No
// image list or an index out of range gives an empty icon.
QIcon IconOf(const TMenuItem& item) {
    const TCustomImageList* images = item.GetImageList();
    if (images == nullptr || item.ImageIndex() < 0 || item.ImageIndex() >= images->Count())
        return {};
    TBitmap picture(images->Width(), images->Height());
    picture.Fill(clBtnFace);
    images->Draw(picture.Canvas(), 0, 0, item.ImageIndex());
    QImage image(picture.Width(), picture.Height(), QImage::Format_ARGB32);
    // The filled background is compared as an RGB value, so clBtnFace goes through ColorToRGB
    // before the pixels are read back.
    const TColor background = ColorToRGB(clBtnFace);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const TColor pixel = picture.Pixel(x, y);
            image.setPixelColor(x, y,
                                pixel == background ? QColor(Qt::transparent) : ToQColor(pixel));
        }
    return QIcon(QPixmap::fromImage(image));
}

// chosen is shared by reference across the whole tree, submenus included, and is set by whichever
// action is triggered.
void AddItems(QMenu& menu, const TMenuItem& parent, TMenuItem*& chosen) {
    QActionGroup* group = nullptr;
    for (int i = 0; i < parent.Count(); ++i) {
        TMenuItem* item = parent.Items(i);
        if (!item->Visible()) continue;
        // A separator ends the current radio group, so radio items on either side of it are
        // exclusive only within their own side.
        if (item->IsLine()) {
            menu.addSeparator();
            group = nullptr;
            continue;
        }
        const QString caption = ToQString(item->Caption());
        // An item with children becomes a submenu; nothing is connected for choosing the item
        // itself.
        if (item->Count() > 0) {
            QMenu* sub = menu.addMenu(IconOf(*item), caption);
            sub->setEnabled(item->Enabled());
            AddItems(*sub, *item, chosen);
            continue;
        }
        QAction* action = menu.addAction(IconOf(*item), caption);
        action->setEnabled(item->Enabled());
        // Radio items are always checkable, so an unchecked one still shows its indicator.
        if (item->Checked() || item->RadioItem()) {
            action->setCheckable(true);
            action->setChecked(item->Checked());
        }
        if (item->RadioItem()) {
            // Consecutive radio items share one exclusive group owned by the menu; any other kind
            // of item ends the group.
            if (group == nullptr) group = new QActionGroup(&menu);
            group->addAction(action);
        } else {
            group = nullptr;
        }
        QObject::connect(action, &QAction::triggered, [item, &chosen] { chosen = item; });
    }
}

}  // namespace

void TQtWidgetset::TrackPopupMenu(TPopupMenu& menu, TPoint screenPos) {
    QMenu qmenu;
    TMenuItem* chosen = nullptr;
    AddItems(qmenu, *menu.Items(), chosen);
    // A menu with every item hidden is not shown.
    if (qmenu.isEmpty()) return;
    // exec blocks in Qt's loop until the menu closes, so the choice reaches the platform only
    // afterwards, outside the action's callback.
    qmenu.exec(QPoint(screenPos.X, screenPos.Y));
    if (chosen != nullptr) TInput::ChooseMenuItem(*chosen);
}

}  // namespace kv
