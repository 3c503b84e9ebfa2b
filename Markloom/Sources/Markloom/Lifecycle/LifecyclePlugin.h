#pragma once

#include "Markloom/BasePlugin.h"

namespace Markloom {

// Follows the page's focus state (isEditing: the editor inside the page holds
// keyboard focus) and writes the page's errors to the log ("Markloom.lifecycle").
class LifecyclePlugin : public BasePlugin {
    Q_OBJECT
    Q_PROPERTY(bool isEditing READ isEditing WRITE setEditing NOTIFY isEditingChanged)
public:
    explicit LifecyclePlugin(QObject *parent = nullptr);

    bool isEditing() const { return m_isEditing; }
    // Announces only real changes.
    void setEditing(bool editing);

signals:
    void isEditingChanged(bool isEditing);

protected:
    void registerJSEventSubscriptions() override;

private:
    bool m_isEditing = false;
};

} // namespace Markloom
