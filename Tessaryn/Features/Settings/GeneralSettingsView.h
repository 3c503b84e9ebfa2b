#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include <QMessageBox>

namespace Markloom {
class SettingsStore;
}
namespace Tessaryn {

class AppSettings;
class GeneralSettingsModel;

// The settings window's general pane: language, editing, external changes, sidebar
// and outline preferences, each stored as soon as it changes. Choosing another
// language shows "Restart Required" with "Restart Now" and "Later"; "Restart Now" is
// announced (restartRequested).
class GeneralSettingsView : public QWidget {
    Q_OBJECT
public:
    GeneralSettingsView(AppSettings &appSettings, Markloom::SettingsStore &settings, QWidget *parent = nullptr);

    GeneralSettingsModel &model() const { return *m_model; }
    QMessageBox *restartAlert() const { return m_restartAlert; }

signals:
    // "Restart Now" was chosen.
    void restartRequested();

private:
    void refresh();
    void showRestartAlert();

    GeneralSettingsModel *m_model;
    QList<std::function<void()>> m_refreshers;
    QPointer<QMessageBox> m_restartAlert;
};

} // namespace Tessaryn
