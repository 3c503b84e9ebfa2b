#pragma once

#include "Markloom/WebViewContext.h"

#include <QMainWindow>
#include <QString>

#include <memory>

namespace Tessaryn {

class DocumentManager;
class ExportPlugin;

// One window editing one Markdown file (or a new, unsaved document) in the editor
// page, with the document model doing the loading, saving and autosave.
class EditorWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit EditorWindow(const QString &filePath, QWidget *parent = nullptr);
    ~EditorWindow() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void updateTitle();

    Markloom::WebViewContext m_context;
    std::shared_ptr<DocumentManager> m_document;
    std::shared_ptr<ExportPlugin> m_export;
    bool m_closeConfirmed = false;
};

} // namespace Tessaryn
