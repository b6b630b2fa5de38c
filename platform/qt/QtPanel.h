#pragma once
// A raised panel: a container, or a coloured sign with a centred caption.
#include <QColor>
#include <QFrame>

#include "platform/Controls.h"

class QLabel;

namespace sky {

class QtPanel : public QFrame, public Panel {
public:
    QtPanel(QWidget* parent, const QRect& geometry, const QString& caption = {},
            const QColor& colour = {});
    bool Visible() const override { return !isHidden(); }
    void SetVisible(bool visible) override { setVisible(visible); }
    bool Enabled() const override { return isEnabled(); }
    void SetEnabled(bool enabled) override { setEnabled(enabled); }
    QString caption() const;

private:
    QLabel* caption_ = nullptr;
};

}  // namespace sky
