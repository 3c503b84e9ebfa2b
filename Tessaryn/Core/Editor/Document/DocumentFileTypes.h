#pragma once

#include "ZorvelFiles/FileFilter.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace Tessaryn {

class AppSettings;

// One entry of the Open panel's type list: a MIME type with the file patterns it stands for.
struct OpenPanelType {
    QString mimeType;
    QStringList patterns;

    friend bool operator==(const OpenPanelType &, const OpenPanelType &) = default;
};

// Which files the application edits, shows in its viewer panes, lists in the
// sidebar and offers in the Open panel, decided by file name extension.
class DocumentFileTypes {
public:
    static const QSet<QString> &editable(); // md, markdown, mdx, txt, text
    static const QSet<QString> &images();
    // Sound and video: every extension the platform's type registry names an
    // audio/* or video/* type for (inherited types included), the twelve usual
    // ones (mp4, mov, m4v, avi, mkv, webm, mp3, m4a, wav, aiff, aac, flac) always.
    static const QSet<QString> &video();
    static const QSet<QString> &pdf();

    // Markdown and text files, files without an extension and files whose extension
    // the type registry does not know; the draft address; never a folder.
    static bool isEditable(const QUrl &url);
    // Editable, or an image, audio/video or PDF file (the switches play no part).
    static bool opensInApp(const QUrl &url);
    // Whether a file of that name is sound or video: its extension is in video().
    static bool isAudiovisual(const QString &fileName);
    // Markdown, plain text, then images, audio/video and PDF as their switches
    // (AppSettings' appAllows…) allow.
    static QList<OpenPanelType> openPanelTypes(const AppSettings &settings);
    // The sidebar's filter: hidden entries left out, editable extensions plus the
    // switched-on media kinds.
    static Zorvel::FileFilter getFileFilter(const AppSettings &settings);
};

} // namespace Tessaryn
