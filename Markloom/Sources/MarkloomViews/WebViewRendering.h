#pragma once

#include <QString>

namespace Markloom::WebViewRendering {

// True for OpenGL renderers that draw on the CPU (Mesa's llvmpipe, softpipe and
// swrast, SwiftShader, ...).
bool isSoftwareRenderer(const QString &glRenderer);

// Chooses how web views reach the screen; call once the QApplication exists and
// before the first web view. Where OpenGL is missing or itself drawn by the CPU
// (virtual displays, remote sessions, machines without a GPU driver), every frame
// going through it costs more than drawing without it: web views then composite
// in software. A backend named in QT_QUICK_BACKEND or QSG_RHI_BACKEND is kept.
void chooseForDisplay();

} // namespace Markloom::WebViewRendering
