#pragma once

#include <QMainWindow>
#include <QString>

class QWebEngineView;

namespace Markloom {
class BridgeTransport;
}

namespace Tessaryn {

// One window showing the editor page with a file's Markdown (or an empty document).
class EditorWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit EditorWindow(const QString &filePath, QWidget *parent = nullptr);

private:
    void onPageMessage(const QVariantMap &message);
    void loadFileIntoPage();

    QString m_filePath;
    QWebEngineView *m_view = nullptr;
    Markloom::BridgeTransport *m_transport = nullptr;
};

} // namespace Tessaryn
