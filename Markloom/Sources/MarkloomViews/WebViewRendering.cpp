/*
 * Switches Qt Quick to its software renderer when a trial OpenGL context cannot be used or reports
 * a renderer that runs on the CPU. The environment and the platform name are looked at first, so
 * the trial context is made just when its answer matters.
 */
#include "MarkloomViews/WebViewRendering.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>

#include <optional>

namespace Markloom::WebViewRendering {

namespace {

// The renderer of a fresh OpenGL context, or nothing when none can be made current.
std::optional<QString> openGLRenderer()
{
    QOpenGLContext context;
    if (!context.create())
        return std::nullopt;
    QOffscreenSurface surface;
    // The surface takes the format the context really got, so that the two can be made current
    // together.
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return std::nullopt;
    const auto *renderer = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    // A null name becomes an empty one, which matches no software renderer and so leaves the
    // default in place.
    const QString name = QString::fromLatin1(renderer ? renderer : "");
    context.doneCurrent();
    return name;
}

} // namespace

bool isSoftwareRenderer(const QString &glRenderer)
{
    static const char *const softwareNames[] = {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"};
    // Lowered once, so that "SwiftShader" matches "swiftshader".
    const QString name = glRenderer.toLower();
    for (const char *software : softwareNames) {
        if (name.contains(QLatin1String(software)))
            return true;
    }
    return false;
}

void chooseForDisplay()
{
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        return;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return;
    const std::optional<QString> renderer = openGLRenderer();
    if (!renderer || isSoftwareRenderer(*renderer))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace Markloom::WebViewRendering
