// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A raised panel: a container, or a coloured sign with a centred caption.
#include <QColor>
#include <QFrame>
#include <QPointer>

#include "platform/Controls.h"

class QAbstractButton;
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

    // Makes the panel behave as a dialog: while it is shown, Enter presses accept (or the
    // push button that has the focus) and Esc presses reject, wherever in the panel the
    // focus is, a multi-line edit included. Call once the panel's controls are in place.
    void SetDefaultButtons(QAbstractButton* accept, QAbstractButton* reject);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* caption_ = nullptr;
    QPointer<QAbstractButton> accept_;
    QPointer<QAbstractButton> reject_;
};

}  // namespace sky
