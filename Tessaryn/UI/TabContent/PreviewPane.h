#pragma once

#include "Core/Concurrency/LatestResult.h"
#include "UI/TabContent/ViewerPane.h"

#include <QDateTime>
#include <QIcon>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace Tessaryn {

// What the generic viewer shows of a file or folder.
struct PreviewFacts {
    QString name;
    QString kind;               // the type's description ("Folder", "ZIP archive" …)
    QString mimeType;
    bool isFolder = false;
    bool exists = false;
    std::optional<qint64> size; // bytes, files only
    QDateTime modified;
    bool isText = false;        // shown as plain text

    // Reads what the disk says about the path; touches the disk.
    static PreviewFacts of(const QString &path);
    // "12 bytes", "3.4 KB" … in decimal units.
    static QString sizeText(qint64 bytes);
};

// Any file without a viewer of its own, and folders: the file's icon, name, kind, size
// and modification date, a button that opens it in the desktop's default application,
// and, for text files, their beginning as plain text. Reads off the GUI thread.
class PreviewPane : public ViewerPane {
    Q_OBJECT
public:
    explicit PreviewPane(QWidget *parent = nullptr);

    QWidget *focusTarget() const override;
    const PreviewFacts &facts() const { return m_facts; }
    QPlainTextEdit *textView() const { return m_text; }

    // How much of a text file is shown.
    static constexpr qint64 textLimit = 256 * 1024;

signals:
    // The facts of the last load are shown.
    void previewShown();

protected:
    void load(const QUrl &url) override;
    void changeEvent(QEvent *event) override;

private:
    void colourDetails();
    void show(const PreviewFacts &facts, const QStringList &iconNames, const QString &text);

    PreviewFacts m_facts;
    QLabel *m_icon;
    QLabel *m_name;
    QLabel *m_details;
    QPushButton *m_open;
    QPlainTextEdit *m_text;
    LatestResult m_read;
};

} // namespace Tessaryn
