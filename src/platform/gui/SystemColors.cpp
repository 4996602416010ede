#include "SystemColors.h"

#include <QGuiApplication>
#include <QPalette>

Ref<Color> SystemColors::selectedTextBackground()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return Color::calibratedRGB(0.7098f, 0.8353f, 1.0f, 1);
    const QColor highlight = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
    return Color::calibratedRGB(float(highlight.redF()), float(highlight.greenF()), float(highlight.blueF()),
                                float(highlight.alphaF()));
}
