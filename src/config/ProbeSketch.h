// A small drawing of the three-axis probe for the settings dialog: the X, Y and Z axes with
// their arrows and the six microphones, 1, 3 and 5 at the positive ends of their axes, so the
// user can see which way round to mount and wire each pair.
#pragma once

#include <QWidget>

class ProbeSketch : public QWidget {
    Q_OBJECT
public:
    explicit ProbeSketch(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
