#pragma once

#include <QObject>
#include <QString>
#include <QTemporaryDir>

// What every journey suite sets up before each row: a folder of the row's own, emptied
// first so that no row sees what another left behind, and in it the notes folder the
// application is pointed at, holding the sample notes (alpha.md, beta.md) unless the
// suite starts from an empty one or writes its files at the top.
class JourneySuite : public QObject {
    Q_OBJECT
protected:
    enum class Start { SampleNotes, EmptyNotesFolder, EmptyFolder };

    explicit JourneySuite(Start start = Start::SampleNotes);

    QString filesFolder() const;
    QString filePath(const QString &relativePath) const;
    QString notesFolder() const;

private slots:
    // Run by the test runner before each row.
    void init();

private:
    const Start m_start;
    QTemporaryDir m_files;
};
