/*
 * Maps the page's focus and blur events onto one editing flag, changed through setEditing alone,
 * and passes its error events to a logger created on first use.
 */
#include "Markloom/Lifecycle/LifecyclePlugin.h"

#include "Platform/Log.h"

namespace Markloom {

namespace {
const Platform::Logger &lifecycleLog()
{
    static const Platform::Logger logger(QStringLiteral("Markloom"), QStringLiteral("lifecycle"));
    return logger;
}
} // namespace

LifecyclePlugin::LifecyclePlugin(QObject *parent)
    : BasePlugin(parent)
{
}

void LifecyclePlugin::setEditing(bool editing)
{
    if (m_isEditing == editing)
        return;
    // Stored before the signal goes out, so a slot that reads isEditing() already sees the new
    // state.
    m_isEditing = editing;
    emit isEditingChanged(editing);
}

void LifecyclePlugin::registerJSEventSubscriptions()
{
    // onJSEvent skips the handlers once this plugin is gone.
    onJSEvent<EditorFocus>([this](const EditorFocus &) { setEditing(true); });
    onJSEvent<EditorBlur>([this](const EditorBlur &) { setEditing(false); });
    onJSEvent<EditorError>([](const EditorError &error) {
        lifecycleLog().error(QStringLiteral("editor error: %1").arg(error.message));
    });
}

} // namespace Markloom
