#include "platform/qt/QtPanel.h"

#include <QLabel>
#include <QPalette>

namespace sky {

QtPanel::QtPanel(QWidget* parent, const QRect& geometry, const QString& caption,
                 const QColor& colour)
    : QFrame(parent) {
    setGeometry(geometry);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    // A panel hides what lies under it (the setup panel sits over the raster).
    setAutoFillBackground(true);
    if (colour.isValid()) {
        QPalette p = palette();
        p.setColor(QPalette::Window, colour);
        p.setColor(QPalette::WindowText, Qt::black);
        setPalette(p);
    }
    if (!caption.isEmpty()) {
        caption_ = new QLabel(caption, this);
        caption_->setAlignment(Qt::AlignCenter);
        caption_->setGeometry(rect());
    }
}

QString QtPanel::caption() const {
    return caption_ ? caption_->text() : QString();
}

}  // namespace sky
