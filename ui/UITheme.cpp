#include "ui/UITheme.h"

#include "platform/Cocoa.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <exception>

namespace {

float mScalingFactor = -1.0F; // -1: not measured yet
std::optional<int> gAppearance;
std::optional<int> gRowSizeStyle;
// The run time's classes are fixed for the run: once it has no answer, asking again (an exception
// with its stack at every cell made) would only cost time.
bool gTintUnavailable = false;

constexpr int kMediumRowSize = 2;

} // namespace

namespace UITheme {

float ScalingFactor()
{
    if (mScalingFactor != -1.0F)
        return mScalingFactor;
    float factor = 1.0F;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            factor = float(screen->devicePixelRatio());
    }
    mScalingFactor = std::max(factor, 1.0F);
    return mScalingFactor;
}

int WholeScalingFactor()
{
    return std::max(1, int(ScalingFactor()));
}

int Appearance()
{
    if (gAppearance)
        return *gAppearance;
    if (gTintUnavailable)
        return -1;
    try {
        const qint64 colorClass = Cocoa::ClassRef(QStringLiteral("NSColor"));
        const qint64 selector = Cocoa::Selector(QStringLiteral("currentControlTint"));
        return int(Cocoa::SendMessage(colorClass, selector));
    } catch (const std::exception &) {
        // An unknown class or selector means the tint cannot be asked: the blue colours apply.
        gTintUnavailable = true;
        return -1;
    }
}

int rowSizeStyle()
{
    return gRowSizeStyle.value_or(kMediumRowSize);
}

void setScalingFactor(float factor)
{
    mScalingFactor = factor > 0 ? factor : -1.0F;
}

std::optional<int> setAppearanceOverride(std::optional<int> tint)
{
    return std::exchange(gAppearance, tint);
}

std::optional<int> setRowSizeStyleOverride(std::optional<int> style)
{
    return std::exchange(gRowSizeStyle, style);
}

} // namespace UITheme
