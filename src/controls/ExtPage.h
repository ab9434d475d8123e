// ExtPage: the page control of the condition forms. Its tabs are drawn by the control itself
// (owner-drawn, fixed size): OnDrawTab when assigned, else the selected tab bold in the caption
// colours of an active window and the others in those of an inactive one.
#pragma once

#include "platform/ui/ComCtrls.h"

namespace kv {

class TExtPageControl : public TPageControl {
    KV_CLASS(TExtPageControl, TPageControl)
public:
    explicit TExtPageControl(TComponent* owner);

    // The selected tab: its rectangle shrunk by 2 on each side, filled with clActiveCaption,
    // the caption bold in clCaptionText. Another tab: filled with clInactiveCaption, the caption
    // in clInactiveCaptionText with the text's top 2 lower. The caption is that of the page the
    // tab stands for (pages with hidden tabs have none), on one line, centred both ways.
    void DrawTab(int tabIndex, const TRect& rect, bool active) override;
};

}  // namespace kv
