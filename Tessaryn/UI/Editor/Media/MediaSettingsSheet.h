#pragma once

#include "Core/Editor/Media/MediaSettings.h"
#include "Core/Editor/Media/MediaSettingsSheetModel.h"

#include <QDialog>
#include <QList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace Tessaryn {

class MediaPreviewTree;
class ToastCenter;

// The form of the media settings sheet: where new media go, a live preview of the
// answer, "More options" (inline size, web root), a caption saying where the answer
// is saved, and Cancel and Continue/Save. Writes nothing; `finished` carries the
// settings (none for Cancel).
class MediaSettingsView : public QWidget {
    Q_OBJECT
public:
    // Picks a folder with the given message; none when cancelled. Tests replace it.
    using ChooseFolder = std::function<std::optional<QUrl>(QWidget *parent, const QUrl &start, const QString &message)>;

    explicit MediaSettingsView(MediaSettingsSheetModel *model, QWidget *parent = nullptr);

    MediaSettingsSheetModel *model() const { return m_model; }
    ChooseFolder chooseFolder;

    QAbstractButton *modeButton(MediaSettingsDraft::Mode mode) const;
    QLineEdit *subfolderField() const { return m_subfolder; }
    QLineEdit *folderField() const { return m_folder; }
    QToolButton *moreOptionsButton() const { return m_more; }
    QCheckBox *inlineCheckBox() const { return m_inline; }
    QLineEdit *kilobytesField() const { return m_kilobytes; }
    QLineEdit *webRootField() const { return m_webRoot; }
    QLabel *webRootCaption() const { return m_webRootCaption; }
    QLabel *caption() const { return m_caption; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *confirmButton() const { return m_confirm; }
    MediaPreviewTree *preview() const { return m_preview; }

    // The caption as rich text: the texts escaped, the configuration file linked.
    static QString captionHtml(const MediaSettingsSheetModel::Caption &caption);

signals:
    void finished(const std::optional<MediaSettings> &settings);

private:
    void refresh();
    void pickFolder(bool webRoot);

    MediaSettingsSheetModel *m_model;
    QButtonGroup *m_modes = nullptr;
    QLineEdit *m_subfolder = nullptr;
    QWidget *m_folderRow = nullptr;
    QLineEdit *m_folder = nullptr;
    QScrollArea *m_previewBox = nullptr;
    MediaPreviewTree *m_preview = nullptr;
    QToolButton *m_more = nullptr;
    QWidget *m_moreBody = nullptr;
    QCheckBox *m_inline = nullptr;
    QLineEdit *m_kilobytes = nullptr;
    QLineEdit *m_webRoot = nullptr;
    QLabel *m_webRootCaption = nullptr;
    QLabel *m_caption = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_confirm = nullptr;
};

// Shows the media settings sheet for a root folder over a window.
class MediaSettingsSheet {
public:
    using Completion = std::function<void(const std::optional<MediaSettings> &settings)>;

    // A window-modal sheet on `window`; returns at once. `completion` runs once, after
    // the sheet has closed: with the form's settings, or none when it was cancelled.
    // The sheet itself writes nothing. Answers the sheet's dialog.
    static QDialog *present(QWidget *window, const QUrl &root, const std::optional<QUrl> &documentURL,
                            const QList<QUrl> &files, Completion completion);

    // The sidebar's "Media Settings…" for `root`: the sheet on `window` (nothing without
    // one), for the focused tab's file when it lies inside the root, without media; the
    // chosen settings are written at the root, a failed write shown as a toast of
    // `toasts` (the window's; nothing once it is gone).
    static void openFromMenu(QWidget *window, const QUrl &root, const std::optional<QUrl> &focusedFile,
                             ToastCenter *toasts);

    MediaSettingsSheet() = delete;
};

} // namespace Tessaryn
